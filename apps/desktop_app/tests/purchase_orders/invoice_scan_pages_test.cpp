// The scan pages offscreen over the hand-answered scan repository: the upload page's texts, the
// disabled buttons and the delete question; the review page's initial selection, the item row's
// cells (the digit filter, the quantity error, the match score colours, the profit), the arrow keys
// and the busy "Confirm & Save".
#include "invoice_scan_state_fixture.h"

#include "purchase_orders/ui/invoice_scan_item_editor.h"
#include "purchase_orders/ui/invoice_scan_review_page.h"
#include "purchase_orders/ui/invoice_scan_upload_page.h"
#include "testing/picker_offers.h"
#include "testing/screen_driver.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/tables.h"
#include "uikit/theme.h"

#include "core/attachments/ui/attachment_preview_dialog.h"

#include <QBuffer>
#include <QDialog>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

using namespace purchase_orders;
using namespace purchase_orders_test;
using testing_support::waitUntil;

TEST(InvoiceScanTexts, SummaryFileNameAndDeleteQuestion) {
    EXPECT_EQ(invoiceFileNameText(""), "No file selected");
    // Both kinds of separator are cut, whatever system the test runs on: the backslash path gives
    // "march.pdf" and the slash path "bill.png".
    EXPECT_EQ(invoiceFileNameText("C:\\Users\\me\\bills\\march.pdf"), "march.pdf");
    EXPECT_EQ(invoiceFileNameText("/home/me/bill.png"), "bill.png");
    EXPECT_EQ(selectedSupplierText(std::nullopt), "Any Supplier");
    // No choice and an empty party read differently: the first is "Any Supplier", the second shows
    // the party's own empty name.
    EXPECT_EQ(selectedSupplierText(parties::Party{}), "");
    InvoiceScanResult r;
    EXPECT_EQ(lastScanTemplateText(std::nullopt), "-");
    EXPECT_EQ(lastScanTemplateText(r), "Not Matched");
    r.templateMatched = true;
    EXPECT_EQ(lastScanTemplateText(r), "Matched (-)");
    r.templateKey = "acme";
    EXPECT_EQ(lastScanTemplateText(r), "Matched (acme)");
    PurchaseInvoiceScan s;
    // With neither an invoice number nor a supplier the name part is empty, which leaves the blank
    // before the question mark.
    EXPECT_EQ(deleteScanQuestion(s), "Delete the scanned invoice ? This cannot be undone.");
    s.supplierName = "Rahim";
    EXPECT_EQ(deleteScanQuestion(s), "Delete the scanned invoice Rahim? This cannot be undone.");
    // The supplier's name is still set here, so this shows that the invoice number wins when both
    // are known.
    s.invoiceNo = "INV-7";
    EXPECT_EQ(deleteScanQuestion(s), "Delete the scanned invoice INV-7? This cannot be undone.");
    EXPECT_EQ(scanFigureText(std::nullopt), "0.00");
    EXPECT_EQ(scanFigureText(1234.5), "1234.50");
    // A whole score drops its decimals, 92 giving "92%", while 87.5 keeps its one. A false flag
    // wins over the number: 92 then reads "Not Found".
    EXPECT_EQ(matchScoreText(92, true), "92%");
    EXPECT_EQ(matchScoreText(87.5, true), "87.5%");
    EXPECT_EQ(matchScoreText(92, false), "Not Found");
    // The first flag separates red from the other two colours, and the second picks green or
    // orange when the first is true. Red is returned for a false first flag even with the second
    // one true.
    EXPECT_EQ(matchScoreColour(true, true), uikit::colors::successGreen);
    EXPECT_EQ(matchScoreColour(true, false), uikit::colors::warningOrange);
    EXPECT_EQ(matchScoreColour(false, true), uikit::colors::errorRed);
}

TEST(InvoiceScanPages, TheUploadPageFollowsItsState) {
    ScanDatabase db;
    FakeScanRepository scans;
    auto fake = std::make_unique<uikit::FakeFilePicker>();
    // The file repository takes ownership of the picker, so a plain pointer is kept to queue
    // answers later. It stays valid while files exists.
    uikit::FakeFilePicker* picker = fake.get();
    uikit::FileRepository files(std::move(fake));
    QString opened;
    // The page comes after everything its cubit refers to, so it is destroyed first.
    PurchaseInvoiceScanUploadPage page(
        std::make_unique<PurchaseInvoiceScanUploadCubit>(scans, db.parties, files, kShop),
        {[&](const QString& id) { opened = id; }, [] {}});
    page.resize(1200, 700);
    page.show();
    // Nothing has been answered yet: the page starts with the empty view, and the Scan button
    // waits for a file.
    EXPECT_FALSE(page.scanButton()->isEnabled()) << "no file chosen";
    EXPECT_TRUE(page.emptyView()->isVisible());
    EXPECT_EQ(page.summaryValue(0)->text(), "Any Supplier");

    // This answers the list asked for when the page opened. The second scan has neither a supplier
    // nor lines, to show how such a row reads.
    scans.pendingLists.answer(
        {pendingScan("s-1", "su-1", {scanLine("i-1", "pr-1", 1, 5)}), pendingScan("s-2", std::nullopt, {})});
    ASSERT_TRUE(waitUntil([&] { return page.table()->isVisible(); }));
    EXPECT_EQ(page.summaryValue(1)->text(), "2");
    const auto* model = page.table()->view()->model();
    EXPECT_EQ(model->data(model->index(0, 0)).toString(), "1");
    EXPECT_EQ(model->data(model->index(0, 1)).toString(), "INV-s-1");
    // The line count of s-2, which has no lines, is written as 0 and not left blank.
    EXPECT_EQ(model->data(model->index(1, 3)).toString(), "0");
    EXPECT_EQ(model->data(model->index(1, 4)).toString(), "Needs Review");
    EXPECT_EQ(page.table()->rowActionNames(0), (QStringList{"Review", "Delete"}));
    // The row actions are hit by position: the click goes to the viewport at the centre of the
    // rectangle the table reports for Review in the second row, so the callback must receive s-2.
    QTest::mouseClick(page.table()->view()->viewport(), Qt::LeftButton, {},
                      page.table()->rowActionRect(1, "Review").center());
    EXPECT_EQ(opened, "s-2");

    // The answer has to be queued before the click that asks for a file.
    picker->fileAnswers.push_back({QStringLiteral("C:\\bills\\a very long invoice file name for march.png")});
    QTest::mouseClick(page.uploadButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return page.scanButton()->isEnabled(); }));
    // The tooltip holds the whole file name without its folder, however long it is.
    EXPECT_EQ(page.fileNameLabel()->toolTip(), "a very long invoice file name for march.png");
    QTest::mouseClick(page.scanButton(), Qt::LeftButton);
    // Checked without a wait: the click itself puts the page into its scanning state, and it stays
    // there because the upload is not answered until further down.
    EXPECT_FALSE(page.scanButton()->isEnabled()) << "disabled while scanning";
    EXPECT_FALSE(page.uploadButton()->isEnabled());
    InvoiceScanResult r;
    r.templateMatched = true;
    // A match without a template key, so the summary shows the dash in place of the key.
    scans.uploads.answer(r);
    ASSERT_TRUE(waitUntil([&] { return page.summaryValue(2)->text() == "Matched (-)"; }));
    // Scan is disabled again for another reason than before: the run is over, but the chosen file
    // was dropped with it. Upload is enabled, so a new file can be picked.
    EXPECT_FALSE(page.scanButton()->isEnabled()) << "the file is cleared after a scan";
    EXPECT_TRUE(page.uploadButton()->isEnabled());
    EXPECT_EQ(page.fileNameLabel()->toolTip(), "No file selected");

    // Deleting the last scan shows the empty view.
    scans.pendingLists.answer({pendingScan("s-1", "su-1", {})});
    ASSERT_TRUE(waitUntil([&] { return page.summaryValue(1)->text() == "1"; }));
    // The single remaining row is deleted, so that the reload after it can come back empty.
    page.deleteRow(0);
    QPushButton* yes = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The question is looked for under all top-level windows. The first button found is kept,
        // and the wait goes on until it is visible, since a click before that would be too early.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (!yes) yes = top->findChild<QPushButton*>("confirmationYes");
        return yes && yes->isVisible();
    }));
    QTest::mouseClick(yes, Qt::LeftButton);
    // The id is noted when the deletion is asked for, before it is answered, so this proves that
    // "yes" sent the request.
    ASSERT_TRUE(waitUntil([&] { return scans.deletedIds == QStringList{"s-1"}; }));
    scans.deletes.answer();
    // The three requests are the one on opening, the one after the scan and the one after the
    // deletion. The empty answer must wait for the third.
    ASSERT_TRUE(waitUntil([&] { return scans.pendingLists.count() == 3; }));
    scans.pendingLists.answer({});
    ASSERT_TRUE(waitUntil([&] { return page.emptyView()->isVisible(); }));
}

namespace {

// The pickers search as the user types. Their offers are compared with the ranking worked out here
// over the full list of parties, so a search that drops or reorders a match shows up as a
// difference.
TEST(InvoiceScanPages, TypingIntoTheSupplierPickersOffersWhatTheirRankingOfferedOverAllParties) {
    ScanDatabase db;
    testing_support::seedRows(
        *db.database.client,
        database::PartyTypeTableData({.id = "pt-customer", .name = "Customer", .key = QStringLiteral("customer")}));
    // The names differ in case and one phone is the text "N/A", so the typed texts reach different
    // rows: "KAR" meets names in any case, "0171" the phone of pa-1 and "n/a" that of pa-gc.
    for (const auto& [id, name, phone] : std::vector<std::tuple<QString, QString, QString>>{
             {"pa-1", "Karim Traders", "01711000001"}, {"pa-2", "karim store", "01811000002"},
             {"pa-3", "ABDUL KARIM", "01911000003"}, {"pa-gc", "General Customer", "N/A"}}) {
        parties::Party p = supplier(id);
        p.partyName = name;
        p.mobileNumber = phone;
        p.partyTypeId = "pt-customer";
        p.partyType = parties::PartyType::customer;
        testing_support::seedRows(*db.database.client, parties::toPartyData(p));
    }
    // What the pickers offered over the whole list: their ranking of every party.
    std::optional<QList<parties::Party>> all;
    // The full list is read from the same repository the pickers use, after the seeding, so both
    // sides start from the same rows.
    auto watch = db.parties.watchPartiesByName(kShop, [&](const QList<parties::Party>& list) { all = list; });
    ASSERT_TRUE(waitUntil([&] { return all.has_value(); }));
    const testing_support::OfferedList offered =
        testing_support::offeredList(*all, &parties::Party::partyName, &parties::Party::mobileNumber);

    FakeScanRepository scans;
    uikit::FileRepository files(std::make_unique<uikit::FakeFilePicker>());
    // The window is declared after the repositories and owns both pages through its layout, so the
    // pages and their cubits are destroyed first.
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* upload = new PurchaseInvoiceScanUploadPage(
        std::make_unique<PurchaseInvoiceScanUploadCubit>(scans, db.parties, files, kShop), {[](const QString&) {}, [] {}});
    auto* review = new PurchaseInvoiceScanReviewPage(
        std::make_unique<PurchaseInvoiceScanReviewCubit>(scans, db.products, db.parties, kShop, kClerk), std::nullopt,
        [] {});
    column->addWidget(upload);
    column->addWidget(review);
    window.resize(1300, 1400);
    window.show();
    testing_support::ScreenDriver screen([&] { return &window; }, QStringLiteral("purchase_orders"));
    // Both pages ask the same fake for the pending list. The upload page was built first, so the
    // empty answer is for it and the next one, with p-1, for the review page. Building the pages
    // in another order would swap the lists.
    scans.pendingLists.answer({});
    scans.pendingLists.answer({pendingScan("p-1", std::nullopt, {scanLine("i-1", "pr-1", 1, 5)})});
    scans.reviewedLists.answer({});
    ASSERT_TRUE(waitUntil([&] { return review->cubit()->state().pendingScans.size() == 1; }));
    // The scan is selected through the cubit because the page was opened without an initial id. It
    // has no supplier, which is what keeps the supplier picker of the review page visible.
    review->cubit()->selectScan(review->cubit()->state().pendingScans.front());
    ASSERT_TRUE(waitUntil([&] { return review->supplierDropdown()->isVisible(); })) << "no supplier yet";

    for (uikit::SearchableDropdown* picker : {upload->supplierDropdown(), review->supplierDropdown()}) {
        testing_support::expectOffersAsRanked(screen, picker, offered.entries, offered.names,
                                              {"k", "karim", "KAR", "0171", "n/a", "zzz"}, picker->objectName());
        // The offers are compared first; after a mismatch, picking from the same list would only
        // add failures that follow from it.
        if (HasFailure()) return;
        // "abdul" is found in one seeded name, ABDUL KARIM, so the pick must leave pa-3 in both
        // pages' states.
        ASSERT_NO_FATAL_FAILURE(testing_support::pickTheOnlyMatch(screen, picker, "abdul"));
    }
    ASSERT_TRUE(waitUntil([&] {
        const auto& up = upload->cubit()->state().selectedSupplier;
        const auto& rev = review->cubit()->state().selectedSupplier;
        return up && up->id == "pa-3" && rev && rev->id == "pa-3";
    }));
}

// Each test opens the page itself, because the initial scan id is an argument of the page. The
// page is the last member and so is destroyed before the fake and the database its cubit refers
// to.
class ReviewPage : public ::testing::Test {
protected:
    // Opening asks for the pending and the reviewed list; the caller has to answer both before the
    // page has anything to select.
    void open(std::optional<QString> initial) {
        page = std::make_unique<PurchaseInvoiceScanReviewPage>(
            std::make_unique<PurchaseInvoiceScanReviewCubit>(scans, db.products, db.parties, kShop, kClerk), initial,
            [] {});
        page->resize(1300, 800);
        page->show();
    }
    ScanDatabase db;
    FakeScanRepository scans;
    std::unique_ptr<PurchaseInvoiceScanReviewPage> page;
};

// One scan with the three kinds of line. The first has a mapped product, a score of 92 and
// quantity 0, which breaks the quantity rule. The second has just a suggestion, with 87.5. The
// third has no product, score or unit price. The tests below count on this order and on the prices
// 80 and 100.
PurchaseInvoiceScan scanWithLines() {
    PurchaseInvoiceScanLine mapped = scanLine("i-1", "pr-1", 0, 80);
    mapped.suggestedProductId = "pr-1";
    mapped.productMatchSource = "supplier_product_mapping";
    mapped.productMatchScore = 92;
    PurchaseInvoiceScanLine suggested = scanLine("i-2", std::nullopt, 2, 100);
    suggested.suggestedProductId = "pr-2";
    suggested.suggestedProductName = "Product pr-2";
    suggested.productMatchScore = 87.5;
    PurchaseInvoiceScanLine missing = scanLine("i-3", std::nullopt, 3, std::nullopt);
    return pendingScan("p-1", "su-1", {mapped, suggested, missing});
}

}  // namespace

TEST_F(ReviewPage, TheInitialScanIsSelectedOnlyFromThePendingList) {
    // r-1 is put in the reviewed list alone, while the pending list holds another scan, so a page
    // that fell back to either would lose the placeholder.
    open(QString("r-1"));
    scans.pendingLists.answer({scanWithLines()});
    scans.reviewedLists.answer({pendingScan("r-1", "su-1", {})});
    ASSERT_TRUE(waitUntil([&] { return page->tabs()->tabText(1) == "Reviewed (1)"; }));
    EXPECT_TRUE(page->placeholder()->isVisible()) << "an id only in the reviewed list selects nothing";

    // The first page is gone before the second is opened over the same fake. The new page asks for
    // its lists afresh, which is why both are answered again.
    page.reset();
    open(QString("p-1"));
    scans.pendingLists.answer({scanWithLines()});
    scans.reviewedLists.answer({});
    ASSERT_TRUE(waitUntil([&] { return page->itemTable()->rows().size() == 3; }));
    EXPECT_EQ(page->titleLabel()->text(), "Supplier of p-1");
    // The scan's supplier is read by id: the picker goes once it is there.
    EXPECT_TRUE(waitUntil([&] { return !page->supplierDropdown()->isVisible(); })) << "the scan's supplier is among the parties";
    EXPECT_EQ(page->totalValue(2)->text(), "120.00");
}

// The steps build on each other: quantities, profits and the product set early are what the
// confirmation at the end sends, so a step moved or taken out can change the later results.
TEST_F(ReviewPage, TheItemRowsFilterDigitsShowTheRulesAndWalkWithTheArrows) {
    open(QString("p-1"));
    scans.pendingLists.answer({scanWithLines()});
    scans.reviewedLists.answer({});
    ASSERT_TRUE(waitUntil([&] { return page->itemTable()->rows().size() == 3; }));
    const auto& rows = page->itemTable()->rows();
    EXPECT_EQ(rows[0]->matchScore()->text(), "92%");
    EXPECT_EQ(rows[0]->matchScore()->colour(), uikit::colors::successGreen);
    EXPECT_EQ(rows[1]->matchScore()->colour(), uikit::colors::warningOrange);
    EXPECT_EQ(rows[2]->matchScore()->text(), "Not Found");
    // The second line has no product of its own, only a suggested one; the picker shows that name
    // so the user can see what was proposed.
    EXPECT_EQ(rows[1]->productPicker()->dropdown()->lineEdit()->text(), "Product pr-2") << "the suggestion";
    EXPECT_EQ(rows[0]->inputs().size(), 15u);

    ScanItemCell* qty = rows[0]->cell("Qty");
    // The first line came with quantity 0, so the error is there before anything is typed.
    EXPECT_EQ(qty->errorText(), QString("Required, must be > 0"));
    EXPECT_EQ(qty->text(), "0.0");
    qty->setFocus();
    qty->selectAll();
    // Key by key: 4 is taken, x refused, the first point and the 5 are taken, and the last point
    // is refused because there already is one. What is left is 4.5.
    QTest::keyClicks(qty, "4x.5.");
    EXPECT_EQ(qty->text(), "4.5") << "a letter and a second point are refused";
    ASSERT_TRUE(waitUntil([&] { return !qty->errorText(); }));
    EXPECT_EQ(page->cubit()->state().items[0].quantity, 4.5);
    // Backspace on the selected text leaves the cell empty, which is no number, so the state goes
    // on holding the last one typed.
    qty->selectAll();
    QTest::keyClick(qty, Qt::Key_Backspace);
    EXPECT_EQ(page->cubit()->state().items[0].quantity, 4.5) << "emptying keeps the typed quantity";

    ScanItemCell* batch = rows[0]->cell("Batch No");
    batch->setFocus();
    QTest::keyClicks(batch, "B 7x");
    EXPECT_EQ(page->cubit()->state().items[0].batchNo, QString("B 7x")) << "free text, stripped only when sent";
    // The highlight belongs to the row with the focused cell, so one row has it and its neighbour
    // does not.
    ASSERT_TRUE(waitUntil([&] { return rows[0]->isHighlighted() && !rows[1]->isHighlighted(); }));
    // Down goes to the same column of the next row. The focus change is waited for, because the
    // next key is sent to the cell that should have it by then.
    QTest::keyClick(batch, Qt::Key_Down);
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == rows[1]->cell("Batch No"); }));
    EXPECT_TRUE(rows[1]->isHighlighted());
    // The first of these two keys moves from the second row to the third. The second is pressed on
    // the last row, where there is nothing below.
    QTest::keyClick(rows[1]->cell("Batch No"), Qt::Key_Down);
    QTest::keyClick(rows[2]->cell("Batch No"), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), rows[2]->cell("Batch No")) << "the last row stays";

    ScanItemCell* profit = rows[0]->cell("Profit %");
    profit->setFocus();
    // The MRP is the unit price plus the percentage: 80 × 1.25 = 100. Typing here also marks the
    // profit as the item's own.
    QTest::keyClicks(profit, "25");
    EXPECT_EQ(page->cubit()->state().items[0].mrpPrice, 100.0) << "25 % on 80";
    // The field for all items works out 100 × 1.10 = 110 for the second line. The first would get
    // 80 × 1.10 = 88 if its own 25 % did not protect it.
    QTest::keyClicks(page->profitField(), "10");
    EXPECT_EQ(page->cubit()->state().items[0].mrpPrice, 100.0) << "its own profit keeps it";
    EXPECT_EQ(page->cubit()->state().items[1].mrpPrice, 110.0);
    EXPECT_EQ(rows[1]->cell("MRP")->text(), "110.0") << "an MRP cell not typed in follows";

    // A product for the missing line, quantities above 0, then the confirmation runs once.
    rows[0]->cell("Qty")->setFocus();
    // The cell was emptied earlier while the state kept 4.5; typing 1 gives cell and state a
    // quantity above 0 again.
    QTest::keyClicks(rows[0]->cell("Qty"), "1");
    uikit::SearchableDropdown* picker = rows[2]->productPicker()->dropdown();
    picker->lineEdit()->setFocus();
    QTest::keyClicks(picker->lineEdit(), "pr-1");
    // The picker's search answers later, so the list must be open with its one match before Down
    // is pressed.
    ASSERT_TRUE(waitUntil([&] { return picker->isListShown() && picker->matches().size() == 1; }));
    QTest::keyClick(picker->lineEdit(), Qt::Key_Down);
    // Down hands the focus from the text field to the list, and Return on the list makes the
    // choice. Return is sent after the focus has moved.
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == picker->listView(); }));
    QTest::keyClick(picker->listView(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return page->cubit()->state().items[2].productId == QString("pr-1"); }));
    // The product code is filled from the picked product's barcode, not from the scanned line.
    EXPECT_EQ(page->cubit()->state().items[2].productCode, QString("bc-pr-1"));
    EXPECT_EQ(rows[2]->matchScore()->text(), "Not Found") << "a picked product does not change the score";
    // The scan's supplier is read by id before the review can be confirmed.
    ASSERT_TRUE(waitUntil([&] {
        // The supplier can be present as an empty party, so the id is checked too; a confirmation
        // before the real one is read would stop at the supplier check.
        const auto& supplier = page->cubit()->state().selectedSupplier;
        return supplier && !supplier->id.isEmpty();
    }));
    // Saving begins within the click. The second click falls on the disabled button, so one body
    // is sent although the first request is still open.
    QTest::mouseClick(page->confirmButton(), Qt::LeftButton);
    EXPECT_FALSE(page->confirmButton()->isEnabled()) << "busy while saving";
    QTest::mouseClick(page->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(scans.bodies.size(), 1u);
    scans.confirms.answer();
    // A successful confirmation clears the selected scan, which brings the placeholder back and
    // ends the busy state.
    ASSERT_TRUE(waitUntil([&] { return page->placeholder()->isVisible(); }));
    EXPECT_TRUE(page->confirmButton()->isEnabled());
    EXPECT_EQ(page->profitField()->text(), "") << "cleared with the selection";
}

TEST_F(ReviewPage, AScannedPdfOpensInTheAttachmentPreview) {
    open(QString("p-1"));
    PurchaseInvoiceScan scan = scanWithLines();
    // The ending is in capitals on purpose: the page has to see a PDF in "PDF" as well as in
    // "pdf".
    scan.sourceFileUrl = QStringLiteral("http://127.0.0.1:9/files/scan-p-1.PDF");
    scans.pendingLists.answer({scan});
    scans.reviewedLists.answer({});
    ASSERT_TRUE(waitUntil([&] { return page->itemTable()->rows().size() == 3; }));
    auto* view = page->findChild<QPushButton*>("invoiceReviewViewImage");
    ASSERT_TRUE(view && view->isVisible());
    QTest::mouseClick(view, Qt::LeftButton);
    // The file is read through the scan repository, with the address taken unchanged from the
    // scan; the preview can open once these bytes are answered.
    ASSERT_TRUE(waitUntil([&] { return scans.imageFetches.count() == 1; }));
    EXPECT_EQ(scans.fetchedUrls, QStringList{scan.sourceFileUrl.value()});
    // A one-page PDF as the server keeps it.
    QByteArray pdf;
    {
        // The inner block matters: at its end the painter goes first, then the writer, then the
        // buffer, which finishes the document. Used earlier, the bytes would be an incomplete PDF.
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        QPainter painter(&writer);
        painter.drawText(QPointF(200, 200), QStringLiteral("Rahim Pharma invoice"));
    }
    scans.imageFetches.answer(pdf);
    core::AttachmentPreviewDialog* preview = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The preview is searched for from the page's window, and the wait covers its body too,
        // because finding the dialog does not yet say that it shows a PDF.
        preview = page->window()->findChild<core::AttachmentPreviewDialog*>();
        return preview && preview->body() == core::AttachmentPreviewDialog::Body::pdf;
    })) << "not \"Unable to load invoice image.\"";
    EXPECT_TRUE(preview->filePath().endsWith("scan-p-1.PDF")) << preview->filePath().toStdString();
    // The image dialog is a separate one. It may not exist at all, so the pointer is tested before
    // its visibility.
    EXPECT_FALSE(page->findChild<QDialog*>("invoiceImageDialog") && page->findChild<QDialog*>("invoiceImageDialog")->isVisible());
    // The path is copied before closing, so the check below does not need the dialog any more.
    const QString kept = preview->filePath();
    preview->closeDialog();
    EXPECT_TRUE(waitUntil([&] { return !QFileInfo::exists(kept); })) << "the scan's copy goes with the preview";
}
