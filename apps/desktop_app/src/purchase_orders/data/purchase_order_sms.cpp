/*
 * Sends one supplier one message about one purchase order. The request body is put together first
 * from the order, supplier and user, and is then handed to the shared API call wrapper, which is
 * given a step that adds the session token, posts the body and turns the response into a bool.
 */
#include "purchase_orders/data/purchase_order_sms.h"

#include "core/api/api_call.h"
#include "core/tokens/session_token_repository.h"
#include "messages/data/voucher_sms.h"

#include <nlohmann/json.hpp>

namespace purchase_orders {

QString purchaseOrderSmsRequestBody(const QString& businessId, const QString& userId, const parties::Party& supplier,
                                    const PurchaseOrder& order) {
    nlohmann::ordered_json entry;
    entry["partyId"] = supplier.id.toStdString();
    entry["partyName"] = supplier.partyName.toStdString();
    entry["referenceNo"] = order.poNumber.toStdString();
    entry["totalAmount"] = order.grandTotal;
    entry["mobileNumber"] = supplier.mobileNumber.toStdString();
    nlohmann::ordered_json body;
    body["user_id"] = userId.toStdString();
    body["business_id"] = businessId.toStdString();
    // The supplier goes in as an array of one entry, the only recipient of this request.
    body["parties_id"] = nlohmann::ordered_json::array({entry});
    return QString::fromStdString(body.dump());
}

QFuture<bool> sendPurchaseOrderSms(const core::ApiClient& client, core::ConnectivityService& connectivity,
                                   const core::StorageClient& storage, const QString& businessId,
                                   const PurchaseOrder& order, const parties::Party& supplier,
                                   const QString& userId) {
    static const core::Logger& logger = core::Logger::get(QStringLiteral("PurchaseOrderSms"));
    // The lambda below copies these pointers, not the objects, so the client and the storage must
    // outlive the returned future.
    const core::ApiClient* api = &client;
    const core::StorageClient* store = &storage;
    const QString body = purchaseOrderSmsRequestBody(businessId, userId, supplier, order);
    return core::runApiCall<bool>(
        &connectivity, logger, {.failureText = QStringLiteral("Couldn't fetch Party messages!")},
        [=]() -> QFuture<bool> {
            // The token is read when this step runs, while the body was fixed earlier, so later
            // changes to the order don't reach the request.
            const core::ApiRequestOptions options = core::requestOptions(
                core::defaultRequestOptions(), {.token = core::requireTokenRecord(*store).token, .body = body});
            return messages::postVoucherSms(*api, kPurchaseOrderSmsPath, options)
                .then([](const core::ApiResponse& r) { return messages::voucherSmsAccepted(r); });
        });
}

}  // namespace purchase_orders
