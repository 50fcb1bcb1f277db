// The bulk product grid as a person walks it: the whole application against the stand-in server
// on free loopback ports, signed up into a new business; the grid opened from the product list's
// "Bulk Update"; the template downloaded and a filled workbook imported from the grid's own
// buttons; the imported products show in the grid after sync; two cells edited and a new row
// added with a quick-added category and an opening quantity of 10; Save All; the product list
// shows the changes and the server's stock summary counts the new row's opening stock.
#include "app/application_view.h"
#include "app/root_view.h"
#include "products/ui/product_bulk_update_page.h"
#include "products/ui/product_excel_import_page.h"
#include "products/ui/product_list_page.h"
#include "product_road.h"
#include "testing/application_road.h"
#include "testing/road_accounts.h"
#include "testing/event_loop.h"
#include "testing/screen_driver.h"
#include "uikit/grid_cells.h"
#include "uikit/l10n.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/text_fields.h"
#include "xlsx.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace core;
using testing_support::answerFileDialogWith;
using testing_support::openFromPanel;
using testing_support::ScreenDriver;
using testing_support::waitUntil;

namespace {

const testing_support::NewAccount& kAccount = testing_support::road_accounts::productBulkUpdate;

class BulkGridOnTheApplication : public products_road::ProductsOnTheApplication {
protected:
    products::BulkGridRow* rowNamed(products::ProductBulkUpdatePage* page, const QString& name) {
        for (products::BulkGridRow* row : page->gridRows())
            if (auto* cell = qobject_cast<uikit::GridTextCell*>(row->cellOf("name")); cell && cell->text() == name)
                return row;
        return nullptr;
    }
    uikit::GridTextCell* cell(products::BulkGridRow* row, const QString& column) {
        return qobject_cast<uikit::GridTextCell*>(row->cellOf(column));
    }
    // Types into a cell and waits for the row to take it (the cell commits once typing stops).
    void typeCell(ScreenDriver& screen, products::ProductBulkUpdatePage* page, products::BulkGridRow* row,
                  const QString& column, const QString& text) {
        uikit::GridTextCell* c = cell(row, column);
        ASSERT_TRUE(c) << column.toStdString();
        screen.click(c);
        c->selectAll();
        screen.type(text);
        const QString key = row->key();
        ASSERT_TRUE(waitUntil([&] { return !c->hasPendingCommit(); }));
        ASSERT_TRUE(page->cubit()->findRow(key)) << column.toStdString();
    }
    void choose(ScreenDriver& screen, products::BulkGridRow* row, const QString& column, const QString& typed) {
        auto* drop = qobject_cast<uikit::GridCellDropdown*>(row->cellOf(column));
        ASSERT_TRUE(drop);
        screen.typeInto(drop->dropdown()->lineEdit(), typed);
        const bool listed =
            waitUntil([&] { return drop->dropdown()->isListShown() && !drop->dropdown()->matches().empty(); });
        if (!listed) {
            QStringList names;
            for (const auto& e : drop->dropdown()->entries()) names << e.displayText;
            ADD_FAILURE() << "entries: " << names.join(",").toStdString() << " shown " << drop->dropdown()->isListShown()
                          << " text " << drop->dropdown()->lineEdit()->text().toStdString();
            screen.shot("dropdown");
            return;
        }
        screen.press(Qt::Key_Down);
        screen.press(Qt::Key_Return);
    }
};

TEST_F(BulkGridOnTheApplication, ImportedProductsAreEditedARowIsAddedWithStockAndSaveAllWritesThem) {
    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, "product_bulk_update_e2e");
    signUpWithStockMenus(screen, kAccount, false);
    if (HasFatalFailure()) return;

    // The product list's "Bulk Update" opens the grid, empty for a new business.
    openFromPanel(screen, "stock", "product_name");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(screen.find<products::ProductListPage>("productListPage"));
    screen.click("productBulkUpdate");
    auto* page = screen.find<products::ProductBulkUpdatePage>("productBulkUpdatePage");
    ASSERT_TRUE(page);
    ASSERT_TRUE(screen.waitForText("No products yet - use \"Add Product Row\" to start"));

    // The template from the grid's button, filled and imported through the grid's upload button.
    const QString downloads = home.path() + "/Downloads";
    screen.click("bulkDownloadTemplate");
    ASSERT_TRUE(screen.waitForText("Template saved to " + downloads + "/product_import_template.xlsx"));
    QFile saved(downloads + "/product_import_template.xlsx");
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const auto header = standin::readXlsx(saved.readAll().toStdString());
    ASSERT_TRUE(header && header->size() == 1);
    std::vector<standin::XlsxRow> sheet = {standin::XlsxRow(header->at(0).begin(), header->at(0).end())};
    const std::string e;
    sheet.push_back({"Grocery", e, e, e, "Miniket Rice", "kg", "RICE-1", 60.0, 70.0, 65.0});
    sheet.push_back({"Grocery", e, e, e, "Iodised Salt", "pcs", "SALT-1", 30.0, 40.0, 35.0});
    const QString filled = downloads + "/grid products.xlsx";
    QFile out(filled);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::NewOnly));
    out.write(QByteArray::fromStdString(standin::writeXlsx(sheet)));
    out.close();
    screen.click("bulkUploadExcel");
    auto* import = screen.find<products::ProductExcelImportPage>("productExcelImportPage");
    ASSERT_TRUE(import);
    answerFileDialogWith(filled);
    screen.click(screen.find<QPushButton>("uploadExcelButton"));
    ASSERT_TRUE(waitUntil([&] { return import->previewTable()->isVisible() && import->previewTable()->rowCount() == 2; },
                          20000));
    screen.click(screen.find<QPushButton>("confirmImportButton"));
    ASSERT_TRUE(screen.waitForText("Import Summary"));
    screen.click(screen.find<QPushButton>("importSummaryClose"));
    ASSERT_TRUE(waitUntil([&] { return !screen.visible<QWidget>("importSummaryDialog"); }));
    view()->navigator().pop();
    ASSERT_TRUE(screen.find<products::ProductBulkUpdatePage>("productBulkUpdatePage"));
    // The file dialog took the window's activation with it; a person's click on the window gives it back.
    root->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return root->isActiveWindow(); }));

    // The imported products show in the grid once sync brings them.
    ASSERT_TRUE(waitUntil([&] { return rowNamed(page, "Miniket Rice") && rowNamed(page, "Iodised Salt"); }, 30000));
    ASSERT_TRUE(screen.waitForText("Total: 2   Selected: 0   Modified: 0   Errors: 0   Marked for deletion: 0"));
    EXPECT_FALSE(screen.find<QPushButton>("bulkSaveAll")->isEnabled());

    // Two cells edited: a name and an MRP.
    typeCell(screen, page, rowNamed(page, "Iodised Salt"), "name", "Iodised Salt 1kg");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitUntil([&] { return rowNamed(page, "Iodised Salt 1kg") != nullptr; }));
    typeCell(screen, page, rowNamed(page, "Miniket Rice"), "mrpPrice", "75");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(screen.waitForText("Modified: 2"));

    // A new row, first in the grid, with every required cell and an opening quantity of 10; its
    // unit is picked, its category quick-added from the cell.
    screen.click("bulkAddRow");
    ASSERT_TRUE(waitUntil([&] { return page->gridRows().size() == 3; }));
    products::BulkGridRow* fresh = page->gridRows().front();
    ASSERT_TRUE(screen.waitForText("Errors: 1"));
    EXPECT_EQ(cell(fresh, "name")->errorText(), QString("Product name is required!"));
    typeCell(screen, page, fresh, "name", "Red Lentils");
    if (HasFatalFailure()) return;
    auto* category = qobject_cast<uikit::GridCellDropdown*>(fresh->cellOf("category"));
    screen.click(category->addButton());
    auto* nameField = screen.find<uikit::LabeledTextField>("catalogueNameField");
    ASSERT_TRUE(nameField);
    screen.typeInto(nameField->lineEdit(), "Pulses");
    screen.click("catalogueEntrySave");
    ASSERT_TRUE(waitUntil([&] { return !screen.visible<QWidget>("catalogueEntryDialog"); }));
    ASSERT_TRUE(waitUntil([&] { return category->dropdown()->lineEdit()->text() == "Pulses"; }))
        << "the quick-added category goes into the row";
    choose(screen, fresh, "unit", "Kilo");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitUntil([&] {
        const auto row = page->cubit()->findRow(fresh->key());
        return row && row->product.unit && row->product.unit->name == "Kilogram";
    }));
    typeCell(screen, page, fresh, "purchasePrice", "100");
    typeCell(screen, page, fresh, "mrpPrice", "130");
    typeCell(screen, page, fresh, "salePrice", "120");
    typeCell(screen, page, fresh, "quantity", "10");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(screen.waitForText("Total: 3   Selected: 0   Modified: 3   Errors: 0"));
    screen.shot("grid");

    uikit::setCurrentLanguage(uikit::Language::bengali);
    screen.click("bulkAddRow");
    ASSERT_TRUE(waitUntil([&] { return page->gridRows().size() == 4; }));
    // New rows keep the order they were added in.
    products::BulkGridRow* second = page->gridRows()[1];
    ASSERT_TRUE(waitUntil([&] { return cell(second, "name")->errorText() == QString("পণ্যের নাম দিতে হবে"); }));
    screen.shot("grid_bangla");
    uikit::setCurrentLanguage(uikit::Language::english);
    screen.click(second->cellOf("actions")->findChild<QWidget*>("bulkRowDelete"));
    ASSERT_TRUE(waitUntil([&] { return page->gridRows().size() == 3; }));

    // The whole width, scrolled to its end.
    auto* grid = screen.find<QScrollArea>("bulkGrid");
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    screen.shot("grid_right");
    grid->horizontalScrollBar()->setValue(0);

    // Save All (Ctrl+S from the grid) and its summary.
    screen.click(cell(page->gridRows().front(), "batchNumber"));
    screen.press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(screen.find<QWidget>("bulkSaveSummaryDialog"));
    ASSERT_TRUE(screen.waitForText("Save All Summary"));
    EXPECT_EQ(screen.find<QLabel>("bulkSummarySaved")->text(), "3");
    EXPECT_EQ(screen.find<QLabel>("bulkSummaryFailed")->text(), "0");
    screen.shot("save_summary");
    screen.click("bulkSummaryClose");
    ASSERT_TRUE(waitUntil([&] { return !screen.visible<QWidget>("bulkSaveSummaryDialog"); }));
    ASSERT_TRUE(screen.waitForText("Modified: 0"));

    // Written locally with the opening voucher, uploaded, and counted by the server.
    ASSERT_EQ(count("SELECT COUNT(*) FROM products WHERE name = 'Red Lentils' AND is_manage_stock = 1"), 1);
    const QString lentils = local().select("SELECT id FROM products WHERE name = 'Red Lentils'").rows.at(0).at(0).toString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM products WHERE name = 'Miniket Rice' AND mrp_price = 75"), 1);
    ASSERT_TRUE(waitUntil(
        [&] {
            return count("SELECT COUNT(*) FROM product_stock_summary WHERE product_id = ? AND current_stock = 10",
                         {lentils}) == 1;
        },
        30000))
        << "the server folded the uploaded opening voucher";

    // Back to the product list, which shows the changes.
    screen.click("bulkGridBack");
    auto* list = screen.find<products::ProductListPage>("productListPage");
    ASSERT_TRUE(list);
    ASSERT_TRUE(screen.waitForText("Iodised Salt 1kg"));
    ASSERT_TRUE(screen.waitForText("Red Lentils"));
    screen.shot("product_list");
}

}  // namespace
