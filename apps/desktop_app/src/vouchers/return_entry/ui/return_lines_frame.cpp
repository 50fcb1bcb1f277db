/*
 * Shows the lines of a return in a seven-column table, or an empty view when there are none, as
 * two pages of one stack. The header's showLines stores the lines' keys and the editing key before
 * it sets the table's source, then calls showTableOrEmpty. The colour and action callbacks set up
 * here read those keys by row number, so keys_ has to stay in the order of the rows shown.
 */
#include "vouchers/return_entry/ui/return_lines_frame.h"

#include "uikit/cards.h"
#include "uikit/icons.h"
#include "uikit/number_format.h"
#include "uikit/theme.h"

#include <QStackedLayout>

namespace vouchers {

QString returnFixed2(double value) { return uikit::inScreenDigits(QString::number(value, 'f', 2)); }

// `row` counts from 0, so the first line shows 1. Column 6, the actions, falls to the default: its
// cell is empty and its buttons come from setRowActions.
uikit::TableCell returnLineCell(const ReturnLineCells& line, int row, int column) {
    switch (column) {
        case 0: return {uikit::formatCountOnScreen(row + 1)};
        case 1: return {line.name};
        case 2: return {line.quantity};
        case 3: return {line.unit};
        case 4: return {returnFixed2(line.price)};
        case 5: return {returnFixed2(line.total)};
        default: return {};
    }
}

ReturnLinesFrame::ReturnLinesFrame(ReturnLinesLook look, QWidget* parent) : QWidget(parent), look_(std::move(look)) {
    // Taken from the member, as the parameter `look` has been moved from by now.
    const QString& p = look_.prefix;
    setObjectName(p + QStringLiteral("LinesTable"));
    stack_ = new QStackedLayout(this);
    table_ = new uikit::FlexTable({uikit::tr2(look_.sn), uikit::tr2(look_.name), uikit::tr2(look_.quantity),
                                   uikit::tr2(look_.unit), uikit::tr2(look_.price), uikit::tr2(look_.totalPrice),
                                   uikit::tr2(look_.action)},
                                  this);
    table_->setObjectName(p + QStringLiteral("LinesGrid"));
    // With the default actionFlex of 3 the shares add up to 21, and the name's column gets 5 of
    // them.
    table_->setFlexes({1, 5, 3, 3, 3, 3, look_.actionFlex});
    // The columns share the width the table has: nothing to scroll sideways.
    table_->setWidthRule(uikit::FlexTable::WidthRule::fit);
    table_->enableKeyboardNavigation();
    // The range check has to come before isEditing, which indexes keys_ without one.
    table_->setRowColor([this](int row) -> std::optional<QColor> {
        if (row < 0 || row >= int(keys_.size())) return std::nullopt;
        if (isEditing(row)) return uikit::colors::editingRow;
        return std::nullopt;
    });
    table_->setRowActions(6, [this](int row) {
        std::vector<uikit::RowActionItem> items;
        if (row < 0 || row >= int(keys_.size())) return items;
        // actionsOf_ is empty until follow sets it, so both paths below fall back to a RowActions
        // with no callbacks.
        if (isEditing(row)) {
            // The line open in the editor: its View stays, its other actions show but do nothing.
            const uikit::RowActions actions = actionsOf_ ? actionsOf_(row) : uikit::RowActions{};
            if (actions.onView)
                items = uikit::rowActionItems(uikit::RowPermissions{.isRead = true}, false,
                                              uikit::RowActions{.onView = actions.onView}, {});
            items.push_back({QStringLiteral("Edit"), uikit::KitIcon::edit, uikit::colors::inactiveIcon, {}});
            items.push_back({QStringLiteral("Delete"), uikit::KitIcon::deleteOutline, uikit::colors::inactiveIcon, {}});
            return items;
        }
        return uikit::rowActionItems(uikit::RowPermissions{.isRead = true, .isWrite = true, .isDelete = true}, false,
                                     actionsOf_ ? actionsOf_(row) : uikit::RowActions{}, {});
    });
    stack_->addWidget(table_);
    empty_ = new uikit::EmptyRecordsView(false, uikit::tr2(look_.noProductAdded), this);
    empty_->setObjectName(p + QStringLiteral("LinesEmpty"));
    stack_->addWidget(empty_);
    if (look_.emptyFollowsLanguage)
        uikit::onLanguageChanged(this, [this] {
            auto* fresh = new uikit::EmptyRecordsView(false, uikit::tr2(look_.noProductAdded), this);
            fresh->setObjectName(look_.prefix + QStringLiteral("LinesEmpty"));
            // Read before the stack changes. The fresh view becomes current before the old one is
            // removed, otherwise the stack would pick another page itself. If the table is
            // showing, it stays.
            const bool shown = stack_->currentWidget() == empty_;
            stack_->addWidget(fresh);
            if (shown) stack_->setCurrentWidget(fresh);
            stack_->removeWidget(empty_);
            // empty_ now names the new view, so a pointer taken earlier from emptyView() doesn't
            // outlive the language change.
            empty_->deleteLater();
            empty_ = fresh;
        });
}

// Matches by key, not by row number, so the mark stays with its line when rows are added or
// removed above it. `row` must be within keys_.
bool ReturnLinesFrame::isEditing(int row) const { return editing_ && keys_[std::size_t(row)] == *editing_; }

void ReturnLinesFrame::showTableOrEmpty() {
    stack_->setCurrentWidget(keys_.empty() ? static_cast<QWidget*>(empty_) : table_);
}

}  // namespace vouchers
