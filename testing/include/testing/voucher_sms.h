#pragma once
// For the tests of each voucher kind's SMS: what its body carries of its one party (absent keys
// as nullopt, nulls as NaN), and its post as the kind built it.
#include "core/api/api_client.h"
#include "messages/data/voucher_sms.h"

#include <QFuture>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace testing_support {

inline const double kNullAmount = std::numeric_limits<double>::quiet_NaN();

inline QJsonObject firstSmsParty(const QString& body) {
    return QJsonDocument::fromJson(body.toUtf8()).object().value("parties_id").toArray().at(0).toObject();
}

struct CarriedAmounts {
    std::optional<double> previousDue, invoiceAmount, paidAmount;
    double dueAmount = 0;
};

inline std::optional<double> smsAmountAt(const QJsonObject& o, const char* key) {
    if (!o.contains(key)) return std::nullopt;
    return o.value(key).isNull() ? kNullAmount : o.value(key).toDouble();
}

inline CarriedAmounts carriedAmounts(const QString& body) {
    const QJsonObject o = firstSmsParty(body);
    return {smsAmountAt(o, "previousDue"), smsAmountAt(o, "invoiceAmount"), smsAmountAt(o, "paidAmount"),
            o.value("dueAmount").toDouble()};
}

// Both absent, both null, or the same number.
inline bool sameAmount(const std::optional<double>& a, const std::optional<double>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (std::isnan(*a) && std::isnan(*b)) || *a == *b;
}

// The body carries the expected amounts; `what` names the case.
inline void expectCarried(const QString& body, const CarriedAmounts& expected, const char* what) {
    const CarriedAmounts got = carriedAmounts(body);
    EXPECT_TRUE(sameAmount(got.previousDue, expected.previousDue)) << what;
    EXPECT_TRUE(sameAmount(got.invoiceAmount, expected.invoiceAmount)) << what;
    EXPECT_TRUE(sameAmount(got.paidAmount, expected.paidAmount)) << what;
    EXPECT_DOUBLE_EQ(got.dueAmount, expected.dueAmount) << what;
}

// The SMS posted to its path with its body and the session's token.
inline QFuture<core::ApiResponse> postVoucherSms(const core::ApiClient& client, const QString& token,
                                                 const messages::VoucherSms& sms) {
    core::ApiRequestOptions options = core::defaultRequestOptions();
    options.token = token;
    options.body = sms.body;
    return messages::postVoucherSms(client, sms.path, options);
}

}  // namespace testing_support
