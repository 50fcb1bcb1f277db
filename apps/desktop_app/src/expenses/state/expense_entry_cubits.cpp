/*
 * Backs two entry forms, one for an expense and one for another income, each kept as a state that
 * is copied, changed and emitted whole. Watches opened in the constructors fill the choices, and
 * the first pay mode list (expense) or cash figure (income) ends the initial loading status. A
 * save sets loading, checks the form, then hands over a callback that builds the record, finds its
 * money row and writes both; the outcome comes back as success or failure. edited_ stays the
 * record as it was opened, while entry_ follows the last one written. The watch callbacks hold the
 * cubit itself, so close() has to end them.
 */
#include "expenses/state/expense_entry_cubits.h"

#include "expenses/state/expense_state_texts.h"

#include "uikit/dates.h"
#include "uikit/number_format.h"
#include "uikit/state_member.h"
#include "uikit/state_outcome.h"

#include <cmath>

namespace expenses {

namespace {
// Rounds to whole hundredths so that a comparison does not hang on binary fractions: 0.1 + 0.2 and
// 0.3 differ as doubles, but both give 30.
qint64 cents(double value) { return std::llround(value * 100.0); }

// The record the form describes: `base` (a new one of the session's business when there is none)
// with the form's date, amount, note, type, pay mode and stored picture, updated now.
template <typename State>
ExpenseIncomeEntry entryFromForm(const std::optional<ExpenseIncomeEntry>& base, const EntrySession& session, qint64 now,
                                 const State& s, const QString& attachment, const QDateTime& openedDate) {
    // With a base, the id, the creator and every field not assigned below carry over. Without one,
    // each call generates another id, so one save must build its record only once.
    ExpenseIncomeEntry e = base.value_or(ExpenseIncomeEntry{.id = uikit::generateUuid(),
                                                            .businessId = session.businessId,
                                                            .stamp = {.createdBy = session.userId, .createdAt = now}});
    // A new record is dated when it is saved, unless another day was chosen: that day is kept as
    // picked (at midnight, as the income's picker gives it).
    e.date = base || s.date != openedDate ? s.date.toMSecsSinceEpoch() : now;
    e.amount = s.amount;
    e.note = s.note;
    // With nothing selected the base's type stays, and the same holds for the pay mode below. A
    // save has already refused both cases in formProblem, but the public build methods can be
    // called without that check.
    if (s.selectedType) e.typeId = s.selectedType->id;
    if (s.selectedPayMode) e.paymentModeId = s.selectedPayMode->id;
    // This is the stored reference, not the path the form shows; the caller passes
    // storedAttachment_ here.
    e.attachment = attachment;
    e.stamp.updatedBy = session.userId;
    e.stamp.updatedAt = now;
    return e;
}

// A new record starts on the cash pay mode, an edited one on its own.
std::optional<settings::PayMode> startPayMode(const std::vector<settings::PayMode>& list,
                                              const std::optional<ExpenseIncomeEntry>& edited) {
    if (list.empty()) return std::nullopt;
    if (!edited) return settings::findCashPayMode(list);
    for (const settings::PayMode& m : list)
        if (m.id == edited->paymentModeId) return m;
    // The edited record's pay mode is no longer in the list. Nothing is put in its place, so
    // formProblem refuses the save until the user chooses one.
    return std::nullopt;
}

// A new record's picture changed when there is one; an edited record's when it differs from
// the stored one.
bool imageChanged(const EntryFiles& files, const std::optional<ExpenseIncomeEntry>& edited, const QString& path) {
    // For a new record, a picture that was picked and then cleared counts as no change.
    if (!edited) return !path.isEmpty();
    // Clearing the picture of an edited record gives an empty path, which differs from the stored
    // one and so counts as a change.
    return path != attachmentPathOf(files, edited->attachment);
}

// A save is under way, or has succeeded: a second press would write the record twice.
template <typename State>
bool saving(const State& s) {
    using Status = decltype(s.status);
    // Both states also start as loading, so a press before the form has its first data is ignored
    // too. After a failure the status is neither of these, and the user can try again.
    return s.status == Status::loading || s.status == Status::success;
}

// Stores the picture when it changed, then writes the record `build` makes with the money row
// `moneyRow` finds through `write` (the record, its money row); the written record becomes `entry`.
// `done` gets the failure, if any.
using WriteEntry = database::RepositoryResult<> (ExpenseRepository::*)(const ExpenseIncomeEntry&,
                                                                       const std::optional<books::VoucherTransaction>&);
using MoneyRow = database::RepositoryResult<books::VoucherTransaction> (*)(const books::TransactionRepository&,
                                                                           const ExpenseIncomeEntry&,
                                                                           const EntrySession&);

// The callback keeps references to the repositories, the session and the entry, so the caller must
// pass objects that outlive the whole operation; the cubits pass their own members. The build
// function is copied, as a local lambda of the caller would be gone once that caller returns.
template <typename Build>
void writeWithPicture(QObject* owner, const EntryFiles& files, QString& stored, bool changed, const QString& path,
                      const books::TransactionRepository& transactions, MoneyRow moneyRow, const EntrySession& session,
                      std::optional<ExpenseIncomeEntry>& entry, Build build, ExpenseRepository& records,
                      WriteEntry write, std::function<void(const std::optional<QString>&)> done) {
    // The record is built inside the callback and not before this call, so that it takes the
    // stored picture's reference as it stands when the write runs.
    storeImageThenWrite(
        owner, files, stored, changed, path,
        [&transactions, moneyRow, &session, &entry, build, &records, write]() -> std::optional<QString> {
            // Built once and used for both the money row and the write: a second build of a new
            // record would bring another id and another time, and the two would no longer belong
            // together.
            const ExpenseIncomeEntry built = build();
            const auto money = moneyRow(transactions, built, session);
            // Without an answer about the money row nothing is written, so the record is not
            // stored apart from its money.
            if (!money) return money.failureText();
            const auto written = (records.*write)(built, money.value());
            if (!written) return written.failureText();
            // Set only after the write succeeded; a failed write leaves the earlier record as the
            // base of the next try.
            entry = built;
            return std::nullopt;
        },
        std::move(done));
}

// The first reason the form cannot be saved: no right to write, a wrong amount, no type (`typeChosen`
// false), no pay mode.
template <typename State>
std::optional<QString> formProblem(const EntrySession& session, const State& s, bool typeChosen,
                                   uikit::Tx typeRequired) {
    // The first problem found is the one shown, so the right to write comes before anything the
    // user could correct in the fields.
    if (!session.canWrite) return uikit::tr2(texts::noEditAccess);
    // The number goes back through its text form, so that one function holds the rules for the
    // amount.
    if (auto problem = amountRequiredPositiveProblem(uikit::formatNumberForDisplay(s.amount))) return problem;
    if (!typeChosen) return uikit::tr2(typeRequired);
    if (!s.selectedPayMode) return uikit::tr2(texts::payModeRequired);
    return std::nullopt;
}
}  // namespace

std::optional<QString> amountRequiredPositiveProblem(const QString& text) {
    if (text.trimmed().isEmpty()) return uikit::tr2(texts::amountRequired);
    const std::optional<double> value = uikit::parseAmountText(text.trimmed());
    // The finite test is needed besides the next one: NaN <= 0.0 is false, so NaN would otherwise
    // pass as a valid amount.
    if (!value || !std::isfinite(*value)) return uikit::tr2(texts::invalidAmount);
    if (*value <= 0.0) return uikit::tr2(texts::amountAboveZero);
    return std::nullopt;
}

// ---------------------------------------------------------------- what both entries share

template <typename State>
ExpenseIncomeEntryCubit<State>::ExpenseIncomeEntryCubit(State initial, ExpenseRepository& expenses,
                                                        ExpenseTypeRepository& types,
                                                        settings::PayModeRepository& payModes,
                                                        books::TransactionRepository& transactions, EntryFiles files,
                                                        EntrySession session, std::optional<ExpenseIncomeEntry> edited,
                                                        Clock now, QObject* parent)
    : core::Cubit<State>(std::move(initial), parent),
      expenses_(expenses),
      types_(types),
      payModes_(payModes),
      transactions_(transactions),
      files_(std::move(files)),
      session_(std::move(session)),
      edited_(std::move(edited)),
      entry_(edited_),
      now_(now ? std::move(now) : Clock([] { return uikit::nowEpochMillis(); })),
      openedDate_(this->state().date) {}

// Picks a picture for the form only. Nothing is stored until a save compares the path with the
// stored one.
template <typename State>
void ExpenseIncomeEntryCubit<State>::pickImage(uikit::PickSource source) {
    State s = this->state();
    // The old message goes before the picker opens, so a pick that is cancelled does not leave an
    // earlier error standing.
    s.message.clear();
    this->emitState(s);
    if (!files_.pickImage) return;
    try {
        const QString path = files_.pickImage(source);
        // An empty path means that nothing was picked; the picture chosen before stays.
        if (path.isEmpty()) return;
        s.attachmentPath = path;
    } catch (const uikit::PickException& e) {
        // The message is set without a failure status, and the picture chosen before stays.
        s.message = e.message();
    }
    this->emitState(s);
}

// Changes the form's path alone. storedAttachment_ keeps its value, and the next save finds the
// difference through imageChanged.
template <typename State>
void ExpenseIncomeEntryCubit<State>::clearImage() {
    State s = this->state();
    s.attachmentPath.clear();
    this->emitState(s);
}

// Goes one way: nothing here sets the mode back to disabled.
template <typename State>
void ExpenseIncomeEntryCubit<State>::enableValidation() {
    State s = this->state();
    s.validationMode = FormValidationMode::always;
    this->emitState(s);
}

// Besides showing the text, this takes the status out of loading, which is what lets saving()
// accept the next press.
template <typename State>
void ExpenseIncomeEntryCubit<State>::fail(const QString& text) {
    this->emitState(uikit::withStatus(this->state(), decltype(State::status)::failure, text));
}

// The member functions are defined in this source file while the template is declared in the
// header, so each state type needs its instantiation here; without it, other sources would fail to
// link.
template class ExpenseIncomeEntryCubit<ExpenseEntryState>;
template class ExpenseIncomeEntryCubit<OtherIncomeEntryState>;

// ---------------------------------------------------------------- expense entry

ExpenseEntryCubit::ExpenseEntryCubit(ExpenseRepository& expenses, ExpenseTypeRepository& types,
                                     settings::PayModeRepository& payModes, books::TransactionRepository& transactions,
                                     EntryFiles files, EntrySession session, std::optional<ExpenseIncomeEntry> edited,
                                     Clock now, QObject* parent)
    : ExpenseIncomeEntryCubit(
          ExpenseEntryState{.date = edited ? uikit::epochMillisToDateTime(edited->date) : uikit::nowDateTime()},
          expenses, types, payModes, transactions, std::move(files), std::move(session), std::move(edited),
          std::move(now), parent) {
    typesWatch_ = types_.watchExpenseTypes(session_.businessId, [this](const std::vector<ExpenseTypeOption>& list) {
        emitState(uikit::withMember(state(), &ExpenseEntryState::expenseTypes, list));
    });
    chargesWatch_ =
        expenses_.saleChargeExpenseBalances(session_.businessId, [this](const std::vector<SaleChargeBalance>& list) {
            ExpenseEntryState s = state();
            std::vector<SaleChargeBalance> charges = list;
            // The edited expense's own charge stays offered, covered in full or not.
            if (s.selectedSaleCharge &&
                std::none_of(charges.begin(), charges.end(),
                             [&](const SaleChargeBalance& c) { return c.id == s.selectedSaleCharge->id; }))
                charges.push_back(*s.selectedSaleCharge);
            // Until charges arrive from this watch, or with an edited expense's own charge, the
            // member is nullopt. An empty list therefore means that there are none to offer, not
            // that they are still awaited.
            s.saleCharges = charges;
            emitState(s);
        });
    // At the start only applyPayModes ends the loading status, so saveExpense ignores every press
    // until the first list has arrived.
    payModesWatch_ = payModes_.watchPayModes([this](const std::vector<settings::PayMode>& list) { applyPayModes(list); });
}

// For example, an expense of 200 left its pay mode at 300. While it is edited, that pay mode
// counts as 500, so the amount can be raised to 500; another pay mode counts with its plain
// balance.
double ExpenseEntryCubit::balanceOf(const settings::PayMode& payMode) const {
    // When the balance cannot be read, the one carried by the pay mode serves, and 0 when it has
    // none.
    double balance = payModes_.payModeBalance(payMode.id).valueOr(payMode.balance.value_or(0.0));
    // The stored expense has lowered its pay mode's balance already.
    if (edited_ && payMode.id == edited_->paymentModeId) balance += edited_->amount;
    return balance;
}

// Runs for each list the watch delivers. It fills in the edited expense as well, so that its
// values and its pay mode's balance appear in one emitted state.
void ExpenseEntryCubit::applyPayModes(const std::vector<settings::PayMode>& list) {
    ExpenseEntryState s = state();
    s.payModes = list;
    s.selectedPayMode = startPayMode(list, edited_);
    s.availableBalance = s.selectedPayMode ? balanceOf(*s.selectedPayMode) : 0.0;
    if (edited_) {
        // Needed even if the picture is never touched: buildExpenseEntry writes storedAttachment_
        // into the record, so the existing reference must be in it before a save.
        if (edited_->attachment) storedAttachment_ = *edited_->attachment;
        if (edited_->additionalChargeId) {
            const auto charge = expenses_.readSaleCharge(*edited_->additionalChargeId);
            // Two separate tests: the read has to succeed, and the charge has to exist. Otherwise
            // the form opens without a selected charge.
            if (charge && charge.value()) {
                std::vector<SaleChargeBalance> charges = s.saleCharges.value_or(std::vector<SaleChargeBalance>{});
                // The charge may be in the list already if the other watch delivered first; it is
                // added only when its id is not there.
                if (std::none_of(charges.begin(), charges.end(),
                                 [&](const SaleChargeBalance& c) { return c.id == charge.value()->id; }))
                    charges.push_back(*charge.value());
                s.saleCharges = charges;
                s.selectedSaleCharge = *charge.value();
            }
        }
        s.selectedType = edited_->type;
        if (edited_->attachment) s.attachmentPath = attachmentPathOf(files_, edited_->attachment);
        s.note = edited_->note;
        s.amount = edited_->amount;
    }
    // Only loading is ended. A success or failure status stays when the pay modes are delivered
    // again, for instance after the saved expense changed a balance.
    if (s.status == ExpenseEntryStatus::loading) s.status = ExpenseEntryStatus::initial;
    emitState(s);
}

// Fields that are not set keep their value, so a selection can be replaced here but not removed.
void ExpenseEntryCubit::changeExpenseEntry(const ExpenseEntryChanges& c) {
    ExpenseEntryState s = state();
    // The balance has to change together with the pay mode, because hasSufficientFunds compares
    // with the stored figure and does not read it again.
    if (c.payMode) {
        s.availableBalance = balanceOf(*c.payMode);
        s.selectedPayMode = c.payMode;
    }
    // A charge proposes its open balance as the amount and the type named "Others"; if there is no
    // such type, the selected one stays. This must come before the amount and type below, so that
    // values given in the same call win: a charge with balance 250 and an amount of 100 leave 100.
    if (c.saleCharge) {
        s.amount = c.saleCharge->balance;
        for (const ExpenseTypeOption& t : s.expenseTypes)
            if (t.name == QLatin1String("Others")) {
                s.selectedType = t;
                break;
            }
        s.selectedSaleCharge = c.saleCharge;
    }
    if (c.date) s.date = *c.date;
    if (c.amount) s.amount = *c.amount;
    if (c.type) s.selectedType = c.type;
    if (c.note) s.note = *c.note;
    emitState(s);
}

void ExpenseEntryCubit::pickExpenseImage(uikit::PickSource source) { pickImage(source); }

void ExpenseEntryCubit::clearExpenseImage() { clearImage(); }

void ExpenseEntryCubit::enableExpenseAutovalidate() { enableValidation(); }

bool ExpenseEntryCubit::hasSufficientFunds() const {
    const ExpenseEntryState& s = state();
    // A pay mode with an account number can be spent below zero.
    if (settings::hasAccountNo(s.selectedPayMode)) return true;
    // Spending the whole balance is allowed. Amounts are compared in hundredths, so 500.004
    // against 500.00 passes, as both round to 50000.
    return cents(s.amount) <= cents(s.availableBalance);
}

ExpenseIncomeEntry ExpenseEntryCubit::buildExpenseEntry(const std::optional<ExpenseIncomeEntry>& base) const {
    ExpenseIncomeEntry e = entryFromForm(base, session_, now_(), state(), storedAttachment_, openedDate_);
    // The link is set but not removed here: without a selected charge, an edited expense keeps the
    // one its base has.
    if (state().selectedSaleCharge) e.additionalChargeId = state().selectedSaleCharge->id;
    return e;
}

void ExpenseEntryCubit::saveExpense(bool isEdit) {
    // A second press while the first save runs, or after it succeeded, would write the expense twice.
    if (saving(state())) return;
    // Loading is emitted before the checks, so each refusal below has to go through fail(), or the
    // form would stay locked.
    const ExpenseEntryState s = uikit::withStatus(state(), ExpenseEntryStatus::loading, QString());
    emitState(s);
    // A selected type with an empty name counts as no type.
    if (auto problem =
            formProblem(session_, s, s.selectedType && !s.selectedType->name.isEmpty(), texts::expenseTypeRequired))
        return fail(*problem);
    // Comes after formProblem, which has made sure that a pay mode is selected and the amount is
    // positive.
    if (!hasSufficientFunds()) return fail(uikit::tr2(texts::insufficientFunds));

    // Both are needed: with isEdit set but no edited record there is nothing to update, and the
    // form is inserted as a new expense.
    const bool editing = isEdit && edited_.has_value();
    const bool changed = imageChanged(files_, editing ? edited_ : std::nullopt, s.attachmentPath);
    // An update builds on entry_, so it keeps the id and the creator; an insert passes no base and
    // gets a new id. The same flag picks the base, the repository method and the message, so the
    // three always agree.
    writeWithPicture(
        this, files_, storedAttachment_, changed, s.attachmentPath, transactions_, findExpenseMoneyRow, session_,
        entry_, [this, editing] { return buildExpenseEntry(editing ? entry_ : std::nullopt); }, expenses_,
        editing ? &ExpenseRepository::updateExpense : &ExpenseRepository::insertExpense,
        [this, editing](const std::optional<QString>& failure) {
            if (failure) return fail(*failure);
            emitState(uikit::withStatus(state(), ExpenseEntryStatus::success,
                                        uikit::tr2(editing ? texts::expenseUpdated : texts::expenseAdded)));
        });
}

// The watch callbacks use this cubit, so none may run after it is gone. Once cancelled, the lists
// in the state no longer follow the database.
void ExpenseEntryCubit::close() {
    typesWatch_.cancel();
    chargesWatch_.cancel();
    payModesWatch_.cancel();
}

// ---------------------------------------------------------------- other income entry

OtherIncomeEntryCubit::OtherIncomeEntryCubit(ExpenseRepository& expenses, ExpenseTypeRepository& types,
                                             settings::PayModeRepository& payModes,
                                             books::TransactionRepository& transactions,
                                             cash::CashFigureRepository& figures, EntryFiles files,
                                             EntrySession session, std::optional<ExpenseIncomeEntry> edited, Clock now,
                                             QObject* parent)
    : ExpenseIncomeEntryCubit(
          OtherIncomeEntryState{.date = edited ? uikit::epochMillisToDateTime(edited->date) : uikit::nowDateTime()},
          expenses, types, payModes, transactions, std::move(files), std::move(session), std::move(edited),
          std::move(now), parent),
      figures_(figures) {
    typesWatch_ = types_.watchIncomeTypes(session_.businessId, [this](const std::vector<ExpenseTypeOption>& list) {
        emitState(uikit::withMember(state(), &OtherIncomeEntryState::incomeTypes, list));
    });
    // Sets the pay modes without touching the status: here it is the cash figure below that ends
    // loading.
    payModesWatch_ = payModes_.watchPayModes([this](const std::vector<settings::PayMode>& list) {
        OtherIncomeEntryState s = state();
        s.payModes = list;
        s.selectedPayMode = startPayMode(list, edited_);
        emitState(s);
    });
    // The cash in hand is read once: the first value, or 0 when it cannot be read.
    auto ready = [this](double cashInHand) {
        // The watch can report again after later changes. Going on would load the edited income
        // once more over what the user has typed since.
        if (cashInHandRead_) return;
        cashInHandRead_ = true;
        OtherIncomeEntryState s = state();
        s.cashInHand = cashInHand;
        s.status = OtherIncomeEntryStatus::initial;
        if (edited_) preloadIncomeEntry(s);
        emitState(s);
    };
    // The error path calls the same function, since the status would otherwise stay loading and
    // saveIncome would ignore every press.
    cashInHandWatch_ =
        figures_.watchCashInHandSummary(session_.businessId, ready, [ready](const QString&) { ready(0.0); });
}

// Needs edited_ to be set, which the caller checks. It fills the caller's copy and leaves emitting
// to it; the date comes from the constructor and the pay mode from startPayMode.
void OtherIncomeEntryCubit::preloadIncomeEntry(OtherIncomeEntryState& s) {
    if (edited_->attachment) {
        storedAttachment_ = *edited_->attachment;
        s.attachmentPath = attachmentPathOf(files_, edited_->attachment);
    }
    s.amount = edited_->amount;
    s.note = edited_->note;
    s.selectedType = edited_->type;
}

// Only the fields that are set are taken over, and no balance is worked out, as an income is not
// checked against funds.
void OtherIncomeEntryCubit::updateIncomeFields(const OtherIncomeChanges& c) {
    OtherIncomeEntryState s = state();
    if (c.amount) s.amount = *c.amount;
    if (c.selectedType) s.selectedType = c.selectedType;
    if (c.note) s.note = *c.note;
    if (c.date) s.date = *c.date;
    if (c.selectedPayMode) s.selectedPayMode = c.selectedPayMode;
    emitState(s);
}

// Picking the current day counts as a choice too: for a form opened at 14:30, that day's 00:00
// differs from openedDate_, so a new income is dated at midnight and not at the time of saving.
void OtherIncomeEntryCubit::pickIncomeDate(const QDate& day) { updateIncomeFields({.date = QDateTime(day, QTime(0, 0))}); }

void OtherIncomeEntryCubit::pickIncomeAttachment(uikit::PickSource source) { pickImage(source); }

void OtherIncomeEntryCubit::clearIncomeAttachment() { clearImage(); }

void OtherIncomeEntryCubit::enableAutovalidate() { enableValidation(); }

// The base is entry_ itself, not a parameter as for the expense, so entry_ decides whether the
// result is a new record or a changed one.
ExpenseIncomeEntry OtherIncomeEntryCubit::buildIncomeEntry() const {
    return entryFromForm(entry_, session_, now_(), state(), storedAttachment_, openedDate_);
}

// Follows the same steps as saveExpense, but without a check of funds.
void OtherIncomeEntryCubit::saveIncome(bool isEdit) {
    if (saving(state())) return;
    const OtherIncomeEntryState s = uikit::withStatus(state(), OtherIncomeEntryStatus::loading, QString());
    emitState(s);
    if (auto problem = formProblem(session_, s, s.selectedType.has_value(), texts::incomeTypeRequired))
        return fail(*problem);
    if (isEdit && edited_.has_value())
        updateIncomeFromForm();
    else
        insertIncomeFromForm();
}

// Emptying entry_ first makes buildIncomeEntry start a new record with its own id; otherwise the
// insert would reuse the id of the record held there. If the write fails, entry() stays empty.
void OtherIncomeEntryCubit::insertIncomeFromForm() {
    entry_.reset();
    writeIncomeFromForm(false);
}

void OtherIncomeEntryCubit::updateIncomeFromForm() { writeIncomeFromForm(true); }

// Expects a form that saveIncome has checked and set to loading. The flag must match entry_: an
// update needs the record in it, an insert needs it empty.
void OtherIncomeEntryCubit::writeIncomeFromForm(bool editing) {
    const OtherIncomeEntryState s = state();
    // The picture is compared with the record as it was opened; an insert compares with none, so
    // any picture counts as changed.
    const bool changed = imageChanged(files_, editing ? edited_ : std::nullopt, s.attachmentPath);
    writeWithPicture(
        this, files_, storedAttachment_, changed, s.attachmentPath, transactions_, findIncomeMoneyRow, session_, entry_,
        [this] { return buildIncomeEntry(); }, expenses_,
        editing ? &ExpenseRepository::updateIncome : &ExpenseRepository::insertIncome,
        [this, editing](const std::optional<QString>& failure) {
            if (failure) return fail(*failure);
            emitState(uikit::withStatus(state(), OtherIncomeEntryStatus::success,
                                        uikit::tr2(editing ? texts::incomeUpdated : texts::incomeAdded)));
        });
}

// All three callbacks use this cubit, the cash figure's too: its watch goes on after the first
// value, though later ones are ignored.
void OtherIncomeEntryCubit::close() {
    typesWatch_.cancel();
    payModesWatch_.cancel();
    cashInHandWatch_.cancel();
}

}  // namespace expenses
