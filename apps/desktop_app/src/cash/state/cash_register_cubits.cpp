/*
 * Drives the cash register screens: listing, adding and changing counters, starting a register on
 * a counter, following and closing the open one, and working out the figures of a report row.
 * Repository watches push changes into the states, while user actions call the repository directly
 * and publish loading, then success or failure. Times come from a clock passed to the
 * constructors. A register is opened with status true and closed by writing a copy with status
 * false.
 */
#include "cash/state/cash_register_cubits.h"

#include "cash/data/cash_register_texts.h"
#include "cash/state/cash_state_texts.h"

#include "uikit/dates.h"
#include "uikit/l10n.h"
#include "uikit/state_outcome.h"

namespace cash {

namespace {
// An empty clock falls back to the current time, so the cubits can call now_ without testing it.
RegisterClock clockOr(RegisterClock now) {
    return now ? std::move(now) : RegisterClock([] { return uikit::nowEpochMillis(); });
}
}  // namespace

// ---- counter list ----

CashCounterListCubit::CashCounterListCubit(CashCounterRepository& counters, QString businessId, RegisterClock now,
                                           QObject* parent)
    : core::Cubit<CashCounterListState>(CashCounterListState{}, parent),
      counters_(counters),
      businessId_(std::move(businessId)),
      now_(clockOr(std::move(now))) {
    initCashCounterListCubit();
}

void CashCounterListCubit::initCashCounterListCubit() {
    // Cancelling first lets this be called again without leaving two watches feeding the same
    // state.
    watch_.cancel();
    watch_ = counters_.watchCashCounters(businessId_, [this](const std::vector<CashCounterStatus>& list) {
        CashCounterListState next = state();
        next.status = CashCounterListStatus::success;
        next.counters = list;
        emitState(next);
    });
}

// Taken by value because the caller's counter may live in the list held by the state, which the
// emits below replace. The list itself is not edited here; it changes when the watch delivers a
// new one.
void CashCounterListCubit::deleteCounter(CashCounterStatus counter) {
    emitState(uikit::withStatus(state(), CashCounterListStatus::loading, QString()));
    const auto removed = counters_.deleteCashCounter(counter.id, now_());
    emitState(uikit::resultState(state(), removed, CashCounterListStatus::success, CashCounterListStatus::failure,
                                 uikit::tr2(texts::counterDeleted)));
}

void CashCounterListCubit::close() { watch_.cancel(); }

// ---- counter entry ----

std::optional<QString> counterNumberProblem(const QString& text) {
    // Blank text is tested first, since parseCounterNumber refuses it too and the user would be
    // told the number is invalid rather than missing.
    if (text.trimmed().isEmpty()) return uikit::tr2(texts::counterNumberRequired);
    if (!parseCounterNumber(text)) return uikit::tr2(texts::invalidWholeNumber);
    return std::nullopt;
}

// Outer spaces are dropped and leading zeros are harmless: " 007 " gives 7. "-3", "1.5" and "1 2"
// give nothing, while "0" is accepted.
std::optional<qint64> parseCounterNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    // Digits only: no sign, no spaces, no decimal point.
    if (trimmed.isEmpty()) return std::nullopt;
    // Compared with the plain characters 0 to 9, so digits of other scripts are refused as well.
    for (const QChar c : trimmed)
        if (c < u'0' || c > u'9') return std::nullopt;
    bool ok = false;
    // Digits alone do not guarantee a fit: 9223372036854775807 is the largest value accepted, and
    // one more clears ok.
    const qint64 value = trimmed.toLongLong(&ok);
    if (!ok) return std::nullopt;  // beyond 64 bits
    return value;
}

CashCounterEntryCubit::CashCounterEntryCubit(CashCounterRepository& counters, QString userId, QString businessId,
                                             RegisterClock now, QObject* parent)
    : core::Cubit<CashCounterEntryState>(CashCounterEntryState{}, parent),
      counters_(counters),
      userId_(std::move(userId)),
      businessId_(std::move(businessId)),
      now_(clockOr(std::move(now))) {}

// The clock is read once, so a new counter's created and updated times are equal. The id is left
// empty, as the form has none to give.
CashCounterStatus CashCounterEntryCubit::counterFromForm(qint64 number) const {
    const qint64 now = now_();
    return CashCounterStatus{.id = QString(),
                             .counterNo = number,
                             .businessId = businessId_,
                             .stamp = {.createdBy = userId_, .updatedBy = userId_, .createdAt = now, .updatedAt = now},
                             .hasOpenRegister = false};
}

void CashCounterEntryCubit::addCounter(qint64 number) {
    // A second call while the first is still marked loading is ignored, so one press cannot add
    // the counter twice.
    if (state().status == CashCounterEntryStatus::loading) return;
    emitState({CashCounterEntryStatus::loading, QString()});
    const auto added = counters_.insertCashCounter(counterFromForm(number));
    // The number may parse and still be refused by the repository; its own text is then shown, and
    // the failure status lets the user try again.
    if (!added) return emitState({CashCounterEntryStatus::failure, added.failureText()});
    emitState({CashCounterEntryStatus::success, uikit::tr2(texts::counterAdded)});
}

void CashCounterEntryCubit::updateCounter(CashCounterStatus counter, qint64 number) {
    if (state().status == CashCounterEntryStatus::loading) return;
    emitState({CashCounterEntryStatus::loading, QString()});
    // Starts from the existing counter so that its id, creation stamp and open-register flag
    // survive; just the number and the update stamp change.
    CashCounterStatus changed = counter;
    changed.counterNo = number;
    changed.stamp.updatedBy = userId_;
    changed.stamp.updatedAt = now_();
    const auto updated = counters_.updateCashCounter(changed);
    if (!updated) return emitState({CashCounterEntryStatus::failure, updated.failureText()});
    emitState({CashCounterEntryStatus::success, uikit::tr2(texts::counterUpdated)});
}

// ---- start register ----

StartRegisterCubit::StartRegisterCubit(CashCounterRepository& counters, CashRegisterRepository& registers,
                                       QString userId, QString businessId, bool canWrite,
                                       std::optional<CashCounterStatus> counter, RegisterClock now, QObject* parent)
    : core::Cubit<StartRegisterState>(StartRegisterState{}, parent),
      counters_(counters),
      registers_(registers),
      userId_(std::move(userId)),
      businessId_(std::move(businessId)),
      canWrite_(canWrite),
      now_(clockOr(std::move(now))) {
    // userOpen_ has two levels of absence: the outer one means the watch has not reported yet, the
    // inner one that the user has no open register.
    userWatch_ = registers_.watchUserOpenRegister(businessId_, userId_, [this](const std::optional<CashRegister>& r) {
        userOpen_ = r;
        combine();
    });
    countersWatch_ = counters_.watchCashCounters(businessId_, [this](const std::vector<CashCounterStatus>& list) {
        listed_ = list;
        combine();
    });
    // A counter given at the start is selected right away, without waiting for both watches to
    // report.
    if (counter) selectCounter(*counter);
}

void StartRegisterCubit::combine() {
    // Waits until both watches have reported, so the screen is not told that the user is free to
    // start before that is known.
    if (!userOpen_ || !listed_) return;
    StartRegisterState next = state();
    // Rebuilt from the full list each time, or repeated reports would pile up duplicates. If
    // counter 1 has an open register and counters 2 and 3 do not, 2 and 3 remain.
    next.availableCounters.clear();
    for (const CashCounterStatus& c : *listed_)
        if (!c.hasOpenRegister) next.availableCounters.push_back(c);
    next.userHasOpenRegister = userOpen_->has_value();
    emitState(next);
}

// By value, as the counter may come from availableCounters in the state being replaced.
void StartRegisterCubit::selectCounter(CashCounterStatus counter) {
    const auto last = registers_.lastClosingBalance(counter.id);
    StartRegisterState next = state();
    next.selectedCounter = counter;
    // Suggests what was left in the drawer: a last closing balance of 250 is offered as 250. A
    // failed read and a counter with no earlier balance both give 0, so neither blocks the
    // selection.
    next.suggestedOpeningBalance = last ? last.value().value_or(0.0) : 0.0;
    emitState(next);
}

void StartRegisterCubit::startRegisterPressed(const QString& openingNote, double openingBalance) {
    // s refers to the cubit's state and is used just up to the first emit; after that the state is
    // read afresh.
    const StartRegisterState& s = state();
    // Without a counter, or while a start is under way, the press is ignored with no message; the
    // refusals below do tell the user why.
    if (!s.selectedCounter || s.status == StartRegisterStatus::loading) return;
    // Reads the state when called, so it serves the refusals before loading and the repository's
    // failure after it.
    const auto fail = [this](const QString& message) {
        emitState(uikit::withStatus(state(), StartRegisterStatus::failure, message));
    };
    if (s.userHasOpenRegister) return fail(uikit::tr2(texts::userHasOpenRegister));
    if (!canWrite_) return fail(uikit::tr2(texts::noEditAccess));
    StartRegisterState loading = s;
    loading.status = StartRegisterStatus::loading;
    loading.message.clear();
    emitState(loading);
    // One reading serves both openAt and createdAt, so the two cannot differ. The totals of the
    // register are later taken from openAt.
    const qint64 now = now_();
    const CashRegister reg{.id = QString(),
                           .cashCounterId = state().selectedCounter->id,
                           .openingBalance = openingBalance,
                           .openAt = now,
                           .status = true,
                           .openingNote = openingNote,
                           .businessId = businessId_,
                           .stamp = {.createdBy = userId_, .createdAt = now}};
    const auto opened = registers_.openCashRegister(reg);
    if (!opened) return fail(opened.failureText());
    emitState(uikit::withStatus(state(), StartRegisterStatus::success, uikit::tr2(texts::registerStarted)));
}

void StartRegisterCubit::close() {
    userWatch_.cancel();
    countersWatch_.cancel();
}

// ---- current register ----

CashRegister closedRegisterCopy(const CashRegister& open, double physicalClosingBalance, const QString& closingNote,
                                const QString& userId, qint64 now) {
    // The opening side is kept, so the closed record holds both ends: opening balance, time and
    // note next to the closing ones.
    CashRegister closed = open;
    // This is the counted amount, not the calculated one; registerDetailsFigures later shows how
    // far the two lie apart.
    closed.closingBalance = physicalClosingBalance;
    closed.closeAt = now;
    closed.stamp.updatedAt = now;
    closed.status = false;
    closed.closingNote = closingNote;
    closed.stamp.updatedBy = userId;
    return closed;
}

CurrentRegisterCubit::CurrentRegisterCubit(CashRegisterRepository& registers, QString businessId, QString counterId,
                                           QString userId, RegisterClock now, QObject* parent)
    : core::Cubit<CurrentRegisterState>(CurrentRegisterState{}, parent),
      registers_(registers),
      businessId_(std::move(businessId)),
      counterId_(std::move(counterId)),
      userId_(std::move(userId)),
      now_(clockOr(std::move(now))) {
    // Follows the counter rather than the user, so a register opened on it by someone else shows
    // up too.
    registerWatch_ = registers_.watchCounterOpenRegister(
        counterId_, [this](const std::optional<CashRegister>& open) { follow(open); });
}

// Turns each report of the counter's open register into a watch on that register's totals. The
// register enters the state with its first totals, so the screen does not show it beside figures
// of another one.
void CurrentRegisterCubit::follow(const std::optional<CashRegister>& open) {
    // A new inner stream for every value; the previous one ends first.
    totalsWatch_.cancel();
    // With no open register the totals go back to their defaults, but cashRegister stays, so a
    // register just closed can still be shown.
    if (!open) {
        CurrentRegisterState next = state();
        next.totals = RegisterTotals{};
        return emitState(next);
    }
    // Copied because the callback below runs after this call, when the reference may no longer be
    // valid.
    const CashRegister reg = *open;
    // The totals are asked for by the user who opened the register, from its opening time; a
    // missing time or balance counts as 0.
    totalsWatch_ = registers_.watchRegisterTotals(businessId_, reg.stamp.createdBy, reg.openAt.value_or(0),
                                                  reg.openingBalance.value_or(0.0), std::nullopt,
                                                  [this, reg](const RegisterTotals& totals) {
                                                      CurrentRegisterState next = state();
                                                      next.cashRegister = reg;
                                                      next.totals = totals;
                                                      emitState(next);
                                                  });
}

void CurrentRegisterCubit::closeRegisterPressed(const QString& closingNote, double physicalClosingBalance) {
    const CurrentRegisterState& s = state();
    // A closed register cannot be closed again from here, but after a failure the press is
    // accepted once more.
    if (!s.cashRegister || s.status == CurrentRegisterStatus::loading || s.status == CurrentRegisterStatus::closed)
        return;
    CurrentRegisterState loading = s;
    loading.status = CurrentRegisterStatus::loading;
    loading.message.clear();
    emitState(loading);
    const CashRegister closed =
        closedRegisterCopy(*state().cashRegister, physicalClosingBalance, closingNote, userId_, now_());
    const auto written = registers_.closeCashRegister(closed.id, closed);
    // Read again after the write, since a watch may have changed the state in the meantime.
    CurrentRegisterState next = state();
    if (!written) {
        next.status = CurrentRegisterStatus::failure;
        next.message = written.failureText();
        return emitState(next);
    }
    next.status = CurrentRegisterStatus::closed;
    // Set from the copy just written, so the screen has the closing values without waiting for a
    // watch.
    next.cashRegister = closed;
    next.message = uikit::tr2(texts::registerClosed);
    emitState(next);
}

void CurrentRegisterCubit::close() {
    // Both watches have to end, because the totals watch runs on its own once started.
    registerWatch_.cancel();
    totalsWatch_.cancel();
}

// ---- register details ----

RegisterDetailsFigures registerDetailsFigures(const CashRegisterReportRow& row, const RegisterTotals& totals) {
    RegisterDetailsFigures f;
    f.isOpen = row.isOpen;
    f.calculatedClosingAmount = totals.calculatedClosingAmount;
    // An open register has not been counted yet, so the counted balance and the difference keep
    // their defaults.
    if (!row.isOpen) {
        f.physicalClosingBalance = row.closingBalance;
        // Negative means money is missing: 480 counted against 500 calculated gives -20, and 510
        // gives 10.
        f.difference = row.closingBalance - row.calculatedClosingAmount;
    }
    // A register without orders gives 0 instead of a division by zero; 1200 in sales over 8 orders
    // gives 150.
    f.averageBillValue = totals.totalOrders == 0 ? 0.0 : totals.totalSales / double(totals.totalOrders);
    // An empty note is treated like a missing one, so the reader of these figures has just one
    // case to test.
    if (row.openingNote && !row.openingNote->isEmpty()) f.openingNote = row.openingNote;
    if (row.closingNote && !row.closingNote->isEmpty()) f.closingNote = row.closingNote;
    return f;
}

}  // namespace cash
