#include "returns/ui/return_lines_table.h"

#include "returns/ui/return_lines_table_texts.h"

namespace returns {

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
    follow<ReturnLine>(cubit, {.lines = [&cubit] { return cubit.state().currentLines(); },
                               .editing = [&cubit]() -> std::optional<QString> {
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
                               .name =
                                   [](const ReturnLine& line) {
                                       const SaleReturnLineBase& l = baseOf(line);
                                       return l.product ? l.product->name : l.productId;
                                   },
                               .view = {},
                               .edit = [&cubit](const ReturnLine& line) { cubit.openReturnLineForEdit(line); },
                               .remove = [&cubit](const ReturnLine& line) { cubit.removeSaleReturnLine(line); }});
}

}  // namespace returns
