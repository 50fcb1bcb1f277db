#include "purchases/ui/purchase_line_details_dialog.h"

#include "purchases/data/purchase_totals.h"
#include "purchases/ui/purchase_cart_ui_texts.h"
#include "uikit/dialogs.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "uikit/theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace purchases {

namespace {

PurchaseLineDetailRow row(const uikit::Tx& label, const QString& value, const QString& caption = {},
                          const QString& colon = QStringLiteral(": ")) {
    return {uikit::tr2(label) + colon, caption, value, false};
}
PurchaseLineDetailRow divider() { return {QString(), QString(), QString(), true}; }

bool isSet(const std::optional<qint64>& millis) { return millis && *millis != 0; }

}  // namespace

std::vector<PurchaseLineDetailRow> purchaseLineDetailRows(const PurchaseLine& line, const QLocale& locale,
                                                          uikit::DateType dateType) {
    std::vector<PurchaseLineDetailRow> rows;
    const QString unitName = line.unit ? line.unit->name : QString();
    const QString quantity = uikit::formatNumberOnScreen(line.quantity);
    const QString unitPrice = uikit::formatTakaAmount(line.price, locale, 2);
    rows.push_back(row(texts::detailProductName, line.product ? line.product->name : QString()));
    rows.push_back(row(texts::detailQuantity, quantity));
    rows.push_back(row(texts::detailUnit, unitName));
    rows.push_back(row(texts::detailUnitPrice, unitPrice));
    rows.push_back(row(texts::detailMrp, uikit::formatTakaAmount(line.mrpPrice.value_or(0), locale, 2), QString(),
                       QStringLiteral(" : ")));
    rows.push_back(divider());
    const bool hasBatch = line.batchNo && !line.batchNo->isEmpty();
    if (hasBatch) rows.push_back(row(texts::detailBatchNo, *line.batchNo));
    if (isSet(line.mfgDate))
        rows.push_back(row(texts::detailMfgDate, uikit::formatEpochMillisAsDate(locale, *line.mfgDate, dateType)));
    if (isSet(line.expDate))
        rows.push_back(row(texts::detailExpDate, uikit::formatEpochMillisAsDate(locale, *line.expDate, dateType)));
    if (hasBatch) rows.push_back(divider());
    rows.push_back(row(texts::detailSubTotal, uikit::formatTakaAmount(line.quantity * line.price, locale, 2),
                       QStringLiteral("(") + quantity + QStringLiteral(" ") + unitName + QStringLiteral(" * ") +
                           unitPrice + QStringLiteral(")")));
    const double discount = line.discount.value_or(0);
    if (discount > 0)
        rows.push_back(row(texts::detailDiscount, QStringLiteral("-") + uikit::formatTakaAmount(discount, locale, 2)));
    rows.push_back(divider());
    rows.push_back(row(texts::detailTotalPrice, uikit::formatTakaAmount(purchaseLineSubtotal(line), locale, 2)));
    return rows;
}

PurchaseLineDetailsDialog::PurchaseLineDetailsDialog(const PurchaseLine& line, uikit::DateType dateType,
                                                     std::function<void()> onClose, std::function<void()> onRemove,
                                                     QWidget* parent)
    : QFrame(parent), rows_(purchaseLineDetailRows(line, uikit::currentLocale(), dateType)) {
    setObjectName(QStringLiteral("purchaseLineDetailsDialog"));
    setStyleSheet(QStringLiteral("#purchaseLineDetailsDialog { background: white; border-radius: 12px; }"));
    setMinimumWidth(380);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 12);
    auto* title = new QLabel(uikit::tr2(texts::lineDetailsTitle), this);
    title->setAlignment(Qt::AlignCenter);
    title->setFont(uikit::appFont(16, 500));
    column->addWidget(title);

    auto* body = new QWidget;
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(8);
    const QString grey = QStringLiteral("color: %1;").arg(uikit::css(uikit::colors::secondaryText));
    int r = 0;
    for (const PurchaseLineDetailRow& d : rows_) {
        if (d.divider) {
            auto* rule = new QFrame(body);
            rule->setFixedHeight(2);
            rule->setStyleSheet(QStringLiteral("background: %1;").arg(uikit::css(uikit::colors::pickerDivider)));
            grid->addWidget(rule, r++, 0, 1, 3);
            continue;
        }
        auto* label = new QLabel(d.label, body);
        label->setStyleSheet(grey);
        auto* caption = new QLabel(d.caption, body);
        caption->setStyleSheet(grey + QStringLiteral(" font-size: 10px;"));
        caption->setAlignment(Qt::AlignCenter);
        auto* value = new QLabel(d.value, body);
        value->setObjectName(QStringLiteral("purchaseLineDetailValue"));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setWordWrap(true);
        // The sub total is the bold figure.
        if (!d.caption.isEmpty()) value->setFont(uikit::appFont(14, 700));
        grid->addWidget(label, r, 0);
        grid->addWidget(caption, r, 1);
        grid->addWidget(value, r, 2);
        ++r;
    }
    grid->setColumnStretch(2, 1);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    body->adjustSize();
    scroll->setMinimumHeight(qMin(body->sizeHint().height() + 4, 420));
    column->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* remove = new QPushButton(uikit::tr2(texts::detailRemove), this);
    remove->setObjectName(QStringLiteral("purchaseLineDetailsRemove"));
    remove->setFlat(true);
    auto* okay = new QPushButton(uikit::tr2(texts::detailOkay), this);
    okay->setObjectName(QStringLiteral("purchaseLineDetailsOkay"));
    okay->setFlat(true);
    buttons->addWidget(remove);
    buttons->addWidget(okay);
    column->addLayout(buttons);
    connect(okay, &QPushButton::clicked, this, [onClose] {
        if (onClose) onClose();
    });
    connect(remove, &QPushButton::clicked, this, [onClose, onRemove] {
        if (onClose) onClose();
        if (onRemove) onRemove();
    });
}

uikit::ModalOverlay* showPurchaseLineDetailsDialog(const PurchaseLine& line, uikit::DateType dateType,
                                                   QWidget* context, std::function<void()> onRemove,
                                                   std::function<void()> onDone) {
    auto overlay = std::make_shared<QPointer<uikit::ModalOverlay>>();
    auto* dialog = new PurchaseLineDetailsDialog(
        line, dateType,
        [overlay] {
            if (*overlay) (*overlay)->closeOverlay();
        },
        std::move(onRemove));
    auto* shown = new uikit::ModalOverlay(context, dialog, true);
    *overlay = shown;
    if (onDone) QObject::connect(shown, &uikit::ModalOverlay::finished, shown, onDone);
    shown->show();
    shown->raise();
    return shown;
}

}  // namespace purchases
