#pragma once
// The expense list, the other income list, the total other expense list and the expense details.
#include "books/data/transaction_repository.h"
#include "expenses/data/expense_repository.h"

#include "core/foundation/cubit.h"
#include "core/navigation/menu_permission.h"
#include "core/navigation/menu_repository.h"
#include "uikit/dates.h"

#include <QString>

#include <optional>
#include <vector>

namespace expenses {

// True for an empty text; otherwise when the type's name, the note, or the amount written as a
// plain decimal (1500.0) contains the text, letter case ignored.
bool entryMatchesSearch(const ExpenseIncomeEntry& entry, const QString& text);
std::vector<ExpenseIncomeEntry> searchEntries(const std::vector<ExpenseIncomeEntry>& entries, const QString& text);
double totalAmountOf(const std::vector<ExpenseIncomeEntry>& entries);

enum class EntryListStatus { initial, loading, success, failure };

struct EntryListState {
    EntryListStatus status = EntryListStatus::initial;
    QString message{};
    std::vector<ExpenseIncomeEntry> entries{};
    std::vector<ExpenseIncomeEntry> searchResults{};
    bool isSearching = false;
    QString searchText{};
    uikit::DateRange dateRange{};
    friend bool operator==(const EntryListState&, const EntryListState&) = default;

    const std::vector<ExpenseIncomeEntry>& shown() const { return isSearching ? searchResults : entries; }
    // Over the whole period, whatever the search.
    double total() const { return totalAmountOf(entries); }
};
using OtherExpenseListStatus = EntryListStatus;
using OtherExpenseListState = EntryListState;
using OtherIncomeListStatus = EntryListStatus;
using OtherIncomeListState = EntryListState;

// The records of one kind and one business in a period (today at first), searched and deleted.
class EntryListCubit : public core::Cubit<EntryListState> {
    Q_OBJECT
public:
    EntryListCubit(EntryKind kind, ExpenseRepository& expenses, books::TransactionRepository& transactions,
                   QString businessId, bool canDelete, QObject* parent = nullptr);
    EntryKind kind() const { return kind_; }

    void load(const uikit::DateRange& period);
    // The search follows every new list of the watch too, so a deleted row leaves it at once.
    void search(const QString& text);
    // By value: the caller's row may live in the state this replaces.
    void remove(ExpenseIncomeEntry entry);
    void close();

private:
    EntryKind kind_;
    ExpenseRepository& expenses_;
    books::TransactionRepository& transactions_;
    QString businessId_;
    bool canDelete_;
    database::engine::WatchSubscription watch_;
};

class OtherExpenseListCubit : public EntryListCubit {
    Q_OBJECT
public:
    OtherExpenseListCubit(ExpenseRepository& expenses, books::TransactionRepository& transactions, QString businessId,
                          bool canDelete, QObject* parent = nullptr)
        : EntryListCubit(EntryKind::expense, expenses, transactions, std::move(businessId), canDelete, parent) {}
    void loadExpenses(const uikit::DateRange& period) { load(period); }
    void searchExpenses(const QString& text) { search(text); }
    void deleteExpenseEntry(ExpenseIncomeEntry entry) { remove(std::move(entry)); }
};

class OtherIncomeListCubit : public EntryListCubit {
    Q_OBJECT
public:
    OtherIncomeListCubit(ExpenseRepository& expenses, books::TransactionRepository& transactions, QString businessId,
                         bool canDelete, QObject* parent = nullptr)
        : EntryListCubit(EntryKind::otherIncome, expenses, transactions, std::move(businessId), canDelete, parent) {}
    void loadOtherIncomes(const uikit::DateRange& period) { load(period); }
    void searchOtherIncomes(const QString& text) { search(text); }
    void deleteIncome(ExpenseIncomeEntry entry) { remove(std::move(entry)); }
};

enum class TotalOtherExpenseListStatus { initial };

struct TotalOtherExpenseListState {
    TotalOtherExpenseListStatus status = TotalOtherExpenseListStatus::initial;
    QString message{};
    std::vector<ExpenseIncomeEntry> entries{};
    uikit::DateRange dateRange{};
    core::MenuPermission permission{};
    bool isDateWiseFilter = false;
    friend bool operator==(const TotalOtherExpenseListState&, const TotalOtherExpenseListState&) = default;
};

class TotalOtherExpenseListCubit : public core::Cubit<TotalOtherExpenseListState> {
    Q_OBJECT
public:
    // With a period the date filter starts on; without one, all time (the period is today's).
    TotalOtherExpenseListCubit(std::optional<uikit::DateRange> period, ExpenseRepository& expenses, bool isExpense,
                               core::MenuRepository& menus, core::MenuViewer viewer, std::optional<QString> mode,
                               QObject* parent = nullptr);
    bool isExpense() const { return isExpense_; }
    void loadEntries(const uikit::DateRange& range);
    void setDateWiseFilter(bool on);
    void close();

private:
    ExpenseRepository& expenses_;
    bool isExpense_;
    QString businessId_;
    std::optional<QString> mode_;
    database::engine::WatchSubscription watch_;
};

enum class ExpenseDetailsStatus { loading, success, failure };

struct ExpenseDetailsState {
    ExpenseDetailsStatus status = ExpenseDetailsStatus::loading;
    QString message{};
    QString creatorName{};
    std::optional<ExpenseIncomeEntry> entry{};
    friend bool operator==(const ExpenseDetailsState&, const ExpenseDetailsState&) = default;
};

// Follows the stored expense; a deleted one leaves failure with the last values kept.
class ExpenseDetailsCubit : public core::Cubit<ExpenseDetailsState> {
    Q_OBJECT
public:
    ExpenseDetailsCubit(ExpenseRepository& expenses, QString businessId, QString expenseId, QObject* parent = nullptr);
    void applyLoadedExpense(const std::optional<ExpenseIncomeEntry>& expense);
    void close();

private:
    ExpenseRepository& expenses_;
    QString businessId_;
    database::engine::WatchSubscription watch_;
};

}  // namespace expenses
