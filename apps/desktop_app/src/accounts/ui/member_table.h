#pragma once
// The table that the business list and the user list of the management screens share: serial,
// name, address, phone number, role and the actions column, stacked over the empty view.
#include "uikit/headers.h"
#include "uikit/l10n.h"
#include "uikit/tables.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QStackedWidget;
class QWidget;

namespace accounts::parts {

struct MemberTable {
    QStackedWidget* tableOrEmpty;
    uikit::FlexTable* table;
    QWidget* empty;
};

// A management list page's views: a stack of the views `addFirst` adds (the offline text), the
// loading view and the list pane, the header bar over the members' table.
struct MemberList {
    QStackedWidget* body = nullptr;
    QWidget* loading = nullptr;
    QWidget* pane = nullptr;
    uikit::PageHeaderBar* header = nullptr;
    MemberTable members{};
};

// The columns' flexes, the actions column's header and the empty view's text are the list's.
MemberTable memberTable(const QString& actionHeader, std::vector<int> flexes, std::optional<QString> emptyText,
                        std::function<std::vector<uikit::RowActionItem>(int)> rowActions, QWidget* parent);

// Lays the list out on `page` (16 around it); the table as memberTable makes it.
MemberList memberList(QWidget* page, const std::function<void(QStackedWidget*)>& addFirst,
                      const uikit::PageHeaderBar::Options& header, const QString& actionHeader, std::vector<int> flexes,
                      std::optional<QString> emptyText, std::function<std::vector<uikit::RowActionItem>(int)> rowActions);

// The cell of a member row: its serial, name, address, phone number and its role (with the
// badge `roleBadge`); the actions column draws its own.
uikit::TableCell memberCell(int row, int column, const QString& name, const QString& address, const QString& phone,
                            const QString& role, uikit::ConditionTextType roleBadge);

// Shows the table over `items` (rows kept by `key`), which become the page's `shownRows` first, or
// the empty view when there are none (`shownRows` kept).
template <typename T, typename Cell, typename Key>
void showMembers(const MemberTable& members, std::shared_ptr<const std::vector<T>> items,
                 std::shared_ptr<const std::vector<T>>& shownRows, Cell cell, Key key);

}  // namespace accounts::parts

#include <QStackedWidget>
#include "accounts/ui/member_table_texts.h"

template <typename T, typename Cell, typename Key>
void accounts::parts::showMembers(const MemberTable& members, std::shared_ptr<const std::vector<T>> items,
                                  std::shared_ptr<const std::vector<T>>& shownRows, Cell cell, Key key) {
    if (items->empty()) {
        members.tableOrEmpty->setCurrentWidget(members.empty);
        return;
    }
    members.tableOrEmpty->setCurrentWidget(members.table);
    shownRows = items;
    members.table->setSource(uikit::tableRowSource(std::move(items), std::move(cell), std::move(key)));
}
