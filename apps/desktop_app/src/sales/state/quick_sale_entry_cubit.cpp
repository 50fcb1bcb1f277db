/*
 * Holds the form state of a quick sale and turns it into two rows that are written together: the
 * sale and its money row. Form changes go through the setters, which publish a new state and keep
 * the paid amount in step with the total. Saving runs in a fixed order: loading, note, sale, money
 * row, one repository write, then an optional SMS and success. Answers that arrive later, from
 * watches, the SMS switch or the SMS itself, check the closed flag first and then start from the
 * current state.
 */
#include "sales/state/quick_sale_entry_cubit.h"

#include "vouchers/data/voucher_draft.h"
#include "vouchers/state/voucher_party_rules.h"
#include "vouchers/state/voucher_rows.h"
#include "vouchers/state/voucher_status.h"

#include "core/foundation/future_steps.h"
#include "sales/state/quick_sale_texts.h"
#include "sales/state/sale_entry_texts.h"
#include "uikit/dates.h"
#include "uikit/number_format.h"

#include <cmath>

namespace sales {

namespace {

// The stored sale wins over the setup, except that a sale without a customer keeps the party the
// form was opened from. Without a clock the date of a new sale is 0.
QuickSaleEntryState initialState(const QuickSaleSetup& setup) {
    QuickSaleEntryState s;
    s.party = setup.fromParty;
    s.invoiceNo = setup.invoiceNo;
    s.date = setup.now ? setup.now() : 0;
    if (const std::optional<Sale>& sale = setup.saleToEdit) {
        if (sale->customer) s.party = sale->customer;
        s.invoiceNo = sale->invoiceNo;
        s.date = sale->invoiceDate;
        s.totalAmount = sale->totalInvoiceAmount;
        s.paidAmount = sale->totalPaid.value_or(0);
        s.payMode = sale->paymentMode;
    }
    return s;
}

}  // namespace

bool isGeneralParty(const parties::Party& party) { return vouchers::hasGeneralMobile(party); }

QuickSaleDueOrAdvance quickSaleDueOrAdvance(const QuickSaleEntryState& state, int decimals) {
    // Signed on purpose: the sign alone decides between due and advance below.
    const double d = state.totalAmount - state.paidAmount;
    // Every comparison with NaN is false, so without this line a NaN would pass both tests below
    // and come out as a settled sale.
    if (std::isnan(d)) return {d, QuickSaleBalanceKind::advance};
    // Rounded, so that 0.1 + 0.2 paid with 0.3 leaves nothing due.
    const double r = uikit::roundHalfAwayFromZero(d, decimals);
    // The amount handed back is not negative; the kind carries the direction. With 2 decimals,
    // total 500 and paid 450 give 50 due, while total 500 and paid 520 give −20 and so 20 advance.
    if (r > 0) return {r, QuickSaleBalanceKind::due};
    if (r < 0) return {-r, QuickSaleBalanceKind::advance};
    return {0, QuickSaleBalanceKind::none};
}

bool hasGeneralCustomerDue(const QuickSaleEntryState& state, int decimals) {
    // A missing party counts as general, because then there is nobody to whom a due could be
    // booked.
    const bool general = !state.party || isGeneralParty(*state.party);
    return general && quickSaleDueOrAdvance(state, decimals).kind == QuickSaleBalanceKind::due;
}

double quickSaleCashReturnable(const QuickSaleEntryState& state) {
    // Paid 450 with 500 received returns 50; with 400 received the result is 0 rather than −50.
    return state.cashReceived >= state.paidAmount ? state.cashReceived - state.paidAmount : 0;
}

// The base is built first, so initialState reads the setup before it is moved into setup_, and
// openedDate_ can already read the state. quickSale_ copies from setup_, not from the moved
// parameter, and so depends on setup_ being declared before it.
QuickSaleEntryCubit::QuickSaleEntryCubit(QuickSaleServices services, QuickSaleSetup setup, QObject* parent)
    : Cubit(initialState(setup), parent), services_(services), setup_(std::move(setup)),
      openedDate_(state().date),
      quickSale_(setup_.saleToEdit) {
    // A form opened from a party needs no default customer. An edit opened without one watches
    // too, but onGeneralParties does not replace the customer it already has.
    if (!setup_.fromParty)
        partiesWatch_ = services_.parties.watchGeneralParties(
            setup_.businessId, [this](const QList<parties::Party>& list) { onGeneralParties(list); });
    // An edit keeps the pay mode of its sale. For a new sale a failed or empty read is not
    // reported; the pay mode just stays unset.
    if (!isEditing()) {
        const auto modes = services_.payModes.readPayModes();
        if (modes.ok() && !modes.value().empty()) {
            publish(
                vouchers::withMember(state(), &QuickSaleEntryState::payMode, settings::findCashPayMode(modes.value())));
        }
    }
}

QuickSaleEntryCubit::~QuickSaleEntryCubit() {
    // Set before the cancellations, so that a callback reached during teardown returns before it
    // touches the state.
    closed_ = true;
    smsSwitch_.turnOff();
    customerRead_.cancel();
}

void QuickSaleEntryCubit::searchCustomers(const QString& text,
                                          std::function<void(const QList<parties::Party>&)> onData) {
    // The former search is dropped before the new one starts, so its results cannot arrive after
    // those of the newer text.
    customerSearch_.cancel();
    if (closed_) return;
    customerSearch_ = services_.parties.watchPartySearch(setup_.businessId, text,
                                                         database::engine::PickerRanking::containsEither,
                                                         std::move(onData));
}

void QuickSaleEntryCubit::onGeneralParties(const QList<parties::Party>& list) {
    if (closed_) return;
    QuickSaleEntryState s = state();
    // The general customer is kept even when another party is chosen, since toggleFormSetting
    // falls back to it. It becomes the party only where none is set, so a later list does not undo
    // the user's choice. A list without one leaves the former general customer in place.
    if (const auto customer = parties::generalCustomerOf(list)) {
        s.generalCustomer = customer;
        if (!s.party) s.party = customer;
    }
    publish(std::move(s));
}

void QuickSaleEntryCubit::setQuickSaleValues(const QuickSaleValues& v) {
    if (closed_) return;
    QuickSaleEntryState s = state();
    if (v.party) s.party = v.party;
    if (v.date) s.date = *v.date;
    // The total must be set before the paid amount is worked out, because the general party branch
    // below copies it from the state.
    if (v.totalAmount) s.totalAmount = *v.totalAmount;
    if (v.cashReceived) s.cashReceived = *v.cashReceived;
    // The first matching rule decides the paid amount: a newly given general party pays in full, a
    // new total resets paid to that total, and only otherwise is a given paid amount used. Passing
    // total 800 and paid 300 together therefore gives paid 800; passing paid 300 in a later call
    // leaves 500 due.
    if (v.party && isGeneralParty(*v.party))
        s.paidAmount = s.totalAmount;
    else if (v.totalAmount)
        s.paidAmount = *v.totalAmount;
    else if (v.paidAmount)
        s.paidAmount = *v.paidAmount;
    publish(std::move(s));
}

void QuickSaleEntryCubit::setTotalEvaluated(bool evaluated) {
    publish(vouchers::withMember(state(), &QuickSaleEntryState::totalEvaluated, evaluated));
}

void QuickSaleEntryCubit::markSubmitted() {
    publish(vouchers::withMember(state(), &QuickSaleEntryState::submitted, true));
}

void QuickSaleEntryCubit::toggleFormSetting(int index) {
    // The index goes straight into the three-element flag array, so anything outside 0 to 2 must
    // stop here.
    if (index < 0 || index > 2) return;
    QuickSaleEntryState s = state();
    s.formFlags[size_t(index)] = !s.formFlags[size_t(index)];
    // Without the customer option the sale goes back to the general customer, or to no party while
    // none has been received.
    if (!s.formFlags[quickSaleCustomerOption]) s.party = s.generalCustomer;
    // This tests the flags as they now stand, not the one just toggled. While either option is
    // off, any toggle, even of the SMS option, sets paid back to the total.
    if (!s.formFlags[quickSaleCustomerOption] || !s.formFlags[quickSaleCashReceivedOption])
        s.paidAmount = s.totalAmount;
    publish(std::move(s));
}

void QuickSaleEntryCubit::toggleQuickSaleDueSms() {
    if (closed_) return;
    QuickSaleEntryState s = state();
    s.message.clear();
    // Turning off takes effect at once, whereas turning on waits for the switch's report before
    // the flag is set.
    if (s.sendDueSms) {
        smsSwitch_.turnOff();
        s.sendDueSms = false;
        publish(std::move(s));
        return;
    }
    // Published before the services are checked, so an old message disappears even when the option
    // cannot be turned on.
    publish(s);
    if (!services_.connectivity || !services_.sms) return;
    smsSwitch_.turnOn(*services_.connectivity, messages::smsBalanceWatchOf(services_.sms, setup_.businessId),
                      [this](messages::SmsSwitchReport report) {
                          if (closed_) return;
                          // Read again because the form may have changed since the request;
                          // publishing the earlier copy would undo those changes.
                          QuickSaleEntryState next = state();
                          if (report == messages::SmsSwitchReport::on) {
                              next.sendDueSms = true;
                          } else {
                              next.status = QuickSaleEntryStatus::failure;
                              next.message = uikit::tr2(report == messages::SmsSwitchReport::offline
                                                            ? texts::noInternet
                                                            : texts::noSmsLeft);
                          }
                          publish(std::move(next));
                      });
}

// An edit starts as a copy of the stored sale, so whatever the form does not hold, such as its id
// and creation stamp, survives. The invoice number is likewise taken from the form only for a new
// sale.
Sale QuickSaleEntryCubit::buildQuickSale(const std::optional<Sale>& existing) const {
    const QuickSaleEntryState& s = state();
    const qint64 now = setup_.now ? setup_.now() : 0;
    Sale sale;
    if (existing) {
        sale = *existing;
    } else {
        vouchers::stampNewRow(sale, {setup_.businessId, setup_.userId}, now);
        sale.invoiceNo = s.invoiceNo;
        sale.isQuickSale = true;
    }
    const QuickSaleDueOrAdvance balance = quickSaleDueOrAdvance(s, setup_.decimalPoint);
    // An edit keeps the form's date exactly. A new sale also passes the date the form opened with
    // and the current time, from which its date on saving is settled.
    sale.invoiceDate = existing ? s.date : uikit::dateOnSave(openedDate_, s.date, now);
    sale.totalPaid = s.paidAmount;
    sale.totalInvoiceAmount = s.totalAmount;
    // Both balance fields are written each time, so an edit that turns a due of 50 into an advance
    // of 20 leaves no old due behind.
    sale.dueCollection = balance.kind == QuickSaleBalanceKind::due ? balance.amount : 0;
    sale.advanceCollection = balance.kind == QuickSaleBalanceKind::advance ? balance.amount : 0;
    // The note is not part of the state: save must set note_ before it calls this.
    sale.note = note_;
    vouchers::takeChosen(sale, &Sale::customerId, &Sale::customer, s.party);
    vouchers::takeChosen(sale, &Sale::paymentModeId, &Sale::paymentMode, s.payMode);
    vouchers::stampChangedRow(sale, setup_.userId, now);
    return sale;
}

// Amounts, customer and date come from the finished sale rather than the form, so the two rows
// agree. typeId matters only for a new row; an existing one keeps its own type.
books::VoucherTransaction QuickSaleEntryCubit::buildQuickSaleTransaction(
    const Sale& sale, const std::optional<books::VoucherTransaction>& existing, const QString& typeId) const {
    books::VoucherTransaction t;
    if (existing) {
        t = *existing;
    } else {
        vouchers::stampNewRow(t, {setup_.businessId, setup_.userId}, sale.stamp.createdAt);
        t.transactionTypeId = typeId;
        // This link is what readQuickSaleTransaction searches by when the sale is edited later.
        t.referenceNo = sale.id;
    }
    // An edit's money row follows the pay mode, as its sale does.
    if (state().payMode) t.paymentModeId = state().payMode->id;
    t.customerId = sale.customerId;
    t.transactionDate = sale.invoiceDate;
    // For a sale of 500 with 450 paid the row holds total 500, receivable 50, advance 0 and cash
    // 450.
    t.totalAmount = sale.totalInvoiceAmount;
    t.receivable = sale.dueCollection.value_or(0);
    t.advanceReceive = sale.advanceCollection.value_or(0);
    t.cash = sale.totalPaid.value_or(0);
    t.note = note_;
    vouchers::stampChangedRow(t, setup_.userId, sale.stamp.updatedAt.value_or(0));
    return t;
}

database::RepositoryResult<books::VoucherTransaction> QuickSaleEntryCubit::readQuickSaleTransaction(
    const Sale& sale) const {
    const auto stored = services_.transactions.readTransactionsByReference(sale.id);
    // A failed read must not pass for "no row stored": the code below would then build a second
    // money row for the same sale.
    if (!stored.ok()) return stored.failure();
    if (!stored.value().empty()) {
        // If several rows refer to the sale, the first is the one rebuilt.
        const books::VoucherTransaction& first = stored.value().front();
        return buildQuickSaleTransaction(sale, first, first.transactionTypeId);
    }
    // Without the "sale" type the sale is refused rather than written without its money row.
    const auto type = services_.transactions.requireTransactionType(books::TransactionType::sale);
    if (!type.ok()) return type.failure();
    return buildQuickSaleTransaction(sale, std::nullopt, type.value().id);
}

void QuickSaleEntryCubit::insertQuickSale(const QString& note, bool saveAndNew) { save(false, note, saveAndNew); }

void QuickSaleEntryCubit::updateQuickSale(const QString& note, bool saveAndNew) { save(true, note, saveAndNew); }

void QuickSaleEntryCubit::save(bool update, const QString& note, bool saveAndNew) {
    // Enter and both buttons can fire twice: one save runs, and a written sale is not written
    // again while its page closes.
    if (closed_ || written_ || state().status == QuickSaleEntryStatus::loading) return;
    // Checked before loading is published, since returning after it would leave the form in
    // loading and block later saves.
    if (update && !setup_.saleToEdit) return;
    // This status is also the lock tested above, so it must be published before any work starts.
    publish(vouchers::withStatus(state(), QuickSaleEntryStatus::loading));
    note_ = note;
    const Sale sale = buildQuickSale(update ? setup_.saleToEdit : std::nullopt);
    // Moving from loading to failure, with written_ still false, lets the user try again.
    auto fail = [this](const QString& text) {
        publish(vouchers::withStatus(state(), QuickSaleEntryStatus::failure, text));
    };
    const auto money = readQuickSaleTransaction(sale);
    if (!money.ok()) {
        fail(money.failureText());
        return;
    }
    // The sale and its money row go to the repository in one call; the cart-related arguments stay
    // empty.
    const database::RepositoryResult<> written =
        update ? services_.sales.updateSale({}, {}, std::nullopt, sale, std::nullopt, money.value(), std::nullopt)
               : services_.sales.insertSale({}, {}, sale, {}, money.value());
    if (!written.ok()) {
        fail(written.failureText());
        return;
    }
    // Set before finish, so a listener told of success can already read the written sale. written_
    // takes over as the lock once the status is no longer loading.
    quickSale_ = sale;
    written_ = true;
    finish(update, saveAndNew);
}

void QuickSaleEntryCubit::finish(bool update, bool saveAndNew) {
    // Captures its flags by value because it may run long after finish has returned.
    auto succeed = [this, update, saveAndNew] {
        if (closed_) return;
        QuickSaleEntryState s = state();
        s.status = QuickSaleEntryStatus::success;
        s.message = uikit::tr2(update ? texts::quickSaleUpdated : texts::quickSaleAdded);
        s.saveAndNew = saveAndNew;
        publish(std::move(s));
    };
    const QuickSaleEntryState& s = state();
    const bool realCustomer = s.party && !isGeneralParty(*s.party);
    if (!s.sendDueSms || !realCustomer || !services_.sms) {
        succeed();
        return;
    }
    // The due SMS first, to the customer read again with its balance (on a worker), then success.
    const parties::Party fallback = *s.party;
    // Shared by both callbacks, since a watch may answer more than once and an error may follow a
    // value; only the first answer sends an SMS.
    auto answered = std::make_shared<bool>(false);
    customerRead_ = core::holdAsSubscription(services_.parties.watchPartyWithBalance(
        fallback.id,
        [this, answered, fallback, succeed](const std::optional<parties::Party>& read) {
            if (*answered || closed_) return;
            *answered = true;
            sendQuickSaleDueSms(read.value_or(fallback), succeed);
        },
        [this, answered, fallback, succeed](const QString&) {
            // A failed read does not stop the SMS: the party chosen in the form is used, just as
            // when no party is found.
            if (*answered || closed_) return;
            *answered = true;
            sendQuickSaleDueSms(fallback, succeed);
        }));
}

// Needs services_.sms to be set, which finish checks beforehand. The sale is already stored here,
// so `then` runs whatever the outcome, unless the cubit has closed.
void QuickSaleEntryCubit::sendQuickSaleDueSms(const parties::Party& customer, std::function<void()> then) {
    core::thenOn(services_.sms->sendQuickSaleDueSms(setup_.businessId, customer, setup_.userId), this,
                 [this, then](QFuture<messages::DueSmsOutcome> sent) {
                     // result() rethrows an exception held by the future; the outcome then stays
                     // notSent and takes the failure branch below.
                     messages::DueSmsOutcome outcome = messages::DueSmsOutcome::notSent;
                     try {
                         outcome = sent.result();
                     } catch (const std::exception&) {
                     }
                     if (closed_) return;
                     QuickSaleEntryState m = state();
                     if (outcome == messages::DueSmsOutcome::noMessages) {
                         m.message = uikit::tr2(texts::noMessagesToSend);
                     } else if (outcome == messages::DueSmsOutcome::sent) {
                         m.message = uikit::tr2(texts::smsSent);
                     } else {
                         m.status = QuickSaleEntryStatus::failure;
                         m.message = uikit::tr2(texts::somethingWentWrong);
                     }
                     // The SMS result is published as a state of its own before `then` publishes
                     // success with its own message, so listeners get the two in turn.
                     publish(std::move(m));
                     then();
                 });
}

}  // namespace sales
