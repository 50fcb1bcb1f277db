#pragma once
// The editor's feeds over the application's repositories, and its SMS through the vendor's API.
#include "core/api/api_client.h"
#include "core/network/connectivity_service.h"
#include "core/storage/storage_client.h"
#include "purchase_orders/state/purchase_order_entry_cubit.h"

#include <QObject>

#include <memory>

namespace database::engine {
class DatabaseClient;
}

namespace purchase_orders {

std::unique_ptr<PurchaseOrderEditorFeeds> repositoryPurchaseOrderEditorFeeds(database::engine::DatabaseClient& client,
                                                                             const QString& businessId);

class ApiPurchaseOrderSms : public QObject, public PurchaseOrderSmsSender {
    Q_OBJECT
public:
    ApiPurchaseOrderSms(const core::ApiClient& client, core::ConnectivityService& connectivity,
                        const core::StorageClient& storage, QString businessId, QString userId,
                        QObject* parent = nullptr);
    QFuture<bool> sendPurchaseOrderSms(const PurchaseOrder& order, const parties::Party& supplier) override;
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

}  // namespace purchase_orders
