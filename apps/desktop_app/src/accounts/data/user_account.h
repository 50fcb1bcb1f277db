#pragma once
// The signed-in user: the single row of the local table "users".
#include "database/engine/sqlite_connection.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace accounts {

struct UserAccount {
    QString id;
    QString installationId;
    std::optional<QString> userName;
    QString userPhone;
    std::optional<QString> billingAddress;
    std::optional<QString> billingPhone;
    std::optional<QString> city;
    std::optional<QString> postalCode;
    std::optional<QString> country;
    QString pin;  // the bcrypt hash of the PIN
    QString image;
    QString createdBy;
    std::optional<QString> updatedBy;
    qint64 createdAt = 0;
    std::optional<qint64> updatedAt;
    std::optional<QString> otherReferralCode;
    QString ownReferralCode;
    bool operator==(const UserAccount&) const = default;
};

inline const UserAccount emptyUserAccount{};
inline bool userAccountIsEmpty(const UserAccount& account) { return account == emptyUserAccount; }

enum class CurrentUserMode { empty, wait };

// The seventeen keys in field order, null for absent values.
QJsonObject userAccountToJson(const UserAccount& account);
// Row `row` of a "users" query selecting the table's columns by name.
UserAccount userAccountFromRow(const database::engine::QueryResult& result, int row);

}  // namespace accounts
