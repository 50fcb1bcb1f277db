/*
 * Shows stock products as a searchable list of cards and reports the one tapped. Each change of
 * the search text rebuilds the cards from the matching positions, while the full item list stays
 * as it was given. A tap calls the host first and then emits a close request; the sheet does not
 * close itself, so the function that opens it connects that request to the overlay.
 */
#include "uikit/product_pick_sheet.h"

#include "uikit/buttons.h"
#include "uikit/dialogs.h"
#include "uikit/headers.h"
#include "uikit/icons.h"
#include "uikit/status_views.h"
#include "uikit/texts/kit_texts.h"
#include "uikit/theme.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace uikit {
namespace {

constexpr Tx kSearchProducts{"Search Products", "পণ্য সার্চ করুন"};

}  // namespace

// Returns positions in the full list rather than copies: for "Green Tea", "Rice" and "Teapot", the
// text "TEA" gives 0 and 2.
std::vector<int> productPickMatches(const std::vector<ProductStockItem>& items, const QString& text) {
    std::vector<int> shown;
    const QString wanted = text.toLower();
    for (int i = 0; i < int(items.size()); ++i)
        if (wanted.isEmpty() || items[i].name.toLower().contains(wanted)) shown.push_back(i);
    return shown;
}

ProductPickSheet::ProductPickSheet(std::vector<ProductStockItem> items, bool showSalePrice, Callbacks callbacks,
                                   QWidget* parent)
    : QFrame(parent), items_(std::move(items)), showSalePrice_(showSalePrice), callbacks_(std::move(callbacks)) {
    setObjectName(QStringLiteral("productPickSheet"));
    // Qt style sheets write the :: of a namespaced class as two hyphens; with another spelling the
    // rule would not match.
    setStyleSheet(QStringLiteral("uikit--ProductPickSheet { background: white; border-top-left-radius: 16px; "
                                 "border-top-right-radius: 16px; }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 8);
    column->setSpacing(8);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    auto* search = new SearchTextField(kSearchProducts, 6, this);
    search->setObjectName(QStringLiteral("productPickSearch"));
    search_ = search;
    top->addWidget(search_, 1);
    add_ = new RoundedIconBadge(
        KitIcon::plus, colors::primary, Qt::white, 48,
        [this] {
            // An empty std::function throws when called, so the host may leave this callback
            // unset. Nothing is latched here, so the button can be pressed again.
            if (callbacks_.onAdd) callbacks_.onAdd();
        },
        this);
    add_->setObjectName(QStringLiteral("productPickAdd"));
    top->addWidget(add_);
    column->addLayout(top);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(css(colors::divider)));
    column->addWidget(divider);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("productPickScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setObjectName(QStringLiteral("productPickViewport"));
    // The selector names this one widget, because a bare background rule would cascade to the
    // cards inside.
    scroll->viewport()->setStyleSheet(QStringLiteral("QWidget#productPickViewport { background: white; }"));
    listBox_ = new QWidget(scroll);
    listBox_->setObjectName(QStringLiteral("productPickList"));
    listBox_->setStyleSheet(QStringLiteral("QWidget#productPickList { background: white; }"));
    list_ = new QVBoxLayout(listBox_);
    list_->setContentsMargins(0, 0, 0, 0);
    list_->setSpacing(6);
    scroll->setWidget(listBox_);
    column->addWidget(scroll, 1);

    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) { showMatches(text); });
    // No text change has been signalled yet, so the first full list is filled by hand, once the
    // list layout exists.
    showMatches(QString());
}

QList<ProductCard*> ProductPickSheet::cards() const {
    QList<ProductCard*> inOrder;
    // The layout also holds the closing stretch, whose widget is null, and perhaps the empty view;
    // the cast drops both.
    for (int i = 0; i < list_->count(); ++i)
        if (auto* card = qobject_cast<ProductCard*>(list_->itemAt(i)->widget())) inOrder << card;
    return inOrder;
}

void ProductPickSheet::showMatches(const QString& text) {
    while (QLayoutItem* item = list_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Deletion waits for the event loop, so the old card is hidden now to keep it from
            // showing among the new ones. Deleting the layout item below does not delete its
            // widget.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    shown_ = productPickMatches(items_, text);
    if (shown_.empty()) {
        auto* empty = new QWidget(listBox_);
        auto* padded = new QVBoxLayout(empty);
        padded->setContentsMargins(20, 20, 20, 20);
        padded->addWidget(statusMessageView(empty, false, StatusTextType::emptyOrNull));
        list_->addWidget(empty);
    }
    for (const int index : shown_) {
        // The captured index is the place in the full list: when the search leaves 0 and 2, the
        // second card reports 2.
        auto* card = new ProductCard(items_[index], showSalePrice_, [this, index] {
            // One answer per sheet, even when a second tap arrives before it closes.
            if (chosen_) return;
            // Set before the callback, so a tap arriving while the host is still handling the
            // first is ignored too.
            chosen_ = true;
            // If the callback destroys the sheet, this pointer turns null and the signal is
            // skipped.
            const QPointer<ProductPickSheet> self(this);
            if (callbacks_.onSelected) callbacks_.onSelected(items_[index], index);
            if (self) emit closeRequested();
        }, listBox_);
        card->setObjectName(QStringLiteral("productPickCard"));
        list_->addWidget(card);
    }
    list_->addStretch(1);
}

ModalOverlay* showProductPickSheet(QWidget* context, std::vector<ProductStockItem> items, bool showSalePrice,
                                   ProductPickSheet::Callbacks callbacks) {
    auto* sheet = new ProductPickSheet(std::move(items), showSalePrice, std::move(callbacks));
    const QWidget* window = context ? context->window() : nullptr;
    // A 900 px window gives 540; a 300 px one would give 180 and is raised to 240. Without a
    // context 800 is assumed, giving 480.
    sheet->setFixedHeight(qMax(240, int((window ? window->height() : 800) * 0.6)));
    auto* overlay = new ModalOverlay(context, sheet, true);
    overlay->setObjectName(QStringLiteral("productPickOverlay"));
    QObject::connect(sheet, &ProductPickSheet::closeRequested, overlay, [overlay] { overlay->closeOverlay(); });
    sheet->searchField()->setFocus();
    return overlay;
}

}  // namespace uikit
