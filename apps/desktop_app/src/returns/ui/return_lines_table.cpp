#include "returns/ui/return_lines_table.h"

#include "uikit/dialogs.h"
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
                                 parent),
      cubit_(cubit) {
    render();
    watch_ = cubit_.subscribe([this](const SaleReturnEntryState&) { render(); });
}

uikit::RowActions ReturnLinesTable::rowActions(int row) {
    const ReturnLine line = shown_[std::size_t(row)];
    uikit::RowActions actions;
    actions.onEdit = [this, line] { cubit_.openReturnLineForEdit(line); };
    actions.onDelete = [this, line] { askDelete(line); };
    return actions;
}

void ReturnLinesTable::render() {
    const SaleReturnEntryState& s = cubit_.state();
    std::vector<ReturnLine> lines = s.currentLines();
    std::optional<QString> editing = s.editingLine ? std::optional(lineId(*s.editingLine)) : std::nullopt;
    if (rendered_ && lines == shown_ && editing == shownEditing_) return;
    rendered_ = true;
    shown_ = std::move(lines);
    shownEditing_ = editing;
    showLines(
        shown_, editing,
        [](const ReturnLine& line) {
            const SaleReturnLineBase& l = baseOf(line);
            return vouchers::ReturnLineCells{.name = l.product ? l.product->name : l.productId,
                                             .quantity = vouchers::returnFixed2(l.quantity),
                                             .unit = l.unit ? l.unit->name : QString(),
                                             .price = l.price,
                                             .total = returnLineTotal(l)};
        },
        [](const ReturnLine& line) { return lineId(line); });
}

void ReturnLinesTable::askDelete(const ReturnLine& line) {
    const SaleReturnLineBase& l = baseOf(line);
    uikit::showDeleteDialog(uikit::DeleteConfirmationDialog<ReturnLine>{
                                .item = line,
                                .itemName = l.product ? l.product->name : l.productId,
                                .onDelete = [this](const ReturnLine& removed) { cubit_.removeSaleReturnLine(removed); }},
                            this);
}

}  // namespace returns
