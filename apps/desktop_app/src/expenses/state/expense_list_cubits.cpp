/*
 * Keeps the state of the entry lists and of one expense's details in step with storage through
 * repository watches. A load stores the period, drops the old watch and starts a new one, whose
 * callback puts the entries into the state. Deleting goes through the transactions repository, so
 * that an entry's money rows go with it, and the state's list is left for the watch to renew. The
 * watch callbacks capture the cubit itself, and close() ends the watch. The free functions at the
 * top do the text search and the totals used by the list state.
 */
#include "expenses/state/expense_list_cubits.h"

#include "books/data/voucher_removal.h"
#include "expenses/state/expense_state_texts.h"
#include "expenses/state/list_search.h"

#include "uikit/shared_routines.h"
#include "uikit/state_outcome.h"
#include "uikit/state_member.h"

#include <cmath>

namespace expenses {

namespace {
// 1500 as "1500.0", 12.5 as "12.5".
QString plainAmount(double amount) {
    // The bound keeps the cast to qint64 in range and exact. Infinity and NaN fail the first test
    // and never reach the cast.
    if (std::isfinite(amount) && amount == std::floor(amount) && std::fabs(amount) < 1e15)
        return QString::number(qint64(amount)) + QStringLiteral(".0");
    // Fifteen significant digits hide binary noise, so 0.1 + 0.2 gives "0.3". Whole numbers from
    // 1e15 up also come here and turn into exponent form, "1e+15".
    return QString::number(amount, 'g', 15);
}
}  // namespace

bool entryMatchesSearch(const ExpenseIncomeEntry& entry, const QString& text) {
    if (text.isEmpty()) return true;
    const QString q = text.toLower();
    // An entry may have no type, so that is tested before its name is read; such an entry can
    // still match by note or amount. For 1500 the text "500.0" matches the amount, but "1,500"
    // does not, as no group separators are written.
    return (entry.type && entry.type->name.toLower().contains(q)) || entry.note.toLower().contains(q) ||
           plainAmount(entry.amount).toLower().contains(q);
}

std::vector<ExpenseIncomeEntry> searchEntries(const std::vector<ExpenseIncomeEntry>& entries, const QString& text) {
    std::vector<ExpenseIncomeEntry> found;
    for (const ExpenseIncomeEntry& e : entries)
        if (entryMatchesSearch(e, text)) found.push_back(e);
    return found;
}

double totalAmountOf(const std::vector<ExpenseIncomeEntry>& entries) {
    double total = 0.0;
    for (const ExpenseIncomeEntry& e : entries) total += e.amount;
    return total;
}

// ---------------------------------------------------------------- expense and income lists

EntryListCubit::EntryListCubit(EntryKind kind, ExpenseRepository& expenses, books::TransactionRepository& transactions,
                               QString businessId, bool canDelete, QObject* parent)
    : core::Cubit<EntryListState>(EntryListState{.dateRange = uikit::todayDateRange()}, parent),
      kind_(kind),
      expenses_(expenses),
      transactions_(transactions),
      businessId_(std::move(businessId)),
      canDelete_(canDelete) {
    load(state().dateRange);
}

void EntryListCubit::load(const uikit::DateRange& period) {
    // The new range shows at once, while the entries stay those of the former period until the new
    // watch delivers.
    emitState(uikit::withMember(state(), &EntryListState::dateRange, period));
    // The old watch ends before the next one starts, so that a list of the former period does not
    // land under the new range.
    watch_.cancel();
    watch_ = expenses_.watchEntries(
        kind_, businessId_, EntryFilter{.from = period.from.toMSecsSinceEpoch(), .to = period.to.toMSecsSinceEpoch()},
        [this](const std::vector<ExpenseIncomeEntry>& list) {
            emitState(withSearchedList(state(), &EntryListState::entries, list, searchEntries));
        });
}

void EntryListCubit::search(const QString& text) {
    emitState(searchedFor(state(), &EntryListState::entries, text, searchEntries));
}

// Refuses without the delete right, then ignores the call while a delete is running, which the
// loading status marks. That status is set before the repositories are called, so a listener that
// calls back in during the delete is stopped too.
void EntryListCubit::remove(ExpenseIncomeEntry entry) {
    auto finish = [this](EntryListStatus status, const QString& message) {
        emitState(uikit::withStatus(state(), status, message));
    };
    if (!canDelete_) return finish(EntryListStatus::failure, uikit::tr2(texts::noDeleteAccess));
    if (state().status == EntryListStatus::loading) return;
    finish(EntryListStatus::loading, QString());
    // The helper hands over the ids of the entry's transactions, and the delete for this cubit's
    // kind receives them together with the entry's id.
    const auto removed = books::removeWithTransactions(transactions_, entry.id, [&](const QStringList& ids) {
        return kind_ == EntryKind::expense ? expenses_.deleteExpense(entry.id, ids)
                                           : expenses_.deleteOtherIncome(entry.id, ids);
    });
    if (!removed) return finish(EntryListStatus::failure, removed.failureText());
    // The name comes from the by-value copy, so it is still readable after the row has left the
    // state.
    const QString name = uikit::textOrNA(entry.type ? std::optional(entry.type->name) : std::nullopt);
    finish(EntryListStatus::success, name + uikit::tr2(texts::deleteSuccessfully));
}

void EntryListCubit::close() { watch_.cancel(); }

// ---------------------------------------------------------------- total other expense list

TotalOtherExpenseListCubit::TotalOtherExpenseListCubit(std::optional<uikit::DateRange> period,
                                                       ExpenseRepository& expenses, bool isExpense,
                                                       core::MenuRepository& menus, core::MenuViewer viewer,
                                                       std::optional<QString> mode, QObject* parent)
    : core::Cubit<TotalOtherExpenseListState>(
          TotalOtherExpenseListState{.dateRange = period.value_or(uikit::todayDateRange()),
                                     .isDateWiseFilter = period.has_value()},
          parent),
      expenses_(expenses),
      isExpense_(isExpense),
      businessId_(viewer.businessId),
      mode_(std::move(mode)) {
    loadEntries(state().dateRange);
    const auto permission = menus.readMenuPermission(viewer, QStringLiteral("other_expense"));
    // When the permission cannot be read, the state keeps its default-constructed one and the
    // entries still load.
    if (permission) {
        emitState(uikit::withMember(state(), &TotalOtherExpenseListState::permission, permission.value()));
    }
}

void TotalOtherExpenseListCubit::loadEntries(const uikit::DateRange& range) {
    TotalOtherExpenseListState s = state();
    s.dateRange = range;
    emitState(s);
    watch_.cancel();
    // The pay mode filter applies with or without dates. With the date filter off, from and to
    // keep their defaults, yet the range stays in the state for when the filter is turned on.
    EntryFilter filter{.payModeKey = mode_};
    if (s.isDateWiseFilter) {
        filter.from = range.from.toMSecsSinceEpoch();
        filter.to = range.to.toMSecsSinceEpoch();
    }
    watch_ =
        expenses_.watchEntries(isExpense_ ? EntryKind::expense : EntryKind::otherIncome, businessId_, filter,
                               [this](const std::vector<ExpenseIncomeEntry>& list) {
                                   emitState(uikit::withMember(state(), &TotalOtherExpenseListState::entries, list));
                               });
}

void TotalOtherExpenseListCubit::setDateWiseFilter(bool on) {
    // The flag must be in the state before the reload, because loadEntries reads it from there to
    // decide whether to limit the dates.
    emitState(uikit::withMember(state(), &TotalOtherExpenseListState::isDateWiseFilter, on));
    loadEntries(state().dateRange);
}

void TotalOtherExpenseListCubit::close() { watch_.cancel(); }

// ---------------------------------------------------------------- expense details

ExpenseDetailsCubit::ExpenseDetailsCubit(ExpenseRepository& expenses, QString businessId, QString expenseId,
                                         QObject* parent)
    : core::Cubit<ExpenseDetailsState>(ExpenseDetailsState{}, parent),
      expenses_(expenses),
      businessId_(std::move(businessId)) {
    // A watch error is treated like a missing expense: its text is dropped and the status becomes
    // failure.
    watch_ = expenses_.watchExpenseById(
        expenseId, [this](const std::optional<ExpenseIncomeEntry>& expense) { applyLoadedExpense(expense); },
        [this](const QString&) { applyLoadedExpense(std::nullopt); });
}

void ExpenseDetailsCubit::applyLoadedExpense(const std::optional<ExpenseIncomeEntry>& expense) {
    // Starting from a copy of the current state is what keeps the last entry and creator name on
    // failure.
    ExpenseDetailsState s = state();
    s.message.clear();
    if (!expense) {
        s.status = ExpenseDetailsStatus::failure;
        return emitState(s);
    }
    // Read again on every delivery. A failed read gives an empty name and does not fail the
    // details.
    s.creatorName = expenses_.readCreatorName(businessId_, expense->stamp.createdBy).valueOr(QString());
    s.entry = expense;
    s.status = ExpenseDetailsStatus::success;
    emitState(s);
}

void ExpenseDetailsCubit::close() { watch_.cancel(); }

}  // namespace expenses
