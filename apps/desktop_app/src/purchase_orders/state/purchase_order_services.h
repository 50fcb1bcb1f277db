#pragma once
// The editor's feeds over the application's repositories, and its SMS through the vendor's API.
#include "messages/data/party_sms_repository.h"
#include "messages/data/sms_repository.h"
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
    ApiPurchaseOrderSms(messages::SmsRepository& balances, const messages::PartySmsRepository& sender,
                        QString businessId, QString userId, QObject* parent = nullptr);
    QFuture<bool> sendPurchaseOrderSms(const PurchaseOrder& order, const parties::Party& supplier) override;
    // The remaining SMS (the last known one first); a failed read delivers nothing.
    [[nodiscard]] core::Subscription watchSmsBalance(const QString& businessId,
                                                     std::function<void(int)> onBalance) override;

private:
    messages::SmsRepository& balances_;
    const messages::PartySmsRepository& sender_;
    QString businessId_;
    QString userId_;
};

}  // namespace purchase_orders
