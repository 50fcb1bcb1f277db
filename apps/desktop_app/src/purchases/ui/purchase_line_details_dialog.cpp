/*
 * Turns one purchase line into a flat list of label and value rows and shows them through the
 * shared voucher line details frame. purchaseLineDetailRows does the choosing and formatting
 * without touching a widget, so its result can be compared row by row. The dialog keeps that list
 * and copies it into the frame's cells. The show function builds the dialog inside an overlay and
 * passes the overlay's close callback on as the dialog's onClose.
 */
#include "purchases/ui/purchase_line_details_dialog.h"

#include "purchases/data/purchase_totals.h"
#include "purchases/ui/purchase_cart_ui_texts.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "uikit/theme.h"
#include "vouchers/entry/ui/line_details_frame.h"

#include <QLabel>

namespace purchases {

namespace {

// The colon is joined to the translated label here, so callers pass only the text constant; the
// MRP row passes its own spacing.
PurchaseLineDetailRow row(const uikit::Tx& label, const QString& value, const QString& caption = {},
                          const QString& colon = QStringLiteral(": ")) {
    return {uikit::tr2(label) + colon, caption, value, false};
}
PurchaseLineDetailRow divider() { return {QString(), QString(), QString(), true}; }

// A stored 0 counts as no date just as a missing value does; otherwise it would print as 1 January
// 1970.
bool isSet(const std::optional<qint64>& millis) { return millis && *millis != 0; }

}  // namespace

std::vector<PurchaseLineDetailRow> purchaseLineDetailRows(const PurchaseLine& line, const QLocale& locale,
                                                          uikit::DateType dateType) {
    std::vector<PurchaseLineDetailRow> rows;
    // A line without a unit or product still gets its rows, with empty text in place of the name.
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
    // The sub total is quantity times price before any discount: 3 at 50 gives 150, with the
    // quantity, unit and price in the caption. This is the only row with a caption, and the dialog
    // picks its bold figure by that, so a caption on another row would turn that one bold too.
    rows.push_back(row(texts::detailSubTotal, uikit::formatTakaAmount(line.quantity * line.price, locale, 2),
                       QStringLiteral("(") + quantity + QStringLiteral(" ") + unitName + QStringLiteral(" * ") +
                           unitPrice + QStringLiteral(")")));
    const double discount = line.discount.value_or(0);
    // A missing, zero or negative discount gives no row. The minus sign is added as text in front
    // of the positive amount.
    if (discount > 0)
        rows.push_back(row(texts::detailDiscount, QStringLiteral("-") + uikit::formatTakaAmount(discount, locale, 2)));
    rows.push_back(divider());
    // The total comes from the shared totals function and is not worked out from the rows above,
    // so a change to the total's rule belongs there.
    rows.push_back(row(texts::detailTotalPrice, uikit::formatTakaAmount(purchaseLineSubtotal(line), locale, 2)));
    return rows;
}

PurchaseLineDetailsDialog::PurchaseLineDetailsDialog(const PurchaseLine& line, uikit::DateType dateType,
                                                     std::function<void()> onClose, std::function<void()> onRemove,
                                                     QWidget* parent)
    : QFrame(parent), rows_(purchaseLineDetailRows(line, uikit::currentLocale(), dateType)) {
    std::vector<vouchers::entry::LineDetailsCell> cells;
    // The members are filled by position: the caption becomes the cell's note, which dressValue
    // tests below. Reordering either struct would swap texts without a compile error.
    for (const PurchaseLineDetailRow& d : rows_) cells.push_back({d.label, d.caption, d.value, d.divider});
    vouchers::entry::LineDetailsLook look;
    look.objectName = QStringLiteral("purchaseLineDetailsDialog");
    look.removeObjectName = QStringLiteral("purchaseLineDetailsRemove");
    look.okayObjectName = QStringLiteral("purchaseLineDetailsOkay");
    look.title = texts::lineDetailsTitle;
    look.remove = texts::detailRemove;
    look.okay = texts::detailOkay;
    look.minimumWidth = 380;
    look.dressTitle = [](QLabel* title) { title->setFont(uikit::appFont(16, 500)); };
    look.dressValue = [](QLabel* value, const vouchers::entry::LineDetailsCell& cell, int) {
        value->setObjectName(QStringLiteral("purchaseLineDetailValue"));
        // The sub total is the bold figure.
        if (!cell.note.isEmpty()) value->setFont(uikit::appFont(14, 700));
    };
    vouchers::entry::buildLineDetails(this, cells, look, std::move(onClose), std::move(onRemove));
}

uikit::ModalOverlay* showPurchaseLineDetailsDialog(const PurchaseLine& line, uikit::DateType dateType,
                                                   QWidget* context, std::function<void()> onRemove,
                                                   std::function<void()> onDone) {
    // The builder captures this call's parameters by reference and moves onRemove out, so it has
    // to run before this function returns, and only once.
    return vouchers::entry::showLineDetailsOverlay(
        context,
        [&](std::function<void()> close) {
            return new PurchaseLineDetailsDialog(line, dateType, std::move(close), std::move(onRemove));
        },
        std::move(onDone));
}

}  // namespace purchases
