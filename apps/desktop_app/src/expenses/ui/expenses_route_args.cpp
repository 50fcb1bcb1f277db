/*
 * Turns the loose extras passed along with a navigation into typed page arguments. Each parser
 * wraps the extras in a reader that demands a map, pulls its keys out by name and type, and hands
 * the filled struct to finish(), whose Parsed result it returns.
 */
#include "expenses/ui/expenses_route_args.h"

namespace expenses {

using core::ExtrasReader;
using core::MapMark;
using core::Parsed;
using core::Ref;
using core::RouteExtras;

Parsed<ExpenseIncomeEntryArgs> parseExpenseIncomeEntry(const RouteExtras& extras) {
    ExtrasReader in(extras, MapMark::required);
    // A missing entry falls back to an empty Ref, which the page takes as a new record.
    ExpenseIncomeEntryArgs args{in.optionalOr<Ref<ExpenseIncomeEntry>>("entry", {})};
    return in.finish(args);
}

Parsed<IncomeDetailsArgs> parseIncomeDetails(const RouteExtras& extras) {
    ExtrasReader in(extras, MapMark::required);
    IncomeDetailsArgs args{in.required<Ref<ExpenseIncomeEntry>>("entry")};
    return in.finish(args);
}

Parsed<TotalOtherExpenseArgs> parseTotalOtherExpense(const RouteExtras& extras) {
    ExtrasReader in(extras, MapMark::required);
    TotalOtherExpenseArgs args;
    args.range = core::listRange(in.optional<uikit::DateRange>("date_time_scope"));
    args.isExpense = in.required<bool>("isExpense");
    args.mode = in.optional<QString>("mode");
    args.menuKey = QStringLiteral("other_expense");  // for other income too
    return in.finish(args);
}

}  // namespace expenses
