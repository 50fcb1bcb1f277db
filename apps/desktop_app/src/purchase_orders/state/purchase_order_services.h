#pragma once
// The editor's feeds over the application's repositories, and its SMS through the vendor's API.
#include "messages/data/party_sms_repository.h"
#include "messages/data/sms_repository.h"
#include "purchase_orders/state/purchase_order_entry_cubit.h"
#include "vouchers/state/voucher_sms.h"

#include <QObject>

#include <memory>

namespace database::engine {
class DatabaseClient;
}

namespace purchase_orders {

std::unique_ptr<PurchaseOrderEditorFeeds> repositoryPurchaseOrderEditorFeeds(database::engine::DatabaseClient& client,
                                                                             const QString& businessId);

class ApiPurchaseOrderSms : public QObject,
                            public PurchaseOrderSmsSender,
                            private vouchers::VoucherSmsClient<messages::SmsRepository, messages::PartySmsRepository> {
    Q_OBJECT
public:
    ApiPurchaseOrderSms(messages::SmsRepository& balances, const messages::PartySmsRepository& sender,
                        QString businessId, QString userId, QObject* parent = nullptr);
    QFuture<bool> sendPurchaseOrderSms(const PurchaseOrder& order, const parties::Party& supplier) override;
    // The remaining SMS (the last known one first); a failed read delivers nothing.
    [[nodiscard]] core::Subscription watchSmsBalance(const QString& businessId,
                                                     std::function<void(int)> onBalance) override;
};

}  // namespace purchase_orders
