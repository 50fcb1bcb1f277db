#include "sales/state/sale_sms.h"

#include "messages/data/voucher_sms.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace sales {

QString saleSmsPreviewUrl(const QString& apiBase) {
    return apiBase + QStringLiteral("/api") + QStringLiteral("/SMSPackage/SMSPreviewListSales");
}

QString saleSmsRequestBody(const QString& businessId, const QString& userId, const parties::Party& customer,
                           const Sale& sale) {
    const double previous = sale.previousBalance.value_or(0);
    const double paid = sale.totalPaid.value_or(0);
    QJsonObject party{{QStringLiteral("partyId"), customer.id},
                      {QStringLiteral("partyName"), customer.partyName},
                      {QStringLiteral("previousDue"), previous},
                      {QStringLiteral("invoiceAmount"), sale.totalInvoiceAmount},
                      {QStringLiteral("paidAmount"), paid},
                      {QStringLiteral("dueAmount"), previous + sale.totalInvoiceAmount - paid},
                      {QStringLiteral("mobileNumber"), customer.mobileNumber}};
    const QJsonObject body{{QStringLiteral("user_id"), userId},
                           {QStringLiteral("business_id"), businessId},
                           {QStringLiteral("parties_id"), QJsonArray{party}}};
    return QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact));
}

QFuture<core::ApiResponse> postSaleSmsPreview(const core::ApiClient& client, const core::ApiRequestOptions& request) {
    return messages::postVoucherSms(client, QStringLiteral("/api/SMSPackage/SMSPreviewListSales"), request);
}

bool saleSmsAccepted(const core::ApiResponse& response) {
    const QJsonDocument reply = QJsonDocument::fromJson(response.body);
    return reply.isObject() && reply.object().value(QStringLiteral("success")).toBool(false);
}

}  // namespace sales
