#pragma once
// The SMS bundle screen (the credit and the bundles on sale, read while online) and the state of
// its checkout sheet. A failed read of the bundles ends in failure with its text; a failed
// balance read keeps the balance shown and says why.
#include "core/foundation/cubit.h"
#include "core/network/connectivity_service.h"
#include "core/navigation/routes/route_models.h"
#include "messages/data/sms_repository.h"

#include <QList>

#include <memory>

namespace messages {

enum class PurchaseSmsStateStatus { initial, loading, failure };

struct PurchaseSmsState {
    PurchaseSmsStateStatus status = PurchaseSmsStateStatus::loading;
    QList<SmsBundle> bundles;
    SmsBalance balance;
    bool online = true;
    QString message;  // why the bundles or the balance could not be read
    bool operator==(const PurchaseSmsState&) const = default;
};

class PurchaseSmsCubit : public core::Cubit<PurchaseSmsState> {
    Q_OBJECT
public:
    PurchaseSmsCubit(QString businessId, core::ConnectivityService& connectivity, SmsRepository& sms,
                     QObject* parent = nullptr);
    ~PurchaseSmsCubit() override;

private:
    void failed(const std::exception_ptr& error, bool bundles);

    QString businessId_;
    core::ConnectivityService& connectivity_;
    SmsRepository& sms_;
    // Ended in this order when the screen closes.
    core::Subscription bundlesWatch_;
    std::unique_ptr<core::OnlineStatusWatch> onlineWatch_;
    core::Subscription balanceWatch_;
};

inline const QString kSmsBundlePackageName = QStringLiteral("SMS-Bundle");

// The checkout sheet of one bundle: its view index (0 the invoice, 1 the merchant form).
class SmsBundleCheckoutCubit : public core::Cubit<int> {
    Q_OBJECT
public:
    // The invoice number is made now from the last three characters of the user's id.
    SmsBundleCheckoutCubit(SmsBundle bundle, const QString& userId, QObject* parent = nullptr);

    void setTabIndex(int index = 0);

    const SmsBundle& bundle() const { return bundle_; }
    QString packageId() const { return bundle_.id; }
    QString packageName() const { return kSmsBundlePackageName; }
    InAppPurchaseType purchaseType() const { return InAppPurchaseType::smsBundle; }
    QString invoiceNumber() const { return invoiceNumber_; }
    double amount() const { return bundle_.packagePrice; }

private:
    SmsBundle bundle_;
    QString invoiceNumber_;
};

}  // namespace messages
