#include "purchases/state/purchase_sms_service.h"

#include "core/foundation/future_steps.h"
#include "core/tokens/session_token_repository.h"
#include "messages/data/voucher_sms.h"
#include "purchases/data/purchase_sms.h"

#include <memory>

namespace purchases {

ApiPurchaseSms::ApiPurchaseSms(const core::ApiClient& client, core::ConnectivityService& connectivity,
                               const core::StorageClient& storage, QString businessId, QString userId,
                               QObject* parent)
    : QObject(parent),
      client_(client),
      connectivity_(connectivity),
      storage_(storage),
      businessId_(std::move(businessId)),
      userId_(std::move(userId)) {}

QFuture<bool> ApiPurchaseSms::sendPurchaseSms(const parties::Party& supplier, const Purchase& purchase) {
    return purchases::sendPurchaseSms(client_, connectivity_, storage_, businessId_, userId_, supplier, purchase);
}

core::Subscription ApiPurchaseSms::watchSmsBalance(const QString& businessId, std::function<void(int)> onBalance) {
    auto alive = std::make_shared<bool>(true);
    QFuture<int> read;
    try {
        const core::ApiRequestOptions options =
            core::requestOptions(core::defaultRequestOptions(), {.token = core::requireTokenRecord(storage_).token});
        read = messages::fetchSmsBalance(client_, options, businessId);
    } catch (...) {
        // No session: nothing to report.
        return core::Subscription([alive] { *alive = false; });
    }
    core::whenFinished(this, read, [alive, onBalance](QFuture<int> done) {
        if (!*alive) return;
        int left = 0;
        try {
            left = done.result();
        } catch (...) {
            return;
        }
        onBalance(left);
    });
    return core::Subscription([alive] { *alive = false; });
}

}  // namespace purchases
