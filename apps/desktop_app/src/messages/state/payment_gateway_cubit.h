#pragma once
// The payment page's state: the bKash checkout address of a new payment, then the verification of
// the payment once the checkout returns with its id and "success".
#include "core/foundation/cubit.h"
#include "core/foundation/logger.h"
#include "core/navigation/routes/route_models.h"
#include "messages/data/payment_gateway_repository.h"

#include <QUrl>

#include <functional>

namespace core {
class ConnectivityService;
}

namespace messages {

enum class PaymentGatewayStatus { loading, success, failure };

struct PaymentGatewayState {
    PaymentGatewayStatus status = PaymentGatewayStatus::loading;
    QString message;
    QString paymentUrl;
    bool operator==(const PaymentGatewayState&) const = default;
};

inline const QString kPaymentProcedureFailed = QStringLiteral("Payment procedure failed!");
inline const QString kPaymentVerificationFailed = QStringLiteral("Payment verification failed!");

// What the page pays for.
struct PaymentOrder {
    QString businessId;
    QString userId;
    QString packageId;
    double amount = 0;
    InAppPurchaseType purchaseType = InAppPurchaseType::smsBundle;
    QString invoiceNumber;  // made when the page opens
};

class PaymentGatewayCubit : public core::Cubit<PaymentGatewayState> {
    Q_OBJECT
public:
    // `onVerified` runs once the payment is verified (the page returns to the bundle screen).
    PaymentGatewayCubit(const PaymentGatewayRepository& repository, core::ConnectivityService& connectivity,
                        PaymentOrder order, std::function<void()> onVerified, QObject* parent = nullptr);

    void createPayment();
    // Does nothing while a verification runs.
    void verifyPayment(const QString& paymentId);
    // Every address the web view opens: logged; a "paymentID" with "status" "success" starts the
    // verification, anything else is only logged.
    void parsePaymentCallbackUrl(const QUrl& address);

    const PaymentOrder& order() const { return order_; }

private:
    std::function<QFuture<bool>()> onlineCheck();

    const PaymentGatewayRepository& repository_;
    core::ConnectivityService& connectivity_;
    PaymentOrder order_;
    std::function<void()> onVerified_;
    const core::Logger& logger_;
    bool verifying_ = false;
};

}  // namespace messages
