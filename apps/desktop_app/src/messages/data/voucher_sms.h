#pragma once
// The voucher SMS request: the vendor composes the message from a voucher's amounts and sends it
// to its party. Each voucher kind has its own "/api/SMSPackage/SMSPreviewList…" path and its own
// due formula; the body's shape and the post are shared.
#include "core/api/api_client.h"
#include "parties/data/party_models.h"
#include "parties/data/payment_models.h"
#include "purchase_orders/data/purchase_order_models.h"
#include "purchases/data/purchase_models.h"
#include "returns/data/sale_return_models.h"
#include "sales/data/sale_models.h"

#include <QFuture>
#include <QString>

#include <optional>

namespace messages {

inline const QString kVoucherSmsPathPrefix = QStringLiteral("/api/SMSPackage/");

enum class VoucherSmsKind { sale, paymentReceived, partyPayment, saleReturn, purchase, purchaseOrder };

// "/api/SMSPackage/SMSPreviewListSales", "…PaymentReceive", "…PartyPayment", "…SaleReturn",
// "…Purchase", "…PurchaseOrder".
QString voucherSmsPath(VoucherSmsKind kind);

// One party of the request body.
struct VoucherSmsParty {
    QString partyId;
    QString partyName;
    std::optional<double> previousDue{};    // written as null when absent
    std::optional<double> invoiceAmount{};  // not written when absent (payments)
    std::optional<double> paidAmount{};     // written as null when absent
    double dueAmount = 0;
    QString mobileNumber;
    bool operator==(const VoucherSmsParty&) const = default;
};

// The due after each kind, with an absent amount as 0. Sale: previous + invoice − paid.
double dueAfterSale(std::optional<double> previous, double invoice, std::optional<double> paid);
// Money received from the party lowers what it owes by amount + discount; money paid to it raises it.
double dueAfterPayment(bool received, double previous, double amount, std::optional<double> discount);
// A return lowers what the customer owes by what it gives back beyond the money refunded:
// previous − (invoice − paid), the same formula whatever the previous balance.
double dueAfterSaleReturn(std::optional<double> previous, double invoice, std::optional<double> paid);
// A purchase raises what the shop owes the supplier: previous + bill − paid.
double dueAfterPurchase(std::optional<double> previous, double bill, std::optional<double> paid);

VoucherSmsParty saleSmsParty(const parties::Party& customer, const sales::Sale& sale);
VoucherSmsParty paymentSmsParty(const parties::Party& party, const parties::PartyPayment& payment);
VoucherSmsParty saleReturnSmsParty(const parties::Party& customer, const returns::SaleReturn& saleReturn);
VoucherSmsParty purchaseSmsParty(const parties::Party& supplier, const purchases::Purchase& purchase);

// {"user_id", "business_id", "parties_id": [{"partyId", "partyName", "previousDue",
// "invoiceAmount", "paidAmount", "dueAmount", "mobileNumber"}]}, compact JSON, keys in that order.
QString voucherSmsRequestBody(const QString& businessId, const QString& userId, const VoucherSmsParty& party);

// The same outer object; the party is {"partyId", "partyName", "referenceNo" (the order's
// number), "totalAmount" (its grand total), "mobileNumber"}.
QString purchaseOrderSmsRequestBody(const QString& businessId, const QString& userId, const parties::Party& supplier,
                                    const purchase_orders::PurchaseOrder& order);

// Posts the request (its JSON body and options) to apiBase + path. A path outside
// kVoucherSmsPathPrefix is refused: the future fails with std::invalid_argument and nothing is sent.
QFuture<core::ApiResponse> postVoucherSms(const core::ApiClient& client, const QString& path,
                                          const core::ApiRequestOptions& request);

// The reply's "success"; false when absent, null, not a boolean or the body is not a JSON object.
bool voucherSmsAccepted(const core::ApiResponse& response);

}  // namespace messages
