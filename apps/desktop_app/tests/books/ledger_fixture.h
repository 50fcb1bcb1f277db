/*
 * Gives the ledger tests a temporary database and ready-made rows to put in it. The builders fill
 * the key fields with fixed ids, so a test states only what matters to it. Tests that need storage
 * derive from the fixture, insert the transaction types, write a voucher and read it back through
 * the repository, which is built anew for each test.
 */
#pragma once
// The shared temporary database, and small builders of ledger rows.
#include "books/data/transaction_repository.h"
#include "books/data/voucher_ledger.h"

#include "database/engine/app_database.h"
#include "testing/app_database.h"
#include "testing/master_rows.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace ledger_test {

using database::engine::DatabaseClient;
using database::engine::SyncDatabase;

inline const QString kBusiness = QStringLiteral("b-1");
inline const QString kUser = QStringLiteral("u-1");

// A money row with every key field set and no amounts.
inline books::VoucherTransaction transaction(const QString& id, const QString& typeId, qint64 date,
                                             const QString& referenceNo = {}) {
    // An empty referenceNo becomes nullopt rather than an empty text. The date also serves as the
    // creation time, so date 100 gives createdAt 100.
    return books::VoucherTransaction{
        .id = id,
        .transactionTypeId = typeId,
        .transactionDate = date,
        .referenceNo = referenceNo.isEmpty() ? std::nullopt : std::optional<QString>(referenceNo),
        .businessId = kBusiness,
        .stamp = {.createdBy = kUser, .createdAt = date},
    };
}

inline books::TransactionDetailLine line(const QString& id, const QString& transactionId, const QString& referenceNo,
                                         double quantity = 1.0) {
    // The total follows the quantity at a unit price of 10: quantity 4 gives 40.
    return books::TransactionDetailLine{
        .id = id,
        .transactionId = transactionId,
        .referenceNo = referenceNo,
        .productId = QStringLiteral("p-1"),
        .batchNo = QString(),
        .totalAmount = quantity * 10.0,
        .quantity = quantity,
        .unitPrice = 10.0,
        .businessId = kBusiness,
        .stamp = {.createdBy = kUser, .createdAt = 1000},
    };
}

class LedgerDatabaseTest : public ::testing::Test {
protected:
    // The repository is built from the client, which the database member has already set up by the
    // time SetUp runs.
    void SetUp() override { repository = std::make_unique<books::TransactionRepository>(*client); }

    // Type rows arrive from the server: applied as a download, they queue nothing.
    void insertTypes(const QStringList& contentKeys) {
        testing_support::downloadTransactionTypes(*database.db, contentKeys);
    }

    // Writes the money row and its lines in one batch, as a voucher's save does.
    void write(const books::VoucherTransaction& t) {
        client->batch([&](database::engine::Batch& b) {
            // The money row replaces one with the same id, whereas its lines are plain inserts.
            database::engine::batchInsertOrReplace(b, database::TransactionTable::definition(),
                                                   books::toTransactionData(t).toColumns(false));
            for (const books::TransactionDetailLine& l : t.details) {
                database::engine::batchInsert(b, database::TransactionDetailsTable::definition(),
                                              books::toTransactionDetailsData(l).toColumns(false));
            }
        });
    }

    int count(const QString& table) { return database.count(table); }

    // Has to stay above db and client, which are references into it. The repository is declared
    // last and so is destroyed first, while the client it was built on still exists.
    testing_support::TempAppDatabase database;
    std::shared_ptr<SyncDatabase>& db = database.db;
    std::unique_ptr<DatabaseClient>& client = database.client;
    std::unique_ptr<books::TransactionRepository> repository;
};

}  // namespace ledger_test
