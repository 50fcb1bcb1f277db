#pragma once
// What the expense and income routes read from their extras, and the handles by which the area
// attaches its pages to the names core declares.
#include "expenses/data/expense_repository.h"

#include "core/navigation/area_registry.h"
#include "core/navigation/routes/route_parse.h"

#include <optional>

namespace expenses {

// "/other_expense_entry" and "/other_income_entry": the record to edit, if any.
struct ExpenseIncomeEntryArgs {
    core::Ref<ExpenseIncomeEntry> entry;  // empty: a new record
};
// "/income_details": the record as the list holds it.
struct IncomeDetailsArgs {
    core::Ref<ExpenseIncomeEntry> entry;
};
struct TotalOtherExpenseArgs {
    bool isExpense = true;  // else other income
    core::ListRange range;
    std::optional<QString> mode;
    bool startsLoading = false;
    QString menuKey;
};

// "map required; entry: optional".
core::Parsed<ExpenseIncomeEntryArgs> parseExpenseIncomeEntry(const core::RouteExtras& extras);
// "map required; entry: required".
core::Parsed<IncomeDetailsArgs> parseIncomeDetails(const core::RouteExtras& extras);
// "map required; isExpense: required; date_time_scope, mode: optional"; the menu is "other_expense".
core::Parsed<TotalOtherExpenseArgs> parseTotalOtherExpense(const core::RouteExtras& extras);

namespace routes {
inline const auto expense = core::routeHandle<core::PermissionArgs>("expense", core::parsePermissionRequired);
inline const auto otherExpenseEntry =
    core::routeHandle<ExpenseIncomeEntryArgs>("other_expense_entry", parseExpenseIncomeEntry);
inline const auto expenseDetails = core::routeHandle<core::IdPermissionArgs>("expense_details", core::parseIdPermission);
inline const auto expenseType = core::routeHandle<core::NoArgs>("expense_type", core::parseNoExtras);
inline const auto otherIncome = core::routeHandle<core::PermissionArgs>("other_income", core::parsePermissionRequired);
inline const auto otherIncomeEntry =
    core::routeHandle<ExpenseIncomeEntryArgs>("other_income_entry", parseExpenseIncomeEntry);
inline const auto incomeDetails = core::routeHandle<IncomeDetailsArgs>("income_details", parseIncomeDetails);
inline const auto otherIncomeType = core::routeHandle<core::NoArgs>("other_income_type", core::parseNoExtras);
inline const auto totalOtherExpense =
    core::routeHandle<TotalOtherExpenseArgs>("total_other_expense", parseTotalOtherExpense);
}  // namespace routes

}  // namespace expenses
