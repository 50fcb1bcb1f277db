// The spreadsheet import page against the stand-in server: buttons by state, the preview table
// with its badges, the summary dialog, toasts and start over; the file dialog is answered by a
// fake picker.
#include "product_excel_import_fixture.h"
#include "products/ui/product_excel_import_page.h"
#include "testing/screen_driver.h"
#include "uikit/dialogs.h"
#include "uikit/file_picking.h"
#include "uikit/l10n.h"
#include "uikit/toasts.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace products;
using testing_support::ScreenDriver;
using testing_support::waitUntil;

namespace {

// Puts the real page over the fixture's repository and server. Only the file picker is fake, so a
// test queues an answer in `picker`, clicks, and waits for the page to change.
class ImportPageOnStandIn : public products_test::ImportOnStandIn {
protected:
    void SetUp() override {
        ImportOnStandIn::SetUp();
        if (HasFatalFailure()) return;
        // The page takes ownership of the file repository, and with it the fake picker; `picker`
        // stays a plain pointer into it and is valid only as long as they live. The factory
        // receives that same file repository back, so the cubit picks and saves through the fake.
        page = std::make_unique<ProductExcelImportPage>(
            filesFromFakePicker(),
            [this](uikit::FileRepository& f) {
                return std::make_unique<ProductExcelImportCubit>(*repository, f, businessId, userId);
            },
            [this] { ++backs; });
        page->resize(1280, 760);
        page->show();
    }
    void TearDown() override {
        // The page goes first, while the repository and the server that its cubit works with still
        // exist.
        page.reset();
        ImportOnStandIn::TearDown();
    }
    // Looks the button up by object name on each call. Hidden buttons are found too, which lets
    // the tests ask about isVisible(); an unknown name gives null.
    QPushButton* button(const char* name) { return page->findChild<QPushButton*>(name); }
    // Reads the status labels from top to bottom. Column 8 holds a cell widget with the badge
    // inside it, not a table item, so item() would not reach the text; each row must have its
    // badge. An empty table gives an empty list.
    QStringList badges() {
        QStringList labels;
        for (int r = 0; r < page->previewTable()->rowCount(); ++r)
            labels << page->previewTable()->cellWidget(r, 8)->findChild<ImportStatusBadge*>()->text();
        return labels;
    }
    // Collects the text of every label in every visible toast, so callers check with contains()
    // instead of comparing the whole list.
    QStringList toasts() {
        QStringList texts;
        for (auto* toast : uikit::visibleStatusToasts(page.get()))
            for (auto* label : toast->findChildren<QLabel*>()) texts << label->text();
        return texts;
    }

    std::unique_ptr<ProductExcelImportPage> page;
    int backs = 0;
};

// Uploads the same rows twice with a confirm between them, so the second preview meets products
// that the first import created.
TEST_F(ImportPageOnStandIn, APreviewIsShownConfirmedSummarisedAndStartedOver) {
    ScreenDriver screen([this] { return static_cast<QWidget*>(page.get()); }, "product_excel_import_page");
    ASSERT_TRUE(screen.waitForText("Excel Product Import"));
    // The button and the table exist from the start and are merely hidden until a preview arrives.
    EXPECT_FALSE(button("confirmImportButton")->isVisible());
    EXPECT_FALSE(page->previewTable()->isVisible());

    // The answer is queued before the click that asks for it.
    picker->fileAnswers.push_back({workbook("shop products.xlsx", products_test::mixedRows())});
    screen.click(button("uploadExcelButton"));
    ASSERT_TRUE(waitUntil([&] { return page->previewTable()->isVisible(); }, 15000));
    EXPECT_EQ(screen.find<QLabel>("importFileName")->text(), "shop products.xlsx");
    // In row order: the rice is new, "rice-1" repeats RICE-1 in another case, the third row has no
    // category, and the salt is new.
    EXPECT_EQ(badges(), (QStringList{"Insert", "Duplicate", "Invalid", "Insert"}));
    QTableWidget* table = page->previewTable();
    // Numbers are shown with two decimals, so 60.0 reads "60.00". A missing value or reason is
    // shown as "-": the salt row stops before the opening stock, and the rice row has no error.
    EXPECT_EQ(table->item(0, 4)->text(), "60.00");
    EXPECT_EQ(table->item(0, 7)->text(), "10.00");
    EXPECT_EQ(table->item(3, 7)->text(), "-");
    EXPECT_EQ(table->item(2, 9)->text(), "Category is required");
    EXPECT_EQ(table->item(0, 9)->text(), "-");
    ASSERT_TRUE(button("confirmImportButton")->isVisible());
    // Only the two "Insert" rows are counted, not the duplicate or the invalid one.
    EXPECT_EQ(button("confirmImportButton")->text(), "Confirm Import (2)");
    EXPECT_TRUE(button("confirmImportButton")->isEnabled());
    screen.shot("preview");

    screen.click(button("confirmImportButton"));
    auto* dialog = screen.find<ImportSummaryDialog>("importSummaryDialog");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->findChild<QLabel*>("summaryImported")->text(), "2");
    EXPECT_EQ(dialog->findChild<QLabel*>("summaryOpeningEntries")->text(), "1");
    EXPECT_TRUE(dialog->findChild<QWidget*>("importSummaryCheck")) << "nothing failed among the sent rows";
    // The duplicate and the invalid row of the preview do not turn up here as rows needing
    // attention.
    EXPECT_FALSE(dialog->findChild<QWidget*>("summaryAttentionList"));
    screen.shot("summary");
    screen.click(dialog->findChild<QPushButton*>("importSummaryClose"));
    ASSERT_TRUE(waitUntil([&] { return !screen.visible<QWidget>("importSummaryDialog"); }));
    EXPECT_TRUE(button("confirmImportButton")->isEnabled()) << "the same rows may be sent again";

    // Cancelling the dialog keeps the table and hides the confirm button; the toast is red.
    picker->fileAnswers.push_back({std::nullopt});
    screen.click(button("uploadExcelButton"));
    ASSERT_TRUE(waitUntil([&] { return toasts().contains("No file is picked."); }));
    EXPECT_TRUE(table->isVisible());
    EXPECT_FALSE(button("confirmImportButton")->isVisible());

    screen.click(button("downloadTemplateButton"));
    ASSERT_TRUE(waitUntil([&] {
        return toasts().contains("Template saved to " + root.path() + "/saved/product_import_template.xlsx");
    }, 15000));

    picker->fileAnswers.push_back({workbook("again.xlsx", products_test::mixedRows())});
    screen.click(button("uploadExcelButton"));
    // Four rows alone would not prove that the second preview has come, since the table was kept
    // after the cancelled dialog.
    ASSERT_TRUE(waitUntil([&] { return button("startOverButton")->isVisible() && badges().size() == 4; }, 15000));
    // The confirm above created the rice and the salt, so the same rows now update them. The
    // duplicate and the invalid row are judged as before.
    EXPECT_EQ(badges(), (QStringList{"Update", "Duplicate", "Invalid", "Update"}));
    screen.click(button("startOverButton"));
    ASSERT_TRUE(waitUntil([&] { return !table->isVisible(); }));
    EXPECT_FALSE(screen.visible<QLabel>("importFileName"));
    EXPECT_FALSE(button("confirmImportButton")->isVisible());
}

// Works on a result built by hand, without the server or the page, so each status and reason can
// be chosen freely.
TEST_F(ImportPageOnStandIn, TheSummaryListsTheRowsThatNeedAttention) {
    ProductImportResult result;
    result.failed = 1;
    // The fields are row number, status, reason and product id. Row 3 has no reason, so its line
    // falls back to the status, "Row 3: failed"; row 4 shows its reason; row 5 was imported and is
    // left out.
    result.rows = {{3, "failed", std::nullopt, std::nullopt}, {4, "skipped_duplicate", "Same barcode as row 2", std::nullopt},
                   {5, "imported", std::nullopt, "p-1"}};
    EXPECT_TRUE(ImportSummaryDialog::needsAttention(result));
    EXPECT_EQ(ImportSummaryDialog::attentionLines(result),
              (QStringList{"Row 3: failed", "Row 4: Same barcode as row 2"}));
    // The dialog is never shown; its children are there as soon as it is constructed.
    ImportSummaryDialog dialog(result);
    EXPECT_TRUE(dialog.findChild<QWidget*>("importSummaryWarning"));
    EXPECT_EQ(dialog.findChildren<QLabel*>("summaryAttentionLine").size(), 2);
    // A result with no failures and no rows must not raise the warning.
    EXPECT_FALSE(ImportSummaryDialog::needsAttention(ProductImportResult{}));

    // "anything" stands for a status the page does not know: it must look invalid rather than
    // importable.
    for (const auto& [status, label] : std::vector<std::pair<QString, QString>>{
             {"imported", "Insert"}, {"updated", "Update"}, {"skipped_duplicate", "Duplicate"}, {"failed", "Invalid"},
             {"invalid", "Invalid"}, {"anything", "Invalid"}})
        EXPECT_EQ(importStatusLook(status).label, label) << status.toStdString();
}

// Forces the server's answers to reach states that real rows would not easily give: nothing valid,
// a count without rows, and a server error.
TEST_F(ImportPageOnStandIn, NoValidRowsLeavesTheCountAtZeroAndTheButtonOff) {
    ScreenDriver screen([this] { return static_cast<QWidget*>(page.get()); }, "product_excel_import_page");
    force(200, R"({"success": true, "total_rows": 1, "valid_rows": 0, "invalid_rows": 1,
                   "rows": [{"row_no": 2, "status": "failed", "error_reason": "Unit is required"}]})");
    // The workbook holds only the header. Its content does not matter because the answer is
    // forced, but the page still needs a file to upload.
    picker->fileAnswers.push_back({workbook("bad.xlsx", {})});
    screen.click(button("uploadExcelButton"));
    ASSERT_TRUE(waitUntil([&] { return button("confirmImportButton")->isVisible(); }, 15000));
    EXPECT_EQ(button("confirmImportButton")->text(), "Confirm Import (0)");
    // With a count of zero the button is shown but cannot be clicked.
    EXPECT_FALSE(button("confirmImportButton")->isEnabled());
    EXPECT_TRUE(page->previewTable()->isVisible());

    // An empty list shows no table, but the confirm button with the server's count.
    force(200, R"({"success": true, "total_rows": 0, "valid_rows": 3, "invalid_rows": 0, "rows": []})");
    picker->fileAnswers.push_back({workbook("empty.xlsx", {})});
    screen.click(button("uploadExcelButton"));
    // The 3 comes from valid_rows while the row list is empty, so the label follows the server's
    // count and not the number of table rows.
    ASSERT_TRUE(waitUntil([&] { return button("confirmImportButton")->text() == "Confirm Import (3)"; }, 15000));
    EXPECT_FALSE(page->previewTable()->isVisible());
    screen.click(button("confirmImportButton"));
    // The count has enabled the button, yet with no rows in the preview the confirm ends in this
    // toast.
    ASSERT_TRUE(waitUntil([&] { return toasts().contains("No valid rows to import."); }));

    force(500, "{}");
    picker->fileAnswers.push_back({workbook("down.xlsx", {})});
    screen.click(button("uploadExcelButton"));
    ASSERT_TRUE(waitUntil([&] { return toasts().contains("Server is unreachable!"); }, 15000));
    // The name of the newly picked file is shown even though its upload failed.
    EXPECT_EQ(screen.find<QLabel>("importFileName")->text(), "down.xlsx");
}

// The summary after a confirm, in each language: its width, every line whole, the texts English
// (the import screens have no Bangla texts); the screenshots are for a person to look at.
TEST_F(ImportPageOnStandIn, TheSummaryAfterAConfirmIsWholeAndEnglishInBothLanguages) {
    ScreenDriver screen([this] { return static_cast<QWidget*>(page.get()); }, "product_excel_import_summary");
    struct Case {
        uikit::Language language;
        const char* shot;
        std::string forcedConfirm;  // empty: the server's own answer
    };
    // The first two cases put the server's own answer through both languages. The third forces one
    // row of each status and a reason long enough to wrap, which the height check below needs.
    const Case cases[] = {
        {uikit::Language::english, "summary_en", ""},
        {uikit::Language::bengali, "summary_bn", ""},
        {uikit::Language::bengali, "summary_bn_attention",
         R"({"success": true, "total_rows": 4, "imported": 1, "updated": 1, "skipped_duplicates": 1, "failed": 1,
             "categories_created": 1, "units_created_or_matched": 2, "products_created": 1,
             "opening_stock_entries_created": 1,
             "rows": [{"row_no": 2, "status": "imported", "error_reason": null, "product_id": "p-1"},
                      {"row_no": 3, "status": "skipped_duplicate", "error_reason": "Same barcode as row 2", "product_id": null},
                      {"row_no": 4, "status": "failed", "error_reason": "A reason long enough to be wrapped over more than one line of the summary", "product_id": null},
                      {"row_no": 5, "status": "updated", "error_reason": null, "product_id": "p-2"}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        // Set before the upload and the confirm, so that the dialog is built under this language.
        uikit::setCurrentLanguage(c.language);
        // Clears any forced answer, so that the preview comes from the server's own reading of the
        // workbook.
        server->server().backend().setImportFaults({});
        picker->fileAnswers.push_back({workbook("shop products.xlsx", products_test::mixedRows())});
        screen.click(button("uploadExcelButton"));
        ASSERT_TRUE(waitUntil([&] { return button("confirmImportButton")->isVisible() && badges().size() == 4; }, 15000));
        // Forced only once the preview is on screen: the fault applies to all the import routes,
        // so setting it earlier would answer the preview with the confirm's body.
        if (!c.forcedConfirm.empty()) force(200, c.forcedConfirm);
        screen.click(button("confirmImportButton"));
        auto* dialog = screen.find<ImportSummaryDialog>("importSummaryDialog");
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(waitUntil([&] { return dialog->isVisible(); }));
        EXPECT_EQ(dialog->width(), 440);
        QStringList texts;
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            // Hidden labels have no layout worth measuring, and labels without text have nothing
            // to cut.
            if (!label->isVisible() || label->text().isEmpty()) continue;
            texts << label->text();
            // A label's position is relative to its parent, so it is mapped into the dialog's
            // coordinates before the two rectangles are compared.
            const QRect inDialog(label->mapTo(dialog, QPoint(0, 0)), label->size());
            EXPECT_TRUE(dialog->rect().contains(inDialog)) << label->text().toStdString();
            // A label that does not wrap must fit its text on one line: a text 120 pixels wide in
            // a content area of 110 would be cut. Wrapping labels are judged by height instead.
            if (!label->wordWrap()) {
                EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(label->text()))
                    << "cut: " << label->text().toStdString();
            }
            // heightForWidth() gives -1 for a label whose height does not depend on its width, and
            // the size hint is used then. A wrapped reason needing 36 pixels at its width fails
            // here if it was given only 18.
            EXPECT_GE(label->height(), label->heightForWidth(label->width()) > 0 ? label->heightForWidth(label->width())
                                                                                  : label->sizeHint().height())
                << "cut: " << label->text().toStdString();
        }
        EXPECT_TRUE(texts.contains("Import Summary"));
        EXPECT_TRUE(texts.contains("Opening stock entries created"));
        auto* close = dialog->findChild<QPushButton*>("importSummaryClose");
        EXPECT_EQ(close->text(), "Close");
        EXPECT_GE(close->width(), close->sizeHint().width());
        if (!c.forcedConfirm.empty()) {
            EXPECT_TRUE(texts.contains("Rows requiring attention:"));
            // Of the four forced rows only the skipped duplicate and the failed one are listed;
            // the imported and the updated row are not.
            EXPECT_EQ(dialog->findChildren<QLabel*>("summaryAttentionLine").size(), 2);
        }
        screen.shot(c.shot);
        screen.click(close);
        // The dialog must be gone before the next round, or the search by name could find the old
        // one.
        ASSERT_TRUE(waitUntil([&] { return !screen.visible<QWidget>("importSummaryDialog"); }));
    }
    // The language is set globally and not on the page, so it is put back for the tests that run
    // after this one in the same process.
    uikit::setCurrentLanguage(uikit::Language::english);
}

}  // namespace
