#pragma once
// A test on a fresh application database whose rows belong to the business "biz-1" and are written
// by the user "user-1", and the rows of a business as the server sends them.
#include "testing/app_database.h"

#include <QJsonObject>
#include <QString>

#include <gtest/gtest.h>

#include <optional>

namespace testing_support {

// One row of `business` as the server sends it, written by `user` at time 1, with its own columns.
inline void downloadOwnRow(TempAppDatabase& database, const QString& table, const QString& id, const QString& business,
                           const QString& user, QJsonObject columns) {
    columns.insert(QStringLiteral("business_id"), business);
    columns.insert(QStringLiteral("created_by"), user);
    columns.insert(QStringLiteral("created_at"), 1);
    database.download(table, id, columns);
}

// The server's balance summary "sum-<party>" of a party: what the party owes the shop (receivable)
// and what the shop owes it ahead (payable); an absent figure stays null.
inline void downloadPartyBalance(TempAppDatabase& database, const QString& partyId, const QString& business,
                                 const QString& user, std::optional<double> receivable, std::optional<double> payable) {
    QJsonObject columns{{"party_id", partyId}};
    if (receivable) columns.insert(QStringLiteral("net_receivable"), *receivable);
    if (payable) columns.insert(QStringLiteral("net_payable"), *payable);
    downloadOwnRow(database, QStringLiteral("party_balance_summary"), "sum-" + partyId, business, user, columns);
}

class ShopDatabaseTest : public ::testing::Test {
protected:
    static inline const QString kBusiness = QStringLiteral("biz-1");
    static inline const QString kUser = QStringLiteral("user-1");

    void downloadOwn(const QString& table, const QString& id, const QJsonObject& columns) {
        downloadOwnRow(database, table, id, kBusiness, kUser, columns);
    }
    void downloadBalance(const QString& partyId, std::optional<double> receivable, std::optional<double> payable,
                         const QString& business = kBusiness) {
        downloadPartyBalance(database, partyId, business, kUser, receivable, payable);
    }

    TempAppDatabase database;
};

}  // namespace testing_support
