#pragma once
// The signed-in user: the single row of the local table "users".
#include "database/engine/sqlite_connection.h"
#include "database/schema/column_map.h"
#include "database/schema/record_stamp.h"

#include <QJsonObject>
#include <QString>

#include <initializer_list>
#include <optional>
#include <utility>

namespace accounts {

struct UserAccount {
    QString id;
    QString installationId;
    std::optional<QString> userName;
    QString userPhone;
    // The billing address, which a business carries too.
    std::optional<QString> billingAddress;
    std::optional<QString> billingPhone;
    std::optional<QString> city;
    std::optional<QString> postalCode;
    std::optional<QString> country;
    QString pin;  // the bcrypt hash of the PIN
    QString image;
    database::RecordStamp stamp{};
    std::optional<QString> otherReferralCode;
    QString ownReferralCode;
    bool operator==(const UserAccount&) const = default;
};

inline const UserAccount emptyUserAccount{};
inline bool userAccountIsEmpty(const UserAccount& account) { return account == emptyUserAccount; }

enum class CurrentUserMode { empty, wait };

// The seventeen keys in field order, null for absent values.
QJsonObject userAccountToJson(const UserAccount& account);
// The text in that row and column; none for NULL or a missing column.
std::optional<QString> textOrNone(const database::engine::QueryResult& r, int row, const char* column);

// The five billing columns that a user's row and a business's row both carry.
template <typename Model>
void readBillingColumns(Model& m, const database::engine::QueryResult& r, int row) {
    m.billingAddress = textOrNone(r, row, "billing_address");
    m.billingPhone = textOrNone(r, row, "billing_phone");
    m.city = textOrNone(r, row, "city");
    m.postalCode = textOrNone(r, row, "postal_code");
    m.country = textOrNone(r, row, "country");
}
// Puts each column whose value is set, in the given order.
inline void insertSetColumns(database::ColumnMap& columns,
                             std::initializer_list<std::pair<const char*, const std::optional<QString>*>> values) {
    for (const auto& [column, value] : values)
        if (*value) columns.insert(QString::fromLatin1(column), **value);
}
// Puts the billing columns that are set, in that order.
template <typename Model>
void writeBillingColumns(database::ColumnMap& columns, const Model& m) {
    insertSetColumns(columns, {{"billing_address", &m.billingAddress},
                               {"billing_phone", &m.billingPhone},
                               {"city", &m.city},
                               {"postal_code", &m.postalCode},
                               {"country", &m.country}});
}
// Row `row` of a "users" query selecting the table's columns by name.
UserAccount userAccountFromRow(const database::engine::QueryResult& result, int row);

}  // namespace accounts
