#include "messages/data/voucher_sms.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace messages {

namespace {

using ordered = nlohmann::ordered_json;

ordered numberOrNull(const std::optional<double>& value) { return value ? ordered(*value) : ordered(nullptr); }

QString withParty(const QString& businessId, const QString& userId, ordered party) {
    ordered body;
    body["user_id"] = userId.toStdString();
    body["business_id"] = businessId.toStdString();
    body["parties_id"] = ordered::array({std::move(party)});
    return QString::fromStdString(body.dump());
}

}  // namespace

QString voucherSmsPath(VoucherSmsKind kind) {
    switch (kind) {
        case VoucherSmsKind::sale:
            return kVoucherSmsPathPrefix + QStringLiteral("SMSPreviewListSales");
        case VoucherSmsKind::paymentReceived:
            return kVoucherSmsPathPrefix + QStringLiteral("SMSPreviewListPaymentReceive");
        case VoucherSmsKind::partyPayment:
            return kVoucherSmsPathPrefix + QStringLiteral("SMSPreviewListPartyPayment");
        case VoucherSmsKind::saleReturn:
            return kVoucherSmsPathPrefix + QStringLiteral("SMSPreviewListSaleReturn");
        case VoucherSmsKind::purchase:
            return kVoucherSmsPathPrefix + QStringLiteral("SMSPreviewListPurchase");
        case VoucherSmsKind::purchaseOrder:
            return kVoucherSmsPathPrefix + QStringLiteral("SMSPreviewListPurchaseOrder");
    }
    return {};
}

double dueAfterSale(std::optional<double> previous, double invoice, std::optional<double> paid) {
    return previous.value_or(0) + invoice - paid.value_or(0);
}

double dueAfterPayment(bool received, double previous, double amount, std::optional<double> discount) {
    const double settled = amount + discount.value_or(0);
    return received ? previous - settled : previous + settled;
}

double dueAfterSaleReturn(std::optional<double> previous, double invoice, std::optional<double> paid) {
    return previous.value_or(0) - (invoice - paid.value_or(0));
}

double dueAfterPurchase(std::optional<double> previous, double bill, std::optional<double> paid) {
    return previous.value_or(0) + bill - paid.value_or(0);
}

namespace {

// The party's part of every voucher SMS, beside the voucher's own amounts.
VoucherSmsParty smsPartyOf(const parties::Party& party, std::optional<double> previousDue,
                           std::optional<double> invoiceAmount, std::optional<double> paidAmount, double dueAmount) {
    return {.partyId = party.id,
            .partyName = party.partyName,
            .previousDue = previousDue,
            .invoiceAmount = invoiceAmount,
            .paidAmount = paidAmount,
            .dueAmount = dueAmount,
            .mobileNumber = party.mobileNumber};
}

}  // namespace

VoucherSmsParty saleSmsParty(const parties::Party& customer, const sales::Sale& sale) {
    return smsPartyOf(customer, sale.previousBalance, sale.totalInvoiceAmount, sale.totalPaid,
                      dueAfterSale(sale.previousBalance, sale.totalInvoiceAmount, sale.totalPaid));
}

VoucherSmsParty paymentSmsParty(const parties::Party& party, const parties::PartyPayment& payment) {
    const bool received = payment.paymentType == parties::PaymentType::received;
    return smsPartyOf(party, payment.previousBalance, std::nullopt, payment.amount,
                      dueAfterPayment(received, payment.previousBalance, payment.amount, payment.discount));
}

VoucherSmsParty saleReturnSmsParty(const parties::Party& customer, const returns::SaleReturn& saleReturn) {
    return smsPartyOf(customer, saleReturn.previousBalance, saleReturn.totalAmount, saleReturn.totalPaid,
                      dueAfterSaleReturn(saleReturn.previousBalance, saleReturn.totalAmount, saleReturn.totalPaid));
}

VoucherSmsParty purchaseSmsParty(const parties::Party& supplier, const purchases::Purchase& purchase) {
    return smsPartyOf(supplier, purchase.previousBalance, purchase.totalBill, purchase.totalPaid,
                      dueAfterPurchase(purchase.previousBalance, purchase.totalBill, purchase.totalPaid));
}

QString voucherSmsRequestBody(const QString& businessId, const QString& userId, const VoucherSmsParty& party) {
    ordered entry;
    entry["partyId"] = party.partyId.toStdString();
    entry["partyName"] = party.partyName.toStdString();
    entry["previousDue"] = numberOrNull(party.previousDue);
    if (party.invoiceAmount) entry["invoiceAmount"] = *party.invoiceAmount;
    entry["paidAmount"] = numberOrNull(party.paidAmount);
    entry["dueAmount"] = party.dueAmount;
    entry["mobileNumber"] = party.mobileNumber.toStdString();
    return withParty(businessId, userId, std::move(entry));
}

QString purchaseOrderSmsRequestBody(const QString& businessId, const QString& userId, const parties::Party& supplier,
                                    const purchase_orders::PurchaseOrder& order) {
    ordered entry;
    entry["partyId"] = supplier.id.toStdString();
    entry["partyName"] = supplier.partyName.toStdString();
    entry["referenceNo"] = order.poNumber.toStdString();
    entry["totalAmount"] = order.grandTotal;
    entry["mobileNumber"] = supplier.mobileNumber.toStdString();
    return withParty(businessId, userId, std::move(entry));
}

QFuture<core::ApiResponse> postVoucherSms(const core::ApiClient& client, const QString& path,
                                          const core::ApiRequestOptions& request) {
    if (!path.startsWith(kVoucherSmsPathPrefix) || path.contains(QStringLiteral("..")) ||
        path.contains(QLatin1Char('?')) || path.contains(QLatin1Char('#')))
        return QtFuture::makeExceptionalFuture<core::ApiResponse>(
            std::make_exception_ptr(std::invalid_argument("not a voucher SMS path: " + path.toStdString())));
    return client.postJson(request, client.apiUrl(path));
}

bool voucherSmsAccepted(const core::ApiResponse& response) {
    const QJsonDocument reply = QJsonDocument::fromJson(response.body);
    return reply.isObject() && reply.object().value(QStringLiteral("success")).toBool(false);
}

}  // namespace messages
