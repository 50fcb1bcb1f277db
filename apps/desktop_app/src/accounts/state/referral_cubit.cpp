/*
 * Feeds the referral screen with one state built from two sources: a running watch of the
 * subscribed referrals and a single fetch of the unpaid ones. The connection watch starts both
 * each time it reports online, and going offline stops the one and outdates the other. Each answer
 * copies the current state, edits its own part and emits the whole, so the two may arrive in
 * either order. The free functions turn a state or an amount into the figures and texts to show.
 */
#include "accounts/state/referral_cubit.h"

#include "uikit/state_outcome.h"

#include "accounts/state/failure_alert.h"

namespace accounts {

// Earnings and the subscribed count come from one list, the total and the expired count from the
// other. The lists are loaded separately, so between two answers the counts need not add up.
ReferralSummary referralSummary(const ReferralState& s) {
    ReferralSummary summary;
    for (const ReferralItem& item : s.subscribedReferrals) summary.earnings += referralEarning(item);
    summary.totalReferrals = int(s.allReferrals.size());
    summary.subscribed = int(s.subscribedReferrals.size());
    for (const ReferralItem& item : s.allReferrals)
        if (!item.isSubscribed) ++summary.expired;
    return summary;
}

QString plainRealText(double value) {
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // The shortest form writes 150 as "150", which gets ".0", and 12.5 as "12.5", which stays. The
    // tests for e, n and i keep ".0" off exponents, "nan" and "inf".
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1Char('n')) &&
        !text.contains(QLatin1Char('i')))
        text += QStringLiteral(".0");
    return text;
}

QString withdrawalConfirmationText(double earnings) {
    return QStringLiteral("You are about to withdraw ") + plainRealText(earnings) +
           QStringLiteral(" Tk .Please confirm to proceed with the transaction.");
}

QString referralPackageLabel(const QString& packageName, const QString& packageWord) {
    return packageName.section(QLatin1Char('-'), 0, 0) + QLatin1Char(' ') + packageWord;
}

ReferralCubit::ReferralCubit(core::ConnectivityService& connectivity, ReferralRepository& referrals,
                             QString ownReferralCode, QString businessId, QObject* parent)
    : Cubit(ReferralState{}, parent),
      connectivity_(connectivity),
      referrals_(referrals),
      code_(std::move(ownReferralCode)),
      businessId_(std::move(businessId)) {
    start();
}

ReferralCubit::ReferralCubit(core::ConnectivityService& connectivity, ReferralRepository& referrals,
                             UserRepository& users, QString businessId, QObject* parent)
    : Cubit(ReferralState{}, parent),
      connectivity_(connectivity),
      referrals_(referrals),
      businessId_(std::move(businessId)) {
    // The code is empty until the user is read, so start() has to wait for the answer. When the
    // read fails, start() is not called: the alert is emitted and no list is loaded.
    whenDone<UserAccount>(
        users.currentUser(CurrentUserMode::empty), this,
        [this](const UserAccount& user) {
            code_ = user.ownReferralCode;
            start();
        },
        [this](std::exception_ptr e) { fail(e); });
}

void ReferralCubit::start() {
    online_ = connectivity_.watchOnlineStatus([this](bool online) {
        if (online) {
            loadReferrals(code_);
            return;
        }
        // Raising the counter makes the answer of a fetch still under way count as outdated.
        // Without it, that answer would set the state back to online. The lists already shown are
        // kept.
        ++loads_;
        list_.cancel();
        ReferralState next = state();
        next.status = listStatus();
        next.online = false;
        emitState(next);
    });
}

ReferralCubit::~ReferralCubit() {
    // The connection watch goes first, because its callback could otherwise start a new load and
    // refill list_ after it was cancelled.
    online_.reset();
    list_.cancel();
}

// A list answer never ends a withdrawal in flight: its loading status stays until it is answered.
ReferralStateStatus ReferralCubit::listStatus() const {
    return withdrawing_ ? ReferralStateStatus::loading : ReferralStateStatus::initial;
}

void ReferralCubit::fail(std::exception_ptr error) {
    emitState(uikit::withAlert(state(), ReferralStateStatus::failure, failureAlert(error)));
}

void ReferralCubit::loadReferrals(const QString& code) {
    // The fetch keeps its own number and compares it when it answers. If load 1 is pending when
    // load 2 starts, the answer of 1 finds loads_ at 2 and is dropped, whether it is a list or an
    // error.
    const int load = ++loads_;
    // A failed list inside the watch keeps what is shown, without an alert.
    list_ = referrals_.watchReferrals(code, [this](const QList<ReferralItem>& list) {
        ReferralState next = state();
        next.status = listStatus();
        next.subscribedReferrals = list;
        next.online = true;
        emitState(next);
    });
    whenDone<QList<ReferralItem>>(
        referrals_.fetchUnpaidReferrals(code), this,
        [this, load](const QList<ReferralItem>& list) {
            if (load != loads_) return;
            ReferralState next = state();
            next.status = listStatus();
            next.allReferrals = list;
            next.online = true;
            emitState(next);
        },
        [this, load](std::exception_ptr e) {
            if (load == loads_) fail(e);
        });
}

void ReferralCubit::withdrawEarnings() {
    // The state also starts as loading, so a withdrawal is ignored until a first answer has
    // changed the status.
    if (withdrawing_ || state().status == ReferralStateStatus::loading) return;
    // Set before the emit and cleared before the final one, because listStatus() reads it whenever
    // a list answer arrives in between.
    withdrawing_ = true;
    emitState(uikit::withAlert(state(), ReferralStateStatus::loading, uikit::StatusAlert::empty()));
    whenDone<Refusal>(
        referrals_.withdrawReferralEarnings(businessId_, code_), this,
        [this](const Refusal& refused) {
            withdrawing_ = false;
            ReferralState next = state();
            // A filled refusal is a normal answer that carries the text to show; exceptions take
            // the other callback.
            next.status = refused ? ReferralStateStatus::failure : ReferralStateStatus::success;
            next.alert = refused ? uikit::StatusAlert::error(*refused, kWithdrawalFailedTitle)
                                 : uikit::StatusAlert::success(kWithdrawalSuccessMessage, kWithdrawalSuccessTitle);
            emitState(next);
        },
        [this](std::exception_ptr e) {
            withdrawing_ = false;
            fail(e);
        });
}

}  // namespace accounts
