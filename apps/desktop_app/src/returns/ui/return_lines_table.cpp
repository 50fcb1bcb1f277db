/*
 * Shows the lines of the entry cubit as table rows and one line's figures in a details dialog. The
 * table keeps no lines of its own: it hands the shared frame a set of callbacks that read the
 * cubit's state and pass edits and removals back to it. Viewing a line turns it into label and
 * value rows for the dialog, whose Remove leads back through a confirmation to the cubit. Both
 * kinds of line, with and without an invoice, pass through the same code by way of their common
 * base.
 */
#include "returns/ui/return_lines_table.h"

#include "catalogue/data/unit_models.h"
#include "uikit/dialogs.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "vouchers/entry/ui/line_details_frame.h"
#include "returns/ui/return_lines_table_texts.h"

#include <QPointer>

namespace returns {

// Collects the figures once and builds the head and the total rows from that same set, so whatever
// both parts need must be in it before the first of them is made.
std::vector<vouchers::entry::LineDetailRow> returnLineDetailRows(const ReturnLine& line, const QLocale& locale) {
    const SaleReturnLineBase& l = baseOf(line);
    // Null for a quick line, which has no invoice number; the first row is then kept with an empty
    // value, so the row order is the same for both kinds.
    const auto* sold = std::get_if<SaleReturnLine>(&line);
    vouchers::entry::LineDetailFigures figures{.productName = l.product ? l.product->name : QString(),
                                               .quantity = l.quantity,
                                               .unitName = l.unit ? l.unit->name : QString(),
                                               .unitPrice = uikit::formatTakaAmount(l.price, locale, 2)};
    // A conversion equal to a default-constructed one counts as none, so its text is left unset
    // just as when the line has no conversion.
    if (l.unitConversion && !(*l.unitConversion == catalogue::UnitConversion{}))
        figures.unitConversion = catalogue::unitConversionText(*l.unitConversion);
    std::vector<vouchers::entry::LineDetailRow> rows{
        {uikit::tr2(kInvoiceNo), QString(), sold ? sold->invoiceNo : QString(), false}};
    const std::vector<vouchers::entry::LineDetailRow> head = vouchers::entry::lineDetailHeadRows(figures);
    rows.insert(rows.end(), head.begin(), head.end());
    // An absent discount counts as 0, and the total rows get it both as a number and as formatted
    // text.
    const double discount = l.discountAmount.value_or(0);
    // The sub total is plain quantity times price, so 3 at 50 gives 150 before discount and VAT.
    // The total comes from returnLineTotal, which the table's own total column uses too, so the
    // two start from the same amount.
    const std::vector<vouchers::entry::LineDetailRow> totals = vouchers::entry::lineDetailTotalRows(
        figures, {.subTotal = uikit::formatTakaAmount(l.quantity * l.price, locale),
                  .discount = discount,
                  .discountText = uikit::formatTakaAmount(discount, locale),
                  .vatPercent = l.vat.value_or(0),
                  .vatAmount = uikit::formatTakaAmount(returnLineVatAmount(l), locale),
                  .total = uikit::formatTakaAmount(returnLineTotal(l), locale)});
    rows.insert(rows.end(), totals.begin(), totals.end());
    return rows;
}

// The rows are made here, once, from the line as passed and the locale current at that moment; a
// later change to the line in the entry does not reach them.
ReturnLineDetailsDialog::ReturnLineDetailsDialog(const ReturnLine& line, std::function<void()> onClose,
                                                 std::function<void()> onRemove, QWidget* parent)
    : vouchers::entry::LineDetailsDialog(returnLineDetailRows(line, uikit::currentLocale()), std::move(onClose),
                                         std::move(onRemove), parent) {}

namespace {
// Falls back to the product id when the line carries no product, so the row and the delete
// question still have something to show.
QString lineName(const ReturnLine& line) {
    const SaleReturnLineBase& l = baseOf(line);
    return l.product ? l.product->name : l.productId;
}

// The builder captures by reference and moves onRemove out, so it has to run before this function
// returns and no more than once.
void showReturnLineDetailsDialog(const ReturnLine& line, QWidget* context, std::function<void()> onRemove) {
    vouchers::entry::showLineDetailsOverlay(context, [&](std::function<void()> close) {
        return new ReturnLineDetailsDialog(line, std::move(close), std::move(onRemove));
    });
}
}  // namespace

ReturnLinesTable::ReturnLinesTable(SaleReturnEntryCubit& cubit, QWidget* parent)
    : vouchers::ReturnLinesFrame({.prefix = QStringLiteral("return"),
                                  .sn = kSn,
                                  .name = kName,
                                  .quantity = kQuantity,
                                  .unit = kUnit,
                                  .price = kPrice,
                                  .totalPrice = kTotalPrice,
                                  .action = kAction,
                                  .noProductAdded = kNoProduct,
                                  .actionFlex = 3,
                                  .emptyFollowsLanguage = true},
                                 parent) {
    // The callbacks hold the cubit by reference, so it must outlive this table and any
    // confirmation opened from it.
    follow<ReturnLine>(cubit, {.lines = [&cubit] { return cubit.state().currentLines(); },
                               .editing = [&cubit]() -> std::optional<QString> {
                                   // Without a line in the editor there is no id, and no row is
                                   // marked as being edited.
                                   const SaleReturnEntryState& s = cubit.state();
                                   return s.editingLine ? std::optional(lineId(*s.editingLine)) : std::nullopt;
                               },
                               .cells =
                                   [](const ReturnLine& line) {
                                       const SaleReturnLineBase& l = baseOf(line);
                                       return vouchers::ReturnLineCells{
                                           .name = l.product ? l.product->name : l.productId,
                                           .quantity = vouchers::returnFixed2(l.quantity),
                                           .unit = l.unit ? l.unit->name : QString(),
                                           .price = l.price,
                                           .total = returnLineTotal(l)};
                                   },
                               .key = [](const ReturnLine& line) { return lineId(line); },
                               .name = lineName,
                               // The dialog's Remove asks as the row's Delete does.
                               .view =
                                   [this, &cubit](const ReturnLine& line) {
                                       // The table may be destroyed while the details dialog is
                                       // open. The guarded pointer then turns null and Remove does
                                       // nothing, where a captured this would dangle. The line is
                                       // captured by value for a similar reason: the reference
                                       // passed in need not last until the button is pressed.
                                       QPointer<ReturnLinesTable> self(this);
                                       showReturnLineDetailsDialog(
                                           line, this, [self, &cubit, line] {
                                               if (!self) return;
                                               uikit::showDeleteDialog(
                                                   uikit::DeleteConfirmationDialog<ReturnLine>{
                                                       .item = line,
                                                       .itemName = lineName(line),
                                                       .onDelete = [&cubit](const ReturnLine& l) {
                                                           // Reached only through the confirmation's onDelete,
                                                           // so pressing Remove in the details dialog does not
                                                           // by itself change the entry.
                                                           cubit.removeSaleReturnLine(l);
                                                       }},
                                                   self);
                                           });
                                   },
                               .edit = [&cubit](const ReturnLine& line) { cubit.openReturnLineForEdit(line); },
                               .remove = [&cubit](const ReturnLine& line) { cubit.removeSaleReturnLine(line); }});
}

}  // namespace returns
