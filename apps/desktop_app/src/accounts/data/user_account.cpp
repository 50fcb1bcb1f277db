/*
 * Turns a row of the local user table into a UserAccount and an account into JSON. Both row
 * reading and the shared billing columns go through one nullable-text reader, so absent values are
 * treated alike on the way in, and the JSON side writes them back out as null.
 */
#include "accounts/data/user_account.h"

#include <QJsonValue>

namespace accounts {
namespace {
// An explicit Null keeps the key in the object; inserting an undefined value would remove it.
QJsonValue optText(const std::optional<QString>& v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); }
}  // namespace

std::optional<QString> textOrNone(const database::engine::QueryResult& r, int row, const char* column) {
    const QVariant v = r.value(row, QString::fromLatin1(column));
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toString();
}

QJsonObject userAccountToJson(const UserAccount& a) {
    QJsonObject o;
    o.insert("id", a.id);
    o.insert("installationId", a.installationId);
    o.insert("userName", optText(a.userName));
    o.insert("userPhone", a.userPhone);
    o.insert("billingAddress", optText(a.billingAddress));
    o.insert("billingPhone", optText(a.billingPhone));
    o.insert("city", optText(a.city));
    o.insert("postalCode", optText(a.postalCode));
    o.insert("country", optText(a.country));
    o.insert("pin", a.pin);
    o.insert("image", a.image);
    o.insert("createdBy", a.stamp.createdBy);
    o.insert("updatedBy", optText(a.stamp.updatedBy));
    o.insert("createdAt", a.stamp.createdAt);
    o.insert("updatedAt", a.stamp.updatedAt ? QJsonValue(*a.stamp.updatedAt) : QJsonValue(QJsonValue::Null));
    o.insert("otherReferralCode", optText(a.otherReferralCode));
    o.insert("ownReferralCode", a.ownReferralCode);
    return o;
}

// Installation id and stamp are not read here and keep their defaults, so they don't survive a
// row-to-JSON trip. Required texts turn NULL into an empty string: a NULL "image" gives "", while
// a NULL "user_name" stays none.
UserAccount userAccountFromRow(const database::engine::QueryResult& r, int row) {
    UserAccount a;
    a.id = textOrNone(r, row, "id").value_or(QString());
    a.userName = textOrNone(r, row, "user_name");
    a.userPhone = textOrNone(r, row, "user_phone").value_or(QString());
    readBillingColumns(a, r, row);
    a.pin = textOrNone(r, row, "user_pin").value_or(QString());
    a.image = textOrNone(r, row, "image").value_or(QString());
    a.otherReferralCode = textOrNone(r, row, "other_referral_code");
    a.ownReferralCode = textOrNone(r, row, "own_referral_code").value_or(QString());
    return a;
}

}  // namespace accounts
