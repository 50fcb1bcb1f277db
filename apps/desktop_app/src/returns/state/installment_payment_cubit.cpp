/*
 * Takes the payment of one installment, from the opened dialog to the stored receipt. The
 * constructor fills the state from the setup, reads the sale's plan and follows the pay modes; the
 * setters then replace single members of that state. The save works on a snapshot of the state and
 * builds its rows before its single write call, so a refusal up to there leaves nothing stored.
 * Once started, it ends through finish, which frees saving_ for the next press. The SMS follows
 * the write and cannot undo it.
 */
#include "returns/state/installment_payment_cubit.h"

#include "vouchers/state/voucher_rows.h"
#include "vouchers/state/voucher_status.h"

#include "books/data/installment_carry.h"
#include "books/data/installment_schedule.h"
#include "returns/state/installment_texts.h"
#include "uikit/amount_input.h"
#include "uikit/dates.h"

#include <QPointer>

namespace returns {

using sales::SaleInstallment;

namespace {

// Date and amount start as the installment's own. The voucher number is made once per cubit, so a
// save pressed again after a failure still uses the same number.
InstallmentPaymentState initialState(const InstallmentPaymentSetup& setup, qint64 now) {
    InstallmentPaymentState s;
    s.installment = setup.installment;
    s.date = setup.installment.dueDate;
    s.amount = setup.installment.amount;
    s.voucherNo = vouchers::newVoucherNo(setup.userId);
    s.openedAt = now;
    return s;
}

// Needed twice: for openedAt, while setup_ does not exist yet, and for the clock kept in setup_
// afterwards.
std::function<qint64()> clockOf(const InstallmentPaymentSetup& setup) {
    if (setup.now) return setup.now;
    return [] { return uikit::nowEpochMillis(); };
}

}  // namespace

// The base is initialised before the members, so initialState reads the setup before it is moved
// into setup_.
InstallmentPaymentCubit::InstallmentPaymentCubit(InstallmentPaymentServices services, InstallmentPaymentSetup setup,
                                                 QObject* parent)
    : core::Cubit<InstallmentPaymentState>(initialState(setup, clockOf(setup)()), parent),
      services_(services),
      setup_(std::move(setup)) {
    // From here on setup_.now can be called without a check; calling an empty std::function would
    // throw during the save.
    setup_.now = clockOf(setup_);
    // The plan of the sale, for the amount limit.
    const auto plan = services_.installments.watchInstallmentsOfSale(setup_.installment.saleId);
    // A failed read is not reported here: the list stays empty, and the save reads the plan again
    // and reports its own failure.
    if (plan.ok()) {
        emitState(vouchers::withMember(state(), &InstallmentPaymentState::saleInstallments, plan.value()));
    }
    payModesWatch_ = services_.payModes.watchPayModes(
        [this](const std::vector<settings::PayMode>& list) { onPayModes(list); });
}

InstallmentPaymentCubit::~InstallmentPaymentCubit() = default;

void InstallmentPaymentCubit::onPayModes(const std::vector<settings::PayMode>& list) {
    InstallmentPaymentState next = state();
    next.payModes = list;
    // Cash on the first delivery only; later ones keep the choice with its refreshed row.
    std::optional<settings::PayMode> chosen;
    // The chosen mode is looked up by id, so the state takes over the delivered row with any
    // changed fields.
    if (payModesSeen_ && next.payMode)
        for (const settings::PayMode& m : list)
            if (m.id == next.payMode->id) chosen = m;
    // Cash also replaces a chosen mode that has gone from a later list. A choice that was cleared
    // stays cleared on later deliveries, because next.payMode is then empty.
    if (!chosen && !list.empty() && (!payModesSeen_ || next.payMode)) chosen = settings::findCashPayMode(list);
    next.payMode = chosen;
    payModesSeen_ = true;
    emitState(next);
}

void InstallmentPaymentCubit::setDate(qint64 dateMs) {
    emitState(vouchers::withMember(state(), &InstallmentPaymentState::date, dateMs));
}

void InstallmentPaymentCubit::setAmount(double amount) {
    emitState(vouchers::withMember(state(), &InstallmentPaymentState::amount, amount));
}

void InstallmentPaymentCubit::setPayMode(std::optional<settings::PayMode> payMode) {
    emitState(vouchers::withMember(state(), &InstallmentPaymentState::payMode, std::move(payMode)));
}

void InstallmentPaymentCubit::toggleInstallmentSms() {
    // Removes an earlier message while the status stays, before the balance is asked for.
    emitState(with(state().status, QString()));
    if (state().sendSms) {
        smsWatch_ = {};
        emitState(vouchers::withMember(state(), &InstallmentPaymentState::sendSms, false));
        return;
    }
    if (!services_.sms) return;
    // The answer can arrive after the cubit is gone; the QPointer is then null and the answer is
    // dropped.
    QPointer<InstallmentPaymentCubit> self(this);
    smsWatch_ = services_.sms->watchSmsBalance(setup_.businessId, [self](int left) {
        if (!self) return;
        // A negative count means that the balance could not be had. So -1 shows the offline text,
        // 0 the text for no SMS left, and 5 switches sendSms on; until such an answer the switch
        // stays off.
        if (left < 0) {
            self->emitState(self->with(ClaimInstallmentStatus::failure, uikit::tr2(installment_texts::offline)));
        } else if (left == 0) {
            self->emitState(self->with(ClaimInstallmentStatus::failure, uikit::tr2(installment_texts::noSmsLeft)));
        } else {
            InstallmentPaymentState next = self->state();
            next.sendSms = true;
            self->emitState(next);
        }
    });
}

double InstallmentPaymentCubit::amountLimit() const {
    return books::installmentReceiptLimit(state().saleInstallments, state().installment);
}

// The first problem found is returned, in the order empty, unreadable, zero, above the limit;
// nullopt means the text is accepted.
std::optional<QString> InstallmentPaymentCubit::amountProblem(const QString& amountText) const {
    const QString text = amountText.trimmed();
    if (text.isEmpty()) return uikit::tr2(installment_texts::amountRequired);
    const auto value = uikit::readAmountInput(text, {});
    if (!value) return uikit::tr2(installment_texts::amountInvalid);
    if (books::installmentAmountsEqual(*value, 0, setup_.decimals)) return uikit::tr2(installment_texts::amountZero);
    // An amount above the limit still passes when it equals the limit at the shop's decimals, so a
    // tiny remainder from adding up doubles does not refuse a full payment.
    if (*value > amountLimit() && !books::installmentAmountsEqual(*value, amountLimit(), setup_.decimals))
        return uikit::tr2(installment_texts::amountAboveDue);
    return std::nullopt;
}

std::optional<QString> InstallmentPaymentCubit::payModeProblem() const {
    if (!state().payMode) return uikit::tr2(installment_texts::payModeRequired);
    return std::nullopt;
}

InstallmentPaymentState InstallmentPaymentCubit::with(ClaimInstallmentStatus status, const QString& message) const {
    InstallmentPaymentState next = state();
    next.status = status;
    next.message = message;
    return next;
}

// saving_ is cleared before the state goes out, so a listener that reacts to the result already
// finds isSaving() false.
void InstallmentPaymentCubit::finish(ClaimInstallmentStatus status, const QString& message) {
    saving_ = false;
    emitState(with(status, message));
}

void InstallmentPaymentCubit::receiveInstallmentPayment() {
    if (saving_) return;
    if (state().installment.isCredit) return;
    // Set before the first emit, so a press made in answer to the loading state is ignored too.
    saving_ = true;
    emitState(with(ClaimInstallmentStatus::loading, QString()));
    if (!setup_.canWrite) {
        finish(ClaimInstallmentStatus::failure, uikit::tr2(installment_texts::noEditAccess));
        return;
    }
    const InstallmentPaymentState s = state();
    // Read again instead of taken from the state, whose plan dates from the opening of the dialog;
    // the carry has to work on the rows as they are now.
    const auto plan = services_.installments.watchInstallmentsOfSale(s.installment.saleId);
    if (!plan.ok()) {
        finish(ClaimInstallmentStatus::failure, plan.failureText());
        return;
    }
    const books::InstallmentCarry carry =
        books::carryInstallmentReceipt(plan.value(), s.installment.id, s.amount, s.date, setup_.decimals);
    if (carry.refusal) {
        finish(ClaimInstallmentStatus::failure, uikit::tr2(*carry.refusal));
        return;
    }
    parties::InstallmentReceiptInput input;
    input.receiptNo = s.voucherNo;
    // The payment is dated as picked in the dialog.
    input.dateMs = s.date;
    input.amount = s.amount;
    input.payMode = s.payMode;
    input.installment = s.installment;
    input.businessId = setup_.businessId;
    input.userId = setup_.userId;
    // The payment is built before its money row, which takes over the payment's creation time,
    // party and id.
    const auto payment =
        parties::buildInstallmentReceiptPayment(input, services_.parties, uikit::generateUuid(), setup_.now());
    if (!payment.ok()) {
        finish(ClaimInstallmentStatus::failure, payment.failureText());
        return;
    }
    const parties::PartyPayment p = payment.value();
    const auto money = parties::buildInstallmentReceiptTransaction(input, services_.transactions, p.stamp.createdAt,
                                                                   p.partyId, p.id, uikit::generateUuid());
    if (!money.ok()) {
        finish(ClaimInstallmentStatus::failure, money.failureText());
        return;
    }
    // The first write of the save. After it succeeds the receipt stands, and the later paths all
    // end in success.
    const auto written = services_.installments.addInstallmentPayment(carry.changes, p, s.installment.saleId,
                                                                      money.value());
    if (!written.ok()) {
        finish(ClaimInstallmentStatus::failure, written.failureText());
        return;
    }
    const QString done = uikit::tr2(installment_texts::received);
    if (!s.sendSms || !services_.sms) {
        finish(ClaimInstallmentStatus::success, done);
        return;
    }
    const auto party = services_.parties.getPartyWithBalance(p.partyId);
    if (!party.ok()) {
        // The SMS failure goes out as a state of its own, followed at once by the success of the
        // receipt; saving_ stays set until that second state.
        emitState(with(ClaimInstallmentStatus::failure, uikit::tr2(installment_texts::smsFailed)));
        finish(ClaimInstallmentStatus::success, done);
        return;
    }
    QPointer<InstallmentPaymentCubit> self(this);
    QFuture<bool> sent = services_.sms->sendPaymentSms(setup_.businessId, party.value(), p, setup_.userId);
    // The handler takes the future rather than its value, so it also runs for a send that failed;
    // result() then throws, and that counts as not sent.
    sent.then(this,
              [self, done](QFuture<bool> f) {
                  if (!self) return;
                  bool ok = false;
                  try {
                      ok = f.result();
                  } catch (...) {
                      ok = false;
                  }
                  if (!ok)
                      self->emitState(self->with(ClaimInstallmentStatus::failure, uikit::tr2(installment_texts::smsFailed)));
                  self->finish(ClaimInstallmentStatus::success, done);
              })
        .onFailed(this, [self, done] {
            // Reached when the handler above throws itself; the receipt is stored by then, so the
            // save still ends in success.
            if (!self) return;
            self->emitState(self->with(ClaimInstallmentStatus::failure, uikit::tr2(installment_texts::smsFailed)));
            self->finish(ClaimInstallmentStatus::success, done);
        });
}

}  // namespace returns
