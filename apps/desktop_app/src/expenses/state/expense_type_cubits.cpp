/*
 * Runs the list, search, delete, add and rename of expense and income types against one
 * repository, with kind_ choosing between the paired repository calls. The list cubit is fed by a
 * watch: each delivered list goes into the state together with a fresh run of any active search.
 * Deletes and saves emit loading, make the repository call, then emit success or failure with a
 * message for the user.
 */
#include "expenses/state/expense_type_cubits.h"

#include "expenses/state/expense_state_texts.h"
#include "expenses/state/list_search.h"

#include "uikit/dates.h"
#include "uikit/text_search.h"

namespace expenses {

std::vector<ExpenseTypeOption> searchTypeNames(const std::vector<ExpenseTypeOption>& types, const QString& text) {
    return uikit::itemsMatching(types, text, [](const ExpenseTypeOption& t, const QString& needle) {
        // Just the name is lowered here, so the match ignores case only if the needle arrives in
        // lower case from itemsMatching.
        return t.name.toLower().contains(needle);
    });
}

TypeListCubit::TypeListCubit(TypeKind kind, ExpenseTypeRepository& types, QString businessId, QObject* parent)
    : core::Cubit<TypeListState>(TypeListState{}, parent), kind_(kind), types_(types) {
    // Reads the state at delivery time, so a search typed since the last list is kept and applied
    // to the new one.
    auto onList = [this](const std::vector<ExpenseTypeOption>& list) {
        emitState(withSearchedList(state(), &TypeListState::types, list, searchTypeNames));
    };
    watch_ = kind_ == TypeKind::expense ? types_.watchExpenseTypes(businessId, onList)
                                        : types_.watchIncomeTypes(businessId, onList);
}

void TypeListCubit::searchTypes(const QString& text) {
    // Works on the list already held in the state, without a repository call; empty text ends the
    // search and shows the full list again.
    emitState(searchedFor(state(), &TypeListState::types, text, searchTypeNames));
}

void TypeListCubit::deleteType(ExpenseTypeOption type) {
    TypeListState s = state();
    s.status = TypeListStatus::loading;
    s.message.clear();
    emitState(s);
    const auto removed =
        kind_ == TypeKind::expense ? types_.deleteExpenseType(type.id) : types_.deleteIncomeType(type.id);
    // The state is read again because the watch may have put a new list into it during the delete;
    // emitting the earlier copy would bring the old rows back.
    s = state();
    if (removed) {
        s.status = TypeListStatus::success;
        s.message = type.name + uikit::tr2(texts::deleteSuccessfully);
    } else {
        s.status = TypeListStatus::failure;
        s.message = removed.failureText();
    }
    emitState(s);
}

// The watch callback captures this, so the subscription has to end before the cubit does.
void TypeListCubit::close() { watch_.cancel(); }

TypeEntryCubit::TypeEntryCubit(TypeKind kind, ExpenseTypeRepository& types, QString userId, QString businessId,
                               Clock now, QObject* parent)
    : core::Cubit<TypeEntryState>(TypeEntryState{}, parent),
      kind_(kind),
      types_(types),
      userId_(std::move(userId)),
      businessId_(std::move(businessId)),
      now_(now ? std::move(now) : Clock([] { return uikit::nowEpochMillis(); })) {}

void TypeEntryCubit::addType(const QString& name) {
    if (state().status == TypeEntryStatus::loading) return;
    emitState({TypeEntryStatus::loading, QString()});
    // One reading serves both stamps, so a new type has createdAt equal to updatedAt.
    const qint64 now = now_();
    const ExpenseTypeOption type{
        .id = uikit::generateUuid(),
        .name = name,
        .isGlobal = false,
        .businessId = businessId_,
        .stamp = {.createdBy = userId_, .updatedBy = userId_, .createdAt = now, .updatedAt = now}};
    const auto added = kind_ == TypeKind::expense ? types_.insertExpenseType(type) : types_.insertIncomeType(type);
    if (!added) return emitState({TypeEntryStatus::failure, added.failureText()});
    emitState({TypeEntryStatus::success,
               uikit::tr2(kind_ == TypeKind::expense ? texts::expenseTypeAdded : texts::incomeTypeAdded)});
}

void TypeEntryCubit::updateType(const ExpenseTypeOption& type, const QString& name) {
    if (state().status == TypeEntryStatus::loading) return;
    emitState({TypeEntryStatus::loading, QString()});
    // Starting from a copy keeps the id, the business and the creation stamp; just the name and
    // the two update stamps change.
    ExpenseTypeOption changed = type;
    changed.name = name;
    changed.stamp.updatedAt = now_();
    changed.stamp.updatedBy = userId_;
    const auto updated = kind_ == TypeKind::expense ? types_.updateExpenseType(changed) : types_.updateIncomeType(changed);
    if (!updated) return emitState({TypeEntryStatus::failure, updated.failureText()});
    emitState({TypeEntryStatus::success, uikit::tr2(texts::updateSuccessfully)});
}

}  // namespace expenses
