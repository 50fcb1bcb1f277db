#include "parties/state/payment_sms_service.h"

#include "core/api/api_call.h"
#include "core/foundation/future_steps.h"
#include "core/tokens/session_token_repository.h"
#include "messages/data/voucher_sms.h"
#include "parties/state/payment_sms.h"

#include <memory>

namespace parties {

ApiPaymentSms::ApiPaymentSms(const core::ApiClient& client, core::ConnectivityService& connectivity,
                             const core::StorageClient& storage, QObject* parent)
    : QObject(parent), client_(client), connectivity_(connectivity), storage_(storage) {}

core::Subscription ApiPaymentSms::watchSmsBalance(const QString& businessId, std::function<void(int)> onBalance) {
    auto alive = std::make_shared<bool>(true);
    QFuture<int> read;
    try {
        const core::ApiRequestOptions options =
            core::requestOptions(core::defaultRequestOptions(), {.token = core::requireTokenRecord(storage_).token});
        read = messages::fetchSmsBalance(client_, options, businessId);
    } catch (...) {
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

QFuture<bool> ApiPaymentSms::sendPaymentSms(const QString& businessId, const Party& party,
                                            const PartyPayment& payment, const QString& userId) {
    static const core::Logger& logger = core::Logger::get(QStringLiteral("PaymentSms"));
    const core::ApiClient* api = &client_;
    const core::StorageClient* store = &storage_;
    const QString body = paymentSmsRequestBody(businessId, userId, party, payment);
    const bool received = payment.paymentType == PaymentType::received;
    return core::runApiCall<bool>(
        &connectivity_, logger, {.failureText = QStringLiteral("Couldn't fetch Party messages!")},
        [=]() -> QFuture<bool> {
            const core::ApiRequestOptions options = core::requestOptions(
                core::defaultRequestOptions(), {.token = core::requireTokenRecord(*store).token, .body = body});
            return postPaymentSmsPreview(*api, options, received).then([](const core::ApiResponse& r) {
                return paymentSmsAccepted(r);
            });
        });
}

}  // namespace parties
