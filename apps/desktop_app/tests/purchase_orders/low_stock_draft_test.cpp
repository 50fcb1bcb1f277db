/*
 * Turns low-stock requests into draft purchase orders and checks what ends up in the database: a
 * new draft, a line merged into an existing one, or a refusal. The fixture's add builds and sends
 * a request, and only reads back the draft for a supplier and brand. Time and ids come from
 * counters in the fixture, so each addition is later than the one before and its ids do not
 * repeat.
 */
#include "purchase_order_fixture.h"

#include "purchase_orders/data/low_stock_draft.h"

using namespace purchase_orders;
using namespace purchase_orders_test;

namespace {

class LowStockDraftTest : public ::testing::Test {
protected:
    database::RepositoryResult<> add(const QString& productId, const QString& quantity, const QString& supplierId = "su-1",
                                     const QString& brandId = "br-1") {
        stock::LowStockDraftRequest r;
        r.businessId = kShop;
        r.userId = kClerk;
        r.productId = productId;
        r.supplierId = supplierId;
        r.brandId = brandId;
        r.quantityText = quantity;
        // The first addition happens at 1001, the next at 1002.
        r.now = ++clock;
        r.makeId = [this] { return QStringLiteral("id-%1").arg(++ids); };
        // Uses the counter without raising it, so the number follows the last id made: after id-1
        // it is PO-1.
        r.makePoNumber = [this] { return QStringLiteral("PO-%1").arg(ids); };
        return addLowStockToDraftPurchaseOrder(db.repository, db.products, r);
    }
    PurchaseOrder only(const QString& supplierId = "su-1", const QString& brandId = "br-1") {
        const auto found = db.repository.findDraftPurchaseOrder(kShop, supplierId, brandId);
        // Does not stop the test; a missing draft is reported and an empty order returned.
        EXPECT_TRUE(found);
        return found.value_or(PurchaseOrder{});
    }
    OrderDatabase db;
    qint64 clock = 1'000;
    int ids = 0;
};

TEST_F(LowStockDraftTest, ANewDraftCarriesTheLineWithTheProductsPriceVatAndUnitAndItsTotals) {
    ASSERT_TRUE(add("pr-1", "2").ok());
    const PurchaseOrder o = only();
    EXPECT_EQ(o.status, PurchaseOrderStatus::draft);
    EXPECT_EQ(o.poDate, o.stamp.createdAt);
    EXPECT_EQ(o.deliveryDate, o.stamp.createdAt);
    ASSERT_EQ(o.lineList().size(), 1u);
    const PurchaseOrderLine& l = o.lineList()[0];
    EXPECT_EQ(l.uomId, "un-box");
    EXPECT_EQ(l.purchaseOrderId, o.id);
    // Two boxes at 100 make 200, the VAT adds 30, which is 15 %, and the total is 230. With a
    // single line the order has the same totals.
    EXPECT_EQ((std::vector<double>{l.baseAmount, l.vatAmount, l.lineTotal}), (std::vector<double>{200, 30, 230}));
    EXPECT_EQ((std::vector<double>{o.subTotal, o.vatTotal, o.grandTotal}), (std::vector<double>{200, 30, 230}));
}

TEST_F(LowStockDraftTest, TheSameProductAndUnitMergesIntoTheOldestDraftAndAnotherLineIsAdded) {
    ASSERT_TRUE(add("pr-1", "2").ok());
    const QString oldest = only().id;
    // A younger draft of the same supplier and brand, a variant line and a piece line of pr-1.
    PurchaseOrder younger = order("po-young", 5'000);
    ASSERT_TRUE(db.repository.insertPurchaseOrder({}, younger).ok());
    PurchaseOrder withOthers = only();
    // The variant line and the piece line share the product with the box line but differ in
    // variant or unit, so neither may take the added quantity.
    PurchaseOrderLine variantLine = line("li-var", "pr-1", 1, 120, 0);
    variantLine.productVariantId = "va-1";
    ASSERT_TRUE(db.repository.updatePurchaseOrder({{}, {variantLine, line("li-pcs", "pr-1", 6, 10, 0, "un-pcs")}, {}},
                                                  withOthers)
                    .ok());
    // With the product's price now 1, a merge that read the price again would show in the unit
    // price.
    db.database.sql("UPDATE products SET purchase_price = 1 WHERE id = 'pr-1'");

    // 2 and 3 make 5 boxes: 500 plus 75 VAT is 575. The pr-2 request matches no line and becomes
    // the fourth.
    ASSERT_TRUE(add("pr-1", "3").ok());
    ASSERT_TRUE(add("pr-2", "1.5").ok());
    const PurchaseOrder o = only();
    EXPECT_EQ(o.id, oldest);
    ASSERT_EQ(o.lineList().size(), 4u);
    double boxes = 0;
    for (const PurchaseOrderLine& l : o.lineList())
        if (l.productId == "pr-1" && l.uomId == "un-box" && !l.productVariantId) {
            boxes = l.quantity;
            EXPECT_EQ(l.unitPrice, 100);  // the first addition's price
            EXPECT_EQ(l.lineTotal, 575);
        }
    EXPECT_EQ(boxes, 5);
    EXPECT_DOUBLE_EQ(o.grandTotal, 575 + 120 + 60 + 75);
    EXPECT_EQ(db.repository.findPurchaseOrderById("po-young").value()->lineList().size(), 0u);
}

TEST_F(LowStockDraftTest, AnotherSupplierBrandOrASubmittedOrderGetsANewDraft) {
    ASSERT_TRUE(add("pr-1", "2").ok());
    // Once submitted, the order is no longer a draft, so the same request must open a new one.
    ASSERT_TRUE(db.repository.submitPurchaseOrder(only(), 1, kClerk).ok());
    ASSERT_TRUE(add("pr-1", "2").ok());
    ASSERT_TRUE(add("pr-1", "2", "su-2").ok());
    ASSERT_TRUE(add("pr-1", "2", "su-1", "br-2").ok());
    // The submitted order, its successor, the one for su-2 and the one for br-2. The quantity
    // below is 2 and not 4, so nothing was merged.
    EXPECT_EQ(db.count("purchase_orders"), 4);
    EXPECT_EQ(only().lineList().at(0).quantity, 2);
}

// An unknown product is refused with the unit text, since no unit can be found for it.
TEST_F(LowStockDraftTest, RefusalsNameWhatIsMissingAndWriteNothing) {
    const struct {
        const char* product;
        const char* quantity;
        const char* supplier;
        const char* brand;
        QString text;
    } cases[] = {
        {"pr-1", "2", "", "br-1", kSelectSupplierAndBrand}, {"pr-1", "2", "su-1", "", kSelectSupplierAndBrand},
        {"pr-1", "0", "su-1", "br-1", kEnterValidQuantity}, {"pr-1", "-1", "su-1", "br-1", kEnterValidQuantity},
        {"pr-1", "abc", "su-1", "br-1", kEnterValidQuantity}, {"pr-none", "1", "su-1", "br-1", kUnresolvedUnit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quantity);
        const auto result = add(c.product, c.quantity, c.supplier, c.brand);
        EXPECT_EQ(result.failureText(), c.text);
        // Counted after every case, so the first refusal that writes an order is the one reported.
        EXPECT_EQ(db.count("purchase_orders"), 0);
    }
}

}  // namespace
