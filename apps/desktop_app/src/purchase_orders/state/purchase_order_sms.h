#pragma once
// A stored purchase order's SMS to its supplier, as the SMS area sends it.
#include "messages/data/voucher_sms.h"
#include "parties/data/party_models.h"
#include "purchase_orders/data/purchase_order_models.h"

#include <QString>

namespace purchase_orders {

// To "/api/SMSPackage/SMSPreviewListPurchaseOrder", naming the order by its number and grand total.
messages::VoucherSms purchaseOrderSms(const QString& businessId, const QString& userId, const parties::Party& supplier,
                                      const PurchaseOrder& order);

}  // namespace purchase_orders
