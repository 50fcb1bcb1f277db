#pragma once
// The referral programme, straight from the server: who signed up with the user's own code,
// which of them subscribed, and the withdrawal of the earnings. Nothing is stored locally; the
// last list is kept per referral code and dropped when the user signs out.
#include "accounts/data/account_futures.h"
#include "core/api/api_client.h"
#include "core/foundation/logger.h"
#include "core/foundation/subscription.h"
#include "core/network/connectivity_service.h"
#include "core/storage/storage_client.h"

#include <QFuture>
#include <QJsonObject>
#include <QList>

#include <functional>
#include <map>
#include <memory>

namespace accounts {

inline const QString kReferralListFailed = QStringLiteral("[Response|Failure] get referrals.");
inline const QString kReferralWithdrawFailed = QStringLiteral("Failed to withdraw referral");
inline const QString kReferralWithdrawUnknown = QStringLiteral("Unknown error");

struct ReferralItem {
    QString userId;
    QString userName;
    QString userAddress;
    QString userPhone;
    QString businessId;
    QString packageId;
    QString packageName;
    double packagePrice = 0;
    qint64 expiryDate = 0;
    bool isSubscribed = false;
    bool operator==(const ReferralItem&) const = default;
};

// Every key present with its type: texts not null, "packagePrice" any number, "expiryDate" a
// whole number, "isSubscribed" a bool. Otherwise FormatException "Invalid json: " + object.
ReferralItem referralItemFromJson(const QJsonObject& json);
QJsonObject referralItemToJson(const ReferralItem& item);
// A tenth of the package price.
double referralEarning(const ReferralItem& item);
// The list of a list reply: "success" true and "referralList" a list of items; any other
// "success" (false, missing, not a bool) gives the empty list.
QList<ReferralItem> readReferralList(const QJsonObject& reply);

class ReferralRepository {
public:
    ReferralRepository(const core::ApiClient& client, core::StorageClient& storage,
                       core::ConnectivityService& connectivity);
    ~ReferralRepository();

    // GET "/api/ReferralPayment?referral_code=<code>".
    QFuture<QList<ReferralItem>> fetchReferrals(const QString& code);
    // GET "/api/ReferralPayment/ReferralPaymentListUnPaid?referral_code=<code>".
    QFuture<QList<ReferralItem>> fetchUnpaidReferrals(const QString& code);
    // The kept list of the code (when there is one), then a fresh fetch, then every list the
    // withdrawal publishes for the code, until the subscription ends. A failed fetch goes to
    // onError and ends nothing else.
    [[nodiscard]] core::Subscription watchReferrals(const QString& code,
                                                    std::function<void(const QList<ReferralItem>&)> onList,
                                                    std::function<void(std::exception_ptr)> onError = {});
    // POST "/api/ReferralPayment?business_id=<id>&referral_code=<code>": none once accepted (the
    // list is then refreshed and published; a failed refresh publishes nothing), else the reply's
    // "data" text or "Unknown error".
    QFuture<Refusal> withdrawReferralEarnings(const QString& businessId, const QString& code);
    // Forgets every kept list (sign-out).
    void clearCache();

private:
    struct Shared;
    QFuture<QList<ReferralItem>> fetchList(const QString& path, const QString& code);
    void publish(const QString& code, const QList<ReferralItem>& list);
    const core::ApiClient& client_;
    core::StorageClient& storage_;
    core::ConnectivityService& connectivity_;
    const core::Logger& logger_;
    std::shared_ptr<Shared> shared_;
    std::unique_ptr<QObject> context_;
};

}  // namespace accounts
