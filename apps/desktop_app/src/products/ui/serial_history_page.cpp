/*
 * Builds a search field for a serial number and, under it, a stack of cards telling that serial's
 * history: the item and its status, how it came in, its sale and its return. The view looks
 * nothing up itself: the typed text goes out through the search action, and a result comes in
 * through showEntry, which stores it and has the cards rebuilt. A rebuild discards the old cards
 * and makes new ones from the stored entry in the current language, using the free helpers for
 * rows, columns and buttons. The search field stands outside the rebuilt part, so its text
 * survives.
 */
#include "products/ui/serial_history_page.h"

#include "products/ui/serial_history_texts.h"
#include "uikit/buttons.h"
#include "uikit/dates.h"
#include "uikit/icons.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "uikit/shared_routines.h"
#include "uikit/text_binding.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace products {
namespace {

namespace ss = serial_screen;
using uikit::tr2;

// A date never stored (absent or 0) reads as no date, not as the first day of 1970.
QString dateOf(const std::optional<qint64>& millis) {
    if (millis.value_or(0) == 0) return tr2(ss::kNoDate);
    // Reading the optional is fine here, since an absent value was turned into 0 and returned
    // above.
    return uikit::formatEpochMillisAsDate(uikit::currentLocale(), *millis);
}

// Either a positive day count or an end date is enough for a warranty. With 365 days and no end
// date the text is the day count alone; with 0 days and an end date it is a count of 0 followed by
// the expiry.
QString warrantyOf(const SerialHistoryEntry& e) {
    const qint64 days = e.warrantyDays.value_or(0);
    const bool ends = e.lastWarrantyDate.value_or(0) != 0;
    if (days <= 0 && !ends) return tr2(ss::kNoWarranty);
    QString text = tr2(ss::kWarrantyDays).arg(uikit::inScreenDigits(QString::number(days)));
    if (ends) text += tr2(ss::kExpires) + dateOf(e.lastWarrantyDate) + QLatin1Char(')');
    return text;
}

// Keys and values go into rich text labels, so a supplier called "A<B" has to be escaped or the
// part from "<" on could be read as markup.
QString escaped(const QString& text) { return text.toHtmlEscaped(); }

// "key: value" lines, the key bold.
QWidget* keyValues(const QList<QPair<QString, QString>>& lines, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    for (const auto& [key, value] : lines) {
        // Both values go in through one arg call, which replaces the markers in a single pass.
        // With two chained calls, a key containing "%2" would be filled in by the second.
        auto* l = new QLabel(QStringLiteral("<b>%1:</b> %2").arg(escaped(key), escaped(value)), box);
        l->setTextFormat(Qt::RichText);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(l);
    }
    // Keeps the lines at the top when the column beside this one is taller.
    column->addStretch(1);
    return box;
}

// Frames the content under a title row with an optional button at its end. The frame takes over
// both widgets: the action explicitly, the content when it is added to the frame's layout, so
// callers may pass them without a parent. The name also gives the title label its object name, as
// in "serialSaleCardTitle".
QFrame* card(const QString& name, const QString& title, QWidget* content, QToolButton* action, QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(frame);
    auto* head = new QHBoxLayout;
    auto* t = new QLabel(title, frame);
    t->setObjectName(name + QStringLiteral("Title"));
    t->setStyleSheet(QStringLiteral("font-weight: 600;"));
    head->addWidget(t, 1);
    if (action) {
        action->setParent(frame);
        head->addWidget(action);
    }
    column->addLayout(head);
    column->addSpacing(12);
    column->addWidget(content);
    return frame;
}

// Gives both sides equal width and takes them over as children, which is why callers build them
// with a null parent.
QWidget* twoColumns(QWidget* left, QWidget* right, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(24);
    left->setParent(box);
    right->setParent(box);
    row->addWidget(left, 1);
    row->addWidget(right, 1);
    return box;
}

// Returns a button without a parent; card adopts it. The callback is held by the connection for as
// long as the button lives, and an empty one makes the click do nothing.
QToolButton* actionButton(const QString& name, const QString& text, uikit::KitIcon icon, std::function<void()> run) {
    auto* b = new QToolButton;
    b->setObjectName(name);
    b->setText(text);
    b->setIcon(uikit::kitIcon(icon, uikit::colors::primary, 18));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QObject::connect(b, &QToolButton::clicked, b, [run = std::move(run)] {
        if (run) run();
    });
    return b;
}

}  // namespace

SerialHistoryView::SerialHistoryView(Actions actions, QWidget* parent) : QWidget(parent), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("serialNumberPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    auto* heading = new QLabel(this);
    heading->setStyleSheet(QStringLiteral("color: %1; font-size: 20pt;").arg(uikit::css(uikit::colors::primary)));
    uikit::bindText(heading, ss::kHeading);
    outer->addWidget(heading, 0, Qt::AlignHCenter);
    auto* body = new QWidget(this);
    body->setMaximumWidth(1000);
    outer->addWidget(body, 1, Qt::AlignHCenter | Qt::AlignTop);
    auto* column = new QVBoxLayout(body);
    auto* searchLabel = new QLabel(body);
    searchLabel->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: 500;"));
    uikit::bindText(searchLabel, ss::kSearchSerial);
    column->addWidget(searchLabel);
    auto* row = new QHBoxLayout;
    serial_ = new QLineEdit(body);
    serial_->setObjectName(QStringLiteral("serialSearchField"));
    serial_->setClearButtonEnabled(true);
    serial_->setMinimumWidth(500);
    uikit::bindPlaceholder(serial_, ss::kEnterSerial);
    row->addWidget(serial_, 1);
    row->addSpacing(12);
    auto* see = new uikit::PrimaryButton(ss::kSeeDetails, [this] {
        // The button searches the trimmed text, so " SN1 " is sent as "SN1". Empty text is passed
        // on too, so the action has to cope with it.
        if (actions_.search) actions_.search(serial_->text().trimmed());
    }, body);
    see->setObjectName(QStringLiteral("serialSeeDetails"));
    row->addWidget(see);
    column->addLayout(row);
    // Enter searches the text as typed.
    connect(serial_, &QLineEdit::returnPressed, this, [this] {
        if (actions_.search) actions_.search(serial_->text());
    });
    // The result has a container of its own so that a rebuild can empty it without touching the
    // search row.
    result_ = new QWidget(body);
    resultColumn_ = new QVBoxLayout(result_);
    resultColumn_->setContentsMargins(0, 12, 0, 0);
    column->addWidget(result_);
    column->addStretch(1);
    // The cards take their texts once, when they are built, unlike the bound heading and search
    // label, so a new language needs new cards.
    uikit::onLanguageChanged(this, [this] { rebuild(); });
    rebuild();
}

void SerialHistoryView::showEntry(const SerialHistoryEntry& entry, const QString& message) {
    // Comes before the entry check so that a message is shown even if the entry is unchanged. The
    // same message twice in a row gives one toast; an empty message in between clears the memory,
    // and the next one is shown again.
    if (!message.isEmpty() && message != message_) uikit::showStatusToast(this, message, uikit::colors::errorDark);
    message_ = message;
    // An equal entry keeps its cards, and with them any text the user has selected there.
    if (entry == entry_ && resultColumn_->count() > 0) return;
    entry_ = entry;
    rebuild();
}

void SerialHistoryView::rebuild() {
    // takeAt hands over the layout item but not the widget it holds, so each is disposed of
    // separately.
    while (QLayoutItem* item = resultColumn_->takeAt(0)) {
        // Hidden at once: until it goes, the old result would stand unplaced beside the new one.
        if (QWidget* old = item->widget()) {
            old->hide();
            // Deletion waits for the event loop because a rebuild may be set off by a click on one
            // of these very cards' buttons, which must outlive its own signal.
            old->deleteLater();
        }
        delete item;
    }
    const SerialHistoryEntry& e = entry_;
    // A default entry stands for no result, which is also the state after construction.
    if (e == SerialHistoryEntry{}) {
        auto* none = new QLabel(tr2(ss::kNoHistory), result_);
        none->setObjectName(QStringLiteral("serialNoHistory"));
        none->setAlignment(Qt::AlignCenter);
        resultColumn_->addWidget(none);
        return;
    }
    const QString name = e.productName.value_or(QString());
    const bool sold = e.isSold() && e.salesId;
    auto* status = new QLabel;
    status->setObjectName(QStringLiteral("serialStatusChip"));
    status->setText(e.isSold() ? tr2(ss::kSold) : tr2(ss::kNotSold));
    const QColor tone = sold ? uikit::colors::successGreen : uikit::colors::errorRed;
    QColor fill = tone;
    // An alpha of 30 out of 255, about 12%, makes the background a faint tint of the text colour.
    fill.setAlpha(30);
    status->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 6px; padding: 2px 8px;")
                              .arg(uikit::css(tone), uikit::css(fill)));
    auto* statusRow = new QWidget;
    auto* statusLayout = new QHBoxLayout(statusRow);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    auto* statusKey = new QLabel(QStringLiteral("<b>%1:</b>").arg(escaped(tr2(ss::kStatus))), statusRow);
    statusKey->setTextFormat(Qt::RichText);
    statusLayout->addWidget(statusKey);
    status->setParent(statusRow);
    statusLayout->addWidget(status);
    statusLayout->addStretch(1);
    resultColumn_->addWidget(card(QStringLiteral("serialItemCard"), tr2(ss::kItemName) + name, statusRow, nullptr, result_));

    // The purchase id alone decides the source card: with one it shows the purchase, its bill date
    // and the purchase button; without one it is an opening entry with the product button, and the
    // date reads as no date whatever billDate holds.
    const bool purchased = e.purchaseId.has_value();
    QToolButton* sourceAction =
        purchased ? actionButton(QStringLiteral("serialPurchaseDetails"), tr2(ss::kPurchaseDetails), uikit::KitIcon::noteOutline,
                                 actions_.openPurchase)
                  : actionButton(QStringLiteral("serialProductDetails"), tr2(ss::kProductDetails), uikit::KitIcon::noteOutline,
                                 actions_.openProduct);
    const QString sourceTitle = (purchased ? tr2(ss::kPurchases) : tr2(ss::kOpeningEntry)) + QStringLiteral(" - ") + name;
    auto* source = twoColumns(
        keyValues({{tr2(ss::kDate), purchased ? dateOf(e.billDate) : tr2(ss::kNoDate)},
                   {tr2(ss::kSupplier), uikit::textOrNA(e.supplierName)}},
                  nullptr),
        keyValues({{tr2(ss::kSlipNo), uikit::textOrNA(e.billNo)}}, nullptr), result_);
    resultColumn_->addWidget(card(QStringLiteral("serialSourceCard"), sourceTitle, source, sourceAction, result_));

    // The sale and return cards each depend on their own id, so a serial that was sold and brought
    // back shows both, the sale first.
    if (e.salesId) {
        auto* sale = twoColumns(
            keyValues({{tr2(ss::kDate), dateOf(e.invoiceDate)}, {tr2(ss::kCustomer), uikit::textOrNA(e.customerName)}},
                      nullptr),
            keyValues({{tr2(ss::kSlipNo), uikit::textOrNA(e.invoiceNo)},
                       {tr2(ss::kWarranty), warrantyOf(e)}},
                      nullptr),
            result_);
        resultColumn_->addWidget(card(QStringLiteral("serialSaleCard"), tr2(ss::kSales) + name, sale,
                                      actionButton(QStringLiteral("serialInvoiceDetails"), tr2(ss::kInvoiceDetails),
                                                   uikit::KitIcon::print, actions_.openSale),
                                      result_));
    }
    // The return card gets no button, hence the null action.
    if (e.saleReturnId) {
        auto* back = twoColumns(keyValues({{tr2(ss::kDate), dateOf(e.returnInvoiceDate)},
                                           {tr2(ss::kCustomer), uikit::textOrNA(e.returnCustomerName)}},
                                          nullptr),
                                keyValues({{tr2(ss::kReturnSlipNo), uikit::textOrNA(e.returnInvoiceNo)}}, nullptr),
                                result_);
        resultColumn_->addWidget(card(QStringLiteral("serialReturnCard"), tr2(ss::kSalesReturn) + name, back, nullptr, result_));
    }
}

}  // namespace products
