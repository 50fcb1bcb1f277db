#pragma once
// The voucher SMS request: the vendor composes the message from a voucher's amounts and sends it
// to its party. Each voucher kind has its own "/api/SMSPackage/SMSPreviewList…" path and its own
// due formula; the body's shape and the post are shared.
#include "core/api/api_client.h"

#include <QFuture>
#include <QString>

#include <optional>

namespace messages {

inline const QString kVoucherSmsPathPrefix = QStringLiteral("/api/SMSPackage/");

// One party of the request body.
struct VoucherSmsParty {
    QString partyId;
    QString partyName;
    std::optional<double> previousDue{};  // null when absent
    double invoiceAmount = 0;
    std::optional<double> paidAmount{};  // null when absent
    double dueAmount = 0;
    QString mobileNumber;
    bool operator==(const VoucherSmsParty&) const = default;
};

// {"user_id", "business_id", "parties_id": [{"partyId", "partyName", "previousDue",
// "invoiceAmount", "paidAmount", "dueAmount", "mobileNumber"}]}, compact JSON.
QString voucherSmsRequestBody(const QString& businessId, const QString& userId, const VoucherSmsParty& party);

// Posts the request (its JSON body and options) to apiBase + path. A path outside
// kVoucherSmsPathPrefix is refused: the future fails with std::invalid_argument and nothing is sent.
QFuture<core::ApiResponse> postVoucherSms(const core::ApiClient& client, const QString& path,
                                          const core::ApiRequestOptions& request);

// The reply's "success"; false when absent, not a boolean or the body is not a JSON object.
bool voucherSmsAccepted(const core::ApiResponse& response);

// The business's SMS left: GET apiBase + "/api/SMSPackage/SmsBalance/<business id>" (the id
// percent-encoded), its "smsBalance"."remainingSMSBalance". A failed request or a reply without
// that number fails the future.
QFuture<int> fetchSmsBalance(const core::ApiClient& client, const core::ApiRequestOptions& request,
                             const QString& businessId);

}  // namespace messages
