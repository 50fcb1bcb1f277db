/*
 * Runs the form for money received from a party or paid to one, from its first state through to
 * the stored payment. Watches on the followed party and the pay modes feed the state, and each
 * change to the form copies that state, alters the copy and emits it. Submitting checks the amount
 * and pay mode, then the write permission, stores a changed picture, and writes the payment
 * together with its money row. An SMS and a print may follow before success is emitted, so the
 * status stays loading across these asynchronous steps, and that status is what turns away a
 * second save. The stored or just built payment is kept in payment_, which the update, the SMS and
 * the print read.
 */
#include "parties/state/payment_entry_cubit.h"

#include "books/data/installment_carry.h"

#include "core/attachments/attachment_store_step.h"
#include "core/foundation/errors.h"
#include "core/foundation/future_steps.h"
#include "parties/data/payment_texts.h"
#include "uikit/dates.h"
#include "uikit/state_outcome.h"
#include "uikit/validators.h"

#include <QDir>

#include <cmath>
#include <utility>

namespace parties {

// The status number indexes the array, so the names must stand in the order of the enum's values,
// and a new status needs its name at the same position. A value beyond the array would read
// outside it.
QString paymentEntryStatusText(PaymentEntryStatus status) {
    static const char* names[] = {"initial", "loading", "success", "failure"};
    return QStringLiteral("PaymentEntryStatus.") + QString::fromLatin1(names[static_cast<int>(status)]);
}

// savePaymentEntry reads the write permission under this key. Every type other than received falls
// to the party payment menu.
QString paymentMenuKey(PaymentType type) {
    return type == PaymentType::received ? QStringLiteral("payment_receive") : QStringLiteral("party_payment");
}

namespace {
// A party with this text as its mobile number is not selected by an answer of the party watch; see
// followParty.
const QString kNotSelectable = QStringLiteral("N/A");

qint64 systemNow() { return QDateTime::currentMSecsSinceEpoch(); }

// What a payment settles: 900 paid with a discount of 100 takes 1000 off the balance. A missing
// discount counts as 0.
double totalOf(const PartyPayment& p) { return p.amount + p.discount.value_or(0); }
}  // namespace

PaymentEntryCubit::PaymentEntryCubit(PaymentEntrySources sources, PartyEntryFiles files, PaymentEntrySession session,
                                     PaymentType type, std::optional<PartyPayment> entry,
                                     std::optional<Party> fromParty, PaymentEntryHooks hooks, Clock now,
                                     QObject* parent)
    : Cubit(PaymentEntryState{}, parent),
      sources_(sources),
      files_(std::move(files)),
      session_(std::move(session)),
      type_(type),
      fromParty_(std::move(fromParty)),
      hooks_(hooks),
      now_(now ? std::move(now) : Clock(systemNow)),
      payment_(entry) {
    // The first state is put together apart and emitted once, ahead of the watches, because their
    // answers read the entry and the amounts from state().
    PaymentEntryState first;
    first.entry = entry;
    if (entry) {
        first.amount = entry->amount;
        first.discount = entry->discount.value_or(0);
        first.invoiceNo = entry->invoiceNo;
        first.date = QDateTime::fromMSecsSinceEpoch(entry->invoiceDate);
        // The stored amount and pay mode are kept apart from the editable ones, so that
        // payModeCheckFails can still give the old amount back after the user has typed another.
        first.entryAmount = entry->amount;
        first.entryPayModeId = entry->paymentModeId;
        first.note = entry->note.value_or(QString());
        attachmentName_ = entry->attachment.value_or(QString());
    } else {
        first.invoiceNo = uikit::generateVoucherNo(uikit::lastThreeChars(session_.userId));
        first.date = QDateTime::fromMSecsSinceEpoch(now_());
        // Kept so that the save can tell an untouched date from a chosen one;
        // buildPaymentFromEntry compares the two.
        openedDate_ = first.date;
    }
    emitState(std::move(first));
    // The party of an edited payment goes before the one the screen was opened from. With neither,
    // no party is followed until one is selected.
    if (state().entry)
        followParty(state().entry->partyId, true);
    else if (fromParty_)
        followParty(fromParty_->id, true);
    payModesWatch_ =
        sources_.payModes.watchPayModes([this](const std::vector<settings::PayMode>& list) { onPayModes(list); });
}

PaymentEntryCubit::~PaymentEntryCubit() = default;

// Returns a copy, so a change reaches the listeners only through emitState.
PaymentEntryState PaymentEntryCubit::next() const { return state(); }

// The save compares paths built here with the state's path to see whether the picture was changed,
// so both must come from the same mapping.
QString PaymentEntryCubit::attachmentLocalPath(const QString& name) const {
    return core::attachmentLocalPath(files_.attachmentsDirectory, name, QStringLiteral(".jpg"));
}

// Watches one party and replaces the watch held before. With first set, the first answer selects
// the party and sets the opening amounts; otherwise each answer merely refreshes a party that is
// already selected. The flag lives behind a shared pointer because it has to outlast the single
// call of the callback.
void PaymentEntryCubit::followParty(const QString& partyId, bool first) {
    followedPartyId_ = partyId;
    auto answered = std::make_shared<bool>(false);
    partiesWatch_ = sources_.parties.watchPartyWithBalance(partyId, [this, partyId, first, answered](
                                                                        const std::optional<Party>& read) {
        const bool firstAnswer = first && !*answered;
        *answered = true;
        // A party that is missing or not selectable leaves the state as it is.
        if (!read || read->mobileNumber == kNotSelectable) return;
        if (!firstAnswer) {
            // A later answer refreshes the chosen party's balance; the typed amounts stay.
            if (!state().party || state().party->id != partyId) return;
            // The id equals followedPartyId_ here, so selecting the party again recalculates the
            // figures without starting another watch from within this one's answer.
            selectPaymentParty(*read, state().amount, state().discount);
            return;
        }
        const PaymentEntryState& s = state();
        if (s.entry && !attachmentName_.isEmpty()) {
            PaymentEntryState withPicture = next();
            withPicture.attachmentPath = attachmentLocalPath(attachmentName_);
            emitState(std::move(withPicture));
        }
        // An edited payment keeps the amounts loaded from its entry, while a new one starts from
        // 0.
        const bool keepTyped = state().entry.has_value();
        selectPaymentParty(*read, keepTyped ? state().amount : 0, keepTyped ? state().discount : 0);
    });
}

void PaymentEntryCubit::searchPaymentParties(const QString& text, std::function<void(const QList<Party>&)> onData) {
    partySearch_ = sources_.parties.watchPartySearch(session_.businessId, text,
                                                     database::engine::PickerRanking::containsEither,
                                                     std::move(onData), {}, PartyRepository::kPickerPage, true);
}

// The first list picks the preset mode: the entry's own, or the cash mode for a new payment. Later
// lists look up the current choice again by its id, so changed details of the mode reach the state
// without altering what the user chose.
void PaymentEntryCubit::onPayModes(const std::vector<settings::PayMode>& list) {
    PaymentEntryState s = next();
    s.payModes = list;
    std::optional<QString> wanted;
    if (!payModesSeen_) {
        if (s.entry)
            wanted = s.entry->paymentModeId;
        else if (!list.empty())
            wanted = settings::findCashPayMode(list).id;
    } else if (s.payMode) {
        wanted = s.payMode->id;
    }
    payModesSeen_ = true;
    if (wanted) {
        // Cleared before the search, so a mode that has left the list does not stay selected;
        // payModeProblem then asks for another. The id was copied into wanted beforehand and
        // survives the reset.
        s.payMode.reset();
        for (const settings::PayMode& m : list)
            if (m.id == *wanted) s.payMode = m;
    }
    emitState(std::move(s));
}

// The party's totals already contain the payment being edited, so its effect is taken back out.
// With a balance of 500 after a receipt of 900 and a discount of 100, the balance before it was
// 1500; for a payment to the party the total is subtracted instead. If another party is chosen,
// its balance never held this entry and is used unchanged.
double PaymentEntryCubit::partyBalanceBeforeEntry(const Party& party) const {
    const double b = party.totalDue - party.totalAdvance;
    const auto& entry = state().entry;
    if (!entry || entry->partyId != party.id) return b;
    return entry->paymentType == PaymentType::received ? b + totalOf(*entry) : b - totalOf(*entry);
}

// Without a discount argument the current discount stays. The balance figures are worked out only
// once a party is selected, and selectPaymentParty calls this again for that reason.
void PaymentEntryCubit::setPaymentAmount(double amount, std::optional<double> discount) {
    PaymentEntryState s = next();
    s.amount = amount;
    s.discount = discount.value_or(s.discount);
    if (s.party) {
        const double total = s.amount + s.discount;
        // A receipt of 600 with a discount of 50 against a balance of 500 gives -150: nothing is
        // due and 150 is to be returned. A payment of 600 against -500 gives 100: nothing is due
        // and 100 is an advance.
        const bool received = type_ == PaymentType::received;
        // The party's balance after the payment (positive: the party owes the business).
        const double after = received ? s.previousBalance - total : s.previousBalance + total;
        // Each figure is read from the side of whoever pays: a receipt's due is what the party
        // still owes and its return what the business owes back; a payment's due is what the
        // business still owes and its advance what it paid beyond that.
        const double owedByParty = after > 0 ? after : 0;
        const double owedToParty = after < 0 ? -after : 0;
        s.currentDue = received ? owedByParty : owedToParty;
        s.advanceAmount = received ? owedToParty : owedByParty;
    }
    emitState(std::move(s));
}

// The party and its earlier balance are emitted before setPaymentAmount runs, since that method
// reads both from the state. A watch is started only for a party not yet followed, which keeps
// followParty and this method from calling each other endlessly.
void PaymentEntryCubit::selectPaymentParty(Party party, double amount, double discount) {
    PaymentEntryState s = next();
    s.party = party;
    s.previousBalance = partyBalanceBeforeEntry(party);
    emitState(std::move(s));
    setPaymentAmount(amount, discount);
    // The chosen party's balance follows its changes.
    if (party.id != followedPartyId_) followParty(party.id, false);
}

// An empty choice is ignored and the selected mode stays.
void PaymentEntryCubit::selectPayMode(std::optional<settings::PayMode> payMode) {
    if (!payMode) return;
    PaymentEntryState s = next();
    s.payMode = payMode;
    emitState(std::move(s));
}

void PaymentEntryCubit::setNote(const QString& text) {
    PaymentEntryState s = next();
    s.note = text;
    emitState(std::move(s));
}

void PaymentEntryCubit::paymentEntrySetField(const QDateTime& date) {
    PaymentEntryState s = next();
    s.date = date;
    emitState(std::move(s));
}

void PaymentEntryCubit::pickPaymentAttachment(uikit::PickSource source) {
    PaymentEntryState s = next();
    s.message.clear();
    // Emitted as a copy, because s is used again below for the picked path or the error message.
    emitState(s);
    try {
        const QString path = files_.pickImage ? files_.pickImage(source) : QString();
        // Nothing was picked, so the earlier picture stays.
        if (path.isEmpty()) return;
        s.attachmentPath = path;
        emitState(std::move(s));
    } catch (const uikit::PickException& error) {
        s.message = error.message();
        emitState(std::move(s));
    }
}

// Clears just the path in the state. The stored attachment is dealt with on saving, where the
// empty path differs from the stored one and counts as a change.
void PaymentEntryCubit::removePaymentAttachment() {
    PaymentEntryState s = next();
    s.attachmentPath.clear();
    emitState(std::move(s));
}

// Switching off takes effect at once and drops the balance watch. Switching on is only a request:
// sendSms becomes true when the watch reports at least one SMS left.
void PaymentEntryCubit::toggleSendSms() {
    PaymentEntryState s = next();
    s.message.clear();
    if (s.sendSms) {
        smsWatch_ = {};
        s.sendSms = false;
        return emitState(std::move(s));
    }
    emitState(s);
    if (!hooks_.sms) return;
    smsWatch_ = hooks_.sms->watchSmsBalance(session_.businessId, [this](int left) {
        PaymentEntryState n = next();
        if (left > 0) {
            n.sendSms = true;
        } else {
            n.status = PaymentEntryStatus::failure;
            // A negative count stands for a balance that could not be fetched for lack of
            // internet, and zero for a used up one.
            n.message = uikit::tr2(left < 0 ? payment_texts::noInternet : payment_texts::noSmsLeft);
        }
        emitState(std::move(n));
    });
}

void PaymentEntryCubit::enableFormAutovalidate() {
    PaymentEntryState s = next();
    s.autovalidate = true;
    emitState(std::move(s));
}

// Tells whether the chosen pay mode holds too little money for the amount. Modes with an account
// number are exempt, and a missing mode passes here because payModeProblem reports it. The
// discount is not counted.
bool PaymentEntryCubit::payModeCheckFails() const {
    const auto& mode = state().payMode;
    if (!mode) return false;
    if (settings::hasAccountNo(mode)) return false;
    // Read now: the pay mode list does not follow new vouchers.
    const auto balance = sources_.payModes.payModeBalance(mode->id);
    // A balance that cannot be read counts as 0, so a positive amount is refused unless the line
    // below gives enough back. When the same mode is kept, the stored amount is added again: a
    // balance of 200 and a stored payment of 300 allow up to 500.
    double available = balance.ok() ? balance.value() : 0;
    if (state().entry && state().entryPayModeId == mode->id) available += state().entryAmount;
    return available < state().amount;
}

std::optional<QString> PaymentEntryCubit::amountProblem(const QString& amountText) const {
    return uikit::amountRequiredPositiveValidator(amountText);
}

std::optional<QString> PaymentEntryCubit::payModeProblem() const {
    if (state().payMode) return std::nullopt;
    return uikit::tr2(payment_texts::payModeRequired);
}

// The text is only validated; what gets saved is the state's amount, so the form must have passed
// the same figure to setPaymentAmount before. Autovalidation is switched on first, so that it is
// on for a refused submit too. The funds check applies to payments to a party and comes before the
// field checks.
PaymentSubmit PaymentEntryCubit::submitPaymentEntry(const QString& amountText, bool print) {
    if (state().status == PaymentEntryStatus::loading) return PaymentSubmit::ignored;
    enableFormAutovalidate();
    if (type_ == PaymentType::party && payModeCheckFails()) return PaymentSubmit::insufficientFunds;
    if (amountProblem(amountText) || payModeProblem()) return PaymentSubmit::invalid;
    savePaymentEntry(isUpdate(), print);
    return PaymentSubmit::saving;
}

void PaymentEntryCubit::savePaymentEntry(bool isUpdate, bool print) {
    // A second press while the first save runs would write the payment twice.
    if (state().status == PaymentEntryStatus::loading) return;
    PaymentEntryState s = next();
    s.status = PaymentEntryStatus::loading;
    s.message.clear();
    emitState(s);
    const auto permission =
        sources_.menus.readMenuPermission({session_.userId, session_.businessId}, paymentMenuKey(type_));
    // A permission that cannot be read refuses the save just as a missing write right does.
    if (!permission.ok() || !permission.value().isWrite) {
        s.status = PaymentEntryStatus::failure;
        s.message = uikit::tr2(payment_texts::noEditAccess);
        return emitState(std::move(s));
    }
    const QString path = state().attachmentPath;
    // For an update, removing the picture is a change as much as replacing it. A new payment has a
    // change only when a picture was picked.
    const bool changed = isUpdate ? path != attachmentLocalPath(state().entry->attachment.value_or(QString()))
                                  : !path.isEmpty();
    if (!changed) return writePayment(isUpdate, print, false);
    // Without a way to store the picture the save stops here, before any payment is written.
    if (!files_.storeAttachmentChange) {
        s.status = PaymentEntryStatus::failure;
        s.message = uikit::tr2(core::FileRepository::kSaveFailure);
        return emitState(std::move(s));
    }
    // Storing finishes later, and the payment is written from its callback, so a picture that
    // fails to store leaves the payment unwritten.
    core::storeAttachmentThen(this, files_.storeAttachmentChange, attachmentName_, path,
                              [this, isUpdate, print](const core::AttachmentChangeResult& stored) {
                                  if (stored.failure) {
                                      PaymentEntryState f = next();
                                      f.status = PaymentEntryStatus::failure;
                                      f.message = *stored.failure;
                                      return emitState(std::move(f));
                                  }
                                  // Must be set before writePayment, since both the insert and the
                                  // update take the attachment from this field.
                                  attachmentName_ = stored.id;
                                  writePayment(isUpdate, print, true);
                              });
}

void PaymentEntryCubit::writePayment(bool isUpdate, bool print, bool pictureChanged) {
    const std::optional<QString> failure = isUpdate ? updatePaymentFromEntry() : insertPaymentFromEntry();
    if (failure) {
        // A picture stored during this save has no written payment to belong to, so its file is
        // deleted. An unchanged picture is left alone, because the stored payment still uses it.
        if (pictureChanged && !attachmentName_.isEmpty() && files_.deleteAttachmentFile)
            files_.deleteAttachmentFile(attachmentName_);
        PaymentEntryState f = next();
        f.status = PaymentEntryStatus::failure;
        f.message = *failure;
        return emitState(std::move(f));
    }
    afterWrite(isUpdate, print);
}

// The payment is already written at this point. The SMS goes first and finish runs after it, or
// straight away when no SMS is wanted or possible.
void PaymentEntryCubit::afterWrite(bool isUpdate, bool print) {
    if (!state().sendSms || !hooks_.sms || !state().party || !payment_) return finish(isUpdate, print);
    sendPaymentEntrySms(*state().party, *payment_, [this, isUpdate, print] { finish(isUpdate, print); });
}

// Expects the SMS hook to be present, which afterWrite has checked. The callback given as then
// runs whether or not the SMS was sent.
void PaymentEntryCubit::sendPaymentEntrySms(const Party& party, const PartyPayment& payment,
                                            std::function<void()> then) {
    QFuture<bool> sent = core::callSafely<bool>(
        [&] { return hooks_.sms->sendPaymentSms(session_.businessId, party, payment, session_.userId); });
    core::whenFinished(this, std::move(sent), [this, then](QFuture<bool> done) {
        bool ok = false;
        try {
            // result() throws again whatever the sending threw, and such an error is treated as an
            // SMS that was not sent.
            ok = done.result();
        } catch (...) {
            ok = false;
        }
        // The payment stands either way; the form must not stay in loading.
        PaymentEntryState n = next();
        n.message = uikit::tr2(ok ? payment_texts::smsSent : payment_texts::somethingWentWrong);
        if (!ok) n.status = PaymentEntryStatus::failure;
        emitState(std::move(n));
        // Called after the SMS message was emitted, so listeners receive that message before
        // finish replaces it with the payment's own.
        then();
    });
}

// Success is emitted once the print has been handed over, or at once when nothing is to be
// printed. The outcome of the print is not looked at, as the payment is stored in any case.
void PaymentEntryCubit::finish(bool isUpdate, bool print) {
    auto succeed = [this, isUpdate] {
        emitState(uikit::withStatus(next(), PaymentEntryStatus::success,
                                    uikit::tr2(isUpdate ? payment_texts::updated : payment_texts::added)));
    };
    if (!print || !hooks_.print || !payment_) return succeed();
    // The name and party are filled into a copy for the printout, so payment_ stays as it was
    // saved.
    PartyPayment printed = partyPaymentCopyWith(*payment_, {.createdByName = session_.userName});
    if (state().party) printed.party = state().party;
    QFuture<void> handed = core::callSafely<void>([&] { return hooks_.print->printPayment(printed); });
    core::whenFinished(this, std::move(handed), [succeed](QFuture<void>) { succeed(); });
}

// Returns the failure text, or nothing on success. The transaction type is read first, so a
// failure there ends the insert before payment_ is replaced.
std::optional<QString> PaymentEntryCubit::insertPaymentFromEntry() {
    const PaymentEntryState& s = state();
    const auto type = sources_.transactions.requireTransactionType(paymentTransactionKind(type_));
    if (!type.ok()) return type.failureText();
    const PartyPayment p = buildPaymentFromEntry();
    // Kept for the SMS and the print that follow the write.
    payment_ = p;
    const books::VoucherTransaction money = buildPaymentTransaction(p, type.value(), uikit::generateUuid(), s.discount);
    return sources_.payments.insertPayment(p, money).failureOrNone();
}

PartyPayment PaymentEntryCubit::buildPaymentFromEntry() const {
    const PaymentEntryState& s = state();
    PartyPayment p;
    p.id = uikit::generateUuid();
    p.paymentType = type_;
    p.invoiceNo = s.invoiceNo;
    // A new payment is dated when it is saved unless another day was chosen.
    p.invoiceDate = uikit::dateOnSave(openedDate_, s.date, QDateTime::fromMSecsSinceEpoch(now_())).toMSecsSinceEpoch();
    p.partyId = s.party ? s.party->id : QString();
    p.paymentModeId = s.payMode ? s.payMode->id : QString();
    p.amount = s.amount;
    p.discount = s.discount;
    // The signed balance at the time of saving: a due of 0 with an advance of 200 is kept as -200.
    // No earlier entry has to be taken out, because the payment is new.
    p.previousBalance = s.party ? s.party->totalDue - s.party->totalAdvance : 0;
    p.businessId = session_.businessId;
    p.stamp.createdBy = session_.userId;
    p.attachment = attachmentName_;
    p.stamp.createdAt = now_();
    p.payMode = s.payMode;
    p.note = s.note;
    return p;
}

std::optional<QString> PaymentEntryCubit::updatePaymentFromEntry() {
    const PaymentEntryState& s = state();
    if (!payment_) return uikit::tr2(texts::updatePaymentFailed);
    // This refers to payment_ itself, so the old total and the edited copy must both be worked out
    // before payment_ is assigned below; after that it reads the new values.
    const PartyPayment& old = *payment_;
    const double newTotal = s.amount + s.discount;
    // Stays empty for a payment that belongs to no sale installment.
    std::vector<books::SaleInstallment> installments;
    if (old.saleInstallmentId && !old.saleInstallmentId->isEmpty()) {
        const QString saleId = old.saleInstallment ? old.saleInstallment->saleId : QString();
        const auto plan = sources_.installments.watchInstallmentsOfSale(saleId);
        if (!plan.ok()) return plan.failureText();
        // The difference is carried into the later uncollected installments, as a receipt does.
        const auto edit =
            books::carryInstallmentPaymentEdit(plan.value(), *old.saleInstallmentId, totalOf(old), newTotal);
        // A refused edit returns before anything is written.
        if (edit.refusal) return uikit::tr2(*edit.refusal);
        installments = edit.installments;
    }
    const qint64 now = now_();
    PartyPayment p = partyPaymentCopyWith(old, {.invoiceDate = s.date.toMSecsSinceEpoch(),
                                                .partyId = s.party ? s.party->id : QString(),
                                                .amount = s.amount,
                                                .attachment = attachmentName_,
                                                .updatedBy = session_.userId,
                                                .updatedAt = now,
                                                .discount = s.discount,
                                                .payMode = s.payMode,
                                                .note = s.note,
                                                .paymentModeId = s.payMode ? s.payMode->id : QString()});
    payment_ = p;
    const auto existing = sources_.transactions.readTransactionsByReference(p.id);
    if (!existing.ok()) return existing.failureText();
    std::optional<books::VoucherTransaction> money;
    if (existing.value().empty()) {
        // A payment stored without its money row gets one now.
        const auto type = sources_.transactions.requireTransactionType(paymentTransactionKind(p.paymentType));
        if (!type.ok()) return type.failureText();
        money = buildPaymentTransaction(p, type.value(), uikit::generateUuid(), s.discount);
        money = books::voucherTransactionCopyWith(*money, {.updatedBy = session_.userId, .updatedAt = now});
    } else {
        const bool received = p.paymentType == PaymentType::received;
        books::VoucherTransaction t = existing.value().front();
        // The party of a receipt is the customer and that of a payment the supplier. Both fields
        // are set, so that the row names the party on one side only.
        t.customerId = received ? std::optional<QString>(p.partyId) : std::nullopt;
        t.supplierId = received ? std::nullopt : std::optional<QString>(p.partyId);
        // The total and the cash take the amount without the discount, which has its own field:
        // 900 and 100, not 1000.
        money = books::voucherTransactionCopyWith(t, {.transactionDate = p.invoiceDate,
                                                      .paymentModeId = p.paymentModeId,
                                                      .totalAmount = p.amount,
                                                      .cash = p.amount,
                                                      .paymentDiscount = s.discount,
                                                      .updatedBy = session_.userId,
                                                      .updatedAt = now});
    }
    // The payment, the changed installments and the money row go to the repository in one call.
    return sources_.payments.updatePayment(p, installments, money).failureOrNone();
}

}  // namespace parties
