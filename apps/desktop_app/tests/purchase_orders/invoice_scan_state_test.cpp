// The upload and review state objects: each failure ends in the failure state with its text, a
// second Scan or Confirm while one runs does nothing, the confirm checks run in order, the notes
// travel in the body, and the all-items profit leaves items with their own.
#include "invoice_scan_state_fixture.h"

#include "purchase_orders/state/invoice_scan_review_cubit.h"
#include "purchase_orders/state/invoice_scan_upload_cubit.h"

#include <gtest/gtest.h>

using namespace purchase_orders;
using namespace purchase_orders_test;
using testing_support::waitUntil;

namespace {

// What the supplier picker's search answers for the text (every party for none).
template <typename Cubit>
QList<parties::Party> searchedSuppliers(Cubit& cubit, const QString& text = QString()) {
    // Turns the search's callback into a plain return value. A function that returns something
    // cannot use ASSERT, so a timeout is recorded with EXPECT and an empty list comes back;
    // callers that index the list check its size first.
    std::optional<QList<parties::Party>> found;
    cubit.searchSuppliers(text, [&](const QList<parties::Party>& list) { found = list; });
    EXPECT_TRUE(waitUntil([&] { return found.has_value(); }));
    return found.value_or(QList<parties::Party>());
}

// What an item's product picker's search answers for the text (the newest page for none).
QList<products::ProductPickItem> searchedProducts(const PurchaseInvoiceScanReviewCubit& cubit,
                                                  const QString& text = QString()) {
    std::optional<QList<products::ProductPickItem>> found;
    // The subscription is held through the wait. It is declared after the list its callback writes
    // to, so it is destroyed first when the function returns.
    const core::Subscription held =
        cubit.searchProducts(text, [&](const QList<products::ProductPickItem>& list) { found = list; });
    EXPECT_TRUE(waitUntil([&] { return found.has_value(); }));
    return found.value_or(QList<products::ProductPickItem>());
}

using Upload = PurchaseInvoiceScanUploadStatus;
using Review = PurchaseInvoiceScanReviewStatus;

// Matched, but without a template key. The same value is answered by the fake and compared with
// the stored last scan.
InvoiceScanResult result() {
    InvoiceScanResult r;
    r.scanId = "new-scan";
    r.templateMatched = true;
    return r;
}

// The cubit works on references to the fake, the parties and the file repository. It is declared
// last so that it is destroyed before them.
class UploadState : public ::testing::Test {
protected:
    UploadState() {
        auto fake = std::make_unique<uikit::FakeFilePicker>();
        // The pointer is taken before ownership moves to the file repository; after the move the
        // unique pointer is empty.
        picker = fake.get();
        files = std::make_unique<uikit::FileRepository>(std::move(fake));
        cubit = std::make_unique<PurchaseInvoiceScanUploadCubit>(scans, db.parties, *files, kShop);
    }
    // Queues the answer before asking for the file. The state is up to date on return, and the
    // callers check it without a wait.
    void pick(const QString& path) {
        picker->fileAnswers.push_back({path});
        cubit->pickInvoiceFile();
    }
    const PurchaseInvoiceScanUploadState& s() const { return cubit->state(); }

    ScanDatabase db;
    FakeScanRepository scans;
    uikit::FakeFilePicker* picker = nullptr;
    std::unique_ptr<uikit::FileRepository> files;
    std::unique_ptr<PurchaseInvoiceScanUploadCubit> cubit;
};

}  // namespace

TEST_F(UploadState, AScanRunsOnceAndItsSuccessClearsTheFileAndReloads) {
    const QList<parties::Party> suppliers = searchedSuppliers(*cubit);
    ASSERT_EQ(suppliers.size(), 2);
    ASSERT_EQ(scans.pendingLists.count(), 1) << "the pending list loads on opening";
    scans.pendingLists.answer({pendingScan("s-1", "su-1", {})});
    ASSERT_TRUE(waitUntil([&] { return s().scans.size() == 1; }));

    // Without a file the press ends in a failure at once and sends nothing: the first upload
    // counted below is the one with a file.
    cubit->scanInvoicePressed();
    EXPECT_EQ(s().status, Upload::failure);
    EXPECT_EQ(s().message, kScanNoFileText);

    // An answer without a path stands for a file dialog closed with no choice. Just the message
    // changes; the status is still the failure of the press before.
    picker->fileAnswers.push_back({std::nullopt});
    cubit->pickInvoiceFile();
    EXPECT_EQ(s().message, "No file is picked.");
    EXPECT_EQ(s().status, Upload::failure) << "a pick error leaves the status";
    pick("/tmp/bill.png");
    EXPECT_EQ(s().filePath, "/tmp/bill.png");
    EXPECT_EQ(s().message, "");

    // Choosing none is stored as a party with an empty id, not as an empty optional. The upload
    // has to turn it back into no supplier, which is checked on the request below.
    cubit->selectSupplier(std::nullopt);
    ASSERT_TRUE(s().selectedSupplier);
    EXPECT_EQ(s().selectedSupplier->id, "") << "none stores the empty party";
    cubit->scanInvoicePressed();
    EXPECT_EQ(s().status, Upload::scanning);
    // The upload has not been answered, so the state is still scanning and both extra presses must
    // leave the count of requests at one.
    cubit->scanInvoicePressed();
    cubit->scanInvoicePressed();
    ASSERT_EQ(scans.uploadsAsked.size(), 1u) << "a second press while scanning does nothing";
    EXPECT_FALSE(scans.uploadsAsked[0].supplierId) << "the empty party sends no supplier";

    // Success does three things: it stores the result, forgets the file and asks for the pending
    // list a second time.
    scans.uploads.answer(result());
    ASSERT_TRUE(waitUntil([&] { return s().status == Upload::success; }));
    EXPECT_EQ(s().message, kScanDoneText);
    EXPECT_EQ(s().filePath, "");
    EXPECT_EQ(s().lastScan, result());
    ASSERT_EQ(scans.pendingLists.count(), 2) << "the list is read again";

    cubit->selectSupplier(suppliers[0]);
    // A new file is needed because the success above cleared the path. This time the supplier has
    // an id, and the request must carry it.
    pick("/tmp/second.pdf");
    cubit->scanInvoicePressed();
    ASSERT_EQ(scans.uploadsAsked.size(), 2u);
    EXPECT_EQ(scans.uploadsAsked[1].supplierId, suppliers[0].id);
}

// Each error goes through a scan and then a refresh, since both must turn it into the same text.
// The single scan loaded at the start must survive all these failures.
TEST_F(UploadState, EveryFailureEndsTheRunWithItsText) {
    struct Case {
        const char* name;
        // The error is kept as an exception pointer, the form in which the fake hands it to the
        // waiting request.
        std::exception_ptr error;
        QString text;
    };
    // Network failures are shown with the fixed text of their kind, while the JSON type error is
    // shown with its own message, which names the field that had the wrong type.
    const std::vector<Case> cases = {
        {"offline", failure(core::NetworkFailure::clientOffline()), "Client Offline"},
        {"status 500", failure(core::NetworkFailure::serverError500()), "Server is unreachable!"},
        {"success false", failure(core::NetworkFailure::invalidResponse()), "Invalid Response"},
        {"a broken key", failure(core::NetworkFailure::invalidRequest()), "Invalid Request"},
        {"a mistyped value", std::make_exception_ptr(ScanJsonTypeError("Invalid value of \"invoiceNo\"")),
         "Invalid value of \"invoiceNo\""},
    };
    scans.pendingLists.answer({pendingScan("s-1", std::nullopt, {})});
    ASSERT_TRUE(waitUntil([&] { return s().scans.size() == 1; }));
    // Picked once for all cases: a failed scan keeps the file, so the next round can press Scan
    // again. If a failure cleared it, the second round would not reach scanning.
    pick("/tmp/bill.png");
    for (const Case& c : cases) {
        cubit->scanInvoicePressed();
        ASSERT_EQ(s().status, Upload::scanning) << c.name;
        scans.uploads.fail(c.error);
        ASSERT_TRUE(waitUntil([&] { return s().status == Upload::failure; })) << c.name;
        EXPECT_EQ(s().message, c.text) << c.name;
        EXPECT_EQ(s().filePath, "/tmp/bill.png") << "the file stays after a failure";
        EXPECT_EQ(s().scans.size(), 1) << c.name;

        // The refresh starts from the failure the scan just left. It passes through loading, so
        // the failure seen after it is a new one and not the old status.
        cubit->refreshScans();
        EXPECT_EQ(s().status, Upload::loading) << c.name;
        scans.pendingLists.fail(c.error);
        ASSERT_TRUE(waitUntil([&] { return s().status == Upload::failure; })) << "refresh: " << c.name;
        EXPECT_EQ(s().message, c.text) << "a failed refresh keeps its text: " << c.name;
    }
    // A refresh that succeeds ends in the initial status and takes the old error text away, and
    // its empty answer replaces the list.
    cubit->refreshScans();
    scans.pendingLists.answer({});
    ASSERT_TRUE(waitUntil([&] { return s().status == Upload::initial; }));
    EXPECT_EQ(s().message, "");
    EXPECT_TRUE(s().scans.isEmpty());

    // The list is empty by now, so the id is not in it: the cubit sends the deletion without
    // looking it up. The same holds for s-9 below.
    cubit->deleteScan("s-1");
    scans.deletes.fail(failure(core::NetworkFailure::invalidResponse()));
    ASSERT_TRUE(waitUntil([&] { return s().status == Upload::failure; }));
    EXPECT_EQ(s().message, "Invalid Response");
    // Brings the status back to initial, so the success that follows can be told apart from what
    // was there before.
    cubit->refreshScans();
    scans.pendingLists.answer({});
    ASSERT_TRUE(waitUntil([&] { return s().status == Upload::initial; }));
    cubit->deleteScan("s-9");
    scans.deletes.answer();
    ASSERT_TRUE(waitUntil([&] { return s().status == Upload::success; }));
    EXPECT_EQ(s().message, kScanDeletedText);
    EXPECT_EQ(scans.deletedIds.last(), "s-9");
}

namespace {

// The cubit asks for both lists when it is built, so a test starts in the loading status. It is
// declared last, to be destroyed before the fake and the database it refers to.
class ReviewState : public ::testing::Test {
protected:
    ReviewState() {
        cubit = std::make_unique<PurchaseInvoiceScanReviewCubit>(scans, db.products, db.parties, kShop, kClerk);
    }
    const PurchaseInvoiceScanReviewState& s() const { return cubit->state(); }
    // Answers one request for each list, so a load must be under way when it is called: the one on
    // opening or a later reload. The wait compares the list as well as the status, so it cannot
    // end on an earlier state.
    void load(QList<PurchaseInvoiceScan> pending, QList<PurchaseInvoiceScan> reviewed = {}) {
        scans.pendingLists.answer(pending);
        scans.reviewedLists.answer(reviewed);
        ASSERT_TRUE(waitUntil([&] { return s().status == Review::initial && s().pendingScans == pending; }));
    }

    ScanDatabase db;
    FakeScanRepository scans;
    std::unique_ptr<PurchaseInvoiceScanReviewCubit> cubit;
};

}  // namespace

TEST_F(ReviewState, BothListsLoadTogetherAndAFailureKeepsThem) {
    EXPECT_EQ(s().status, Review::loading);
    EXPECT_EQ(scans.listedStatuses, (QStringList{"needs_review", "reviewed"})) << "both asked at once";
    load({pendingScan("p-1", "su-1", {})}, {pendingScan("r-1", "su-2", {})});
    EXPECT_EQ(s().reviewedScans.size(), 1);
    EXPECT_EQ(searchedProducts(*cubit).size(), 2);
    EXPECT_EQ(searchedSuppliers(*cubit).size(), 2);

    // The empty pending list arrives but is not taken over, because the reviewed one then fails.
    // The two are applied together or not at all, so one scan is still there afterwards.
    cubit->loadInvoiceScans();
    scans.pendingLists.answer({});
    EXPECT_EQ(s().status, Review::loading) << "waits for the other list";
    scans.reviewedLists.fail(failure(core::NetworkFailure::serverError500()));
    ASSERT_TRUE(waitUntil([&] { return s().status == Review::failure; }));
    EXPECT_EQ(s().message, "Server is unreachable!");
    EXPECT_EQ(s().pendingScans.size(), 1) << "the lists keep their contents";

    // The typed text is stripped and compared without case, against the invoice number or the
    // supplier's name. The last search uses the id of a scan in the reviewed list, which must not
    // be found among the pending ones.
    EXPECT_EQ(filterScans(s().pendingScans, "  inv-P ").size(), 1) << "by invoice number, any case";
    EXPECT_EQ(filterScans(s().pendingScans, "supplier of p").size(), 1);
    EXPECT_TRUE(filterScans(s().pendingScans, "r-1").isEmpty());
}

// The pickers never hold every product: a page of the newest, and the typed text finds one beyond it.
TEST_F(ReviewState, TheProductPickerSearchesAPageAndFindsAProductBeyondIt) {
    // Ten more than one page, so the two products of the fixture lie behind the newest page
    // however large the limit is.
    const int newer = products::ProductPickSearch{}.limit + 10;
    for (int i = 0; i < newer; ++i) {
        products::Product p = product(QStringLiteral("bulk-%1").arg(i));
        // Rising times make the last one seeded the newest. With a limit of 50, for example, 60
        // are seeded and the page would run from bulk-59 down to bulk-10.
        p.stamp.createdAt = 2 + i;
        testing_support::seedRows(*db.database.client, products::productToTableData(p));
    }
    const QList<products::ProductPickItem> page = searchedProducts(*cubit);
    ASSERT_EQ(page.size(), products::ProductPickSearch{}.limit);
    EXPECT_EQ(page.front().id, QStringLiteral("bulk-%1").arg(newer - 1)) << "the newest first";
    for (const products::ProductPickItem& item : page) EXPECT_NE(item.id, "pr-1");
    const QList<products::ProductPickItem> found = searchedProducts(*cubit, "pr-1");
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.front().id, "pr-1");
    EXPECT_EQ(found.front().barcode, "bc-pr-1");
    // Reading with value(0) gives an empty item when nothing is found, so a miss fails the
    // comparison instead of reading past the end.
    EXPECT_EQ(searchedProducts(*cubit, "BC-PR-2").value(0).id, "pr-2") << "by barcode, any case";
}

TEST_F(ReviewState, TheConfirmChecksRunInOrderThenSendTheNotesOnceAndReload) {
    const QList<parties::Party> suppliers = searchedSuppliers(*cubit);
    ASSERT_EQ(suppliers.size(), 2);
    // Each bad scan breaks one rule and meets the checks before it: p-1 has good lines but an
    // unknown supplier, p-2 a second line without a product, p-3 a second line with quantity 0.
    // p-4 has no lines, which counts as missing products.
    const PurchaseInvoiceScan noSupplier = pendingScan("p-1", "someone-else", {scanLine("i-1", "pr-1", 2, 10)});
    const PurchaseInvoiceScan noProduct =
        pendingScan("p-2", "su-1", {scanLine("i-1", "pr-1", 2, 10), scanLine("i-2", std::nullopt, 1, 5)});
    const PurchaseInvoiceScan noQuantity =
        pendingScan("p-3", "su-1", {scanLine("i-1", "pr-1", 2, 10), scanLine("i-2", "pr-2", 0, 5)});
    const PurchaseInvoiceScan noItems = pendingScan("p-4", "su-1", {});
    const PurchaseInvoiceScan good =
        pendingScan("p-5", "su-1", {scanLine("i-1", "pr-1", 2, 100), scanLine("i-2", "pr-2", 1, 50)});
    load({noSupplier, noProduct, noQuantity, noItems, good});

    cubit->confirmScanReview();
    EXPECT_EQ(s().status, Review::initial) << "no selected scan: nothing happens";
    struct Case {
        PurchaseInvoiceScan scan;
        QString message;
    };
    for (const Case& c : std::vector<Case>{{noSupplier, kReviewNeedsSupplierText},
                                           {noProduct, kReviewNeedsProductsText},
                                           {noQuantity, kReviewNeedsQuantityText},
                                           {noItems, kReviewNeedsProductsText}}) {
        // Selecting the next scan replaces the one that just failed, so the cases need no reset in
        // between.
        cubit->selectScan(c.scan);
        // The scan's supplier is read by id.
        if (c.scan.supplierId == "su-1") {
            // Confirming before the supplier has been read would end in the supplier message and
            // hide the check this case is for. p-1 needs no wait, as its supplier is not there to
            // be read.
            ASSERT_TRUE(waitUntil([&] { return s().selectedSupplier && s().selectedSupplier->id == "su-1"; }));
        }
        cubit->confirmScanReview();
        EXPECT_EQ(s().status, Review::failure) << c.scan.scanId.toStdString();
        EXPECT_EQ(s().message, c.message) << c.scan.scanId.toStdString();
    }
    EXPECT_TRUE(scans.bodies.empty());

    cubit->selectScan(noSupplier);
    ASSERT_TRUE(s().selectedSupplier);
    EXPECT_EQ(s().selectedSupplier->id, "") << "a supplier not among the parties gives the empty party";
    // A supplier and a note are set by hand on one scan, to show that selecting another takes
    // neither along: the notes are emptied and the supplier becomes su-1.
    cubit->setSupplier(suppliers[1]);
    cubit->setNotes("First note");
    cubit->selectScan(good);
    EXPECT_EQ(s().notes, "") << "a new selection clears the notes";
    ASSERT_TRUE(waitUntil([&] { return s().selectedSupplier && s().selectedSupplier->id == "su-1"; }));
    cubit->setNotes("Two boxes short");
    cubit->confirmScanReview();
    EXPECT_EQ(s().status, Review::saving);
    // The first confirmation is still unanswered, so this press meets the saving status and must
    // not send a second body.
    cubit->confirmScanReview();
    ASSERT_EQ(scans.bodies.size(), 1u) << "a second press while saving does nothing";
    const auto& body = scans.bodies[0];
    EXPECT_EQ(body["notes"], "Two boxes short");
    EXPECT_EQ(body["supplier_id"], "su-1");
    EXPECT_EQ(body["updated_by"], kClerk.toStdString());
    EXPECT_EQ(body["items"].size(), 2u);

    scans.confirms.fail(failure(core::NetworkFailure::clientOffline()));
    ASSERT_TRUE(waitUntil([&] { return s().status == Review::failure; }));
    EXPECT_EQ(s().message, "Client Offline");
    EXPECT_EQ(s().selectedScan, good) << "a failed confirmation keeps the review";
    EXPECT_EQ(s().notes, "Two boxes short");

    // After a failure the same review can be sent again without selecting or typing anything: the
    // scan, the supplier and the notes were kept, and a second body goes out.
    cubit->confirmScanReview();
    ASSERT_EQ(scans.bodies.size(), 2u);
    scans.confirms.answer();
    // Success clears the review and starts a new load at once. The checks below read the cleared
    // state before the new lists arrive; load then answers them, with the scan moved to the
    // reviewed side.
    ASSERT_TRUE(waitUntil([&] { return s().status == Review::loading; }));
    EXPECT_FALSE(s().selectedScan);
    EXPECT_FALSE(s().selectedSupplier);
    EXPECT_TRUE(s().items.isEmpty());
    EXPECT_EQ(s().notes, "");
    load({}, {good});
    EXPECT_EQ(s().reviewedScans.size(), 1);
}

TEST_F(ReviewState, TheAllItemsProfitLeavesItemsWithTheirOwn) {
    const PurchaseInvoiceScan scan = pendingScan(
        "p-1", "su-1",
        {scanLine("i-1", "pr-1", 1, 100), scanLine("i-2", "pr-2", 1, 80), scanLine("i-3", "pr-2", 1, std::nullopt)});
    load({scan});
    cubit->selectScan(scan);
    // The update receives the item as it is and returns a changed copy. The MRP of i-3 is set
    // directly, so its profit does not count as its own, and there is no unit price to work one
    // out from.
    cubit->updateScanItem("i-3", [](const PurchaseInvoiceScanItem& i) {
        PurchaseInvoiceScanItem next = i;
        next.mrpPrice = 7;
        return next;
    });
    // 80 × 1.25 = 100, and the item is marked as having its own profit.
    cubit->updateScanItem("i-2", [](const PurchaseInvoiceScanItem& i) { return withItemProfit(i, 25.0); });
    EXPECT_EQ(s().items[1].mrpPrice, 100.0) << "25 % on 80";
    EXPECT_TRUE(s().items[1].profitSetOnItem);

    // The first item becomes 100 × 1.20 = 120. The second would be 80 × 1.20 = 96 but is marked
    // and keeps both its 25 % and its 100. The third takes over the percentage while its MRP stays
    // at 7.
    cubit->applyProfitToAllItems(20.0);
    EXPECT_EQ(s().items[0].mrpPrice, 120.0);
    EXPECT_EQ(s().items[0].profitPercent, 20.0);
    EXPECT_EQ(s().items[1].mrpPrice, 100.0) << "its own profit keeps it";
    EXPECT_EQ(s().items[1].profitPercent, 25.0);
    EXPECT_EQ(s().items[2].mrpPrice, 7.0) << "without a unit price the MRP stays";
    EXPECT_EQ(s().items[2].profitPercent, 20.0);
    EXPECT_EQ(s().profitPercent, 20.0);

    // An empty value is not a profit of 0: that would bring the first MRP back to 100, while here
    // it stays 120 and the 20 % remains stored.
    cubit->applyProfitToAllItems(std::nullopt);
    EXPECT_EQ(s().items[0].mrpPrice, 120.0) << "an empty field changes nothing";
    EXPECT_EQ(s().profitPercent, 20.0);

    // Worked out on a copy, so the item in the state is not changed. The mark is set even though
    // no percentage was given, and the MRP is left alone.
    const PurchaseInvoiceScanItem locked = withItemProfit(s().items[2], std::nullopt);
    EXPECT_TRUE(locked.profitSetOnItem) << "emptying the item's own cell still locks it";
    EXPECT_EQ(locked.mrpPrice, 7.0);
}
