#pragma once
// The payment entry's SMS through the vendor's API: the business's SMS left, read once for each
// watch, and the party SMS posted with the stored session token.
#include "core/api/api_client.h"
#include "core/network/connectivity_service.h"
#include "core/storage/storage_client.h"
#include "parties/state/payment_hooks.h"

#include <QObject>
#include <QString>

namespace parties {

class ApiPaymentSms : public QObject, public PaymentSmsService {
    Q_OBJECT
public:
    ApiPaymentSms(const core::ApiClient& client, core::ConnectivityService& connectivity,
                  const core::StorageClient& storage, QObject* parent = nullptr);

    // One read of the balance; a failed read or no session delivers nothing.
    [[nodiscard]] core::Subscription watchSmsBalance(const QString& businessId,
                                                     std::function<void(int)> onBalance) override;
    // The reply's "success"; a failed request logs "Couldn't fetch Party messages!" and fails the
    // future (offline: "Client Offline").
    QFuture<bool> sendPaymentSms(const QString& businessId, const Party& party, const PartyPayment& payment,
                                 const QString& userId) override;

private:
    const core::ApiClient& client_;
    core::ConnectivityService& connectivity_;
    const core::StorageClient& storage_;
};

}  // namespace parties
