/*
 * Builds the widgets of a member list as nested stacks: the outer one holds the loading view and
 * the list pane, the inner one the table and its empty view. The builders return structs of
 * pointers to widgets owned by their Qt parents, and switching between the stacked pages is left
 * to the caller. memberCell supplies cell contents in the same column order as the table's
 * headers.
 */
#include "accounts/ui/member_table.h"

#include "uikit/cards.h"
#include "uikit/number_format.h"
#include "uikit/phone_field.h"
#include "uikit/status_views.h"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace accounts::parts {

MemberTable memberTable(const QString& actionHeader, std::vector<int> flexes, std::optional<QString> emptyText,
                        std::function<std::vector<uikit::RowActionItem>(int)> rowActions, QWidget* parent) {
    MemberTable members;
    members.tableOrEmpty = new QStackedWidget(parent);
    members.table = new uikit::FlexTable({uikit::tr2(kSn), uikit::tr2(kName), uikit::tr2(kAddress),
                                          uikit::tr2(kPhoneNumber), uikit::tr2(kRole), actionHeader},
                                         members.tableOrEmpty);
    members.table->setFlexes(std::move(flexes));
    members.table->enableKeyboardNavigation();
    // Column 5, counted from zero, is the one headed by actionHeader, the last of the six.
    members.table->setRowActions(5, std::move(rowActions));
    members.empty = new uikit::EmptyRecordsView(false, emptyText, members.tableOrEmpty);
    // A QStackedWidget shows the first page added, so the table is what appears until the caller
    // switches to the empty view.
    members.tableOrEmpty->addWidget(members.table);
    members.tableOrEmpty->addWidget(members.empty);
    return members;
}

// `page` must not have a layout yet, as one is installed here.
MemberList memberList(QWidget* page, const std::function<void(QStackedWidget*)>& addFirst,
                      const uikit::PageHeaderBar::Options& header, const QString& actionHeader, std::vector<int> flexes,
                      std::optional<QString> emptyText, std::function<std::vector<uikit::RowActionItem>(int)> rowActions) {
    MemberList list;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    list.body = new QStackedWidget(page);
    column->addWidget(list.body);
    // Pages added by the callback come before the loading view, so the first of them is shown at
    // the start; with none, the loading view is.
    if (addFirst) addFirst(list.body);
    list.loading = new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), list.body);
    list.body->addWidget(list.loading);
    list.pane = new QWidget(list.body);
    auto* listColumn = new QVBoxLayout(list.pane);
    listColumn->setContentsMargins(0, 0, 0, 0);
    list.header = new uikit::PageHeaderBar(header, list.pane);
    listColumn->addWidget(list.header);
    list.members = memberTable(actionHeader, std::move(flexes), std::move(emptyText), std::move(rowActions), list.pane);
    listColumn->addWidget(list.members.tableOrEmpty, 1);
    list.body->addWidget(list.pane);
    return list;
}

// `row` counts from zero and the number shown from one, so row 0 reads 1. Column 5 falls to the
// default and stays an empty cell, since its content comes from the row actions.
uikit::TableCell memberCell(int row, int column, const QString& name, const QString& address, const QString& phone,
                            const QString& role, uikit::ConditionTextType roleBadge) {
    switch (column) {
        case 0:
            return uikit::TableCell{uikit::formatCountOnScreen(row + 1), {}, Qt::AlignCenter, {}, 700};
        case 1:
            return uikit::TableCell{name};
        case 2:
            return uikit::TableCell{address};
        case 3:
            return uikit::TableCell{uikit::localPhoneText(phone)};
        case 4:
            return uikit::TableCell{role, roleBadge};
        default:
            return uikit::TableCell{};
    }
}

}  // namespace accounts::parts
