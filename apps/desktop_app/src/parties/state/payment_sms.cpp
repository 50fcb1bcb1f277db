#include "parties/state/payment_sms.h"

#include "messages/data/voucher_sms.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace parties {

QString paymentSmsPath(bool isReceived) {
    return isReceived ? QStringLiteral("/api/SMSPackage/SMSPreviewListPaymentReceive")
                      : QStringLiteral("/api/SMSPackage/SMSPreviewListPartyPayment");
}

QString paymentSmsRequestBody(const QString& businessId, const QString& userId, const Party& party,
                              const PartyPayment& payment) {
    const double settled = payment.amount + payment.discount.value_or(0);
    const bool received = payment.paymentType == PaymentType::received;
    const double due = received ? payment.previousBalance - settled : payment.previousBalance + settled;
    const QJsonObject entry{{QStringLiteral("partyId"), party.id},
                            {QStringLiteral("partyName"), party.partyName},
                            {QStringLiteral("previousDue"), payment.previousBalance},
                            {QStringLiteral("paidAmount"), payment.amount},
                            {QStringLiteral("dueAmount"), due},
                            {QStringLiteral("mobileNumber"), party.mobileNumber}};
    const QJsonObject body{{QStringLiteral("user_id"), userId},
                           {QStringLiteral("business_id"), businessId},
                           {QStringLiteral("parties_id"), QJsonArray{entry}}};
    return QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact));
}

QFuture<core::ApiResponse> postPaymentSmsPreview(const core::ApiClient& client, const core::ApiRequestOptions& request,
                                                 bool isReceived) {
    return messages::postVoucherSms(client, paymentSmsPath(isReceived), request);
}

bool paymentSmsAccepted(const core::ApiResponse& response) { return messages::voucherSmsAccepted(response); }

}  // namespace parties
