#pragma once
// The referral screen's state: the subscribed and all referrals of the user's own code, loaded
// whenever the connection is there, and the withdrawal of the earnings.
#include "accounts/data/referral_repository.h"
#include "accounts/data/user_repository.h"
#include "core/foundation/cubit.h"
#include "core/network/connectivity_service.h"
#include "uikit/status_alert.h"

#include <memory>

namespace accounts {

inline const QString kWithdrawalSuccessTitle = QStringLiteral("Withdrawal Success");
inline const QString kWithdrawalSuccessMessage =
    QStringLiteral("Your withdrawal in progress, please wait for 24 hours.");
inline const QString kWithdrawalFailedTitle = QStringLiteral("Withdrawal Failed");

enum class ReferralStateStatus { loading, initial, success, failure };

struct ReferralState {
    ReferralStateStatus status = ReferralStateStatus::loading;
    uikit::StatusAlert alert;
    bool online = true;
    QList<ReferralItem> subscribedReferrals;
    QList<ReferralItem> allReferrals;
    bool operator==(const ReferralState& o) const {
        return status == o.status && alert.sameAs(o.alert) && online == o.online &&
               subscribedReferrals == o.subscribedReferrals && allReferrals == o.allReferrals;
    }
};

struct ReferralSummary {
    double earnings = 0.0;
    int totalReferrals = 0;
    int subscribed = 0;
    int expired = 0;
    bool operator==(const ReferralSummary&) const = default;
};
ReferralSummary referralSummary(const ReferralState& state);
// The earnings as a plain real number: a whole amount ends in ".0" (150 -> "150.0").
QString plainRealText(double value);
// "You are about to withdraw <earnings> Tk .Please confirm to proceed with the transaction."
QString withdrawalConfirmationText(double earnings);
// The package name up to its first "-", then " " and the word for "Package".
QString referralPackageLabel(const QString& packageName, const QString& packageWord);

class ReferralCubit : public core::Cubit<ReferralState> {
    Q_OBJECT
public:
    ReferralCubit(core::ConnectivityService& connectivity, ReferralRepository& referrals, QString ownReferralCode,
                  QString businessId, QObject* parent = nullptr);
    // The code is the signed-in user's own, read from the users row first.
    ReferralCubit(core::ConnectivityService& connectivity, ReferralRepository& referrals, UserRepository& users,
                  QString businessId, QObject* parent = nullptr);
    ~ReferralCubit() override;
    void loadReferrals(const QString& code);
    void withdrawEarnings();

private:
    void start();
    void fail(std::exception_ptr error);
    ReferralStateStatus listStatus() const;
    core::ConnectivityService& connectivity_;
    ReferralRepository& referrals_;
    QString code_;
    QString businessId_;
    std::unique_ptr<core::OnlineStatusWatch> online_;
    core::Subscription list_;
    // Counts loads and connection losses: an answer of an earlier one is dropped.
    int loads_ = 0;
    bool withdrawing_ = false;
};

}  // namespace accounts
