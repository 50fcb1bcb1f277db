/*
 * Builds the JSON bodies of the voucher SMS requests, posts them and reads whether the vendor
 * accepted them. Both body builders fill one party entry and let withParty wrap it with the user
 * and business. Ordered JSON is used throughout because the plain nlohmann type sorts its keys,
 * while here the order of the assignments is the order in the text.
 */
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
    // array() forces a list even for this single entry, as the request expects "parties_id" to be
    // one.
    body["parties_id"] = ordered::array({std::move(party)});
    return QString::fromStdString(body.dump());
}

}  // namespace

bool isVoucherSmsPath(const QString& path) {
    // The prefix alone is not enough: "/api/SMSPackage/../Other" starts with it yet leads out of
    // it. The test for ".." looks at the whole text, so a name like "a..b" is refused as well.
    return path.startsWith(kVoucherSmsPathPrefix) && !path.contains(QStringLiteral("..")) &&
           !path.contains(QLatin1Char('?')) && !path.contains(QLatin1Char('#'));
}

QString voucherSmsRequestBody(const QString& businessId, const QString& userId, const VoucherSmsParty& party) {
    ordered entry;
    entry["partyId"] = party.partyId.toStdString();
    entry["partyName"] = party.partyName.toStdString();
    entry["previousDue"] = numberOrNull(party.previousDue);
    // An absent invoice amount leaves the key out, whereas the two optional amounts around it stay
    // as null. With only paidAmount 50 and dueAmount 20 set, the amounts read
    // "previousDue":null,"paidAmount":50.0,"dueAmount":20.0.
    if (party.invoiceAmount) entry["invoiceAmount"] = *party.invoiceAmount;
    entry["paidAmount"] = numberOrNull(party.paidAmount);
    entry["dueAmount"] = party.dueAmount;
    entry["mobileNumber"] = party.mobileNumber.toStdString();
    return withParty(businessId, userId, std::move(entry));
}

QString referenceSmsRequestBody(const QString& businessId, const QString& userId, const VoucherSmsReference& party) {
    ordered entry;
    entry["partyId"] = party.partyId.toStdString();
    entry["partyName"] = party.partyName.toStdString();
    entry["referenceNo"] = party.referenceNo.toStdString();
    entry["totalAmount"] = party.totalAmount;
    entry["mobileNumber"] = party.mobileNumber.toStdString();
    return withParty(businessId, userId, std::move(entry));
}

QFuture<core::ApiResponse> postVoucherSms(const core::ApiClient& client, const QString& path,
                                          const core::ApiRequestOptions& request) {
    // The refusal comes back as a failed future rather than a throw, so callers meet it where they
    // handle a failed post.
    if (!isVoucherSmsPath(path))
        return QtFuture::makeExceptionalFuture<core::ApiResponse>(
            std::make_exception_ptr(std::invalid_argument("not a voucher SMS path: " + path.toStdString())));
    return client.postJson(request, client.apiUrl(path));
}

bool voucherSmsAccepted(const core::ApiResponse& response) {
    // A body that does not parse gives a null document, which is not an object. The HTTP status
    // plays no part in the answer.
    const QJsonDocument reply = QJsonDocument::fromJson(response.body);
    return reply.isObject() && reply.object().value(QStringLiteral("success")).toBool(false);
}

}  // namespace messages
