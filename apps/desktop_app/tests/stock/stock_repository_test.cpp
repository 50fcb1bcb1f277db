/*
 * Checks the answers of the stock repository against a small shop database: a product's current
 * stock, the stock list whole and in pages, stock per batch, the lots left after sales, prices,
 * serials and expiring batches. The tests fill two layers, rows downloaded as from the server and
 * vouchers written on the device that still wait for upload, and current stock has to join both.
 * Within each test the downloads come before the local writes, because queued changes hold a
 * download back. The watched lists arrive through callbacks, so those tests wait in the event loop
 * before they look at a result.
 */
#include "stock/data/stock_repository.h"

#include "books/data/voucher_ledger.h"
#include "database/engine/query_rows.h"
#include "database/generated/schema_tables.h"
#include "testing/app_database.h"
#include "testing/event_loop.h"
#include "testing/master_rows.h"
#include "testing/row_builders.h"
#include "testing/shop_database_test.h"
#include "uikit/dates.h"

#include <QDateTime>

#include <tuple>

#include <gtest/gtest.h>

using namespace stock;
using products::BatchStock;

namespace {

// Each test starts with the product "p1" (Rice), its unit, its brand and the voucher types as
// server rows, and with no stock. The stock helpers write for "p1" alone: summary(), voucherData()
// and lineData() make the server's side, writeLocally() the device's.
class StockRepositoryTest : public testing_support::ShopDatabaseTest {
protected:
    void SetUp() override {
        // Server rows first: a download waits while local changes are queued.
        testing_support::downloadTransactionTypes(*database.db, {"product_opening_entry", "purchase", "sale",
                                                                 "sale_return", "product_damage", "purchase_return"});
        database.download(
            "mst_tbl_units", "unit-1",
            {{"name", "Piece"}, {"short_name", "pc"}, {"is_global", 1}, {"created_by", "sys"}, {"created_at", 1}});
        // The brand is not global while the unit is, so a read that joins both and mixes up their
        // flags shows in a test.
        database.download(
            "product_brands", "brand-1",
            {{"name", "Acme"}, {"is_global", 0}, {"created_by", "sys"}, {"created_at", 1}, {"business_id", kBusiness}});
        database.download("products", "p1", productData("Rice"));
    }
    static QJsonObject productData(const QString& name) {
        return {{"name", name},        {"barcode", name + "-bc"}, {"category_id", "cat-1"},
                {"unit_id", "unit-1"}, {"brand_id", "brand-1"},   {"is_batch_wise", 1},
                {"is_serialized", 0},  {"is_manage_stock", 1},    {"business_id", kBusiness},
                {"created_by", "u"},   {"created_at", 1},         {"purchase_price", 20.0}};
    }
    // The row id is the caller's, so two calls with different ids give "p1" two summary rows,
    // whose stock and value are expected to add up.
    void summary(const QString& id, double stock, double value) {
        database.download("product_stock_summary", id,
                          {{"product_id", "p1"},
                           {"current_stock", stock},
                           {"stock_value", value},
                           {"last_updated_at", 99},
                           {"business_id", kBusiness},
                           {"created_by", "s"},
                           {"created_at", 1}});
    }
    // The type is the id of a stored voucher type, such as "tt-purchase". It alone tells whether
    // the lines under the voucher raise or lower the stock, as the line quantities are positive in
    // both cases.
    static QJsonObject voucherData(const QString& type) {
        return {{"transaction_type_id", type},
                {"transaction_date", 10},
                {"business_id", kBusiness},
                {"created_by", "u"},
                {"created_at", 10}};
    }
    // The batch key is left out altogether when no batch is given, which is not the same as
    // passing an empty batch. The total follows from the fixed price of 20, so 5 pieces come to
    // 100.
    static QJsonObject lineData(const QString& voucher, double quantity, std::optional<QString> batch = std::nullopt) {
        QJsonObject o{
            {"transaction_id", voucher},     {"product_id", "p1"},       {"quantity", quantity}, {"unit_price", 20.0},
            {"total_amount", quantity * 20}, {"business_id", kBusiness}, {"created_by", "u"},    {"created_at", 10}};
        if (batch) o.insert("batch_no", *batch);
        return o;
    }
    // A voucher and its line written on this device: both wait in the upload queue.
    void writeLocally(const QString& voucher, const QString& type, const QString& line, double quantity,
                      std::optional<QString> batch = std::nullopt) {
        testing_support::seedRows(*database.client,
                                  books::toTransactionData({.id = voucher,
                                                            .transactionTypeId = type,
                                                            .transactionDate = 10,
                                                            .businessId = kBusiness,
                                                            .stamp = {.createdBy = "u", .createdAt = 10}}),
                                  database::TransactionDetailsTableData({.id = line,
                                                                         .createdBy = "u",
                                                                         .createdAt = 10,
                                                                         .businessId = kBusiness,
                                                                         .transactionId = voucher,
                                                                         .productId = QString("p1"),
                                                                         .batchNo = batch,
                                                                         .quantity = quantity,
                                                                         .unitPrice = 20,
                                                                         .totalAmount = quantity * 20}));
    }
    // Reads the stock afresh on each call, so a test can call it after each change. A failed read
    // is recorded and gives a default product, since a fatal assertion cannot be used in a
    // function that returns a value.
    products::Product current() {
        const auto result = repository.getCurrentStock(kBusiness, "p1");
        EXPECT_TRUE(result.ok()) << result.failureText().toStdString();
        return result.ok() ? result.value() : products::Product{};
    }

    // Built after the base class and before SetUp() runs, so the client has to exist once the base
    // is constructed.
    StockRepository repository{*database.client};
};

// Stock and value part ways while a voucher waits: the stock moves at once, the value stays at
// what the summary rows say.
TEST_F(StockRepositoryTest, CurrentStockIsTheSummaryPlusWhatWaitsForUpload) {
    summary("s-a", 5, 100);
    summary("s-b", 7, 140);
    EXPECT_EQ(current().currentStock, 12.0);
    writeLocally("v-buy", "tt-purchase", "l-buy", 3);
    const products::Product p = current();
    EXPECT_EQ(p.currentStock, 15.0) << "two variant rows 5 + 7 and a waiting purchase of 3";
    // 100 + 140 from the two summary rows. The waiting purchase of 3 at 20 adds nothing here, or
    // the value would be 300.
    EXPECT_EQ(p.currentStockValue, 240.0);
    EXPECT_EQ(p.lastStockUpdate, 99);
    ASSERT_TRUE(p.unit.has_value());
    EXPECT_EQ(p.unit->shortName, "pc");
    ASSERT_TRUE(p.brand.has_value());
    EXPECT_EQ(p.brand->name, "Acme");
    EXPECT_FALSE(p.brand->isGlobal) << "the brand's own flag, not the unit's";

    writeLocally("v-sell", "tt-sale", "l-sell", 4);
    EXPECT_EQ(current().currentStock, 11.0) << "a waiting sale lowers stock at once";
    EXPECT_EQ(current().currentStockValue, 240.0) << "the value waits for the summary";
    EXPECT_EQ(repository.getCurrentStock(kBusiness, "nope").failureText(), "Product not found");
}

// The summary stays at 1 throughout, so each expected stock is that 1 plus the differences between
// the waiting rows and the rows the server counted.
TEST_F(StockRepositoryTest, ACountedRowEditedOrDeletedWhileWaitingCountsByItsDifference) {
    // The server already counted a purchase of 5 and a sale of 4: 1 in stock.
    database.download("transaction", "v-buy", voucherData("tt-purchase"));
    database.download("transaction_detail", "l-buy", lineData("v-buy", 5));
    database.download("transaction", "v-sell", voucherData("tt-sale"));
    database.download("transaction_detail", "l-sell", lineData("v-sell", 4));
    // 5 bought less 4 sold. The lines above are already inside this number, so adding them again
    // would give 2.
    summary("s-a", 1, 20);
    EXPECT_EQ(current().currentStock, 1.0);

    // Changes the downloaded line in place, which makes it a local edit waiting for upload: 1 + (3
    // - 5) = -1.
    database.sql("UPDATE transaction_detail SET quantity = 3 WHERE id = 'l-buy'");
    EXPECT_EQ(current().currentStock, -1.0) << "the purchase edited from 5 to 3 moves stock by -2";
    // 1 + (2 - 5) = -2. Taking the difference from the last edit alone would give 1 + (2 - 3) = 0.
    database.sql("UPDATE transaction_detail SET quantity = 2 WHERE id = 'l-buy'");
    EXPECT_EQ(current().currentStock, -2.0) << "measured from what the server counted, not from the last edit";

    // The sale had taken 4 off the summary, so its removal adds 4: -2 + 4 = 2. The line goes
    // before its voucher.
    database.sql("DELETE FROM transaction_detail WHERE id = 'l-sell'");
    database.sql("DELETE FROM \"transaction\" WHERE id = 'v-sell'");
    EXPECT_EQ(current().currentStock, 2.0) << "the deleted sale gives its 4 back";

    // A row written and removed while waiting never counted.
    writeLocally("v-x", "tt-purchase", "l-x", 9);
    // The insert and the delete cancel out. Were the delete counted like that of a row the server
    // knows, the stock would fall by 9 to -7.
    database.sql("DELETE FROM transaction_detail WHERE id = 'l-x'");
    EXPECT_EQ(current().currentStock, 2.0);
}

// Oil has neither a summary row nor a voucher, which makes it the empty product: it is listed with
// a stock of 0 when all products are asked for and is missing from the in-stock list.
TEST_F(StockRepositoryTest, TheStockListCountsSummaryAndQueueAndLeavesOutEmptyProducts) {
    database.download("products", "p2", productData("Oil"));
    summary("s-a", 2, 40);
    writeLocally("v-buy", "tt-purchase", "l-buy", 3);
    // An empty optional means that no answer has come yet, which an empty list could not tell
    // apart from an answer without products.
    std::optional<QList<ProductStockItem>> inStock, all;
    auto w1 = repository.watchProductStockList(kBusiness, true, [&](const auto& items) { inStock = items; });
    auto w2 = repository.watchProductStockList(kBusiness, false, [&](const auto& items) { all = items; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return inStock && all; }));
    ASSERT_EQ(inStock->size(), 1);
    EXPECT_EQ(inStock->front().item.name, "Rice");
    // 2 from the summary and 3 from the waiting purchase.
    EXPECT_EQ(inStock->front().currentStock, 5.0);
    EXPECT_EQ(inStock->front().brandName, "Acme");
    ASSERT_EQ(all->size(), 2);
    EXPECT_EQ(all->front().item.name, "Oil") << "by name";
    EXPECT_EQ(all->front().currentStock, 0.0);

    // Forgets the first answer, so the list looked at next is one delivered from here on. The
    // watch from above has to deliver it by itself, as no new one is started.
    inStock.reset();
    writeLocally("v-sell", "tt-sale", "l-sell", 5);
    ASSERT_TRUE(testing_support::waitUntil([&] { return inStock.has_value() && inStock->isEmpty(); }))
        << "selling the last 5 takes the product off the in-stock list";
}

// The watched list serves as the measure for the paged query, so the two must agree on filter,
// order and row contents.
TEST_F(StockRepositoryTest, TheStockListInPagesHoldsTheWholeListsRowsInItsOrder) {
    for (const char* name : {"Oil", "Salt", "Tea"})
        database.download("products", QString("p-") + name, productData(name));
    // Ghee belongs to another business. By name it would come before Oil, so letting it in would
    // change the count and shift the pages.
    QJsonObject other = productData("Ghee");
    other.insert("business_id", "biz-other");
    database.download("products", "p-other", other);
    summary("s-a", 2, 40);
    writeLocally("v-buy", "tt-purchase", "l-buy", 3);
    // All products give four rows, Oil, Rice, Salt and Tea, read as two full pages. In stock only
    // gives Rice alone, a page that is not full.
    for (const bool onlyInStock : {false, true}) {
        std::optional<QList<ProductStockItem>> whole;
        auto watch =
            repository.watchProductStockList(kBusiness, onlyInStock, [&](const auto& items) { whole = items; });
        ASSERT_TRUE(testing_support::waitUntil([&] { return whole.has_value(); }));
        const database::engine::PagedQuery paged(*database.client,
                                                 StockRepository::productStockListPage(kBusiness, onlyInStock));
        // Stops here on a wrong count, because the count also bounds the loop that reads the
        // pages.
        ASSERT_EQ(paged.count(), whole->size()) << onlyInStock;
        QList<ProductStockItem> pages;
        for (int offset = 0; offset < paged.count(); offset += 2)
            for (const auto& row : database::engine::toResultRows(paged.rows(offset, 2)))
                pages.append(productStockItemFromRow(row));
        EXPECT_EQ(pages, *whole) << "pages of two give the same rows, in the same order; in stock only: "
                                 << onlyInStock;
    }
}

// The opening of 10 has an empty batch and the damage of 3 has none. Kept apart they would make
// three groups, with 10 and -3 in place of one 7.
TEST_F(StockRepositoryTest, BatchWiseStockGroupsAMissingAndAnEmptyBatchAsOne) {
    writeLocally("v-open", "tt-product_opening_entry", "l-open", 10, QString(""));
    writeLocally("v-dmg", "tt-product_damage", "l-dmg", 3);  // no batch at all
    writeLocally("v-a", "tt-purchase", "l-a", 4, QString("A"));
    std::optional<QList<BatchStock>> batches;
    // Taking the error as well lets a failing watch end the wait at once and show its message,
    // where otherwise the wait would just run out.
    QString error;
    auto watch = repository.watchBatchWiseStock(
        kBusiness, QString("p1"), [&](const auto& b) { batches = b; }, [&](const QString& e) { error = e; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return batches.has_value() || !error.isEmpty(); }));
    ASSERT_EQ(error.toStdString(), "");
    ASSERT_EQ(batches->size(), 2);
    // The order of the two groups is left open, so each is picked by whether its batch number is
    // empty. Both picks need exactly two groups, which the assertion before them ensures.
    const BatchStock& unbatched = batches->at(0).batchNo.isEmpty() ? batches->at(0) : batches->at(1);
    const BatchStock& a = batches->at(0).batchNo.isEmpty() ? batches->at(1) : batches->at(0);
    EXPECT_EQ(unbatched.currentStock, 7.0);
    EXPECT_EQ(unbatched.totalOpeningQuantity, 10.0);
    EXPECT_EQ(unbatched.totalDamageQuantity, 3.0);
    EXPECT_EQ(unbatched.unitPrice, 20.0) << "the price of what it cost";
    EXPECT_EQ(a.batchNo, "A");
    EXPECT_EQ(a.currentStock, 4.0);
}

// Expiry goes by the calendar day: with the clock at noon, a batch that expires at 18:00 the same
// day is already expired, and one that expires at the next midnight is not.
TEST_F(StockRepositoryTest, ABatchExpiringAnyTimeTodayIsExpired) {
    const QDateTime noon(QDate(2026, 12, 17), QTime(12, 0));
    // Fixes the clock that the expiry check reads. It is set for the whole process, not for this
    // test object, so it has to be taken out again at the end.
    uikit::setKitClock(
        [noon] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(noon.toMSecsSinceEpoch())); });
    const qint64 today = QDateTime(QDate(2026, 12, 17), QTime(0, 0)).toMSecsSinceEpoch();
    const qint64 evening = QDateTime(QDate(2026, 12, 17), QTime(18, 0)).toMSecsSinceEpoch();
    const qint64 tomorrow = QDateTime(QDate(2026, 12, 18), QTime(0, 0)).toMSecsSinceEpoch();
    // Besides the dates, the cases hold what never expires: an expiry of 0, no expiry at all, and
    // an empty batch number even with a date that has come.
    struct Case {
        BatchStock batch;
        bool expired;
    } cases[] = {
        {{.productId = "p1", .batchNo = "A", .expiryDate = today}, true},
        {{.productId = "p1", .batchNo = "A", .expiryDate = evening}, true},
        {{.productId = "p1", .batchNo = "A", .expiryDate = tomorrow}, false},
        {{.productId = "p1", .batchNo = "A", .expiryDate = 0}, false},
        {{.productId = "p1", .batchNo = "A"}, false},
        {{.productId = "p1", .batchNo = "", .expiryDate = today}, false},
        {emptyBatchStock, false},
    };
    // A failed case does not end the test, so the rest still run and the clock below is still
    // reset. A missing expiry is printed as -1.
    for (const Case& c : cases) EXPECT_EQ(isBatchExpired(c.batch), c.expired) << c.batch.expiryDate.value_or(-1);
    uikit::setKitClock({});
}

// One purchase of 10 and one sale of 4 leave a single lot of 6. The answer is an optional list: a
// product without lots gives no list, not an empty one.
TEST_F(StockRepositoryTest, TheLotsLeftArePricedFirstInFirstOut) {
    database.download("purchases", "pur-1",
                      {{"bill_no", "B1"}, {"bill_date", 5}, {"created_at", 5}, {"business_id", kBusiness}});
    database.download("purchase_details", "pd-1",
                      {{"purchase_id", "pur-1"},
                       {"product_id", "p1"},
                       {"unit_id", "unit-1"},
                       {"quantity", 10.0},
                       {"price", 20.0},
                       {"mrp_price", 25.0},
                       {"discount", 10.0}});
    database.download("sales", "sale-1", {{"invoice_no", "I1"}, {"invoice_date", 6}, {"business_id", kBusiness}});
    database.download("sale_details", "sd-1",
                      {{"sale_id", "sale-1"},
                       {"product_id", "p1"},
                       {"unit_id", "unit-1"},
                       {"quantity", 4.0},
                       {"purchase_price", 20.0}});
    const auto lots = repository.readFifoStockLots(kBusiness, "p1");
    ASSERT_TRUE(lots.ok()) << lots.failureText().toStdString();
    ASSERT_TRUE(lots.value().has_value());
    ASSERT_EQ(lots.value()->size(), 1);
    const FifoStockLot& lot = lots.value()->front();
    EXPECT_EQ(lot.quantity, 6.0);
    // The purchase cost 10 * 20 - 10 discount = 190. The 4 sold take out 4 * 20 = 80, which leaves
    // 110 for 6 pieces, about 18.33 each. The discount thus stays with the pieces that are left.
    EXPECT_NEAR(lot.unitPrice, 110.0 / 6.0, 1e-9);
    EXPECT_EQ(lot.mrpPrice, 25.0);

    // Naming the sale line being edited gives its 4 pieces back as a lot of their own, ahead of
    // the 6 still in stock.
    const auto editing = repository.readFifoStockLots(kBusiness, "p1", QString("sd-1"));
    ASSERT_TRUE(editing.ok() && editing.value());
    ASSERT_EQ(editing.value()->size(), 2);
    EXPECT_EQ(editing.value()->front().quantity, 4.0) << "the edited sale line comes first";
    EXPECT_FALSE(repository.readFifoStockLots(kBusiness, "nothing").value().has_value());
    EXPECT_FALSE(repository.readFifoStockLots("biz-other", "p1").value().has_value())
        << "another business's product has no lots here";
    // Naming a sale line must not get round the business check, so the same line gives nothing
    // under another business.
    EXPECT_FALSE(repository.readFifoStockLots("biz-other", "p1", QString("sd-1")).value().has_value());
}

TEST_F(StockRepositoryTest, BatchPricesNeedTheirMrpAndTheLastUnitPriceIsTheLatestCost) {
    database.download("purchases", "pur-1", {{"bill_no", "B1"}, {"created_at", 5}, {"business_id", kBusiness}});
    database.download("purchase_details", "pd-1",
                      {{"purchase_id", "pur-1"},
                       {"product_id", "p1"},
                       {"unit_id", "unit-1"},
                       {"batch_no", "A"},
                       {"price", 18.0},
                       {"mrp_price", 25.0}});
    // Batch B has the same price as A and differs only in having no MRP, so the missing MRP alone
    // decides its answer.
    database.download(
        "purchase_details", "pd-2",
        {{"purchase_id", "pur-1"}, {"product_id", "p1"}, {"unit_id", "unit-1"}, {"batch_no", "B"}, {"price", 18.0}});
    const auto a = repository.readBatchPrices(kBusiness, "A", "p1");
    ASSERT_TRUE(a.ok() && a.value());
    EXPECT_FALSE(repository.readBatchPrices("biz-other", "A", "p1").value().has_value())
        << "another business's batch has no prices here";
    EXPECT_EQ(a.value()->purchasePrice, 18.0);
    EXPECT_FALSE(repository.readBatchPrices(kBusiness, "B", "p1").value().has_value()) << "a null MRP gives none";
    // The purchase lines above hold a price of 18, yet there is no last unit price. It comes only
    // with the voucher line written next, which carries 20 and counts while it still waits for
    // upload.
    EXPECT_FALSE(repository.readLastUnitPrice(kBusiness, "p1").value().has_value());
    writeLocally("v-buy", "tt-purchase", "l-buy", 2);
    EXPECT_EQ(repository.readLastUnitPrice(kBusiness, "p1").value(), 20.0);
}

// The times decide between a sale and a return of the same serial: the later one wins. A return to
// the supplier or a damage takes the serial out of stock.
TEST_F(StockRepositoryTest, ASerialIsInStockUnlessSoldLastReturnedToTheSupplierOrDamaged) {
    // Counts on across the tables, so each row gets an id of its own: r1, r2 and so on.
    int n = 0;
    auto serialRow = [&](const char* table, const QString& serial, qint64 at) {
        database.download(table, QStringLiteral("r%1").arg(++n),
                          {{"product_id", "p1"},
                           {"serial_no", serial},
                           {"created_at", at},
                           {"business_id", kBusiness},
                           {"created_by", "u"}});
    };
    for (const char* s : {"S-NEW", "S-SOLD", "S-BACK", "S-AGAIN", "S-PR", "S-DMG"}) serialRow("product_serial", s, 1);
    serialRow("sale_product_serial", "S-SOLD", 10);
    serialRow("sale_product_serial", "S-BACK", 10);
    // Returned at 20 after the sale at 10, so this serial is in stock again.
    serialRow("sale_return_product_serial", "S-BACK", 20);
    serialRow("sale_product_serial", "S-AGAIN", 10);
    serialRow("sale_return_product_serial", "S-AGAIN", 20);
    // Sold a second time at 30, after the return at 20. Looking only for the presence of a return
    // would wrongly keep it in stock.
    serialRow("sale_product_serial", "S-AGAIN", 30);
    serialRow("purchase_return_product_serial", "S-PR", 10);
    serialRow("damage_product_serial", "S-DMG", 10);
    // This serial has a return but no row among the product's serials, and a return alone does not
    // put it on the list.
    serialRow("sale_return_product_serial", "S-ONLY-RETURNED", 10);

    std::optional<QList<products::ProductSerial>> serials;
    auto watch = repository.watchAvailableSerials(kBusiness, "p1", [&](const auto& s) { serials = s; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return serials.has_value(); }));
    QStringList numbers;
    for (const auto& s : *serials) numbers << s.serialNo;
    // Sorted because the order of the serials is not part of what is checked.
    numbers.sort();
    EXPECT_EQ(numbers, (QStringList{"S-BACK", "S-NEW"}));
}

// The limit is 30 days ahead: SOON at 10 days is inside it, LATE at 90 is outside, and OLD, a day
// past, is listed unless expired batches are left out.
TEST_F(StockRepositoryTest, ExpiringBatchesComeWithTheirProductAndExpiredOnesCanBeLeftOut) {
    const qint64 day = 86'400'000;
    // The real time is read here. The expiry dates lie at least a day from now and far from the
    // limit, so the time the test takes to run does not matter.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (const auto& [id, batch, expiry] :
         {std::tuple{"o-old", "OLD", now - day}, std::tuple{"o-soon", "SOON", now + 10 * day},
          std::tuple{"o-late", "LATE", now + 90 * day}})
        database.download("product_opening_entry", id,
                          {{"product_id", "p1"},
                           {"batch_no", batch},
                           {"exp_date", expiry},
                           {"business_id", kBusiness},
                           {"created_by", "u"},
                           {"created_at", 1}});
    // The entries above carry the expiry dates, while these vouchers give each batch a stock of 2.
    // They come second because they fill the upload queue.
    for (const char* batch : {"OLD", "SOON", "LATE"})
        writeLocally(QStringLiteral("v-%1").arg(batch), "tt-product_opening_entry", QStringLiteral("l-%1").arg(batch),
                     2, QString(batch));
    auto batchesOf = [&](bool excludeExpired) {
        std::optional<QList<products::Product>> products;
        auto watch = repository.watchProductsWithExpiringBatches(kBusiness, now + 30 * day, excludeExpired,
                                                                 [&](const auto& p) { products = p; });
        EXPECT_TRUE(testing_support::waitUntil([&] { return products.has_value(); }));
        QStringList batches;
        // With any other number of products the result stays empty, and the comparison by the
        // caller fails instead of a wrong element being read.
        if (products && products->size() == 1)
            for (const BatchStock& b : products->front().currentBatchStock) batches << b.batchNo;
        batches.sort();
        return batches;
    };
    EXPECT_EQ(batchesOf(false), (QStringList{"OLD", "SOON"}));
    EXPECT_EQ(batchesOf(true), QStringList{"SOON"});
}

}  // namespace
