#include "messages/data/voucher_sms.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QUrl>

#include <stdexcept>

namespace messages {

namespace {

QJsonValue numberOrNull(const std::optional<double>& value) { return value ? QJsonValue(*value) : QJsonValue(); }

}  // namespace

QString voucherSmsRequestBody(const QString& businessId, const QString& userId, const VoucherSmsParty& party) {
    const QJsonObject entry{{QStringLiteral("partyId"), party.partyId},
                            {QStringLiteral("partyName"), party.partyName},
                            {QStringLiteral("previousDue"), numberOrNull(party.previousDue)},
                            {QStringLiteral("invoiceAmount"), party.invoiceAmount},
                            {QStringLiteral("paidAmount"), numberOrNull(party.paidAmount)},
                            {QStringLiteral("dueAmount"), party.dueAmount},
                            {QStringLiteral("mobileNumber"), party.mobileNumber}};
    const QJsonObject body{{QStringLiteral("user_id"), userId},
                           {QStringLiteral("business_id"), businessId},
                           {QStringLiteral("parties_id"), QJsonArray{entry}}};
    return QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact));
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

QFuture<int> fetchSmsBalance(const core::ApiClient& client, const core::ApiRequestOptions& request,
                             const QString& businessId) {
    const QString path = kVoucherSmsPathPrefix + QStringLiteral("SmsBalance/") +
                         QString::fromLatin1(QUrl::toPercentEncoding(businessId));
    return client.getJson(request, client.apiUrl(path)).then([](const core::ApiResponse& response) {
        const QJsonDocument reply = QJsonDocument::fromJson(response.body);
        const QJsonValue left =
            reply.object().value(QStringLiteral("smsBalance")).toObject().value(QStringLiteral("remainingSMSBalance"));
        if (!left.isDouble()) throw std::runtime_error("the SMS balance reply has no remainingSMSBalance");
        return int(left.toDouble());
    });
}

}  // namespace messages
