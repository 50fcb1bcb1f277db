/*
 * Posts the two bKash requests and delivers each outcome through a future. Both methods build
 * their JSON text first and hand a request step to paymentCall, which runs it, logs a failure and
 * then uses the caller's online check to choose the error reported. The check runs only after a
 * failure, so a successful request does not wait for it. The client, storage and logger are
 * reached by pointer and must outlive the pending call.
 */
#include "messages/data/payment_gateway_repository.h"

#include "core/api/api_call.h"
#include "core/foundation/future_steps.h"
#include "core/network/network_failure.h"
#include "messages/data/sms_requests.h"

#include <QPromise>

#include <charconv>
#include <memory>

namespace messages {

namespace {

// Runs the request; a failure is logged, then the online check decides which failure it becomes.
template <typename T>
QFuture<T> paymentCall(const core::Logger& logger, const QString& failureText,
                       PaymentGatewayRepository::OnlineCheck onlineCheck, std::function<QFuture<T>()> request) {
    // QPromise can only be moved, while the failure step below is copied into a second
    // continuation. Sharing it keeps it alive until one of the paths finishes it.
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    QFuture<T> result = promise->future();
    const core::Logger* log = &logger;
    // The continuation takes the future rather than its value, so it also runs when the request
    // failed; result() then rethrows the stored exception into the catch below.
    core::callSafely<T>(request).then([promise, log, failureText, onlineCheck](QFuture<T> done) {
        try {
            promise->addResult(done.result());
            promise->finish();
            return;
        } catch (...) {
            // Captured now because the online check may answer after this catch block has been
            // left.
            const std::exception_ptr error = std::current_exception();
            log->severe(failureText, core::describeException(error).text, core::describeException(error).stackTrace);
            // Offline replaces the original error with clientOffline(), so the original then
            // remains only in the log. Online converts it with toNetworkFailure.
            auto fail = [promise, error](bool online) {
                // The exception must be set before finish(), since a finished promise takes no
                // further outcome.
                promise->setException(std::make_exception_ptr(online ? core::toNetworkFailure(error)
                                                                     : core::NetworkFailure::clientOffline()));
                promise->finish();
            };
            // Without a check the device counts as online, and the original error is the one
            // reported.
            if (!onlineCheck) return fail(true);
            core::callSafely<bool>(onlineCheck).then([fail](QFuture<bool> online) {
                // Starts as true so that a check which itself throws does not turn the failure
                // into "Client Offline".
                bool up = true;
                try {
                    up = online.result();
                } catch (...) {}
                fail(up);
            });
        }
    });
    return result;
}

}  // namespace

QString plainDecimalText(double value) {
    // The shortest form of a double needs at most 24 characters, so 64 are enough.
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    QString text = QString::fromLatin1(buffer, int(end - buffer));
    // 1250 leaves to_chars as "1250", contains none of these characters and becomes "1250.0"; 99.5
    // already has its point and stays "99.5". The letters n and i keep "nan" and "inf" from
    // gaining a decimal.
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u'n') && !text.contains(u'i'))
        text += QStringLiteral(".0");
    return text;
}

PaymentGatewayRepository::PaymentGatewayRepository(const core::ApiClient& client, const core::StorageClient& storage)
    : client_(client), storage_(storage), logger_(core::Logger::get(QStringLiteral("PaymentGatewayRepository"))) {}

QFuture<std::optional<QString>> PaymentGatewayRepository::createBkashPayment(const QString& payerReference,
                                                                             const QString& invoiceNumber,
                                                                             OnlineCheck onlineCheck,
                                                                             double amount) const {
    nlohmann::ordered_json body;
    body["callBackUrl"] = "string";
    body["payerReference"] = payerReference.toStdString();
    // Sent as a JSON string, not a number: an amount of 1250 becomes "1250.0" in quotes.
    body["amount"] = plainDecimalText(amount).toStdString();
    body["merchantInvoiceNumber"] = invoiceNumber.toStdString();
    const QString text = QString::fromStdString(body.dump());
    const core::ApiClient* client = &client_;
    const core::StorageClient* storage = &storage_;
    using Result = std::optional<QString>;
    return paymentCall<Result>(logger_, QStringLiteral("[Request|Failure] fetch BkashUrl."), std::move(onlineCheck),
                               [client, storage, text] {
                                   return postSmsReply(*client, *storage, QStringLiteral("/api/Bkash"), text)
                                       .then([](const nlohmann::json& reply) -> Result {
                                           // A reply without a usable address completes normally
                                           // with nullopt. It does not pass through the failure
                                           // path, so nothing is logged and the online check is
                                           // not asked.
                                           const auto url = reply.find("bkashUrl");
                                           if (url == reply.end() || !url->is_string()) return std::nullopt;
                                           return QString::fromStdString(url->get<std::string>());
                                       });
                               });
}

QFuture<bool> PaymentGatewayRepository::verifyBkashPayment(OnlineCheck onlineCheck, const QString& packageId,
                                                           const QString& paymentId, InAppPurchaseType purchaseType,
                                                           const QString& userId) const {
    nlohmann::ordered_json body;
    body["paymentID"] = paymentId.toStdString();
    body["userId"] = userId.toStdString();
    body["packageId"] = packageId.toStdString();
    // The enumerator's number goes over the wire, so renumbering InAppPurchaseType changes the
    // request.
    body["purchaseType"] = static_cast<int>(purchaseType);
    const QString text = QString::fromStdString(body.dump());
    const core::ApiClient* client = &client_;
    const core::StorageClient* storage = &storage_;
    return paymentCall<bool>(logger_, QStringLiteral("[Request|Failure] fetch Bkash verification."),
                             std::move(onlineCheck), [client, storage, text] {
                                 // An unsuccessful verification reply completes with false; only
                                 // an exception reaches the logging and online check in
                                 // paymentCall.
                                 return postSmsReply(*client, *storage, QStringLiteral("/api/Bkash/Verify"), text)
                                     .then(&smsReplySuccess);
                             });
}

}  // namespace messages
