/*
 * Drives the purchase order editor's state object, and at the end the order list's, without any
 * widgets. Typically a test opens an editor, edits it through its setters, saves or submits, and
 * then compares the state with rows read straight from the database, since a message alone would
 * not prove what was written. Product lists, SMS balances, the connection and the clock are played
 * by the fixture, so the test decides when an answer arrives and has to push it or wait for it
 * before checking. Cases looped inside one test share one database, so what one case stores is
 * still there for the next unless it is deleted.
 */
#include "purchase_order_state_fixture.h"

#include "purchase_orders/state/total_purchase_order_list_cubit.h"

#include <QRegularExpression>

using namespace purchase_orders;
using namespace purchase_orders_test;

namespace {

using Cubit = PurchaseOrderEntryCubit;

TEST_F(EditorTest, ANewEditorHasAVoucherNumberTodaysDatesAndNoRowsAndIsReadyOnceProductsArrive) {
    purchase_orders::PurchaseOrderEntrySetup setup;
    setup.businessId = kShop;
    setup.userId = kClerk;
    setup.now = [this] { return clock; };
    // Built directly instead of through open(), so that the test sees the state before any product
    // list has arrived.
    Cubit cubit({db.repository, feeds, nullptr, nullptr, nullptr}, setup);
    EXPECT_EQ(cubit.state().status, PurchaseOrderEntryStatus::loading);
    // The generated number is a fixed prefix, eight digits and a tail of digits and lowercase
    // letters. The tail's length is left open, so only its alphabet is fixed here.
    EXPECT_TRUE(QRegularExpression("^PO-\\d{8}-[0-9a-z]+$").match(cubit.state().order.poNumber).hasMatch())
        << cubit.state().order.poNumber.toStdString();
    EXPECT_EQ(cubit.state().order.poDate, kNow());
    EXPECT_EQ(cubit.state().order.deliveryDate, kNow());
    EXPECT_TRUE(cubit.state().rows.isEmpty());
    EXPECT_EQ(feeds.searchedText, "");
    // The first product list is what ends loading; nothing else happens between the two status
    // checks.
    feeds.products({unitProduct("pr-1")});
    EXPECT_EQ(cubit.state().status, PurchaseOrderEntryStatus::ready);
    // The Item cells search all products with the typed text.
    cubit.searchPurchaseOrderProducts("Prod");
    EXPECT_EQ(feeds.searchedText, "Prod");
    feeds.products({unitProduct("pr-2")});
    EXPECT_EQ(cubit.state().products.at(0).id, "pr-2");
}

// Each of the first four cases breaks one rule and meets the others, so the expected message can
// come from that rule alone. The last case breaks none and has to save.
TEST_F(EditorTest, TheHeaderChecksStopTheSaveInOrderAndADeliveryTodayIsAccepted) {
    // This has to be the day of the fixture's clock, because a new editor takes its PO date from
    // there. A delivery date is given as a day without a time, so the same day must pass even when
    // the clock stands later than midnight.
    const QDate today = QDate(2026, 3, 1);
    const struct {
        const char* name;
        QString poNumber;
        bool supplier;
        QDate delivery;
        QString message;
    } cases[] = {
        {"empty number", "", true, today, "PO number is required"},
        {"spaces", "   ", true, today, "PO number is required"},
        {"no supplier", "PO-1", false, today, "Supplier is required"},
        {"yesterday", "PO-1", true, today.addDays(-1), "Delivery date cannot be before PO date"},
        {"today at midnight", "PO-1", true, today, "Purchase order saved as draft"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto cubit = open();
        cubit->setPurchaseOrderNumber(c.poNumber);
        if (c.supplier) cubit->setPurchaseOrderSupplier(supplier("su-1"));
        cubit->setPurchaseOrderDeliveryDate(c.delivery);
        const bool saved = finish(cubit->savePurchaseOrderDraft());
        EXPECT_EQ(cubit->state().message, c.message);
        // The success message doubles as the mark of the case that saves: the returned value must
        // be true for that message and false for the four refusals.
        EXPECT_EQ(saved, c.message == "Purchase order saved as draft");
        EXPECT_EQ(db.count("purchase_orders"), saved ? 1 : 0);
        // The cases share the database, so the table is emptied to let the next case count from
        // zero.
        db.database.sql("DELETE FROM purchase_orders");
    }
}

TEST_F(EditorTest, TheItemAndVariantCellsFillTheLineAndNumberTextsAreReadOrIgnored) {
    auto cubit = open();
    const QString key = addRow(*cubit, "pr-1", "2");
    // A copy of the line, not a view of it, so it has to be read again after each edit that is to
    // be checked.
    PurchaseOrderLine l = cubit->state().rows.at(0).line;
    EXPECT_EQ(l.description, "Product pr-1");
    EXPECT_EQ(l.sku, "bc-pr-1");
    EXPECT_EQ(l.uomId, "un-box");
    EXPECT_EQ(l.unitPrice, 100);
    EXPECT_EQ(l.vatPercentage, 15);
    products::ProductVariant red;
    red.id = "va-1";
    red.sku = "SKU-RED";
    red.purchasePrice = 120;
    // The variant's own SKU and price replace those of the product: the price goes from 100 to
    // 120. The two prices differ so that the check can tell which one was used.
    cubit->setPurchaseOrderLineVariant(key, red);
    l = cubit->state().rows.at(0).line;
    EXPECT_EQ(l.productVariantId, "va-1");
    EXPECT_EQ(l.sku, "SKU-RED");
    EXPECT_EQ(l.unitPrice, 120);
    // Passing no variant takes the choice back, and the line then names the product alone.
    cubit->setPurchaseOrderLineVariant(key, std::nullopt);
    EXPECT_EQ(cubit->state().rows.at(0).line.productVariantId, "");

    // The order of these texts matters, because a refused text leaves the quantity as it was.
    // After ".5" has set 0.5, the next four texts are refused and 0.5 stays; "12" then shows that
    // the cell still accepts a number.
    const struct {
        QString text;
        double quantity;
    } texts[] = {{"5.", 5}, {".5", 0.5}, {"", 0.5}, {".", 0.5}, {"1a", 0.5}, {"-3", 0.5}, {"12", 12}};
    for (const auto& t : texts) {
        cubit->setPurchaseOrderLineQuantity(key, t.text);
        EXPECT_EQ(cubit->state().rows.at(0).line.quantity, t.quantity) << t.text.toStdString();
    }
}

TEST_F(EditorTest, RowErrorsNameEachMissingValueAndADuplicateOnBothRows) {
    // A stored line without variant and one added in the editor with an empty variant.
    PurchaseOrder stored = order("po-1");
    stored.lines = std::vector<PurchaseOrderLine>{line("li-1", "pr-1", 1, 100)};
    ASSERT_TRUE(db.repository.insertPurchaseOrder(*stored.lines, stored).ok());
    auto cubit = open(db.repository.findPurchaseOrderById("po-1").value());
    // Same product as li-1 and no variant chosen, so the two rows name the same thing although one
    // came from the database and the other was just added.
    const QString added = addRow(*cubit, "pr-1", "1");
    for (const auto& row : cubit->state().rows)
        EXPECT_EQ(row.errors.value(kProductError), "This product/variant is already added") << row.key.toStdString();

    // A stored row stays in the list and is only marked as removed, because the next save still
    // has to delete it. It no longer counts as a duplicate, so the error on the other row goes
    // too.
    cubit->togglePurchaseOrderLineRemoved("li-1");
    EXPECT_TRUE(cubit->state().rows.at(0).removed);
    EXPECT_TRUE(cubit->state().rows.at(1).errors.isEmpty());

    cubit->addPurchaseOrderLine();
    const QString empty = cubit->state().rows.back().key;
    // Zero is an accepted price, unlike a zero quantity, so this row must show the three other
    // errors and none for the price.
    cubit->setPurchaseOrderLineUnitPrice(empty, "0");
    const auto errors = cubit->state().rows.back().errors;
    EXPECT_EQ(errors.value(kProductError), "Item is required");
    EXPECT_EQ(errors.value(kQuantityError), "Quantity must be greater than 0");
    EXPECT_EQ(errors.value(kUnitError), "UOM is required");
    EXPECT_FALSE(errors.contains(kUnitPriceError));
    // A new row goes at once.
    cubit->togglePurchaseOrderLineRemoved(added);
    // Three rows less the new one: li-1, still marked as removed, and the empty row.
    EXPECT_EQ(cubit->state().rows.size(), 2);
}

// Works through 2 x 100 at 15% and 1 x 33.333 at 7.5%. The subtotal is 233.333, the VAT 30 +
// 2.499975 = 32.499975 and the grand total 265.832975, so rounding a row or a sum to two decimals
// would fail the checks.
TEST_F(EditorTest, TotalsCountTheActiveRowsUnrounded) {
    PurchaseOrder stored = order("po-1");
    ASSERT_TRUE(db.repository.insertPurchaseOrder({line("li-1", "pr-2", 3, 7)}, stored).ok());
    auto cubit = open(db.repository.findPurchaseOrderById("po-1").value());
    addRow(*cubit, "pr-1", "2", 100, 15);
    const QString third = addRow(*cubit, "pr-1", "1", 33.333, 7.5);
    // The row was added with pr-1, which the row before it already has. Changing it to pr-3 leaves
    // two different products, so no duplicate is involved in the sums.
    cubit->setPurchaseOrderLineProduct(third, unitProduct("pr-3", 33.333, 7.5));
    // Typed again after the product was changed, so the expected sums do not depend on what
    // choosing a product does to the quantity.
    cubit->setPurchaseOrderLineQuantity(third, "1");
    // li-1 would add 3 x 7 = 21 to the subtotal; marked as removed, it must add nothing.
    cubit->togglePurchaseOrderLineRemoved("li-1");
    const auto& rows = cubit->state().rows;
    EXPECT_DOUBLE_EQ(purchaseOrderSubtotal(rows), 200 + 33.333);
    EXPECT_DOUBLE_EQ(purchaseOrderVatTotal(rows), 30 + 33.333 * 7.5 / 100);
    EXPECT_DOUBLE_EQ(purchaseOrderGrandTotal(rows), 230 + 33.333 + 7.5 * 33.333 / 100);
}

// Follows one editor through three saves. The first inserts the order and the later ones must
// update that same order, which is why the last check still finds a single order row.
TEST_F(EditorTest, SavesInsertThenUpdateAndRemovedOrClearedRowsLeaveTheDatabase) {
    auto cubit = open();
    cubit->setPurchaseOrderSupplier(supplier("su-1"));
    addRow(*cubit, "pr-1", "2");
    addRow(*cubit, "pr-2", "4", 50, 0);
    ASSERT_TRUE(finish(cubit->savePurchaseOrderDraft()));
    EXPECT_EQ(db.count("purchase_order_details"), 2);
    // 2 x 100 with 15% VAT makes 230, and 4 x 50 without VAT makes 200.
    EXPECT_EQ(db.row("SELECT grand_total FROM purchase_orders").value(0).toDouble(), 230 + 200);
    EXPECT_TRUE(cubit->state().isSaved);
    EXPECT_FALSE(hasUnsavedPurchaseOrderChanges(cubit->state()));

    const QString first = cubit->state().rows.at(0).key;
    // The toggle works both ways on a stored row: the first press marks it, the second brings it
    // back, and the third below marks it again for the save.
    cubit->togglePurchaseOrderLineRemoved(first);
    cubit->togglePurchaseOrderLineRemoved(first);
    EXPECT_FALSE(cubit->state().rows.at(0).removed);
    cubit->togglePurchaseOrderLineRemoved(first);
    ASSERT_TRUE(finish(cubit->savePurchaseOrderDraft()));
    EXPECT_EQ(cubit->state().message, "Purchase order saved as draft");
    // The save drops the removed row from the editor as well as from the database, so the state
    // and the table agree again.
    EXPECT_EQ(cubit->state().rows.size(), 1);
    EXPECT_EQ(db.count("purchase_order_details"), 1);

    addRow(*cubit, "pr-1", "1");
    // Clearing treats each row as its own toggle would: the row added just now disappears, while
    // the stored one stays, marked as removed, until the save deletes it.
    cubit->clearPurchaseOrderLines();
    ASSERT_EQ(cubit->state().rows.size(), 1);
    EXPECT_TRUE(cubit->state().rows.at(0).removed);
    ASSERT_TRUE(finish(cubit->savePurchaseOrderDraft()));
    EXPECT_EQ(db.count("purchase_order_details"), 0);
    EXPECT_EQ(db.count("purchase_orders"), 1);
}

TEST_F(EditorTest, AHeaderOnlyChangeCountsAsUnsaved) {
    const struct {
        const char* name;
        std::function<void(Cubit&)> edit;
    } cases[] = {
        {"supplier", [](Cubit& c) { c.setPurchaseOrderSupplier(supplier("su-2")); }},
        {"brand", [](Cubit& c) { c.setPurchaseOrderBrand(brand("br-2")); }},
        {"PO date", [](Cubit& c) { c.setPurchaseOrderDate(QDate(2026, 2, 1)); }},
        {"delivery", [](Cubit& c) { c.setPurchaseOrderDeliveryDate(QDate(2026, 4, 1)); }},
        {"reference", [](Cubit& c) { c.setPurchaseOrderSupplierReference("R-9"); }},
        {"notes", [](Cubit& c) { c.setPurchaseOrderNotes("call"); }},
        {"number", [](Cubit& c) { c.setPurchaseOrderNumber("PO-2"); }},
    };
    // Created at the clock's time, which also becomes the PO and delivery dates, so the unedited
    // order already passes the delivery check.
    ASSERT_TRUE(db.repository.insertPurchaseOrder({}, order("po-1", kNow())).ok());
    // Each case saves its edit to the same order, so the next one opens it with all earlier edits
    // in place. An edit must therefore set a value that the order does not have yet. The PO date
    // moves back and the delivery date forward, which keeps the delivery from falling before the
    // PO date.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto cubit = open(db.repository.findPurchaseOrderById("po-1").value());
        EXPECT_FALSE(hasUnsavedPurchaseOrderChanges(cubit->state()));
        c.edit(*cubit);
        EXPECT_TRUE(hasUnsavedPurchaseOrderChanges(cubit->state()));
        ASSERT_TRUE(finish(cubit->savePurchaseOrderDraft())) << cubit->state().message.toStdString();
        EXPECT_FALSE(hasUnsavedPurchaseOrderChanges(cubit->state()));
        // An empty reference and an absent one are the same.
        cubit->setPurchaseOrderSupplierReference(cubit->state().order.supplierReferenceNo.value_or(""));
        EXPECT_FALSE(hasUnsavedPurchaseOrderChanges(cubit->state()));
    }
}

// A draft may be saved without lines, but a submit needs at least one valid line.
TEST_F(EditorTest, SubmitNeedsAValidLineThenWritesAndLocksTheOrder) {
    auto cubit = open();
    cubit->setPurchaseOrderSupplier(supplier("su-1"));
    EXPECT_FALSE(finish(cubit->submitPurchaseOrderFromEditor()));
    EXPECT_EQ(cubit->state().message, "Add at least one valid line item before submitting");
    // A quantity of 0 makes the row invalid, so having a row is not enough.
    const QString key = addRow(*cubit, "pr-1", "0");
    EXPECT_FALSE(finish(cubit->submitPurchaseOrderFromEditor()));
    EXPECT_EQ(cubit->state().message, "Add at least one valid line item before submitting");
    // A refused submit leaves nothing behind, not even a draft.
    EXPECT_EQ(db.count("purchase_orders"), 0);

    cubit->setPurchaseOrderLineQuantity(key, "3");
    ASSERT_TRUE(finish(cubit->submitPurchaseOrderFromEditor()));
    EXPECT_EQ(cubit->state().message, "Purchase order submitted");
    EXPECT_EQ(cubit->state().order.status, PurchaseOrderStatus::submitted);
    EXPECT_FALSE(canSavePurchaseOrder(cubit->state()));
    // Read from the table, because the state alone would not show that the clerk and the time of
    // the submit were stored with the status.
    EXPECT_EQ(db.row("SELECT status, submitted_by, submitted_at FROM purchase_orders"),
              (QVariantList{"submitted", kClerk, kNow()}));
    EXPECT_EQ(db.row("SELECT quantity FROM purchase_order_details").value(0).toDouble(), 3);
    // Once submitted, the order is locked for the editor, so a draft save must be refused instead
    // of turning it back into a draft.
    EXPECT_FALSE(finish(cubit->savePurchaseOrderDraft()));
    EXPECT_TRUE(sms.sent.empty());
}

TEST_F(EditorTest, WithoutTheWriteRightNothingIsSaved) {
    // The second argument withholds the write right. The supplier is set below, so a missing one
    // cannot be the reason for the refusal.
    auto cubit = open(std::nullopt, false);
    cubit->setPurchaseOrderSupplier(supplier("su-1"));
    EXPECT_FALSE(canSavePurchaseOrder(cubit->state()));
    EXPECT_FALSE(finish(cubit->savePurchaseOrderDraft()));
    EXPECT_EQ(cubit->state().message, "");
    EXPECT_EQ(db.count("purchase_orders"), 0);
}

// Ticking is a request, not a switch: the box becomes ticked only after the connection has been
// checked and a balance above zero has arrived. Unticking takes effect at once and ends the wait
// for a balance.
TEST_F(EditorTest, TheSmsTickNeedsTheLineAndCreditAndUntickingWins) {
    auto cubit = open();
    online = false;
    cubit->toggleSendPurchaseOrderSms();
    ASSERT_TRUE(testing_support::waitUntil([&] { return cubit->state().message == "No Internet Connection!"; }));
    EXPECT_FALSE(cubit->state().sendSms);

    online = true;
    connectivity.pollNow();
    cubit->toggleSendPurchaseOrderSms();  // off: ends the earlier listeners
    cubit->toggleSendPurchaseOrderSms();
    // The balance callback exists only once the editor has asked for it, so the test has to wait
    // before it can play the answer.
    ASSERT_TRUE(testing_support::waitUntil([&] { return bool(sms.balance); }));
    sms.balance(0);
    EXPECT_EQ(cubit->state().message, "You have 0 sms left ");
    EXPECT_FALSE(cubit->state().sendSms);
    // The editor goes on listening after a balance of 0, so a later top-up ticks the box without
    // another press.
    sms.balance(5);
    EXPECT_TRUE(cubit->state().sendSms);

    cubit->toggleSendPurchaseOrderSms();
    EXPECT_FALSE(cubit->state().sendSms);
    EXPECT_FALSE(sms.balance);  // a late balance reaches no one
}

// The order is submitted before the SMS goes out, so a failed SMS may change the message only. The
// submit still returns true and the status stays submitted in all three cases.
TEST_F(EditorTest, AFailingSmsAfterASubmitSaysSomethingWentWrongAndTheSubmitStaysDone) {
    const struct {
        const char* name;
        bool accepted;
        bool fails;
        QString message;
    } cases[] = {{"accepted", true, false, "Purchase order submitted"},
                 {"refused", false, false, "Something Went Wrong"},
                 {"request fails", false, true, "Something Went Wrong"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sms.accepted = c.accepted;
        sms.fails = c.fails;
        // The sent list outlives a case, and the check below expects exactly one message for each.
        sms.sent.clear();
        auto cubit = open();
        cubit->setPurchaseOrderSupplier(supplier("su-1"));
        addRow(*cubit, "pr-1", "1");
        cubit->toggleSendPurchaseOrderSms();
        ASSERT_TRUE(testing_support::waitUntil([&] { return bool(sms.balance); }));
        sms.balance(3);
        ASSERT_TRUE(cubit->state().sendSms);
        // True even when the SMS fails, because the result speaks for the submit.
        EXPECT_TRUE(finish(cubit->submitPurchaseOrderFromEditor()));
        EXPECT_EQ(cubit->state().message, c.message);
        EXPECT_EQ(cubit->state().order.status, PurchaseOrderStatus::submitted);
        ASSERT_EQ(sms.sent.size(), 1u);
        EXPECT_EQ(sms.sent[0].first, cubit->state().order.poNumber);
    }
}

TEST_F(EditorTest, TheAttachmentKeepsItsExtensionIsKeptBySavesAndRemovedOnRequest) {
    auto cubit = open();
    cubit->setPurchaseOrderSupplier(supplier("su-1"));
    const QString path = writeFile("invoice.pdf");
    // The picker is passed in as a function returning a path, so no file dialog opens. The picked
    // file is shown from its own path before any save.
    cubit->pickPurchaseOrderAttachment([&] { return path; });
    EXPECT_EQ(cubit->state().shownAttachment(), path);
    cubit->pickPurchaseOrderAttachment([] { return QString(); });  // closed without a choice
    EXPECT_EQ(cubit->state().shownAttachment(), path);

    // A second press while the first save runs does nothing.
    std::optional<bool> second;
    auto watch = cubit->subscribe([&](const PurchaseOrderEditorState& s) {
        // Presses save from inside the first save, at the moment its busy state is announced. The
        // check on second limits this to one press, so the busy states of the saves further down
        // do not start more.
        if (s.isBusy && !second) second = finish(cubit->savePurchaseOrderDraft());
    });
    ASSERT_TRUE(finish(cubit->savePurchaseOrderDraft())) << cubit->state().message.toStdString();
    EXPECT_EQ(second, false);
    const QString stored = cubit->state().order.attachment.value_or("");
    EXPECT_TRUE(stored.endsWith(".pdf")) << stored.toStdString();
    // One file, although save was pressed twice.
    EXPECT_EQ(storedFiles().size(), 1);
    ASSERT_TRUE(finish(cubit->savePurchaseOrderDraft()));
    // Saving again without a new pick must keep the stored name and not clear it or make another.
    EXPECT_EQ(db.row("SELECT attachment FROM purchase_orders").value(0), stored);

    cubit->removePurchaseOrderAttachment();
    // Removing changes the editor only; the column and the stored file are cleared by the save
    // that follows.
    EXPECT_TRUE(hasUnsavedPurchaseOrderChanges(cubit->state()));
    ASSERT_TRUE(finish(cubit->savePurchaseOrderDraft()));
    EXPECT_TRUE(db.row("SELECT attachment FROM purchase_orders").value(0).isNull());
    EXPECT_TRUE(storedFiles().isEmpty());
}

// Order b holds a line worth 1 but a grand total of 20, so the expected sum of 120.5 shows that
// the list adds the totals stored on the orders and does not work them out from lines.
TEST(TotalPurchaseOrderList, CountsSumsAndSoftDeletesADraft) {
    OrderDatabase db;
    PurchaseOrder a = order("po-a", 1'000);
    a.grandTotal = 100.5;
    PurchaseOrder b = order("po-b", 2'000, "su-2");
    b.grandTotal = 20;
    ASSERT_TRUE(db.repository.insertPurchaseOrder({}, a).ok());
    ASSERT_TRUE(db.repository.insertPurchaseOrder({line("li-1", "pr-1", 1, 1)}, b).ok());
    ASSERT_TRUE(db.repository.submitPurchaseOrder(b, 1, kClerk).ok());
    core::MenuPermission permission;
    permission.isDelete = true;
    TotalPurchaseOrderListCubit cubit(db.repository, permission, kShop);
    EXPECT_EQ(cubit.state().status, TotalPurchaseOrderListStatus::loading);
    // The list arrives after construction, so the status is loading first and the count has to be
    // waited for.
    ASSERT_TRUE(testing_support::waitUntil([&] { return cubit.state().count() == 2; }));
    EXPECT_EQ(cubit.state().status, TotalPurchaseOrderListStatus::success);
    EXPECT_DOUBLE_EQ(cubit.state().grandTotal(), 120.5);

    cubit.deletePurchaseOrderFromList(a);
    EXPECT_EQ(cubit.state().message, "PO-po-a Delete Successfully");
    ASSERT_TRUE(testing_support::waitUntil([&] { return cubit.state().count() == 1; }));
    // Checked again after the list has refreshed, because the refresh must not wipe the message.
    EXPECT_EQ(cubit.state().message, "PO-po-a Delete Successfully");
    // The deleted order leaves the list but its row stays in the table.
    EXPECT_EQ(db.count("purchase_orders"), 2);
}

}  // namespace
