// The spreadsheet import as a person walks it: the whole application against the stand-in server
// on free loopback ports, signed up into a new business; the import page opened, the template
// downloaded into Downloads, filled, chosen in the file dialog, previewed and confirmed; the
// imported products arrive through sync, and the stock details show the opening stock.
#include "app/application_view.h"
#include "app/root_view.h"
#include "products/ui/product_excel_import_page.h"
#include "product_road.h"
#include "testing/application_road.h"
#include "testing/road_accounts.h"
#include "testing/event_loop.h"
#include "testing/screen_driver.h"
#include "xlsx.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace core;
using testing_support::answerFileDialogWith;
using testing_support::ScreenDriver;
using testing_support::waitUntil;

namespace {

const testing_support::NewAccount& kAccount = testing_support::road_accounts::productExcelImport;

// Adds nothing to the shared fixture; the name of its own only groups this test. The account, the
// root view and the local database come from the base class.
class ExcelImportOnTheApplication : public products_road::ProductsOnTheApplication {};

// One test on purpose, since every step feeds the next: the downloaded header becomes the first
// row of the upload, the confirmed rows become the synced products, and a synced id opens the
// stock details.
TEST_F(ExcelImportOnTheApplication, ATemplateIsDownloadedFilledUploadedPreviewedAndImported) {
    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, "product_excel_import_e2e");
    signUpWithStockMenus(screen, kAccount, false);
    // A fatal assertion inside the helper returns only from the helper, so without this check the
    // test would run on without a signed-up business.
    if (HasFatalFailure()) return;

    view()->navigator().push(QStringLiteral("product_excel_import"));
    auto* page = screen.find<products::ProductExcelImportPage>("productExcelImportPage");
    ASSERT_TRUE(page);
    ASSERT_TRUE(screen.waitForText("Excel Product Import"));

    // The template lands in Downloads.
    const QString downloads = home.path() + "/Downloads";
    screen.click(screen.find<QPushButton>("downloadTemplateButton"));
    ASSERT_TRUE(screen.waitForText("Template saved to " + downloads + "/product_import_template.xlsx"));
    QFile saved(downloads + "/product_import_template.xlsx");
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const auto header = standin::readXlsx(saved.readAll().toStdString());
    // The template must hold its header row and nothing else; the assertion also guards the at(0)
    // calls below.
    ASSERT_TRUE(header && header->size() == 1);
    // Index 4 is the fifth column, which is why the rows below put the product name after four
    // other cells.
    EXPECT_EQ(header->at(0).at(4), "Product Name");

    // Filled in as a spreadsheet program would save it.
    std::vector<standin::XlsxRow> sheet = {standin::XlsxRow(header->at(0).begin(), header->at(0).end())};
    // Fills cells left blank, so that the cells after them keep their column.
    const std::string e;
    // Four rows with different fates: the rice is new and has 10 in its eleventh cell, the salt is
    // new without that cell, "salt-1" repeats SALT-1 in lower case, and the last has no category.
    sheet.push_back({"Grocery", "Rice", "Acme", e, "Miniket Rice", "kg", "RICE-1", 60.0, 70.0, 65.0, 10.0});
    sheet.push_back({"Grocery", e, e, e, "Iodised Salt", "pcs", "SALT-1", 30.0, 40.0, 35.0});
    sheet.push_back({"Grocery", e, e, e, "Salt again", "pcs", "salt-1", 31.0});
    sheet.push_back({e, e, e, e, "Nameless", "pcs"});
    const QString filled = home.path() + "/Downloads/my products.xlsx";
    QFile out(filled);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::NewOnly));
    out.write(QByteArray::fromStdString(standin::writeXlsx(sheet)));
    out.close();

    // Set up before the click, so that an answer is waiting when the dialog opens.
    answerFileDialogWith(filled);
    screen.click(screen.find<QPushButton>("uploadExcelButton"));
    // The sheet has five rows, but the header is not counted, so the preview shows four.
    ASSERT_TRUE(waitUntil([&] { return page->previewTable()->isVisible() && page->previewTable()->rowCount() == 4; },
                          20000));
    ASSERT_TRUE(screen.waitForText("my products.xlsx"));
    ASSERT_TRUE(screen.waitForText("Category is required"));
    auto* confirm = screen.find<QPushButton>("confirmImportButton");
    ASSERT_TRUE(confirm);
    // Of the four rows only Miniket Rice and Iodised Salt count.
    EXPECT_EQ(confirm->text(), "Confirm Import (2)");
    screen.shot("preview");

    screen.click(confirm);
    ASSERT_TRUE(screen.find<QWidget>("importSummaryDialog"));
    ASSERT_TRUE(screen.waitForText("Import Summary"));
    EXPECT_EQ(screen.find<QLabel>("summaryImported")->text(), "2");
    // Only the rice row brought an opening quantity.
    EXPECT_EQ(screen.find<QLabel>("summaryOpeningEntries")->text(), "1");
    screen.shot("summary");
    screen.click(screen.find<QPushButton>("importSummaryClose"));
    ASSERT_TRUE(waitUntil([&] { return !screen.visible<QWidget>("importSummaryDialog"); }));

    // What the server imported arrives through sync, with the opening stock behind it.
    ASSERT_TRUE(waitUntil([&] { return count("SELECT COUNT(*) FROM products WHERE name = 'Miniket Rice'") == 1; },
                          30000));
    const QString id = local().select("SELECT id FROM products WHERE name = 'Miniket Rice'").rows.at(0).at(0).toString();
    // The stock is awaited separately, because the product row being there does not prove that its
    // stock summary has arrived too.
    ASSERT_TRUE(waitUntil(
        [&] {
            return count("SELECT COUNT(*) FROM product_stock_summary WHERE product_id = ? AND current_stock = 10", {id}) ==
                   1;
        },
        30000));
    EXPECT_EQ(count("SELECT COUNT(*) FROM products WHERE name = 'Iodised Salt'"), 1);
    // An absence proves something only after the waits above have shown that the import has
    // synced.
    EXPECT_EQ(count("SELECT COUNT(*) FROM products WHERE name IN ('Salt again', 'Nameless')"), 0);

    view()->navigator().push(QStringLiteral("stock_details"), RouteExtras::value(id));
    auto* name = screen.find<QLabel>("stockDetailsName");
    ASSERT_TRUE(name);
    // The label can exist before the product is loaded into it, so its text is awaited rather than
    // read once.
    ASSERT_TRUE(waitUntil([&] { return name->text() == "Miniket Rice"; }));
    ASSERT_TRUE(screen.waitForText("Rice (Acme)"));
    ASSERT_TRUE(screen.waitForText("RICE-1"));
    screen.shot("stock_details");
}

}  // namespace
