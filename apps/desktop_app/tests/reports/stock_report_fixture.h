/*
 * Gives each stock report test its own temporary database, filled with the master rows the reports
 * join to, and a repository that reads from it. Tests add products first and then movements by one
 * of two routes: download puts rows in as if the server had sent them, while localMove writes
 * through the client and leaves them queued. The stock summary is written separately and is not
 * derived from the movements, so a test decides how far the two agree. firstList then starts a
 * report's watch and waits for its answer.
 */
#pragma once
// A database for the stock reports: the six stock movement types, one unit and category, two
// brands, products with or without a minimum level, stock rows as the server sends them and as this
// device writes them (waiting in the upload queue), and the server's stock summary.
#include "reports/data/stock_report_queries.h"

#include "books/data/voucher_ledger.h"
#include "report_fixture.h"
#include "testing/master_rows.h"
#include "testing/row_builders.h"

#include <optional>

namespace stock_report_test {

using report_test::kBusiness;
using report_test::local;
using report_test::ms;

class StockReportTest : public ::testing::Test {
protected:
    // The zone is pinned before the clock, because local() turns 15:30 into an instant using the
    // current zone. The repository comes last, over a database that already has its master rows.
    void SetUp() override {
        report_test::pinTimeZone();
        report_test::fixNow(local(2026, 3, 14, 15, 30));
        // serverMove and localMove refer to these rows through typeId, so the key they are given
        // should be one of these six.
        testing_support::downloadTransactionTypes(*database.db, {"product_opening_entry", "purchase", "purchase_return",
                                                                 "sale", "sale_return", "product_damage"});
        database.download("mst_tbl_units", "unit-1",
                          {{"name", "Piece"}, {"short_name", "pc"}, {"is_global", 1}, {"created_by", "sys"},
                           {"created_at", 1}});
        database.download("product_categories", "cat-1",
                          {{"name", "Grocery"}, {"is_global", 1}, {"is_parent", 1}, {"created_by", "sys"},
                           {"created_at", 1}});
        // Unlike the unit and the category, which are global, the brands belong to the business
        // and carry its id.
        for (const auto& [id, name] : {std::pair{"brand-acme", "Acme"}, std::pair{"brand-zen", "Zen"}})
            database.download("product_brands", id,
                              {{"name", name}, {"is_global", 0}, {"business_id", kBusiness}, {"created_by", "u-1"},
                               {"created_at", 1}});
        reports = std::make_unique<reports::ReportRepository>(*database.client);
    }
    // The clock is set through a free function and would outlast this object, so it is cleared for
    // the tests that run afterwards.
    void TearDown() override { uikit::setKitClock({}); }

    static QString typeId(const QString& key) { return QStringLiteral("tt-") + key; }

    void product(const QString& id, const QString& name, const QString& brand, std::optional<double> minLevel,
                 qint64 createdAt = 1) {
        // Times are stored as doubles, the number type of JSON, which holds milliseconds exactly
        // up to 2^53.
        QJsonObject data{{"name", name},        {"barcode", id + "-bc"}, {"category_id", "cat-1"},
                         {"unit_id", "unit-1"}, {"brand_id", brand},     {"is_batch_wise", 0},
                         {"is_serialized", 0},  {"is_manage_stock", 1},  {"business_id", kBusiness},
                         {"created_by", "u-1"}, {"created_at", double(createdAt)}};
        // Without a level the key is left out altogether, which is different from a minimum level
        // of 0.
        if (minLevel) data.insert("min_stock_level", *minLevel);
        database.download("products", id, data);
    }
    // Acme's Basmati Rice (low at 20) and Mustard Oil (low at 1).
    void riceAndOil() {
        product("p-rice", "Basmati Rice", "brand-acme", 20);
        product("p-oil", "Mustard Oil", "brand-acme", 1);
    }
    void summary(const QString& id, const QString& productId, double stock, double value) {
        database.download("product_stock_summary", id,
                          {{"product_id", productId}, {"current_stock", stock}, {"stock_value", value},
                           {"last_updated_at", 99}, {"business_id", kBusiness}, {"created_by", "s"},
                           {"created_at", 1}});
    }
    // A voucher with one stock row, as the server sends it.
    void serverMove(const QString& voucher, const QString& key, const QString& productId, double quantity,
                    qint64 date, const QString& line = {}) {
        database.download("transaction", voucher,
                          {{"transaction_type_id", typeId(key)}, {"transaction_date", double(date)},
                           {"business_id", kBusiness}, {"created_by", "u-1"}, {"created_at", double(date)}});
        // Without a line id the voucher's id with "-l" is used, so "v1" gets the line "v1-l". A
        // further line on the same voucher goes in through serverLine under another id.
        serverLine(line.isEmpty() ? voucher + QStringLiteral("-l") : line, voucher, productId, quantity, date);
    }
    // The quantity is stored as given, whatever the movement type, and the total follows from the
    // fixed price of 20: a quantity of 3 gives 60.
    void serverLine(const QString& line, const QString& voucher, const QString& productId, double quantity,
                    qint64 date) {
        database.download("transaction_detail", line,
                          {{"transaction_id", voucher}, {"product_id", productId}, {"quantity", quantity},
                           {"unit_price", 20.0}, {"total_amount", quantity * 20}, {"business_id", kBusiness},
                           {"created_by", "u-1"}, {"created_at", double(date)}});
    }
    // A voucher with one stock row written on this device: both wait in the upload queue.
    void localMove(const QString& voucher, const QString& key, const QString& productId, double quantity,
                   qint64 date) {
        // The voucher and its line go in with one call, and the line takes the same "-l" id as in
        // serverMove. Using one voucher id for both routes would therefore make their rows
        // collide.
        testing_support::seedRows(*database.client,
                                  books::toTransactionData({.id = voucher,
                                                            .transactionTypeId = typeId(key),
                                                            .transactionDate = date,
                                                            .businessId = kBusiness,
                                                            .stamp = {.createdBy = "u-1", .createdAt = date}}),
                                  database::TransactionDetailsTableData({.id = voucher + QStringLiteral("-l"),
                                                                         .createdBy = "u-1",
                                                                         .createdAt = date,
                                                                         .businessId = kBusiness,
                                                                         .transactionId = voucher,
                                                                         .productId = productId,
                                                                         .quantity = quantity,
                                                                         .unitPrice = 20,
                                                                         .totalAmount = quantity * 20}));
    }

    // The first list a query answers.
    template <typename Row, typename Start>
    QList<Row> firstList(Start start) {
        // Keeps the first list only; later deliveries are ignored, so a write made during the wait
        // cannot replace the answer. On a timeout the expectation fails and the result is empty.
        std::optional<QList<Row>> got;
        database::engine::WatchSubscription watch = start([&got](const QList<Row>& rows) {
            if (!got) got = rows;
        });
        EXPECT_TRUE(testing_support::waitUntil([&] { return got.has_value(); }));
        return got.value_or(QList<Row>{});
    }

    // Declared before reports, so it is destroyed after it: the repository is built on this
    // database's client and must not outlive it.
    testing_support::TempAppDatabase database;
    std::unique_ptr<reports::ReportRepository> reports;
};

}  // namespace stock_report_test
