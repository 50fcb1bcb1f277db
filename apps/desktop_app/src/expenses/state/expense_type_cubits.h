/*
 * Models a list of types and the entry of a single type, once for both expense and income types.
 * The TypeKind given at construction selects the repository calls, and thin subclasses fix it for
 * each screen. The list cubit follows a repository watch from its construction until close, while
 * the entry cubit goes from loading to success or failure for each save. The alias names stand for
 * the same state and status types, so code written for one twin fits the other.
 */
#pragma once
// The twin type screens: the list of expense types or income types, and the dialog's entry.
#include "expenses/data/expense_type_repository.h"

#include "core/foundation/cubit.h"

#include <QString>

#include <functional>
#include <vector>

namespace expenses {

enum class TypeListStatus { initial, loading, success, failure };

struct TypeListState {
    TypeListStatus status = TypeListStatus::initial;
    QString message{};
    std::vector<ExpenseTypeOption> types{};
    // Filled while isSearching is true and emptied when the search text becomes empty; read it
    // through shown().
    std::vector<ExpenseTypeOption> searchResults{};
    bool isSearching = false;
    QString searchText{};
    // Compares the lists as well as the flags, so a changed row makes two states differ.
    friend bool operator==(const TypeListState&, const TypeListState&) = default;
    // Returns a reference into this state, so it must not be kept after the state is replaced.
    const std::vector<ExpenseTypeOption>& shown() const { return isSearching ? searchResults : types; }
};
using ExpenseTypeListStatus = TypeListStatus;
using OtherIncomeTypeListStatus = TypeListStatus;
using ExpenseTypeListState = TypeListState;
using OtherIncomeTypeListState = TypeListState;

// The types whose name contains the text, letter case ignored (no trimming).
std::vector<ExpenseTypeOption> searchTypeNames(const std::vector<ExpenseTypeOption>& types, const QString& text);

// Rows change only through lists the watch delivers: deleteType reports its result but does not
// take the row out of types itself.
class TypeListCubit : public core::Cubit<TypeListState> {
    Q_OBJECT
public:
    // Starts the watch at once; no separate load call is needed.
    TypeListCubit(TypeKind kind, ExpenseTypeRepository& types, QString businessId, QObject* parent = nullptr);
    TypeKind kind() const { return kind_; }
    // The search follows every new list of the watch too.
    void searchTypes(const QString& text);
    // By value: the caller's row may live in the state this replaces.
    void deleteType(ExpenseTypeOption type);
    // Ends the watch, after which no new lists reach the state.
    void close();

private:
    TypeKind kind_;
    // Held by reference, so the repository must outlive the cubit.
    ExpenseTypeRepository& types_;
    database::engine::WatchSubscription watch_;
};

class ExpenseTypeListCubit : public TypeListCubit {
    Q_OBJECT
public:
    ExpenseTypeListCubit(ExpenseTypeRepository& types, QString businessId, QObject* parent = nullptr)
        : TypeListCubit(TypeKind::expense, types, std::move(businessId), parent) {}
};
class OtherIncomeTypeListCubit : public TypeListCubit {
    Q_OBJECT
public:
    OtherIncomeTypeListCubit(ExpenseTypeRepository& types, QString businessId, QObject* parent = nullptr)
        : TypeListCubit(TypeKind::income, types, std::move(businessId), parent) {}
};

enum class TypeEntryStatus { initial, loading, success, failure };

struct TypeEntryState {
    TypeEntryStatus status = TypeEntryStatus::initial;
    QString message{};
    friend bool operator==(const TypeEntryState&, const TypeEntryState&) = default;
};
using ExpenseTypeEntryStatus = TypeEntryStatus;
using OtherIncomeTypeEntryStatus = TypeEntryStatus;
using ExpenseTypeEntryState = TypeEntryState;
using OtherIncomeTypeEntryState = TypeEntryState;

class TypeEntryCubit : public core::Cubit<TypeEntryState> {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>;
    // An empty now falls back to the current time in epoch milliseconds; passing a clock makes the
    // stamps predictable.
    TypeEntryCubit(TypeKind kind, ExpenseTypeRepository& types, QString userId, QString businessId, Clock now = {},
                   QObject* parent = nullptr);
    TypeKind kind() const { return kind_; }
    // A press while a save runs is ignored.
    void addType(const QString& name);
    // Takes the stored type as the base, so fields other than the name and the update stamps are
    // written back as they were.
    void updateType(const ExpenseTypeOption& type, const QString& name);

private:
    TypeKind kind_;
    ExpenseTypeRepository& types_;
    QString userId_;
    // Given to types made by addType; updateType leaves the business of the type it is handed.
    QString businessId_;
    Clock now_;
};

class ExpenseTypeEntryCubit : public TypeEntryCubit {
    Q_OBJECT
public:
    ExpenseTypeEntryCubit(ExpenseTypeRepository& types, QString userId, QString businessId, Clock now = {},
                          QObject* parent = nullptr)
        : TypeEntryCubit(TypeKind::expense, types, std::move(userId), std::move(businessId), std::move(now), parent) {}
};
class OtherIncomeTypeEntryCubit : public TypeEntryCubit {
    Q_OBJECT
public:
    OtherIncomeTypeEntryCubit(ExpenseTypeRepository& types, QString userId, QString businessId, Clock now = {},
                              QObject* parent = nullptr)
        : TypeEntryCubit(TypeKind::income, types, std::move(userId), std::move(businessId), std::move(now), parent) {}
};

}  // namespace expenses
