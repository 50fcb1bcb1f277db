/*
 * Writes rows straight into a fixture database and checks what the reads behind a sale line make
 * of them: which product a scanned code means, where a batch came from, and which serials an
 * edited sale may offer. The repository, the sale line reads and the batch origin reads share one
 * database client, so what a test inserts is what the reads find. Rows go in before the read that
 * needs them, except for the serial watch, which must notice a row inserted while it runs. The
 * check of single lookup rows needs no database and is fed its rows directly.
 */
#include <gtest/gtest.h>

#include "sale_repository_fixture.h"

#include "products/data/product_repository.h"
#include "vouchers/data/batch_origin_reads.h"
#include "sales/data/sale_line_reads.h"
#include "testing/event_loop.h"

using sales_test::kBusiness;
using sales_test::kUser;

namespace {

class SaleLineReadsTest : public ::testing::Test {
protected:
    // Names go into the statement's text in double quotes and values are bound by position:
    // columns a and b of table t give INSERT INTO "t" ("a", "b") VALUES (?, ?). Columns and values
    // must therefore have the same length and order.
    void insert(const QString& table, const QStringList& columns, const QVariantList& values) {
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
        QStringList quoted;
        for (const QString& c : columns) quoted << QStringLiteral("\"%1\"").arg(c);
        data.database.sql(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                              .arg(table, quoted.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                          values);
    }
    // The arguments come as product, then serial number, while the columns are listed the other
    // way round; keep the value list in step with the columns. Tests that compare a list's order
    // pass rising times.
    void serialRow(const QString& id, const QString& productId, const QString& serialNo, qint64 at = 1) {
        insert("product_serial", {"id", "created_by", "created_at", "business_id", "serial_no", "product_id"},
               {id, kUser, at, kBusiness, serialNo, productId});
    }
    void soldSerial(const QString& id, const QString& productId, const QString& serialNo, const QString& saleId,
                    qint64 at) {
        insert("sale_product_serial",
               {"id", "created_by", "created_at", "business_id", "serial_no", "product_id", "sale_id"},
               {id, kUser, at, kBusiness, serialNo, productId, saleId});
    }
    // Writes just the serial's row of a return; all such rows share the return id sr-1.
    void returnedSerial(const QString& id, const QString& productId, const QString& serialNo, qint64 at) {
        insert("sale_return_product_serial",
               {"id", "created_by", "created_at", "business_id", "serial_no", "product_id", "sale_return_id"},
               {id, kUser, at, kBusiness, serialNo, productId, QStringLiteral("sr-1")});
    }

    // Members are built in this order: data must come first because the others take its client,
    // and products must come before reads, which takes it too.
    sales_test::SaleDatabase data;
    products::ProductRepository products{*data.database.client};
    sales::SaleLineReads reads{*data.database.client, products};
    vouchers::BatchOriginReads origins{*data.database.client};
};

TEST_F(SaleLineReadsTest, ACodeFindsItsProductByBarcodeOrSerial) {
    insert("product_categories", {"id", "created_by", "created_at", "business_id", "name", "is_global", "is_parent"},
           {"cat-1", kUser, 1, kBusiness, "General", 0, 0});
    // "bc-pr-box" is pr-box's barcode and also a serial number of pr-pcs.
    serialRow("ps-1", "pr-pcs", "bc-pr-box");
    serialRow("ps-2", "pr-pcs", "SN-7");
    const auto bySerial = reads.findProductByCode(kBusiness, "SN-7");
    ASSERT_TRUE(bySerial.ok()) << bySerial.failureText().toStdString();
    // A read has two layers: ok() tells whether it ran, and the value is empty when nothing
    // matched. Both are asserted before the product is looked at.
    ASSERT_TRUE(bySerial.value());
    EXPECT_EQ(bySerial.value()->product.id, QStringLiteral("pr-pcs"));
    EXPECT_TRUE(bySerial.value()->isSerial);

    const auto byBarcode = reads.findProductByCode(kBusiness, "bc-pr-pcs");
    ASSERT_TRUE(byBarcode.ok() && byBarcode.value());
    EXPECT_EQ(byBarcode.value()->product.id, QStringLiteral("pr-pcs"));
    EXPECT_FALSE(byBarcode.value()->isSerial);

    // Both match: the first row of the lookup decides.
    const sales::SaleLineQuery q = sales::SaleLineReads::productCodeLookupQuery(kBusiness, "bc-pr-box");
    const auto rows = data.database.client->select(q.sql, q.params);
    // With fewer than two rows the code would not be ambiguous, and the comparison with the first
    // row would prove nothing about precedence.
    ASSERT_GE(rows.size(), 2);
    const auto both = reads.findProductByCode(kBusiness, "bc-pr-box");
    ASSERT_TRUE(both.ok() && both.value());
    EXPECT_EQ(both.value()->product.id, rows.rows.front().value(0).toString());
    // Column 2 holds the serial number, so a first row found by serial would carry the scanned
    // code there and isSerial would have to be true.
    EXPECT_EQ(both.value()->isSerial, rows.rows.front().value(2).toString() == "bc-pr-box");
    // The barcode's rows come first.
    EXPECT_EQ(both.value()->product.id, QStringLiteral("pr-box"));
    EXPECT_FALSE(both.value()->isSerial);

    // A code with a quote is bound, never part of the statement; other businesses are not looked at.
    const auto quoted = reads.findProductByCode(kBusiness, "x' OR '1'='1");
    ASSERT_TRUE(quoted.ok());
    EXPECT_FALSE(quoted.value());
    // SN-7 was found for kBusiness above, so the empty result here comes from the business id
    // alone.
    const auto elsewhere = reads.findProductByCode("biz-other", "SN-7");
    ASSERT_TRUE(elsewhere.ok());
    EXPECT_FALSE(elsewhere.value());
}

// The product id must be text, and the serial number text or null. The problem text names each
// column with its value, so a number 7.5 as serial reads serial_no: 7.5 and a missing value reads
// null.
TEST(SaleCodeLookupRow, ARowThatDoesNotFitIsInvalidData) {
    const QStringList columns{"product_id", "barcode", "serial_no"};
    struct Case {
        const char* name;
        QVariantList row;
        std::optional<QString> problem;
    };
    const Case cases[] = {
        {"text id and serial", {QString("pr-1"), QString("bc"), QString("S1")}, std::nullopt},
        {"no serial", {QString("pr-1"), QString("bc"), QVariant()}, std::nullopt},
        {"number id",
         {QVariant(5), QString("bc"), QVariant()},
         "Invalid data {product_id: 5, barcode: bc, serial_no: null}"},
        {"null id",
         {QVariant(), QString("bc"), QString("S1")},
         "Invalid data {product_id: null, barcode: bc, serial_no: S1}"},
        {"number serial",
         {QString("pr-1"), QString("bc"), QVariant(7.5)},
         "Invalid data {product_id: pr-1, barcode: bc, serial_no: 7.5}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sales::SaleLineReads::codeLookupRowProblem(columns, c.row), c.problem);
    }
}

// pu-2 is inserted first but has the later creation time (20 against 10) and the later bill date
// (200 against 100). Getting pu-1 back shows that insert order does not decide.
TEST_F(SaleLineReadsTest, ABatchComesFromItsFirstPurchaseOrItsOpeningEntry) {
    insert("purchases",
           {"id", "created_by", "created_at", "business_id", "bill_no", "bill_date", "total_bill", "supplier_id",
            "payment_mode_id"},
           {"pu-2", kUser, 20, kBusiness, "BILL-2", 200, 10, "sup-2", "pm-cash"});
    insert("purchases",
           {"id", "created_by", "created_at", "business_id", "bill_no", "bill_date", "total_bill", "supplier_id",
            "payment_mode_id"},
           {"pu-1", kUser, 10, kBusiness, "BILL-1", 100, 10, "sup-1", "pm-cash"});
    // Both purchases hold the same batch B1 of pr-box, and their detail rows have the same
    // creation time, so the details' times cannot tell the two apart.
    for (const QString& pu : {QStringLiteral("pu-1"), QStringLiteral("pu-2")})
        insert("purchase_details",
               {"id", "created_by", "created_at", "business_id", "quantity", "price", "product_id", "purchase_id",
                "unit_id", "batch_no"},
               {"pd-" + pu, kUser, 1, kBusiness, 5, 60, "pr-box", pu, "un-box", "B1"});
    const auto bought = origins.findPurchaseOfBatch(kBusiness, "pr-box", "B1");
    ASSERT_TRUE(bought.ok() && bought.value());
    EXPECT_EQ(*bought.value(), (vouchers::BatchPurchase{"pu-1", "BILL-1", 100, "sup-1"}));
    EXPECT_FALSE(origins.findPurchaseOfBatch(kBusiness, "pr-box", "B2").value());
    EXPECT_FALSE(origins.findPurchaseOfBatch("biz-other", "pr-box", "B1").value());

    insert("product_opening_entry",
           {"id", "created_by", "created_at", "business_id", "batch_no", "product_id", "quantity"},
           {"op-1", kUser, 7, kBusiness, "B3", "pr-box", 2});
    // Leaves out batch_no and quantity, so this is the opening entry without a batch number that
    // the nullopt lookup below must find.
    insert("product_opening_entry", {"id", "created_by", "created_at", "business_id", "product_id", "supplier_id"},
           {"op-2", kUser, 8, kBusiness, "pr-box", "sup-9"});
    const auto numbered = origins.findOpeningBatch(kBusiness, "pr-box", QStringLiteral("B3"));
    ASSERT_TRUE(numbered.ok() && numbered.value());
    EXPECT_EQ(numbered.value()->id, QStringLiteral("op-1"));
    EXPECT_EQ(numbered.value()->quantity, 2);
    EXPECT_FALSE(numbered.value()->supplierId);
    // Without a batch number the entry of B3 must not match, although it is the older one (7
    // against 8).
    const auto plain = origins.findOpeningBatch(kBusiness, "pr-box", std::nullopt);
    ASSERT_TRUE(plain.ok() && plain.value());
    EXPECT_EQ(plain.value()->id, QStringLiteral("op-2"));
    EXPECT_EQ(plain.value()->supplierId, QStringLiteral("sup-9"));
}

// The edited sale is sa-1. OWN was sold by it and stays on offer, OTHER was sold by sa-2 and drops
// out, BACK was sold by sa-2 at 10 but returned at 20, and FREE was not sold.
TEST_F(SaleLineReadsTest, AnEditedSaleOffersItsOwnSerialsAndReturnedOnes) {
    serialRow("ps-1", "pr-pcs", "OWN", 1);
    serialRow("ps-2", "pr-pcs", "OTHER", 2);
    serialRow("ps-3", "pr-pcs", "BACK", 3);
    serialRow("ps-4", "pr-pcs", "FREE", 4);
    soldSerial("ss-1", "pr-pcs", "OWN", "sa-1", 10);
    soldSerial("ss-2", "pr-pcs", "OTHER", "sa-2", 10);
    soldSerial("ss-3", "pr-pcs", "BACK", "sa-2", 10);
    returnedSerial("rs-1", "pr-pcs", "BACK", 20);
    auto numbers = [](const QList<products::ProductSerial>& list) {
        QStringList out;
        for (const products::ProductSerial& s : list) out << s.serialNo;
        return out;
    };
    const auto read = reads.readSerialsForSaleEdit(kBusiness, "sa-1", "pr-pcs");
    ASSERT_TRUE(read.ok()) << read.failureText().toStdString();
    EXPECT_EQ(numbers(read.value()), (QStringList{"OWN", "BACK", "FREE"}));

    // The watch runs again when a serial is sold elsewhere.
    QList<products::ProductSerial> seen;
    int runs = 0;
    auto watch =
        reads.watchSerialsForSaleEdit(kBusiness, "sa-1", "pr-pcs", [&](const QList<products::ProductSerial>& l) {
            seen = l;
            ++runs;
        });
    ASSERT_TRUE(testing_support::waitUntil([&] { return runs >= 1; }));
    EXPECT_EQ(numbers(seen), (QStringList{"OWN", "BACK", "FREE"}));
    soldSerial("ss-4", "pr-pcs", "FREE", "sa-3", 30);
    // Waits for the list's content and not for a second run, so an extra run that still brings the
    // old list does no harm.
    ASSERT_TRUE(testing_support::waitUntil([&] { return numbers(seen) == QStringList({"OWN", "BACK"}); }));
}

}  // namespace
