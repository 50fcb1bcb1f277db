/*
 * Runs the product repository against a test database and checks what its inserts, edits, deletes,
 * reads and watches leave behind or report. The fixture first applies master rows as downloads,
 * then the tests build products with small row helpers and hand them to the repository in a single
 * request with their batches, serials, variants and voucher lines. Results are read back through
 * the repository or by raw SQL through the shared client, which sees the tables directly. Rows
 * from the server have to go in before a test's first local write, since a download waits while
 * local changes are queued. The two watch calls answer through callbacks, which firstEmission()
 * turns into plain return values.
 */
#include "products/data/product_repository.h"

#include "database/engine/app_database.h"
#include "database/engine/sqlite_connection.h"
#include "database/engine/sync_database.h"
#include "database/generated/schema_tables.h"
#include "database/schema/schema_model.h"

#include "testing/app_database.h"
#include "testing/event_loop.h"
#include "testing/master_rows.h"
#include "testing/row_builders.h"
#include "testing/shop_masters.h"
#include "testing/shop_database_test.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace products;
using database::engine::DatabaseClient;

namespace {

// The database comes from the base class; the fixture adds the repository under test and row
// helpers whose fixed ids refer to each other, such as "p1", "cat-1" and "brand-1". Changing an id
// in one place breaks the lookups in the others.
class ProductRepositoryTest : public testing_support::ShopDatabaseTest {
protected:
    void SetUp() override {
        // The repository works on the same client that count() reads through, so a test sees its
        // writes without a second connection.
        repository = std::make_unique<ProductRepository>(*client);
        // Master rows arrive from the server: applied as a download, they queue nothing.
        testing_support::downloadShopMasters(database, kBusiness, kUser);
        download("product_brands", "brand-1",
                 {{"name", "Acme"}, {"is_global", 1}, {"created_by", kUser}, {"created_at", 1}});
        download("product_generic_names", "gen-1",
                 {{"name", "Paracetamol"}, {"is_global", 1}, {"created_by", kUser}, {"created_at", 1}});
        // voucher() refers to its kind as "tt-product_opening_entry", so the kind has to be in the
        // database before a test writes an opening voucher.
        testing_support::downloadTransactionTypes(*database.db, {"product_opening_entry"});
        // This attribute and its value "red" are the ones the delete test's variant attribute
        // value names by id.
        downloadOwn("attributes", "attr-1", {{"name", "Colour"}, {"is_variant", 1}, {"is_required", 0}, {"status", 1}});
        downloadOwn("attribute_values", "red",
                    {{"name", "Red"}, {"attribute_id", "attr-1"}, {"is_default", 0}, {"status", 1}});
    }

    void download(const QString& table, const QString& id, const QJsonObject& data) {
        database.download(table, id, data);
    }

    // The barcode is derived from the id, so "p-batch" gets "p-batch-bc", which the search test
    // looks for. createdAt is left to the caller because the lists are expected newest first. The
    // purchase price of 10 matches the unit price that line() uses.
    static Product product(const QString& id, qint64 createdAt, const QString& name = QStringLiteral("Soap")) {
        return Product{.id = id,
                       .barcode = id + QStringLiteral("-bc"),
                       .name = name,
                       .purchasePrice = 10,
                       .isManageStock = true,
                       .categoryId = "cat-1",
                       .unitId = "unit-1",
                       .businessId = kBusiness,
                       .stamp = {.createdBy = kUser, .createdAt = createdAt}};
    }
    // A batchNo of std::nullopt makes an opening row without a batch number, as for stock that is
    // not kept batch-wise.
    static OpeningBatch batch(const QString& id, const QString& productId, std::optional<QString> batchNo, double qty) {
        return OpeningBatch{.id = id,
                            .batchNo = batchNo,
                            .quantity = qty,
                            .productId = productId,
                            .businessId = kBusiness,
                            .stamp = {.createdBy = kUser, .createdAt = 5}};
    }
    // The variant "v1" of p1: Red, barcode 111.
    static ProductVariant redVariant() {
        return ProductVariant{.id = "v1",
                              .barcode = "111",
                              .variantName = "Red",
                              .productId = "p1",
                              .businessId = kBusiness,
                              .stamp = {.createdBy = kUser, .createdAt = 5}};
    }
    // Without a purchaseId the serial counts as opening stock; the edit test depends on that
    // difference, since an edit replaces opening serials and leaves purchased ones.
    static ProductSerial serial(const QString& id, const QString& productId, const QString& number,
                                std::optional<QString> purchaseId = std::nullopt) {
        return ProductSerial{.id = id,
                             .businessId = kBusiness,
                             .stamp = {.createdBy = kUser, .createdAt = 5},
                             .serialNo = number,
                             .productId = productId,
                             .purchaseId = purchaseId};
    }
    // The product's id goes into referenceNo, and total is used for both the amount and the
    // capital. Nothing here adds up the lines, so the caller has to pass a total that agrees with
    // them.
    static books::VoucherTransaction voucher(const QString& id, const QString& productId, double total) {
        return books::VoucherTransaction{.id = id,
                                         .transactionTypeId = "tt-product_opening_entry",
                                         .transactionDate = 5,
                                         .referenceNo = productId,
                                         .totalAmount = total,
                                         .capital = total,
                                         .businessId = kBusiness,
                                         .stamp = {.createdBy = kUser, .createdAt = 5}};
    }
    // Ties a voucher line to its opening batch through referenceNo. The amount is quantity times
    // 10, so a batch of 4 gives 40. The quantity is an optional that is dereferenced without a
    // check, so b must have one, as batch() ensures. A missing batch number becomes a null string
    // here.
    static books::TransactionDetailLine line(const QString& id, const QString& voucherId, const OpeningBatch& b) {
        return books::TransactionDetailLine{.id = id,
                                            .transactionId = voucherId,
                                            .referenceNo = b.id,
                                            .productId = b.productId,
                                            .batchNo = b.batchNo.value_or(QString()),
                                            .totalAmount = *b.quantity * 10,
                                            .quantity = *b.quantity,
                                            .unitPrice = 10,
                                            .businessId = kBusiness,
                                            .stamp = {.createdBy = kUser, .createdAt = 5}};
    }

    // Reads the first cell of the first row, so the SQL has to return at least one row, as COUNT
    // and SUM do. A SUM over no rows is NULL and comes out as 0.
    qint64 count(const QString& sql, const QVariantList& params = {}) {
        return client->select(sql, params).rows.at(0).at(0).toLongLong();
    }

    // Every row copied into a fresh file whose tables declare their references, with the checks on.
    void expectForeignKeysHold() {
        // The counter gives "check-1.db", then "check-2.db", so a test can check again after an
        // edit without meeting the rows of its earlier copy.
        const QString copyPath = database.filePath(QStringLiteral("check-%1.db").arg(++copies));
        auto copy = database::engine::Connection::open(copyPath, testing_support::kTestDatabaseKey,
                                                       database::engine::ConnectionRole::Writer);
        copy->exec(QStringLiteral("PRAGMA foreign_keys = OFF;"));
        for (const database::TableDef* table : database::allTables()) {
            copy->exec(QString::fromUtf8(table->createSql));
            // The name is quoted because one of the tables is called "transaction", which is an
            // SQL keyword.
            const auto rows =
                client->select(QStringLiteral("SELECT * FROM \"%1\"").arg(QString::fromUtf8(table->name)));
            for (const QVariantList& row : rows.rows) {
                // One placeholder is made for each cell, so a row of three values gives "?,?,?"
                // and the values are bound rather than pasted into the SQL.
                QStringList marks;
                for (qsizetype i = 0; i < row.size(); ++i) marks << QStringLiteral("?");
                // Columns are named from the result set, so the copy does not depend on both
                // tables having their columns in the same order.
                QStringList names;
                for (const QString& c : rows.columns) names << QLatin1Char('"') + c + QLatin1Char('"');
                copy->execute(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                  .arg(QString::fromUtf8(table->name), names.join(','), marks.join(',')),
                              row);
            }
        }
        // SQLite returns one row for each broken reference, with the name of the referring table
        // in the first column. No rows means that the references hold, and otherwise that first
        // name goes into the failure message.
        const auto violations = copy->query(QStringLiteral("PRAGMA foreign_key_check"));
        EXPECT_EQ(violations.size(), 0) << "first: "
                                        << (violations.size() ? violations.rows[0].value(0).toString().toStdString()
                                                              : std::string());
    }

    // The base class is constructed before this initializer runs, so database.client can already
    // be read here. The pointer only borrows; the database keeps ownership.
    DatabaseClient* client = database.client.get();
    // As a member of the derived class it is destroyed before the base's database, so the
    // repository does not outlive the client it was given.
    std::unique_ptr<ProductRepository> repository;
    int copies = 0;
};

TEST_F(ProductRepositoryTest, AProductWithTwoBatchesAndThreeSerialsReadsBackWithExactlyThose) {
    Product p = product("p1", 100);
    p.brandId = "brand-1";
    const QList<OpeningBatch> batches{batch("o1", "p1", QString("A"), 4), batch("o2", "p1", QString("B"), 6)};
    const QList<ProductSerial> serials{serial("s1", "p1", "SN1"), serial("s2", "p1", "SN2"), serial("s3", "p1", "SN3")};
    // Batches and serials travel beside the product in the request, not in its own lists; the read
    // below returns them inside the product.
    ASSERT_TRUE(repository->insertProduct({.product = p, .openingBatches = batches, .serials = serials}).ok());

    const auto read = repository->readProductDetails("p1");
    ASSERT_TRUE(read.ok());
    ASSERT_TRUE(read.value().has_value());
    const Product& back = *read.value();
    EXPECT_EQ(back.openingBatches.size(), 2);
    EXPECT_EQ(back.productSerials.size(), 3);
    EXPECT_EQ(back.openingBatches.at(0).batchNo, QString("A"));
    ASSERT_TRUE(back.brand.has_value());
    EXPECT_EQ(back.brand->name, "Acme");
    EXPECT_EQ(back.unit->shortName, "pc");
    // No generic name was set, so the optional stays empty instead of holding a blank record.
    EXPECT_FALSE(back.genericName.has_value());

    ASSERT_TRUE(repository->insertProduct({.product = product("p2", 200)}).ok());
    const auto plain = repository->readProductDetails("p2");
    ASSERT_TRUE(plain.ok() && plain.value());
    EXPECT_TRUE(plain.value()->openingBatches.isEmpty());
    EXPECT_TRUE(plain.value()->productSerials.isEmpty());
    // An unknown id is not a failure: the result is ok and holds an empty optional, so a caller
    // has to test both levels.
    EXPECT_FALSE(repository->readProductDetails("missing").value().has_value());

    // The answer follows the order of the requested ids, not age or id order, and an unknown id is
    // left out without failing the rest.
    const auto both = repository->readProductsByIds({"p2", "missing", "p1"});
    ASSERT_TRUE(both.ok());
    ASSERT_EQ(both.value().size(), 2);
    EXPECT_EQ(both.value().at(0).id, "p2");
    // Compares the whole product, children included, so reading by a list of ids has to fill in
    // the same details as reading a single product.
    EXPECT_EQ(both.value().at(1), back);
    expectForeignKeysHold();
}

TEST_F(ProductRepositoryTest, TheOpeningStockIsWrittenAsRowsAndVoucherLinesInOneBatch) {
    const Product p = product("p1", 100);
    // The third batch has no number, which covers the plain opening row next to the batch-wise
    // ones.
    const QList<OpeningBatch> batches{batch("o1", "p1", QString("A"), 4), batch("o2", "p1", QString("B"), 6),
                                      batch("o3", "p1", std::nullopt, 2)};
    std::vector<books::TransactionDetailLine> lines;
    // Gives the lines the ids "l0", "l1" and "l2", one for each batch in the same order.
    for (qsizetype i = 0; i < batches.size(); ++i)
        lines.push_back(line(QStringLiteral("l%1").arg(i), "v1", batches[i]));
    ASSERT_TRUE(
        repository
            ->insertProduct(
                {.product = p, .openingBatches = batches, .voucher = voucher("v1", "p1", 120), .detailLines = lines})
            .ok());
    EXPECT_EQ(count("SELECT COUNT(*) FROM product_opening_entry WHERE product_id = 'p1'"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM transaction_detail WHERE transaction_id = 'v1'"), 3);
    // 4, 6 and 2 pieces at 10 each make 40 + 60 + 20 = 120, the same total the voucher was given.
    EXPECT_EQ(count("SELECT SUM(total_amount) FROM transaction_detail WHERE transaction_id = 'v1'"), 120);
    expectForeignKeysHold();

    // Stock management off: the opening rows, their lines and the voucher go.
    uikit::KeyDiff<OpeningBatch> removeAll;
    // An edit names the rows to remove by key, so turning stock management off has to list the
    // three batch ids here and their line ids below.
    for (const OpeningBatch& b : batches) removeAll.removedKeys << b.id;
    books::TransactionDetailLineDiff lineDiff;
    for (const auto& l : lines) lineDiff.removedDetailIds << l.id;
    Product off = productCopyWith(p, {.isManageStock = false, .updatedAt = 7});
    // The opening rows, the voucher lines and the voucher itself go in one update. The voucher is
    // named by its id, along with the flag that it exists.
    ASSERT_TRUE(repository
                    ->updateProduct({.product = off,
                                     .openingBatchDiff = removeAll,
                                     .transactionToDelete = "v1",
                                     .transactionExists = true,
                                     .detailLineDiff = lineDiff})
                    .ok());
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"transaction\""), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM transaction_detail"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM product_opening_entry"), 0);
    // The product row has to survive the edit, since count() needs a row to read; only its flag
    // changes to 0.
    EXPECT_EQ(count("SELECT is_manage_stock FROM products WHERE id = 'p1'"), 0);
    expectForeignKeysHold();
}

TEST_F(ProductRepositoryTest, AnEditRewritesOpeningSerialsAndKeepsPurchasedOnes) {
    Product p = product("p1", 100);
    p.productSerials = {serial("s1", "p1", "OLD")};
    ASSERT_TRUE(repository->insertProduct({.product = p, .serials = p.productSerials}).ok());
    // A serial that came with a purchase, as the purchase screens write it.
    testing_support::seedRows(*client, database::ProductSerialEntryTableData({.id = "bought",
                                                                              .createdBy = kUser,
                                                                              .createdAt = 6,
                                                                              .businessId = kBusiness,
                                                                              .serialNo = "BOUGHT",
                                                                              .productId = "p1",
                                                                              .purchaseId = QString("pur-1")}));

    // The edited list holds just "NEW". "OLD" is absent and has to go, while "BOUGHT" is also
    // absent but has to stay because its row carries a purchase id.
    const Product edited = productCopyWith(p, {.productSerials = QList<ProductSerial>{serial("s2", "p1", "NEW")}});
    ASSERT_TRUE(repository->updateProduct({.product = edited}).ok());
    // Sorting by number fixes the positions that are checked below: "BOUGHT" comes before "NEW".
    const auto numbers = client->select("SELECT serial_no FROM product_serial ORDER BY serial_no");
    ASSERT_EQ(numbers.rows.size(), 2u);
    EXPECT_EQ(numbers.rows[0][0].toString(), "BOUGHT");
    EXPECT_EQ(numbers.rows[1][0].toString(), "NEW");
}

TEST_F(ProductRepositoryTest, ARefusedRowMidBatchChangesNoTable) {
    const Product p = product("p1", 100);
    const ProductVariant good = redVariant();
    // The two variants differ in id and barcode alone, so the empty barcode is what gets the
    // request refused, not a duplicate id.
    ProductVariant noBarcode = good;
    noBarcode.id = "v2";
    noBarcode.barcode.clear();
    const auto result = repository->insertProduct(
        {.product = p, .openingBatches = {batch("o1", "p1", QString("A"), 4)}, .variants = {good, noBarcode}});
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.failureText(), "Couldn't Insert Product!");
    EXPECT_TRUE(result.failure().refusedData());
    // The product, the batch and the first variant were valid on their own, yet none may remain:
    // the insert is all or nothing.
    for (const char* table : {"products", "product_opening_entry", "product_variant", "product_serial"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), 0) << table;

    // A product without its category or unit is refused the same way.
    Product noCategory = p;
    noCategory.categoryId.clear();
    EXPECT_FALSE(repository->insertProduct({.product = noCategory}).ok());
}

TEST_F(ProductRepositoryTest, DeleteIsRefusedWhileVoucherLinesNameTheProductAndTakesItsChildrenOtherwise) {
    const Product p = product("p1", 100);
    const OpeningBatch b = batch("o1", "p1", QString("A"), 4);
    const ProductVariant variant = redVariant();
    // This row hangs on the variant "v1" and carries no product id, so deleting the product has to
    // reach it through its variant.
    const VariantAttributeValue value{.id = "av1",
                                      .variantId = "v1",
                                      .attributeId = "attr-1",
                                      .attributeValueId = "red",
                                      .businessId = kBusiness,
                                      .stamp = {.createdBy = kUser, .createdAt = 5}};
    // One batch of 4 at 10 gives a line of 40, equal to the voucher's total. The line names p1,
    // which is what blocks the first delete.
    ASSERT_TRUE(repository
                    ->insertProduct({.product = p,
                                     .openingBatches = {b},
                                     .serials = {serial("s1", "p1", "SN1")},
                                     .voucher = voucher("v-open", "p1", 40),
                                     .detailLines = {line("l1", "v-open", b)},
                                     .variants = {variant},
                                     .attributeValues = {value}})
                    .ok());

    const auto refused = repository->deleteProduct("p1");
    ASSERT_FALSE(refused.ok());
    // This text belongs to the case where a voucher line was found; a check that could not run
    // gives a different one.
    EXPECT_EQ(refused.failureText(), "You have transactions with this product, cannot be deleted");
    EXPECT_EQ(count("SELECT COUNT(*) FROM products"), 1);

    // The road: stock management off removes the opening voucher, then the delete goes through.
    uikit::KeyDiff<OpeningBatch> removeBatch;
    removeBatch.removedKeys << "o1";
    books::TransactionDetailLineDiff removeLine;
    removeLine.removedDetailIds << "l1";
    ASSERT_TRUE(repository
                    ->updateProduct({.product = productCopyWith(p, {.isManageStock = false}),
                                     .openingBatchDiff = removeBatch,
                                     .transactionToDelete = "v-open",
                                     .transactionExists = true,
                                     .detailLineDiff = removeLine})
                    .ok());
    ASSERT_TRUE(repository->deleteProduct("p1").ok());
    for (const char* table : {"products", "product_opening_entry", "product_serial", "product_variant",
                              "variant_attribute_values", "transaction", "transaction_detail"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)), 0) << table;
    expectForeignKeysHold();
}

TEST_F(ProductRepositoryTest, ADeleteCheckThatCannotRunRefusesTheDelete) {
    ASSERT_TRUE(repository->insertProduct({.product = product("p1", 100)}).ok());
    // The voucher lines cannot be read: nobody can tell whether a voucher names the product.
    database.sql("ALTER TABLE transaction_detail RENAME TO transaction_detail_gone");
    const auto result = repository->deleteProduct("p1");
    ASSERT_FALSE(result.ok());
    // The general failure text shows that a failed check is neither taken as "no transactions" nor
    // reported as if transactions had been found.
    EXPECT_EQ(result.failureText(), "Couldn't Delete Product!");
    EXPECT_EQ(count("SELECT COUNT(*) FROM products"), 1);
}

// Waits for the first emission of a watch and answers it.
template <typename Item, typename Start>
QList<Item> firstEmission(Start start) {
    // The optional keeps "nothing has arrived" apart from "an empty list has arrived", which is a
    // valid answer for a search without matches.
    std::optional<QList<Item>> got;
    QString error;
    // The callbacks write into got and error by reference. The subscription is declared after them
    // and so destroyed first, and holding it in a local keeps the watch alive during the wait.
    auto subscription = start([&](const QList<Item>& items) { got = items; }, [&](const QString& e) { error = e; });
    // An error also ends the wait, so a failing watch is reported at once instead of running into
    // the timeout. EXPECT is used because a fatal ASSERT cannot appear in a function that returns
    // a value.
    EXPECT_TRUE(testing_support::waitUntil([&] { return got.has_value() || !error.isEmpty(); })) << "no emission";
    EXPECT_EQ(error, QString());
    return got.value_or(QList<Item>());
}

// Keeps the order of the list, so comparing ids checks the sorting as well as the contents.
QStringList idsOf(const QList<Product>& products) {
    QStringList ids;
    for (const Product& p : products) ids << p.id;
    return ids;
}
QStringList idsOf(const QList<ProductPickItem>& items) {
    QStringList ids;
    for (const ProductPickItem& i : items) ids << i.id;
    return ids;
}

TEST_F(ProductRepositoryTest, SearchFindsThroughNameBarcodeBrandGenericNameBatchAndSerialOncePerProduct) {
    // Server rows first: a download waits while local changes are queued.
    download("businesses", "biz-2",
             {{"business_name", "Other"},
              {"business_phone", "1"},
              {"business_address", "x"},
              {"business_type_id", "type-1"}});
    // The creation times 100 to 400 set the expected order, and each product can be found by a
    // different field: brand, generic name, batch or serial.
    Product branded = product("p-brand", 100, "Soap");
    branded.brandId = "brand-1";
    Product generic = product("p-generic", 200, "Tablet");
    generic.genericNameId = "gen-1";
    ASSERT_TRUE(repository->insertProduct({.product = branded}).ok());
    ASSERT_TRUE(repository->insertProduct({.product = generic}).ok());
    ASSERT_TRUE(repository
                    ->insertProduct({.product = product("p-batch", 300, "Oil"),
                                     .openingBatches = {batch("o1", "p-batch", QString("LOT-77"), 2)}})
                    .ok());
    // Both serials match "IMEI", so a search that joined serials without removing duplicates would
    // list this product twice.
    ASSERT_TRUE(
        repository
            ->insertProduct({.product = product("p-serial", 400, "Phone"),
                             .serials = {serial("s1", "p-serial", "IMEI-1"), serial("s2", "p-serial", "IMEI-2")}})
            .ok());
    // Another business's product never shows.
    Product foreign = product("p-other", 500, "Soap");
    // It shares the name "Soap" with the first product, so the "soap" case would return two ids if
    // the search ignored the business.
    foreign.businessId = "biz-2";
    ASSERT_TRUE(repository->insertProduct({.product = foreign}).ok());

    auto search = [&](const QString& text, int limit = 100, int offset = 0) {
        return idsOf(firstEmission<Product>([&](auto onData, auto onError) {
            return repository->watchProductSearch(kBusiness, text, limit, offset, onData, onError);
        }));
    };
    // The texts are parts of the stored values, some in another letter case: "acme" finds "Acme"
    // and "paracet" finds "Paracetamol". A text of spaces counts as no filter and lists the four
    // products of this business.
    struct Case {
        QString text;
        QStringList expected;
    } cases[] = {
        {"soap", {"p-brand"}},
        {"acme", {"p-brand"}},
        {"paracet", {"p-generic"}},
        {"LOT-7", {"p-batch"}},
        {"IMEI", {"p-serial"}},
        {"p-batch-bc", {"p-batch"}},
        {"   ", {"p-serial", "p-batch", "p-generic", "p-brand"}},
        {"nothing", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(search(c.text), c.expected) << c.text.toStdString();
    // The full order is p-serial (400), p-batch (300), p-generic (200), p-brand (100). Skipping
    // one and taking two leaves p-batch and p-generic.
    EXPECT_EQ(search("", 2, 1), (QStringList{"p-batch", "p-generic"})) << "pages newest first";
}

TEST_F(ProductRepositoryTest, PickerFiltersByBrandCategoryAndTextNewestFirst) {
    download("product_categories", "cat-2",
             {{"name", "Care"}, {"is_global", 1}, {"is_parent", 1}, {"created_by", kUser}, {"created_at", 1}});
    Product soap = product("p1", 100, "Soap");
    soap.brandId = "brand-1";
    Product shampoo = product("p2", 200, "Shampoo");
    shampoo.categoryId = "cat-2";
    Product rice = product("p3", 300, "Rice");
    for (const Product& p : {soap, shampoo, rice}) ASSERT_TRUE(repository->insertProduct({.product = p}).ok());
    // A synced row without strength must not fail the picker.
    ASSERT_EQ(count("SELECT COUNT(*) FROM products WHERE strength = ''"), 3);
    // Written by plain SQL, because the insert stores an empty string for a strength that was not
    // given, as the count above confirms.
    database.sql("UPDATE products SET strength = NULL WHERE id = 'p3'");

    auto pick = [&](const ProductPickerFilter& filter) {
        return firstEmission<ProductPickItem>([&](auto onData, auto onError) {
            return repository->watchProductsForPicker(kBusiness, filter, onData, onError);
        });
    };
    const QList<ProductPickItem> all = pick({});
    EXPECT_EQ(idsOf(all), (QStringList{"p3", "p2", "p1"}));
    // p3 is the newest and comes first; its NULL strength has to arrive as an empty string.
    EXPECT_EQ(all.front().strength, "");
    EXPECT_EQ(all.at(1).categoryName, "Care");
    EXPECT_EQ(idsOf(pick({.brandId = QString("brand-1")})), QStringList{"p1"});
    EXPECT_EQ(idsOf(pick({.categoryId = QString("cat-2")})), QStringList{"p2"});
    // "S" matches Soap and Shampoo but not Rice, and the newer Shampoo comes first.
    EXPECT_EQ(idsOf(pick({.search = QString("S")})), (QStringList{"p2", "p1"}));
    // Here the search option is set but holds a null string, unlike the empty filter above, where
    // it is not set at all.
    EXPECT_EQ(idsOf(pick({.search = QString()})), (QStringList{"p3", "p2", "p1"})) << "an empty text matches all";
}

TEST_F(ProductRepositoryTest, ASerialIsSoldWhileItsSalesOutnumberItsReturns) {
    // Sales and returns share this counter, so the five calls below produce sale-1, sale-2, ret-3,
    // sale-4 and ret-5. The expected "INV-2" and "R-3" depend on that order.
    int n = 0;
    auto sell = [&](const QString& serialNo, qint64 date) {
        const QString sale = QStringLiteral("sale-%1").arg(++n);
        download("sales", sale,
                 {{"invoice_no", "INV-" + QString::number(n)}, {"invoice_date", date}, {"business_id", kBusiness}});
        download("sale_details", sale + "-d", {{"sale_id", sale}, {"product_id", "p1"}, {"quantity", 1}});
        download("sale_product_serial", sale + "-s",
                 {{"sale_id", sale}, {"product_id", "p1"}, {"serial_no", serialNo}});
    };
    // The return rows name no sale, so a return can be matched to sales through the serial number
    // alone.
    auto giveBack = [&](const QString& serialNo) {
        const QString ret = QStringLiteral("ret-%1").arg(++n);
        download("sale_returns", ret, {{"return_no", "R-" + QString::number(n)}, {"return_date", 50}});
        download("sale_return_details", ret + "-d", {{"sale_return_id", ret}, {"product_id", "p1"}});
        download("sale_return_product_serial", ret + "-s",
                 {{"sale_return_id", ret}, {"product_id", "p1"}, {"serial_no", serialNo}});
    };
    sell("SN-A", 10);
    sell("SN-A", 30);
    giveBack("SN-A");
    sell("SN-B", 20);
    giveBack("SN-B");
    // Local writes after the server's rows: a download waits while local changes are queued.
    ASSERT_TRUE(repository
                    ->insertProduct({.product = product("p1", 100, "Phone"),
                                     .serials = {serial("s1", "p1", "SN-A"), serial("s2", "p1", "SN-B")}})
                    .ok());
    ASSERT_TRUE(repository->productDeleteValidation("p1").ok());
    // False means that nothing stands in the way of a delete. The sale_details rows downloaded
    // above do name p1, but they are not voucher lines and do not count here.
    EXPECT_FALSE(repository->productDeleteValidation("p1").value()) << "no voucher line names it";

    // SN-A has two sales against one return, so one sale is still open. SN-B has one of each,
    // which leaves none.
    EXPECT_TRUE(repository->checkProductSerialHistory("SN-A").value()) << "sold twice, returned once";
    EXPECT_FALSE(repository->checkProductSerialHistory("SN-B").value()) << "sold once, returned once";
    // A number that was never sold is answered with a plain false, not with a failure.
    EXPECT_FALSE(repository->checkProductSerialHistory("NO-SUCH").value());
    const auto history = repository->readSerialHistory("SN-A");
    ASSERT_TRUE(history.ok() && history.value());
    EXPECT_EQ(history.value()->productName, QString("Phone"));
    // SN-A was sold on dates 10 and 30; the later one is sale-2, hence "INV-2".
    EXPECT_EQ(history.value()->invoiceNo, QString("INV-2")) << "the newest sale";
    EXPECT_EQ(history.value()->returnInvoiceNo, QString("R-3"));
    EXPECT_FALSE(history.value()->purchaseId.has_value()) << "an opening serial";
}

}  // namespace
