/*
 * Turns one sale line into the ordered label and value rows of the details dialog, and opens that
 * dialog over a window. The head and total rows come from the shared voucher helpers; the batch,
 * serial and warranty rows of a sale are put between them. The dialog class only passes the
 * finished rows to its base, so what is shown is fixed when it is built and does not follow later
 * changes of the line.
 */
#include "sales/ui/line_details_dialog.h"

#include "catalogue/data/unit_models.h"
#include "sales/state/sale_line_rules.h"
#include "sales/state/sale_totals.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "uikit/shared_routines.h"
#include "vouchers/entry/ui/line_details_frame.h"
#include "sales/ui/line_details_dialog_texts.h"

namespace sales {

namespace {
const QString kDays = QStringLiteral(" Days");

// The last field marks a separator, so it is false for a row with text and true for the empty row
// below.
LineDetailRow row(const uikit::Tx& label, const QString& value) { return {uikit::tr2(label), QString(), value, false}; }
LineDetailRow separator() { return {QString(), QString(), QString(), true}; }
}  // namespace

std::vector<LineDetailRow> saleLineDetailRows(const SaleLine& line, int decimals, const QLocale& locale) {
    vouchers::entry::LineDetailFigures figures{
        .productName = line.product ? line.product->name : QString(),
        .quantity = line.quantity,
        .unitName = line.unit ? line.unit->name : QString(),
        .unitPrice = uikit::formatTakaAmount(line.price, locale, 2)};
    // A conversion equal to a default-constructed one counts as no conversion, so no conversion
    // text is set for it.
    if (line.unitConversion && !(*line.unitConversion == catalogue::UnitConversion{}))
        figures.unitConversion = catalogue::unitConversionText(*line.unitConversion);
    std::vector<LineDetailRow> rows = vouchers::entry::lineDetailHeadRows(figures);
    const bool hasBatch = line.batchNo && !line.batchNo->isEmpty();
    if (hasBatch) rows.push_back(row(kBatchNo, uikit::textOrNA(*line.batchNo)));
    if (line.warranties) {
        const bool hasSerials = line.productSerials && !line.productSerials->empty();
        rows.push_back(
            row(kSerialNo, hasSerials ? joinSerialNumbers(*line.productSerials) : uikit::tr2(kNoProductSerial)));
        const qint64 days = line.product ? line.product->warrantyDays : 0;
        rows.push_back(row(kWarranty, uikit::textOrNA(QString::number(days)) + kDays));
    }
    // Tied to the batch row alone: a line with serial and warranty rows but no batch gets no
    // separator here.
    if (hasBatch) rows.push_back(separator());
    const double discount = line.discount.value_or(0);
    const double vat = line.vat.value_or(0);
    // Example with 2 decimals: 2 × 50.25 gives the subtotal 100.5, 10 % VAT adds 10.05, and a
    // discount of 0.5 leaves the total 110.05.
    const std::vector<LineDetailRow> totals = vouchers::entry::lineDetailTotalRows(
        figures, {.subTotal = uikit::formatAmountUpTo6(locale, saleLineAmount(line, decimals)),
                  .discount = discount,
                  .discountText = uikit::formatTakaAmount(discount, locale, decimals),
                  .vatPercent = vat,
                  .vatAmount = uikit::formatAmountUpTo6(locale, saleLineVatAmount(line, decimals)),
                  .total = uikit::formatAmountUpTo6(locale, saleLineTotal(line, decimals))});
    rows.insert(rows.end(), totals.begin(), totals.end());
    return rows;
}

SaleLineDetailsDialog::SaleLineDetailsDialog(const SaleLine& line, int decimals, std::function<void()> onClose,
                                             std::function<void()> onRemove, QWidget* parent)
    : vouchers::entry::LineDetailsDialog(saleLineDetailRows(line, decimals, uikit::currentLocale()), std::move(onClose),
                                         std::move(onRemove), parent) {}

uikit::ModalOverlay* showSaleLineDetailsDialog(const SaleLine& line, int decimals, QWidget* context,
                                               std::function<void()> onRemove, std::function<void()> onDone) {
    // The builder captures by reference and moves onRemove out, so it may run just once and only
    // before this function returns.
    return vouchers::entry::showLineDetailsOverlay(
        context,
        [&](std::function<void()> close) {
            return new SaleLineDetailsDialog(line, decimals, std::move(close), std::move(onRemove));
        },
        std::move(onDone));
}

}  // namespace sales
