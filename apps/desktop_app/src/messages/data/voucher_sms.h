#pragma once
// The voucher SMS request: the vendor composes the message from a voucher's amounts and sends it
// to its party. Each voucher kind builds its own request from its record (its path under
// kVoucherSmsPathPrefix, its due formula) and hands it to `PartySmsRepository::sendVoucherSms`;
// the body's shape and the post are shared here, and know only texts, numbers and a phone.
#include "core/api/api_client.h"

#include <QFuture>
#include <QString>

#include <optional>

namespace messages {

inline const QString kVoucherSmsPathPrefix = QStringLiteral("/api/SMSPackage/");

// What a voucher kind hands the SMS area: where its SMS goes ("/api/SMSPackage/SMSPreviewList…")
// and the request body.
struct VoucherSms {
    QString path;
    QString body;
    bool operator==(const VoucherSms&) const = default;
};

// A path under kVoucherSmsPathPrefix with no "..", query or fragment: the only paths a voucher
// SMS is posted to.
bool isVoucherSmsPath(const QString& path);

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

// The party of a request that names a voucher by its number and total instead of its amounts.
struct VoucherSmsReference {
    QString partyId;
    QString partyName;
    QString referenceNo;
    double totalAmount = 0;
    QString mobileNumber;
};

// {"user_id", "business_id", "parties_id": [{"partyId", "partyName", "previousDue",
// "invoiceAmount", "paidAmount", "dueAmount", "mobileNumber"}]}, compact JSON, keys in that order.
QString voucherSmsRequestBody(const QString& businessId, const QString& userId, const VoucherSmsParty& party);

// The same outer object; the party is {"partyId", "partyName", "referenceNo", "totalAmount",
// "mobileNumber"}.
QString referenceSmsRequestBody(const QString& businessId, const QString& userId, const VoucherSmsReference& party);

// Posts the request (its JSON body and options) to apiBase + path. A path that is not a voucher
// SMS path is refused: the future fails with std::invalid_argument and nothing is sent.
QFuture<core::ApiResponse> postVoucherSms(const core::ApiClient& client, const QString& path,
                                          const core::ApiRequestOptions& request);

// The reply's "success"; false when absent, null, not a boolean or the body is not a JSON object.
bool voucherSmsAccepted(const core::ApiResponse& response);

}  // namespace messages
