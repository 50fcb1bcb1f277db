/*
 * Builds and posts the SMS request that follows a stored sale return, and reads how many SMS the
 * business has left. sendSaleReturnSms turns the customer and the return into the party line,
 * wraps it in the request body and posts it, while readSmsBalance makes a plain GET. Both go
 * through core::runApiCall, which gets the connectivity service, the logger, the failure text and
 * a lambda that starts the request. The lambdas capture pointers to the API client and the token
 * storage, so both objects must outlive the call.
 */
#include "returns/data/sale_return_sms.h"

#include "core/api/api_call.h"
#include "core/tokens/session_token_repository.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace returns {

// previousDue and paidAmount pass on the optionals as they are, while the due sum takes a missing
// value as 0. With a previous balance of 500, a return of 200 and 50 paid back, dueAmount is 500 -
// 200 + 50 = 350.
messages::VoucherSmsParty saleReturnSmsParty(const parties::Party& customer, const SaleReturn& saleReturn) {
    const double paid = saleReturn.totalPaid.value_or(0);
    const double previous = saleReturn.previousBalance.value_or(0);
    return {.partyId = customer.id,
            .partyName = customer.partyName,
            .previousDue = saleReturn.previousBalance,
            .invoiceAmount = saleReturn.totalAmount,
            .paidAmount = saleReturn.totalPaid,
            .dueAmount = previous - saleReturn.totalAmount + paid,
            .mobileNumber = customer.mobileNumber};
}

QFuture<bool> sendSaleReturnSms(const core::ApiClient& client, core::ConnectivityService& connectivity,
                                const core::StorageClient& storage, const QString& businessId,
                                const QString& userId, const parties::Party& customer, const SaleReturn& saleReturn) {
    static const core::Logger& logger = core::Logger::get(QStringLiteral("SaleReturnSms"));
    // The lambda copies its captures, so a pointer is taken here to keep it from copying the
    // client.
    const core::ApiClient* api = &client;
    const core::StorageClient* store = &storage;
    // The body is built before the call starts, so it holds the amounts as they were when the
    // method was called.
    const QString body =
        messages::voucherSmsRequestBody(businessId, userId, saleReturnSmsParty(customer, saleReturn));
    return core::runApiCall<bool>(&connectivity, logger, {.failureText = QStringLiteral("Couldn't fetch Party messages!")},
                                  [=]() -> QFuture<bool> {
                                      // The token is read inside the lambda, when the request is
                                      // made, so a token renewed before that is the one used.
                                      const core::ApiRequestOptions options = core::requestOptions(
                                          core::defaultRequestOptions(),
                                          {.token = core::requireTokenRecord(*store).token, .body = body});
                                      return messages::postVoucherSms(*api, kSaleReturnSmsPath, options)
                                          .then([](const core::ApiResponse& r) {
                                              return messages::voucherSmsAccepted(r);
                                          });
                                  });
}

QFuture<int> readSmsBalance(const core::ApiClient& client, core::ConnectivityService& connectivity,
                            const core::StorageClient& storage, const QString& businessId) {
    static const core::Logger& logger = core::Logger::get(QStringLiteral("SaleReturnSms"));
    const core::ApiClient* api = &client;
    const core::StorageClient* store = &storage;
    // The id goes into the path as one encoded segment.
    const QString path = QStringLiteral("/api/SMSPackage/SmsBalance/") +
                         QString::fromUtf8(QUrl::toPercentEncoding(businessId));
    return core::runApiCall<int>(&connectivity, logger, {.failureText = QStringLiteral("Couldn't fetch SMS balance!")},
                                 [=]() -> QFuture<int> {
                                     const core::ApiRequestOptions options = core::requestOptions(
                                         core::defaultRequestOptions(), {.token = core::requireTokenRecord(*store).token});
                                     return api->getJson(options, api->apiUrl(path)).then([](const core::ApiResponse& r) {
                                         // The status is checked before the body is parsed, so
                                         // that an error reply is not read as a balance.
                                         core::checkResponseStatus(r);
                                         // A body that is not a JSON object, or has no numeric
                                         // smsBalance, reads as 0, the same as a business with
                                         // nothing left.
                                         return QJsonDocument::fromJson(r.body).object().value(QStringLiteral("smsBalance")).toInt();
                                     });
                                 });
}

}  // namespace returns
