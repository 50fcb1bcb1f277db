/*
 * Runs a bKash payment in two steps and emits the result of each as a state. createPayment asks
 * the repository for a checkout address and puts it in the state, where it stays for the later
 * steps. Addresses opened in the checkout come back through parsePaymentCallbackUrl, which hands
 * the payment id of a successful return to verifyPayment. Both requests carry an onlineCheck, and
 * a failure of either leaves its text in the message.
 */
#include "messages/state/payment_gateway_cubit.h"

#include "core/foundation/future_steps.h"
#include "core/network/connectivity_service.h"
#include "messages/state/sms_failure_text.h"

#include <QPointer>
#include <QUrlQuery>

namespace messages {

PaymentGatewayCubit::PaymentGatewayCubit(const PaymentGatewayRepository& repository,
                                         core::ConnectivityService& connectivity, PaymentOrder order,
                                         std::function<void()> onVerified, QObject* parent)
    : Cubit(PaymentGatewayState{}, parent),
      repository_(repository),
      connectivity_(connectivity),
      order_(std::move(order)),
      onVerified_(std::move(onVerified)),
      logger_(core::Logger::get(QStringLiteral("PaymentGateway"))) {}

// The repository may run the check later than this call, so it holds the service by QPointer; once
// the service is gone it answers false, as if offline.
std::function<QFuture<bool>()> PaymentGatewayCubit::onlineCheck() {
    QPointer<core::ConnectivityService> connectivity(&connectivity_);
    return [connectivity] { return connectivity ? connectivity->checkInternet() : QtFuture::makeReadyFuture(false); };
}

void PaymentGatewayCubit::createPayment() {
    PaymentGatewayState next = state();
    next.status = PaymentGatewayStatus::loading;
    next.message.clear();
    emitState(next);
    core::whenFinished(
        this, repository_.createBkashPayment(order_.businessId, order_.invoiceNumber, onlineCheck(), order_.amount),
        [this](QFuture<std::optional<QString>> done) {
            PaymentGatewayState next = state();
            try {
                const std::optional<QString> url = done.result();
                if (url) {
                    next.status = PaymentGatewayStatus::success;
                    next.paymentUrl = *url;
                } else {
                    // An answer without an address counts as a failure even though nothing was
                    // thrown.
                    next.status = PaymentGatewayStatus::failure;
                    next.message = kPaymentProcedureFailed;
                }
            } catch (...) {
                next.status = PaymentGatewayStatus::failure;
                next.message = smsFailureText(std::current_exception());
            }
            emitState(next);
        });
}

void PaymentGatewayCubit::verifyPayment(const QString& paymentId) {
    // A second successful callback address is ignored until the running verification has its
    // answer.
    if (verifying_) return;
    verifying_ = true;
    // paymentUrl is kept, so a failed verification still has a checkout to go back to.
    PaymentGatewayState next = state();
    next.status = PaymentGatewayStatus::loading;
    next.message.clear();
    emitState(next);
    core::whenFinished(this,
                       repository_.verifyBkashPayment(onlineCheck(), order_.packageId, paymentId, order_.purchaseType,
                                                      order_.userId),
                       [this](QFuture<bool> done) {
                           // Released first, whatever the outcome, so that a failed verification
                           // can be tried again.
                           verifying_ = false;
                           PaymentGatewayState next = state();
                           try {
                               if (done.result()) {
                                   // Success emits no state, so the status stays at loading while
                                   // the callback takes over.
                                   if (order_.purchaseType == InAppPurchaseType::smsBundle && onVerified_)
                                       onVerified_();
                                   return;
                               }
                               next.message = kPaymentVerificationFailed;
                           } catch (...) {
                               next.message = smsFailureText(std::current_exception());
                           }
                           next.status = PaymentGatewayStatus::failure;
                           emitState(next);
                       });
}

void PaymentGatewayCubit::parsePaymentCallbackUrl(const QUrl& address) {
    const QUrlQuery query(address);
    QStringList pairs;
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) pairs << key + QLatin1Char('=') + value;
    const QString parameters = QLatin1Char('{') + pairs.join(QStringLiteral(", ")) + QLatin1Char('}');
    logger_.info(QStringLiteral("url: ") + parameters);
    const QString paymentId = query.queryItemValue(QStringLiteral("paymentID"), QUrl::FullyDecoded);
    const QString status = query.queryItemValue(QStringLiteral("status"), QUrl::FullyDecoded);
    // A query of paymentID=A1&status=success is logged as {paymentID=A1, status=success} and calls
    // verifyPayment with A1; a missing or empty id, or a status such as cancel, goes to the severe
    // log and leaves the state as it was.
    if (query.hasQueryItem(QStringLiteral("paymentID")) && !paymentId.isEmpty() && status == QLatin1String("success")) {
        verifyPayment(paymentId);
        return;
    }
    logger_.severe(QStringLiteral("Invalid queryParameters ") + parameters);
}

}  // namespace messages
