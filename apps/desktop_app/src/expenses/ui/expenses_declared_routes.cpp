/*
 * Declares the area's nine routes, joining each handle, which carries the name and the extras
 * parser, to a frame window and its title text; `registerExpensesArea` begins the area with this
 * list and then attaches a page to every one.
 */
#include "expenses/ui/expenses_declared_routes.h"

#include "expenses/ui/expenses_route_args.h"
#include "expenses/ui/expenses_route_texts.h"

namespace expenses {

core::AreaRoutes expenseRoutes() {
    namespace texts = expenses_route_texts;
    // A new route needs a handle, a text, an entry here and an `attach` call in the registration.
    return {QStringLiteral("expenses"),
            {core::declareRoute(routes::expense, core::WindowKind::frame, texts::expense),
             core::declareRoute(routes::otherExpenseEntry, core::WindowKind::frame, texts::otherExpenseEntry),
             core::declareRoute(routes::expenseDetails, core::WindowKind::frame, texts::expenseDetails),
             core::declareRoute(routes::expenseType, core::WindowKind::frame, texts::expenseType),
             core::declareRoute(routes::otherIncome, core::WindowKind::frame, texts::otherIncome),
             core::declareRoute(routes::otherIncomeEntry, core::WindowKind::frame, texts::otherIncomeEntry),
             core::declareRoute(routes::incomeDetails, core::WindowKind::frame, texts::incomeDetails),
             core::declareRoute(routes::otherIncomeType, core::WindowKind::frame, texts::otherIncomeType),
             core::declareRoute(routes::totalOtherExpense, core::WindowKind::frame, texts::totalOtherExpense)}};
}

}  // namespace expenses
