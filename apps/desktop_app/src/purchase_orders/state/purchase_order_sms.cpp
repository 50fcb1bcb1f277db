/*
 * Builds the SMS request for a purchase order, a path and a body made from the supplier, the order
 * number and the grand total, and leaves the sending to the caller.
 */
#include "purchase_orders/state/purchase_order_sms.h"

#include "parties/data/party_sms.h"

namespace purchase_orders {

messages::VoucherSms purchaseOrderSms(const QString& businessId, const QString& userId, const parties::Party& supplier,
                                      const PurchaseOrder& order) {
    return {messages::kVoucherSmsPathPrefix + QStringLiteral("SMSPreviewListPurchaseOrder"),
            messages::referenceSmsRequestBody(businessId, userId,
                                              parties::referenceSmsParty(supplier, order.poNumber, order.grandTotal))};
}

}  // namespace purchase_orders
