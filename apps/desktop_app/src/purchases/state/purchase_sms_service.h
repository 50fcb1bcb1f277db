#pragma once
// The purchase entry's SMS through the vendor's API: the business's SMS left, read once for each
// watch, and the supplier SMS posted with the stored session token.
#include "core/api/api_client.h"
#include "core/network/connectivity_service.h"
#include "core/storage/storage_client.h"
#include "purchases/state/purchase_entry_cubit.h"

#include <QObject>
#include <QString>

namespace purchases {

class ApiPurchaseSms : public QObject, public PurchaseSmsSender {
    Q_OBJECT
public:
    ApiPurchaseSms(const core::ApiClient& client, core::ConnectivityService& connectivity,
                   const core::StorageClient& storage, QString businessId, QString userId, QObject* parent = nullptr);

    QFuture<bool> sendPurchaseSms(const parties::Party& supplier, const Purchase& purchase) override;
    // One read of the balance; a failed read delivers nothing.
    [[nodiscard]] core::Subscription watchSmsBalance(const QString& businessId,
                                                     std::function<void(int)> onBalance) override;

private:
    const core::ApiClient& client_;
    core::ConnectivityService& connectivity_;
    const core::StorageClient& storage_;
    QString businessId_;
    QString userId_;
};

}  // namespace purchases
