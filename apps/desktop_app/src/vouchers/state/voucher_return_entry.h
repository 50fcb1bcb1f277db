#pragma once
// What the sale and purchase return entries' state objects share: their set-up, the start of
// their state, the payment form and the charges typed, and the Save press with its image, whose
// store goes again when the write is refused.
#include "core/foundation/cubit.h"
#include "core/foundation/future_steps.h"
#include "uikit/dates.h"
#include "vouchers/state/voucher_charges.h"
#include "vouchers/state/voucher_pay_mode.h"
#include "vouchers/state/voucher_rows.h"
#include "vouchers/state/voucher_save_steps.h"
#include "vouchers/state/voucher_status.h"

#include <QDateTime>
#include <QFuture>
#include <QPromise>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace vouchers {

// A return entry's set-up. Voucher: the kind's stored return.
template <class Voucher>
struct ReturnEntrySetup {
    QString businessId;
    QString userId;
    // The return menu's write right.
    bool canWrite = false;
    // The "credit_limit" business setting.
    bool creditLimit = false;
    std::optional<Voucher> returnToEdit{};
    std::function<qint64()> now;
};

// The set-up a return entry route makes: the return to edit when given (empty: a new one) and
// the wall clock.
template <class Voucher, class Entry>
ReturnEntrySetup<Voucher> routeReturnEntrySetup(const QString& businessId, const QString& userId, bool canWrite,
                                                bool creditLimit, const Entry& entry) {
    ReturnEntrySetup<Voucher> setup;
    setup.businessId = businessId;
    setup.userId = userId;
    setup.canWrite = canWrite;
    setup.creditLimit = creditLimit;
    if (entry) setup.returnToEdit = *entry;
    setup.now = [] { return QDateTime::currentMSecsSinceEpoch(); };
    return setup;
}

// Empties each member of the state (none, 0, an empty list).
template <typename State, typename... Members>
void clearMembers(State& state, Members... members) {
    ((state.*members = {}), ...);
}

// The types of a return entry: its state, its stored return and its image store.
template <class S, class V, class F>
struct ReturnEntryTypes {
    using State = S;
    using Voucher = V;
    using Files = F;
};

// The members a return entry's shared steps use: of its state, the pay mode, the charges and the
// picked image's path; of its stored return, the charges; of its repository, the writes of a new
// and of an edited return.
template <class PayMode, class Charges, class Picked, class StoredCharges, class SaveNew, class SaveEdited>
struct ReturnEntryMembers {
    PayMode payMode;
    Charges charges;
    Picked picked;
    StoredCharges storedCharges;
    SaveNew saveNew;
    SaveEdited saveEdited;
};

template <class... Members>
constexpr ReturnEntryMembers<Members...> returnEntryMembers(Members... members) {
    return {members...};
}

// The value a QFuture<T> ends with: T.
template <class F>
struct FutureResultOf;
template <class T>
struct FutureResultOf<QFuture<T>> {
    using type = T;
};

// The state object of a return entry. Kind: the kind's ReturnEntryTypes (Files: the image store,
// with storeAttachmentChange, deleteAttachmentFile and attachmentLocalPath), its `members`
// (returnEntryMembers) and findCash (the cash pay mode of a list).
// State has status (initial, loading, success, failure), message, returnNo, returnDate, note,
// paidAmount, payModeChosen and payModes.
template <class Kind>
class ReturnEntryCubit : public core::Cubit<typename Kind::State> {
public:
    using State = typename Kind::State;
    using Voucher = typename Kind::Voucher;
    using Files = typename Kind::Files;
    using Setup = ReturnEntrySetup<Voucher>;
    using Status = decltype(State::status);
    using PayMode = typename decltype(State::payModes)::value_type;

    // The state an entry starts with: the edited return's number, date and charges, else a new
    // number at the clock's time.
    static State startState(const Setup& setup) {
        State s;
        if (setup.returnToEdit) {
            s.returnNo = setup.returnToEdit->returnNo;
            s.returnDate = setup.returnToEdit->returnDate;
            s.*Kind::members.charges = ((*setup.returnToEdit).*Kind::members.storedCharges)
                                           .value_or(std::remove_cvref_t<decltype(s.*Kind::members.charges)>{});
        } else {
            s.returnNo = newVoucherNo(setup.userId);
            s.returnDate = clockNow(setup.now);
        }
        return s;
    }

    bool isSaving() const { return saving_; }

protected:
    ReturnEntryCubit(Setup setup, Files* files, QObject* parent)
        : core::Cubit<State>(startState(setup), parent),
          setup_(std::move(setup)),
          stored_(setup_.returnToEdit),
          openedDate_(this->state().returnDate),
          files_(files) {}

    qint64 now() const { return clockNow(setup_.now); }

    // A new return is dated when it is saved (at `at`) unless another day was chosen.
    qint64 returnDateOnSave(const State& s, qint64 at) const {
        return stored_ ? s.returnDate : uikit::dateOnSave(openedDate_, s.returnDate, at);
    }

    void fail(const QString& message) { this->emitState(withStatus(this->state(), Status::failure, message)); }

    std::optional<PayMode> cashPayMode() const {
        if (this->state().payModes.empty()) return std::nullopt;
        return Kind::findCash(this->state().payModes);
    }

    // Paid amount (with the due ↔ cash switch), date, pay mode and note; each optional. `due`: the
    // list's due pay mode.
    void changePayment(std::optional<double> paidAmount, std::optional<qint64> returnDate,
                       std::optional<PayMode> payMode, std::optional<QString> note, const std::optional<PayMode>& due) {
        State s = this->state();
        changePaymentFields<PayMode>({s.*Kind::members.payMode, s.payModeChosen, s.paidAmount, s.returnDate, s.note},
                                     paidAmount, returnDate, payMode, note, due, [this] { return cashPayMode(); });
        this->emitState(std::move(s));
    }

    // A row for every master charge the return does not have yet.
    template <class Masters>
    void addChargesOf(const Masters& masters) {
        State s = this->state();
        addMissingCharges(s.*Kind::members.charges, masters, {setup_.businessId, setup_.userId}, now());
        this->emitState(std::move(s));
    }

    void setChargeAmountAt(int index, double amount) {
        State s = this->state();
        if (setChargeAmount(s.*Kind::members.charges, index, amount)) this->emitState(std::move(s));
    }

    // The Save press (pressImageSave): without the write right it fails with noWriteRight; a
    // changed picked image is stored over the return's first (a failed store ends in `failed`),
    // then writeAndFinish(done, imageStored) writes the return.
    QFuture<void> pressSave(uikit::Tx noWriteRight, uikit::Tx failed) {
        using Stored =
            typename FutureResultOf<decltype(std::declval<Files&>().storeAttachmentChange(QString(), QString()))>::type;
        return pressImageSave<Stored>({
            .saving = saving_,
            .written = written_,
            .canWrite = setup_.canWrite,
            .noWriteRight = noWriteRight,
            .fail = [this](const QString& text) { fail(text); },
            .loading = [this] { this->emitState(withStatus(this->state(), Status::loading)); },
            .imageChanged =
                [this] {
                    const QString storedPath =
                        setup_.returnToEdit ? storedImagePath(files_, attachmentName_) : QString();
                    return files_ && imageChangedOnSave(setup_.returnToEdit.has_value(),
                                                        this->state().*Kind::members.picked, storedPath);
                },
            .store =
                [this] { return files_->storeAttachmentChange(attachmentName_, this->state().*Kind::members.picked); },
            .after = [this](auto stored, auto step) { core::thenOn(stored, this, step); },
            .failureOf = [failed](const std::exception&) { return uikit::tr2(failed); },
            .write =
                [this](const std::shared_ptr<QPromise<void>>& done, bool imageStored, const QString& id) {
                    if (imageStored) {
                        previousAttachmentName_ = attachmentName_;
                        attachmentName_ = id;
                    }
                    writeAndFinish(done, imageStored);
                },
        });
    }

    // Writes the return (after the image step) and finishes `done`.
    virtual void writeAndFinish(const std::shared_ptr<QPromise<void>>& done, bool imageStored) = 0;

    // The draft written as a new return, or over the edited one.
    template <class Repository, class Draft>
    auto writeReturn(Repository& repository, const Draft& draft) {
        return setup_.returnToEdit ? (repository.*Kind::members.saveEdited)(draft, *setup_.returnToEdit)
                                   : (repository.*Kind::members.saveNew)(draft);
    }

    // The write's answer: a written return is kept (true); a refused one takes back the image
    // stored for this save (and, with restoreName, the name it replaced), ends the save with the
    // failure and finishes `done` (false).
    template <class Written>
    bool keepWritten(const Written& written, const std::shared_ptr<QPromise<void>>& done, bool imageStored,
                     bool restoreName) {
        if (written.ok()) {
            stored_ = written.value();
            written_ = true;
            return true;
        }
        // The image stored for this save goes again: nothing of the save is left behind.
        if (imageStored && files_) {
            if (!attachmentName_.isEmpty()) (void)files_->deleteAttachmentFile(attachmentName_);
            if (restoreName) attachmentName_ = previousAttachmentName_;
        }
        saving_ = false;
        fail(written.failureText());
        done->finish();
        return false;
    }

    Setup setup_;
    // The return's stored image name; the one a save's store replaced.
    QString attachmentName_;
    QString previousAttachmentName_;
    // The edited return, then the one the save wrote.
    std::optional<Voucher> stored_;
    qint64 openedDate_ = 0;
    bool saving_ = false;
    bool written_ = false;

private:
    Files* files_ = nullptr;
};

}  // namespace vouchers
