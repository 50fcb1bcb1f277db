#include "returns/ui/return_lines_table.h"

#include "uikit/l10n.h"

#include "uikit/cards.h"
#include "uikit/dialogs.h"
#include "uikit/headers.h"
#include "uikit/number_format.h"
#include "uikit/tables.h"
#include "uikit/theme.h"

#include <QStackedLayout>

#include <memory>

namespace returns {

namespace {

constexpr uikit::Tx kSn{"SN", "SN"};
constexpr uikit::Tx kName{"Name", "নাম"};
constexpr uikit::Tx kQuantity{"Quantity", "পরিমাণ"};
constexpr uikit::Tx kUnit{"Unit", "ইউনিট"};
constexpr uikit::Tx kPrice{"Price", "দাম"};
constexpr uikit::Tx kTotalPrice{"Total Price", "মোট দাম"};
constexpr uikit::Tx kAction{"Action", "অ্যাকশন"};
constexpr uikit::Tx kNoProduct{"No Product Added!", "কোন পণ্য যোগ করা হয়নি!"};

// Two fixed decimals, in the screen's digits beside the Bangla amounts of the panel.
QString fixed2(double value) { return uikit::inScreenDigits(QString::number(value, 'f', 2)); }

}  // namespace

ReturnLinesTable::ReturnLinesTable(SaleReturnEntryCubit& cubit, QWidget* parent) : QWidget(parent), cubit_(cubit) {
    setObjectName(QStringLiteral("returnLinesTable"));
    stack_ = new QStackedLayout(this);
    table_ = new uikit::FlexTable({uikit::tr2(kSn), uikit::tr2(kName), uikit::tr2(kQuantity), uikit::tr2(kUnit),
                                   uikit::tr2(kPrice), uikit::tr2(kTotalPrice), uikit::tr2(kAction)},
                                  this);
    table_->setObjectName(QStringLiteral("returnLinesGrid"));
    table_->setFlexes({1, 5, 3, 3, 3, 3, 3});
    // The columns share the width the table has: nothing to scroll sideways.
    table_->setWidthRule(uikit::FlexTable::WidthRule::fit);
    table_->enableKeyboardNavigation();
    table_->setRowColor([this](int row) -> std::optional<QColor> {
        if (row < 0 || row >= int(shown_.size())) return std::nullopt;
        if (shownEditing_ && lineId(shown_[std::size_t(row)]) == *shownEditing_) return uikit::colors::editingRow;
        return std::nullopt;
    });
    table_->setRowActions(6, [this](int row) {
        std::vector<uikit::RowActionItem> items;
        if (row < 0 || row >= int(shown_.size())) return items;
        const ReturnLine line = shown_[std::size_t(row)];
        const bool editing = shownEditing_ && lineId(line) == *shownEditing_;
        if (editing) {
            // The line open in the editor: its actions show but do nothing.
            items.push_back({QStringLiteral("Edit"), uikit::KitIcon::edit, uikit::colors::inactiveIcon, {}});
            items.push_back({QStringLiteral("Delete"), uikit::KitIcon::deleteOutline, uikit::colors::inactiveIcon, {}});
            return items;
        }
        uikit::RowActions actions;
        actions.onEdit = [this, line] { cubit_.openReturnLineForEdit(line); };
        actions.onDelete = [this, line] { askDelete(line); };
        return uikit::rowActionItems(uikit::RowPermissions{.isRead = true, .isWrite = true, .isDelete = true}, false,
                                     actions, {});
    });
    stack_->addWidget(table_);
    empty_ = new uikit::EmptyRecordsView(false, uikit::tr2(kNoProduct), this);
    empty_->setObjectName(QStringLiteral("returnLinesEmpty"));
    stack_->addWidget(empty_);
    render();
    watch_ = cubit_.subscribe([this](const SaleReturnEntryState&) { render(); });
    // The empty text is fixed when made: a new language makes it again.
    uikit::onLanguageChanged(this, [this] {
        const bool shown = stack_->currentWidget() == empty_;
        auto* fresh = new uikit::EmptyRecordsView(false, uikit::tr2(kNoProduct), this);
        fresh->setObjectName(QStringLiteral("returnLinesEmpty"));
        stack_->addWidget(fresh);
        if (shown) stack_->setCurrentWidget(fresh);
        stack_->removeWidget(empty_);
        empty_->deleteLater();
        empty_ = fresh;
    });
}

void ReturnLinesTable::render() {
    const SaleReturnEntryState& s = cubit_.state();
    std::vector<ReturnLine> lines = s.currentLines();
    std::optional<QString> editing = s.editingLine ? std::optional(lineId(*s.editingLine)) : std::nullopt;
    if (rendered_ && lines == shown_ && editing == shownEditing_) return;
    rendered_ = true;
    shown_ = lines;
    shownEditing_ = editing;
    auto items = std::make_shared<const std::vector<ReturnLine>>(std::move(lines));
    table_->setSource(uikit::tableRowSource(
        items,
        [](const ReturnLine& line, int row, int column) -> uikit::TableCell {
            const SaleReturnLineBase& l = baseOf(line);
            switch (column) {
                case 0: return {uikit::formatCountOnScreen(row + 1)};
                case 1: return {l.product ? l.product->name : l.productId};
                case 2: return {fixed2(l.quantity)};
                case 3: return {l.unit ? l.unit->name : QString()};
                case 4: return {fixed2(l.price)};
                case 5: return {fixed2(returnLineTotal(l))};
                default: return {};
            }
        },
        // The editing mark is part of a row's identity: its colour and actions change with it.
        [editing](const ReturnLine& line) {
            return lineId(line) + (editing && *editing == lineId(line) ? QStringLiteral("*") : QString());
        }));
    stack_->setCurrentWidget(shown_.empty() ? static_cast<QWidget*>(empty_) : table_);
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
