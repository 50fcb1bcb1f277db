#pragma once
// The expense list, the other income list, the total other expense list and the two details
// pages.
#include "expenses/state/expense_list_cubits.h"

#include "core/foundation/page_state.h"
#include "core/navigation/menu_permission.h"
#include "core/navigation/route_extras.h"
#include "uikit/record_list_page.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QStackedLayout;
namespace uikit {
class PageHeaderBar;
class PeriodSummaryCard;
}  // namespace uikit

namespace expenses {

using OpenRoute = std::function<void(const QString& route, const core::RouteExtras& extras)>;

// The extras that open a record's details: an expense by its id with the permission, an income
// as the whole record.
core::RouteExtras detailsExtras(EntryKind kind, const ExpenseIncomeEntry& entry, const core::MenuPermission& permission);

// The records of a period with their total, a search, and add, view, edit and delete under the
// menu's rights; the button to the type list.
class EntryListScreen : public uikit::RecordListPage<core::PageState<EntryListCubit>, ExpenseIncomeEntry> {
    Q_OBJECT
public:
    EntryListScreen(std::unique_ptr<EntryListCubit> cubit, core::MenuPermission permission, OpenRoute open,
                    QWidget* parent = nullptr);
    uikit::PageHeaderBar* header() const { return header_; }

private:
    void render();
    core::MenuPermission permission_;
    OpenRoute open_;
    EntryListState shown_;
    uikit::PageHeaderBar* header_;
};
using ExpenseListScreen = EntryListScreen;
using OtherIncomeListView = EntryListScreen;

// The pages of the "expense" and "other_income" routes: the list over its kind's state object.
class OtherExpenseListPage : public EntryListScreen {
    Q_OBJECT
public:
    OtherExpenseListPage(std::unique_ptr<OtherExpenseListCubit> cubit, core::MenuPermission permission, OpenRoute open,
                         QWidget* parent = nullptr)
        : EntryListScreen(std::move(cubit), std::move(permission), std::move(open), parent) {}
};
class OtherIncomeListPage : public EntryListScreen {
    Q_OBJECT
public:
    OtherIncomeListPage(std::unique_ptr<OtherIncomeListCubit> cubit, core::MenuPermission permission, OpenRoute open,
                        QWidget* parent = nullptr)
        : EntryListScreen(std::move(cubit), std::move(permission), std::move(open), parent) {}
};

class TotalOtherExpenseListScreen
    : public uikit::RecordListPage<core::PageState<TotalOtherExpenseListCubit>, ExpenseIncomeEntry> {
    Q_OBJECT
public:
    TotalOtherExpenseListScreen(std::unique_ptr<TotalOtherExpenseListCubit> cubit, OpenRoute open,
                                QWidget* parent = nullptr);

private:
    void render();
    OpenRoute open_;
    uikit::PeriodSummaryCard* card_;
};
using TotalOtherExpenseListPage = TotalOtherExpenseListScreen;

// Follows the stored expense; "No Data Found!" when there is none.
class ExpenseDetailsPage : public QWidget {
    Q_OBJECT
public:
    ExpenseDetailsPage(std::unique_ptr<ExpenseDetailsCubit> cubit, std::function<QString(const ExpenseIncomeEntry&)> pathOf,
                       QWidget* parent = nullptr);
    ~ExpenseDetailsPage() override;
    ExpenseDetailsCubit& cubit() { return *cubit_; }

private:
    void render();
    core::PageState<ExpenseDetailsCubit> cubit_;
    std::function<QString(const ExpenseIncomeEntry&)> pathOf_;
    QStackedLayout* body_;
    QWidget* box_;
};

// The income as it was handed over.
class IncomeDetailsPage : public QWidget {
    Q_OBJECT
public:
    IncomeDetailsPage(const ExpenseIncomeEntry& entry, const QString& attachmentPath, QWidget* parent = nullptr);
};

}  // namespace expenses
