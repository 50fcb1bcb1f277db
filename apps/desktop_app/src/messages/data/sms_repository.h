#pragma once
// The SMS credit and the bundles on sale, from the vendor's SMS service, with the last known
// values that every screen shares. The last known values belong to one business: a balance is
// kept with the business it was read for, the bundles with the business current when they were
// read, and neither is given for another business.
#include "core/api/api_client.h"
#include "core/foundation/subscription.h"
#include "core/storage/storage_client.h"
#include "messages/data/sms_models.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace messages {

class SmsRepository : public QObject {
    Q_OBJECT
public:
    using ErrorCallback = std::function<void(std::exception_ptr)>;

    SmsRepository(const core::ApiClient& client, const core::StorageClient& storage, QObject* parent = nullptr);

    // GET "/api/SMSPackage": "smsPackage" in the reply's order. Catches nothing.
    QFuture<QList<SmsBundle>> fetchSmsBundles() const;
    // GET "/api/SMSPackage/SmsBalance/<business id>": "smsBalance". Catches nothing.
    QFuture<SmsBalance> fetchSmsBalance(const QString& businessId) const;

    // The last known balance of the business at once (when there is one), then one fresh read,
    // which becomes the last known one. A failed read ends the watch with onError and keeps the
    // last known balance. Nothing is delivered once the subscription has ended.
    [[nodiscard]] core::Subscription watchSmsBalance(const QString& businessId,
                                                     std::function<void(const SmsBalance&)> onBalance,
                                                     ErrorCallback onError = {});
    // The same for the bundles, kept for the current business.
    [[nodiscard]] core::Subscription watchSmsBundles(std::function<void(const QList<SmsBundle>&)> onBundles,
                                                     ErrorCallback onError = {});

    std::optional<SmsBalance> lastKnownBalance(const QString& businessId) const;
    std::optional<QList<SmsBundle>> lastKnownBundles() const;

private:
    QString currentBusinessId() const;

    const core::ApiClient& client_;
    const core::StorageClient& storage_;
    struct KnownBalance {
        QString businessId;
        SmsBalance balance;
    };
    struct KnownBundles {
        QString businessId;
        QList<SmsBundle> bundles;
    };
    std::optional<KnownBalance> balance_;
    std::optional<KnownBundles> bundles_;
};

// The two histories; keeps nothing between calls and catches nothing.
class SmsHistoryRepository {
public:
    SmsHistoryRepository(const core::ApiClient& client, const core::StorageClient& storage);

    // GET "/api/SMSPackage/SmsSentHistories/<business id>": "smsSent".
    QFuture<QList<SmsHistoryItem>> fetchSentSmsHistories(const QString& businessId) const;
    // GET "/api/SMSPackage/SmsPurchaseHistories/<business id>": "smsPurchase".
    QFuture<QList<SmsPurchaseHistoryItem>> fetchSmsPurchaseHistories(const QString& businessId) const;

private:
    const core::ApiClient& client_;
    const core::StorageClient& storage_;
};

}  // namespace messages
