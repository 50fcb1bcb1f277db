/*
 * Runs the purchase order repository against a real database and checks both what its methods
 * return and what plain SQL finds in the tables afterwards. Tests put orders in through
 * insertPurchaseOrder(), most then change them by an update, a submit or a soft delete, and read
 * them back through the repository or with row() and count(). Lists and draft quantities come
 * through watches: the test passes a callback that overwrites a local variable, then waits on the
 * event loop until that variable has the expected content. The returned watch handle stays in a
 * local variable meanwhile, and the variable the callback writes to is declared before it so that
 * it outlives the handle.
 */
#include "purchase_order_fixture.h"

#include "core/foundation/logger.h"

#include "testing/event_loop.h"
#include "testing/log_capture.h"

using namespace purchase_orders;
using namespace purchase_orders_test;

namespace {

// GoogleTest builds a new fixture object for each test, so db is constructed anew each time and
// ids such as po-1 and li-1 can be used again.
class PurchaseOrderRepositoryTest : public ::testing::Test {
protected:
    // Uses EXPECT rather than ASSERT because ASSERT can only return from a void function. An id
    // without an order records a failure and yields a default order, so the caller goes on and
    // fails on its own comparisons as well.
    PurchaseOrder stored(const QString& id) {
        const auto found = db.repository.findPurchaseOrderById(id);
        EXPECT_TRUE(found.ok());
        EXPECT_TRUE(found.value().has_value()) << id.toStdString();
        return found.value().value_or(PurchaseOrder{});
    }
    OrderDatabase db;
};

TEST_F(PurchaseOrderRepositoryTest, AnInsertedOrderReadsBackWithItsJoinedRecordsAndUnroundedAmounts) {
    PurchaseOrder o = order("po-1");
    o.subTotal = 233.33;
    PurchaseOrderLine first = line("li-1", "pr-1", 3, 33.333, 15);
    first.productVariantId = "";  // no variant: stored NULL
    first.purchaseOrderId = "someone-else";  // the order's id wins
    PurchaseOrderLine second = line("li-2", "pr-1", 1, 120, 0);
    second.productVariantId = "va-1";
    ASSERT_TRUE(db.repository.insertPurchaseOrder({first, second}, o).ok());

    EXPECT_TRUE(db.row("SELECT product_variant_id FROM purchase_order_details WHERE id = 'li-1'").value(0).isNull());
    EXPECT_EQ(db.row("SELECT purchase_order_id FROM purchase_order_details WHERE id = 'li-1'").value(0), "po-1");
    // For li-1 the base is 3 * 33.333 = 99.999, the VAT 14.99985 and the total 114.99885. Rounding
    // to two decimals would store 100.00, 15.00 and 115.00, and these comparisons would fail.
    // EXPECT_DOUBLE_EQ still tolerates the last few bits, so the order of the multiplications does
    // not matter.
    const QVariantList amounts =
        db.row("SELECT base_amount, vat_amount, line_total FROM purchase_order_details WHERE id = 'li-1'");
    EXPECT_DOUBLE_EQ(amounts.value(0).toDouble(), 3 * 33.333);
    EXPECT_DOUBLE_EQ(amounts.value(1).toDouble(), 3 * 33.333 * 15 / 100.0);
    EXPECT_DOUBLE_EQ(amounts.value(2).toDouble(), 3 * 33.333 + 15 * (3 * 33.333) / 100.0);
    EXPECT_EQ(db.row("SELECT status FROM purchase_orders").value(0), "draft");

    const PurchaseOrder back = stored("po-1");
    EXPECT_EQ(back.poNumber, "PO-po-1");
    // Later lines dereference both optionals, so a missing join has to end the test here.
    ASSERT_TRUE(back.supplier && back.brand);
    EXPECT_EQ(back.supplier->partyName, "Supplier su-1");
    EXPECT_EQ(back.brand->name, "Brand br-1");
    ASSERT_EQ(back.lineList().size(), 2u);
    for (const PurchaseOrderLine& l : back.lineList()) {
        ASSERT_TRUE(l.product && l.unit) << l.id.toStdString();
        EXPECT_EQ(l.unit->conversionRate, 1);
        // The variant must be present for li-2 and absent for li-1, whose variant id was stored as
        // NULL.
        EXPECT_EQ(l.variant.has_value(), l.id == "li-2");
    }
}

TEST_F(PurchaseOrderRepositoryTest, AnOrderOrLineWithAnEmptyRequiredTextIsRefusedAndNothingIsWritten) {
    // One refused insert: exactly one required text is cleared, either in the order or in its
    // line, and name says which in the failure trace.
    struct Case {
        const char* name;
        PurchaseOrder order;
        PurchaseOrderLine line;
    };
    // Starts from a valid order on every call, so a case differs from a good one in the changed
    // field alone.
    auto orderWith = [](auto change) {
        PurchaseOrder o = order("po-1");
        change(o);
        return o;
    };
    auto lineWith = [](auto change) {
        PurchaseOrderLine l = line("li-1", "pr-1", 1, 10);
        change(l);
        return l;
    };
    const PurchaseOrderLine good = line("li-1", "pr-1", 1, 10);
    const Case cases[] = {
        {"supplier", orderWith([](PurchaseOrder& o) { o.supplierId.clear(); }), good},
        {"PO number", orderWith([](PurchaseOrder& o) { o.poNumber.clear(); }), good},
        {"id", orderWith([](PurchaseOrder& o) { o.id.clear(); }), good},
        {"business", orderWith([](PurchaseOrder& o) { o.businessId.clear(); }), good},
        {"creator", orderWith([](PurchaseOrder& o) { o.stamp.createdBy.clear(); }), good},
        {"line unit", order("po-1"), lineWith([](PurchaseOrderLine& l) { l.uomId.clear(); })},
        {"line product", order("po-1"), lineWith([](PurchaseOrderLine& l) { l.productId.clear(); })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::LogCapture log;
        // The cases share one database and the same ids. That works because a refused insert
        // leaves no row behind that the next case could collide with or count.
        const auto result = db.repository.insertPurchaseOrder({c.line}, c.order);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.failureText(), "Couldn't Create Purchase Order!");
        // The caller gets only a general text; the kind of exception, the operation and the cause
        // go to the log.
        EXPECT_TRUE(log.text().contains("[InvalidDataException] insert PurchaseOrder: ")) << log.text().toStdString();
        EXPECT_TRUE(log.text().contains("Field is empty")) << log.text().toStdString();
        // In the two line cases the order itself is valid, so a count of zero shows that its
        // header does not survive the failure of its line.
        EXPECT_EQ(db.count("purchase_orders"), 0);
        EXPECT_EQ(db.count("purchase_order_details"), 0);
        // ps_crud is PowerSync's queue of local changes waiting for upload. An entry left here
        // would send part of a refused order to the server.
        EXPECT_EQ(db.count("ps_crud"), 0);
    }
}

TEST_F(PurchaseOrderRepositoryTest, AnUpdateDeletesAddsAndReplacesLinesAndAlwaysWritesTheAttachment) {
    PurchaseOrder o = order("po-1");
    o.attachment = "old.pdf";
    // A recognisable value, so that the later update can be seen to leave it alone.
    o.stamp.updatedAt = 77;
    ASSERT_TRUE(db.repository.insertPurchaseOrder(
                          {line("li-1", "pr-1", 1, 10), line("li-2", "pr-2", 2, 5), line("li-3", "pr-2", 1, 1)}, o)
                    .ok());

    PurchaseOrderLine added = line("li-4", "pr-1", 4, 10);
    added.purchaseOrderId = "elsewhere";
    // Takes the line as the repository reads it, with its joined records, and relies on the lines
    // coming back in the order li-1, li-2, li-3. The assertion after it guards that position.
    PurchaseOrderLine changed = stored("po-1").lineList().at(1);
    ASSERT_EQ(changed.id, "li-2");
    changed.quantity = 9;
    // The amounts do not follow the quantity by themselves and must be recomputed after it
    // changes: 9 * 5 = 45.
    changed = withPurchaseOrderLineAmounts(changed);
    PurchaseOrder next = o;
    // Both fields are made absent, but the update treats them differently: an absent attachment is
    // written as NULL, while an absent updated_at keeps the stored 77.
    next.attachment.reset();
    next.stamp.updatedAt.reset();
    next.notes = "call first";
    next.subTotal = 95;
    // The three lists are, in order, ids to delete, lines to add and lines to replace.
    const PurchaseOrderLineChanges changes{{"li-3"}, {added}, {changed}};
    ASSERT_TRUE(db.repository.updatePurchaseOrder(changes, next).ok());

    const QVariantList header = db.row("SELECT attachment, notes, sub_total, updated_at FROM purchase_orders");
    EXPECT_TRUE(header.value(0).isNull());
    EXPECT_EQ(header.value(1), "call first");
    EXPECT_EQ(header.value(2).toDouble(), 95);
    EXPECT_EQ(header.value(3).toLongLong(), 77);  // absent: left as stored
    EXPECT_EQ(db.row("SELECT purchase_order_id FROM purchase_order_details WHERE id = 'li-4'").value(0), "po-1");
    EXPECT_EQ(db.row("SELECT quantity, base_amount FROM purchase_order_details WHERE id = 'li-2'"),
              (QVariantList{9.0, 45.0}));
    // Three lines, less li-3, plus li-4, leaves li-1, li-2 and li-4.
    EXPECT_EQ(db.count("purchase_order_details"), 3);

    // Three empty lists still rewrite the header.
    next.grandTotal = 12;
    ASSERT_TRUE(db.repository.updatePurchaseOrder({}, next).ok());
    EXPECT_EQ(db.row("SELECT grand_total FROM purchase_orders").value(0).toDouble(), 12);

    // A failing line leaves everything as it was.
    PurchaseOrderLine broken = line("li-5", "pr-1", 1, 1);
    broken.uomId.clear();
    // The deletion of li-1 is valid by itself. If it were kept although the added line fails, the
    // count would drop to 2.
    const auto refused = db.repository.updatePurchaseOrder({{"li-1"}, {broken}, {}}, next);
    EXPECT_EQ(refused.failureText(), "Couldn't Update Purchase Order!");
    EXPECT_EQ(db.count("purchase_order_details"), 3);
}

TEST_F(PurchaseOrderRepositoryTest, SubmitWritesOnlyItsThreeColumns) {
    PurchaseOrder o = order("po-1");
    o.subTotal = 10;
    o.stamp.updatedAt = 5;
    ASSERT_TRUE(db.repository.insertPurchaseOrder({line("li-1", "pr-1", 1, 10)}, o).ok());
    // The columns a submit must leave alone. They are read before and after and compared as a
    // whole, so updated_at has to stay at 5 too.
    const QString others =
        "SELECT id, created_by, updated_by, created_at, updated_at, business_id, attachment, po_number, supplier_id, "
        "brand_id, po_date, delivery_date, supplier_reference_no, notes, sub_total, vat_total, grand_total, "
        "deleted_at FROM purchase_orders";
    const QVariantList before = db.row(others);
    // If the submit wrote the whole model, sub_total would become 999 instead of staying 10.
    PurchaseOrder changedModel = o;
    changedModel.subTotal = 999;  // the model's other fields are not written
    ASSERT_TRUE(db.repository.submitPurchaseOrder(changedModel, 4242, "user-2").ok());
    EXPECT_EQ(db.row(others), before);
    EXPECT_EQ(db.row("SELECT status, submitted_by, submitted_at FROM purchase_orders"),
              (QVariantList{"submitted", "user-2", 4242}));
    EXPECT_EQ(stored("po-1").status, PurchaseOrderStatus::submitted);
    // No row: no failure.
    EXPECT_TRUE(db.repository.submitPurchaseOrder(order("po-unknown"), 1, "user-2").ok());
}

// Each order that must not be found has a smaller time than po-old's 2'000: 1'000, 500 or 100.
// Dropping the filter on supplier, brand, status or business would therefore make a wrong order
// the oldest and fail the test.
TEST_F(PurchaseOrderRepositoryTest, TheDraftLookupFindsTheOldestDraftOfThatBusinessSupplierAndBrand) {
    ASSERT_TRUE(db.repository.insertPurchaseOrder({}, order("po-new", 3'000)).ok());
    ASSERT_TRUE(db.repository.insertPurchaseOrder({line("li-1", "pr-1", 1, 1)}, order("po-old", 2'000)).ok());
    ASSERT_TRUE(db.repository.insertPurchaseOrder({}, order("po-other-supplier", 1'000, "su-2")).ok());
    ASSERT_TRUE(db.repository.insertPurchaseOrder({}, order("po-other-brand", 1'000, "su-1", "br-2")).ok());
    ASSERT_TRUE(db.repository.insertPurchaseOrder({}, order("po-submitted", 500)).ok());
    // A freshly built model with the same id is enough here, since the submit finds its row by id.
    ASSERT_TRUE(db.repository.submitPurchaseOrder(order("po-submitted"), 1, kClerk).ok());
    PurchaseOrder elsewhere = order("po-elsewhere", 100);
    elsewhere.businessId = "biz-2";
    ASSERT_TRUE(db.repository.insertPurchaseOrder({}, elsewhere).ok());

    const auto found = db.repository.findDraftPurchaseOrder(kShop, "su-1", "br-1");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, "po-old");
    EXPECT_EQ(found->lineList().size(), 1u);
    // Both su-2 and br-2 occur among the drafts, but on different orders; supplier and brand must
    // match on the same one.
    EXPECT_EQ(db.repository.findDraftPurchaseOrder(kShop, "su-2", "br-2"), std::nullopt);
    // An empty brand does not mean any brand, or po-old would be found.
    EXPECT_EQ(db.repository.findDraftPurchaseOrder(kShop, "su-1", ""), std::nullopt);
}

TEST_F(PurchaseOrderRepositoryTest, TheSoftDeleteLeavesTheRowsAndHidesTheOrderFromEveryRead) {
    ASSERT_TRUE(db.repository.insertPurchaseOrder({line("li-1", "pr-1", 2, 1)}, order("po-1")).ok());
    // Both variables start with content that is not in the database, so the waits below can only
    // succeed once the callbacks have replaced it.
    std::vector<PurchaseOrder> listed{order("x")};
    QHash<QString, double> drafts{{"x", 1}};
    // Both watches are opened before the deletion, so it has to reach watches that are already
    // running, not just new reads.
    auto list = db.repository.watchPurchaseOrders(kShop, [&](const std::vector<PurchaseOrder>& o) { listed = o; });
    auto quantities = db.repository.watchDraftOrderQuantities(kShop, [&](const QHash<QString, double>& q) { drafts = q; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return listed.size() == 1 && listed[0].id == "po-1"; }));
    ASSERT_TRUE(testing_support::waitUntil([&] { return drafts.value("pr-1") == 2; }));

    ASSERT_TRUE(db.repository.deletePurchaseOrder(order("po-1")).ok());
    EXPECT_TRUE(testing_support::waitUntil([&] { return listed.empty(); }));
    EXPECT_TRUE(testing_support::waitUntil([&] { return drafts.isEmpty(); }));
    EXPECT_EQ(db.repository.findPurchaseOrderById("po-1").value(), std::nullopt);
    EXPECT_EQ(db.repository.findDraftPurchaseOrder(kShop, "su-1", "br-1"), std::nullopt);
    // The rows stay in both tables; only deleted_at tells that the order is gone.
    EXPECT_EQ(db.count("purchase_orders"), 1);
    EXPECT_EQ(db.count("purchase_order_details"), 1);
    EXPECT_FALSE(db.row("SELECT deleted_at FROM purchase_orders").value(0).isNull());
}

TEST_F(PurchaseOrderRepositoryTest, TheListIsTheBusinessesOrdersNewestFirstWithUnknownStatusReadAsDraft) {
    ASSERT_TRUE(db.repository.insertPurchaseOrder({}, order("po-a", 1'000)).ok());
    ASSERT_TRUE(db.repository.insertPurchaseOrder({line("li-1", "pr-1", 1, 1), line("li-2", "pr-2", 1, 1)},
                                                  order("po-b", 3'000))
                    .ok());
    // No supplier, brand, product or unit exists under these ids. The order must still be listed,
    // with the joined records absent, rather than vanish from the list.
    PurchaseOrder missingSupplier = order("po-c", 2'000, "su-gone", "br-gone");
    ASSERT_TRUE(db.repository.insertPurchaseOrder({line("li-3", "pr-gone", 1, 1, 0, "un-gone")}, missingSupplier).ok());
    // With time 9'000 this order would come first if the list were not limited to the business.
    PurchaseOrder elsewhere = order("po-elsewhere", 9'000);
    elsewhere.businessId = "biz-2";
    ASSERT_TRUE(db.repository.insertPurchaseOrder({}, elsewhere).ok());
    // Written by SQL because the model's status is an enum and cannot hold an empty text.
    db.database.sql("UPDATE purchase_orders SET status = '' WHERE id = 'po-a'");

    std::vector<PurchaseOrder> listed;
    auto watch = db.repository.watchPurchaseOrders(kShop, [&](const std::vector<PurchaseOrder>& o) { listed = o; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return listed.size() == 3; }));
    EXPECT_EQ(listed[0].id, "po-b");
    EXPECT_EQ(listed[1].id, "po-c");
    EXPECT_EQ(listed[2].id, "po-a");
    EXPECT_EQ(listed[0].lineList().size(), 2u);
    // An order without lines has no list at all, as opposed to an empty one, so readers must check
    // lines or go through lineList().
    EXPECT_FALSE(listed[2].lines.has_value());
    EXPECT_EQ(listed[2].status, PurchaseOrderStatus::draft);
    EXPECT_FALSE(listed[1].supplier || listed[1].brand);
    ASSERT_EQ(listed[1].lineList().size(), 1u);
    EXPECT_FALSE(listed[1].lineList()[0].product || listed[1].lineList()[0].unit);
}

TEST_F(PurchaseOrderRepositoryTest, DraftQuantitiesAreSummedInTheProductsOwnUnit) {
    // pr-1 is kept in boxes of twelve pieces.
    ASSERT_TRUE(db.repository.insertPurchaseOrder({line("li-1", "pr-1", 2, 1), line("li-2", "pr-1", 24, 1, 0, "un-pcs")},
                                                  order("po-1", 1'000))
                    .ok());
    ASSERT_TRUE(db.repository.insertPurchaseOrder({line("li-3", "pr-1", 1, 1), line("li-4", "pr-2", 5, 1)},
                                                  order("po-2", 2'000, "su-2"))
                    .ok());
    // The submitted order and the other business's order each hold 100 of pr-1, so counting either
    // by mistake would show clearly in the sum.
    ASSERT_TRUE(db.repository.insertPurchaseOrder({line("li-5", "pr-1", 100, 1)}, order("po-3", 3'000)).ok());
    ASSERT_TRUE(db.repository.submitPurchaseOrder(order("po-3"), 1, kClerk).ok());
    PurchaseOrder elsewhere = order("po-4", 4'000);
    elsewhere.businessId = "biz-2";
    ASSERT_TRUE(db.repository.insertPurchaseOrder({line("li-6", "pr-1", 100, 1)}, elsewhere).ok());

    QHash<QString, double> drafts;
    auto watch = db.repository.watchDraftOrderQuantities(kShop, [&](const QHash<QString, double>& q) { drafts = q; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return drafts.size() == 2; }));
    // Two boxes, 24 pieces / 12 = two boxes, and one box from the second order, which has another
    // supplier, make 5. Adding the raw quantities would give 27.
    EXPECT_DOUBLE_EQ(drafts.value("pr-1"), 2 + 2 + 1);
    EXPECT_DOUBLE_EQ(drafts.value("pr-2"), 5);
}

}  // namespace
