// The invoice scan road as a person takes it: the whole application against the stand-in, signed
// up into a new business whose supplier and three products came from another device. Two PNG
// invoices are uploaded with the supplier through the file dialog; one is deleted from the pending
// list, the other opened for review, where the "Not Found" line gets a product, all items a profit
// and the invoice a note; after "Confirm & Save" the scan stands under the reviewed tab, and the
// stand-in holds the review as sent.
#include "app/application_view.h"
#include "app/root_view.h"
#include "backend.h"
#include "database/engine/database_client.h"
#include "http_server.h"
#include "purchase_orders/ui/invoice_scan_item_editor.h"
#include "purchase_orders/ui/invoice_scan_review_page.h"
#include "purchase_orders/ui/invoice_scan_upload_page.h"
#include "testing/application_road.h"
#include "testing/road_accounts.h"
#include "testing/event_loop.h"
#include "testing/page_actions.h"
#include "testing/screen_driver.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/tables.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <cmath>

using testing_support::answerFileDialogWith;
using testing_support::chooseOnlyMatch;
using testing_support::chooseOnlyMatchInFocused;
using testing_support::focusIs;
using testing_support::ScreenDriver;
using testing_support::waitUntil;
using json = nlohmann::json;

namespace {

class InvoiceScanRoad : public testing_support::ApplicationOnStandIn {
protected:
    void clickRowAction(uikit::FlexTable* table, int row, const QString& action) {
        // The rectangle is valid only once the table has the row and its action, so this also
        // waits for a list that is still loading.
        ASSERT_TRUE(waitUntil([&] { return table->rowActionRect(row, action).isValid(); })) << action.toStdString();
        // The click goes to the viewport, the widget that receives an item view's mouse events;
        // the rectangle is asked for again in case the layout moved during the wait.
        QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, {}, table->rowActionRect(row, action).center());
        QCoreApplication::processEvents();
    }

    // The solid fill and the size identify the picture later, when it comes back from the server.
    QString pngFile(const QString& name, QColor colour, QSize size = QSize(40, 30)) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        // Each in a folder of its own: the dialog's name completion cannot offer the other.
        const QString folder = home.path() + "/" + QFileInfo(name).baseName();
        // For kept.png the folder is kept, giving kept/kept.png under the home directory; save()
        // does not create folders itself.
        EXPECT_TRUE(QDir().mkpath(folder));
        const QString path = folder + "/" + name;
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    // Uploads one file from choosing to listing. pendingAfter is the total number of pending scans
    // expected afterwards, not the number added.
    void scanFile(ScreenDriver& screen, purchase_orders::PurchaseInvoiceScanUploadPage* page, const QString& path,
                  int pendingAfter) {
        // Prepared before the click, because that click opens the dialog to be answered.
        answerFileDialogWith(path);
        screen.click(page->uploadButton());
        ASSERT_TRUE(waitUntil([&] { return page->fileNameLabel()->toolTip() == QFileInfo(path).fileName(); }, 30000))
            << page->fileNameLabel()->toolTip().toStdString() << " / " << page->cubit()->state().message.toStdString();
        // The window manager gives the window its activation back once the dialog is gone.
        root->activateWindow();
        ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == root.get(); }));
        screen.click(page->scanButton());
        // Waits for the summary figure and the table's row count together, so callers can read
        // cells right after this returns.
        ASSERT_TRUE(waitUntil([&] {
            return page->summaryValue(1)->text() == QString::number(pendingAfter) &&
                   page->table()->view()->model()->rowCount() == pendingAfter;
        })) << "pending "
            << page->summaryValue(1)->text().toStdString();
        // A scan clears the chosen file, so the next one has to go through the dialog again.
        EXPECT_EQ(page->fileNameLabel()->toolTip(), "No file selected");
        EXPECT_FALSE(page->scanButton()->isEnabled()) << "no file chosen after the scan";
    }
};

// Reads the model rather than the painted cell. In the upload page's table, column 1 is the
// invoice, 2 the supplier, 3 the item count and 4 the status. An index outside the model gives an
// empty string.
QString cellText(uikit::FlexTable* table, int row, int column) {
    const auto* model = table->view()->model();
    return model->data(model->index(row, column)).toString();
}

}  // namespace

TEST_F(InvoiceScanRoad, TwoInvoicesAreScannedOneDeletedAndTheOtherReviewedAndConfirmed) {
    // The lambda looks up root at each use instead of keeping a pointer taken now.
    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, "invoice_scan_e2e");
    const testing_support::SignedUpBusiness signedUp =
        signUpToNewBusiness(screen, testing_support::road_accounts::invoiceScan);
    if (HasFatalFailure()) return;
    // The unit and the supplier type are looked up in the local database, so the uploaded rows
    // refer to ids that exist there.
    const std::string unit =
        localValue("SELECT id FROM mst_tbl_units WHERE is_global = 1 ORDER BY name LIMIT 1").toString().toStdString();
    const std::string supplierType =
        localValue("SELECT id FROM party_types WHERE content_key = 'supplier'").toString().toStdString();
    // A query without a result gives an empty string; stopping here avoids uploading rows with
    // empty references.
    ASSERT_FALSE(signedUp.token.empty() || unit.empty() || supplierType.empty());
    auto common = [&](json data) { return signedUp.owned(std::move(data), 1); };
    // The products differ only in id, barcode and name. Their shared prices, 10 to buy and 12 as
    // MRP, differ from the 5.5 and 22 expected after the review.
    auto productRow = [&](const char* id, const char* barcode, const char* name) {
        return common({{"id", id},
                       {"barcode", barcode},
                       {"name", name},
                       {"category_id", "e2e-cat"},
                       {"unit_id", unit},
                       {"purchase_price", 10.0},
                       {"mrp_price", 12.0},
                       {"sale_price", 11.0},
                       {"vat", 0.0},
                       {"is_manage_stock", 1},
                       {"is_batch_wise", 0},
                       {"is_serialized", 0}});
    };
    // The stand-in matches the first line to the first product by name and suggests the second.
    upload(signedUp.token, "other-device", {{"product_categories",
                    common({{"id", "e2e-cat"}, {"name", "Medicine"}, {"is_global", 0}, {"is_parent", 0}})},
                   {"products", productRow("e2e-ace", "880100", "Ace")},
                   {"products", productRow("e2e-bextram", "880200", "Bextram")},
                   {"products", productRow("e2e-zimax", "880300", "Zimax")},
                   {"parties", common({{"id", "e2e-rahim"},
                                       {"name", "Rahim Pharma"},
                                       {"company_name", ""},
                                       {"phone", "01711223356"},
                                       {"address", "Dhaka"},
                                       {"party_type_id", supplierType}})}});
    // The rows travel from the server to the local database in the background. The e2e- prefix
    // keeps other products out of the count.
    ASSERT_TRUE(waitUntil(
        [&] {
            return localValue("SELECT COUNT(*) FROM products WHERE id LIKE 'e2e-%'").toInt() == 3 &&
                   localValue("SELECT COUNT(*) FROM parties WHERE id = 'e2e-rahim'").toInt() == 1;
        },
        30000))
        << "the products and the supplier came down";

    // The page is opened through the navigator directly, not through a menu.
    view()->navigator().push(QStringLiteral("invoice_scan"), core::RouteExtras::none());
    auto* page = screen.find<purchase_orders::PurchaseInvoiceScanUploadPage>("invoiceScanUploadPage");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->summaryValue(0)->text(), "Any Supplier");
    EXPECT_EQ(page->summaryValue(2)->text(), "-");
    EXPECT_FALSE(page->scanButton()->isEnabled());
    ASSERT_TRUE(screen.find<QWidget>("emptyRecordsText"));
    chooseOnlyMatch(screen, page->supplierDropdown(), "Rahim");
    if (HasFatalFailure()) return;
    // The summary shows that the choice has been taken over; scanning earlier could send the
    // invoice without its supplier.
    ASSERT_TRUE(waitUntil([&] { return page->summaryValue(0)->text() == "Rahim Pharma"; }));

    // Larger than the default 40 by 30, so that the review's image dialog has to grow for it.
    scanFile(screen, page, pngFile("kept.png", Qt::darkCyan, QSize(400, 280)), 1);
    if (HasFatalFailure()) return;
    EXPECT_EQ(page->summaryValue(2)->text(), "Not Matched");
    // The invoice text is remembered because row numbers shift when the second scan arrives.
    const QString keptInvoice = cellText(page->table(), 0, 1);
    EXPECT_EQ(cellText(page->table(), 0, 2), "Rahim Pharma");
    EXPECT_EQ(cellText(page->table(), 0, 3), "3");
    EXPECT_EQ(cellText(page->table(), 0, 4), "Needs Review");
    scanFile(screen, page, pngFile("wrong.png", Qt::darkRed), 2);
    if (HasFatalFailure()) return;
    screen.shot("upload_page");

    // The newest scan stands first: delete it.
    const int wrongRow = cellText(page->table(), 0, 1) == keptInvoice ? 1 : 0;
    // Read before the deletion, as the confirmation question quotes it.
    const QString wrongInvoice = cellText(page->table(), wrongRow, 1);
    clickRowAction(page->table(), wrongRow, "Delete");
    ASSERT_TRUE(screen.waitForText("Delete the scanned invoice " + wrongInvoice + "? This cannot be undone."));
    screen.click("confirmationYes");
    // The count alone would also fit if the wrong row had gone, so the remaining row is compared
    // with the kept invoice.
    ASSERT_TRUE(waitUntil([&] {
        return page->summaryValue(1)->text() == "1" && page->table()->view()->model()->rowCount() == 1 &&
               cellText(page->table(), 0, 1) == keptInvoice;
    }));

    clickRowAction(page->table(), 0, "Review");
    purchase_orders::PurchaseInvoiceScanReviewPage* review = nullptr;
    // The predicate assigns review on each try, so the pointer is set once the wait succeeds.
    // Waiting for the title's text covers the time until the scan is selected.
    ASSERT_TRUE(waitUntil([&] {
        review = screen.visible<purchase_orders::PurchaseInvoiceScanReviewPage>("invoiceScanReviewPage");
        return review && review->titleLabel()->isVisible() && review->titleLabel()->text() == "Rahim Pharma";
    })) << "the review opens with the scan selected";
    ASSERT_TRUE(screen.waitForText("Invoice: " + keptInvoice));
    EXPECT_EQ(review->tabs()->tabText(0), "Pending (1)");
    // The scan's supplier is read by id: the picker goes once it is there.
    EXPECT_TRUE(waitUntil([&] { return !review->supplierDropdown()->isVisible(); })) << "the scan's supplier is known";
    // The uploaded picture comes back from the server whole: the dialog grows to hold it.
    screen.click("invoiceReviewViewImage");
    QDialog* imageDialog = nullptr;
    QLabel* imageView = nullptr;
    // Dialog and label are looked up again on each try, because the picture arrives only after the
    // dialog has been requested.
    ASSERT_TRUE(waitUntil([&] {
        imageDialog = review->findChild<QDialog*>("invoiceImageDialog");
        imageView = imageDialog ? imageDialog->findChild<QLabel*>("invoiceImageView") : nullptr;
        return imageView && !imageView->pixmap().isNull() && imageDialog->isVisible();
    }));
    EXPECT_EQ(imageView->pixmap().size(), QSize(400, 280));
    // The layout may settle after the pixmap is set, so the label's size and its place inside the
    // dialog are awaited separately.
    ASSERT_TRUE(waitUntil([&] {
        return imageView->width() >= 400 && imageView->height() >= 280 &&
               imageDialog->rect().contains(imageView->geometry());
    })) << imageDialog->width() << "x" << imageDialog->height();
    // The point is the centre of the 400 by 280 picture. PNG is lossless, so the colour must match
    // exactly.
    EXPECT_EQ(imageView->pixmap().toImage().pixelColor(200, 140), QColor(Qt::darkCyan));
    EXPECT_TRUE(imageDialog->screen()->availableGeometry().contains(imageDialog->frameGeometry()))
        << "the grown dialog stays on the screen: " << imageDialog->frameGeometry().x() << "," << imageDialog->frameGeometry().y() << " " << imageDialog->frameGeometry().width() << "x" << imageDialog->frameGeometry().height() << " in " << imageDialog->screen()->availableGeometry().width() << "x" << imageDialog->screen()->availableGeometry().height();
    // A QPointer turns null when its object is deleted, so the wait below accepts a dialog that is
    // destroyed on closing as well as one that is only hidden.
    QPointer<QDialog> closing(imageDialog);
    QTest::mouseClick(imageDialog->findChild<QPushButton*>(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !closing || !closing->isVisible(); }));
    root->activateWindow();  // as a window manager would once the dialog is gone
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == root.get(); }));

    auto* items = review->itemTable();
    ASSERT_TRUE(waitUntil([&] { return items->rows().size() == 3; }));
    // The three lines cover the three displays: a whole score without decimals, a score with a
    // fraction, and a line without a match.
    EXPECT_EQ(items->rows()[0]->matchScore()->text(), "92%");
    EXPECT_EQ(items->rows()[1]->matchScore()->text(), "87.5%");
    EXPECT_EQ(items->rows()[2]->matchScore()->text(), "Not Found");

    // The "Not Found" line gets Zimax: Tab walks its cells, the grid scrolling along, to the product picker.
    screen.click(items->rows()[2]->cell("Batch No"));
    ASSERT_TRUE(focusIs(items->rows()[2]->cell("Batch No")))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none") << " "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
    // Eleven is the number of Tab steps from "Batch No" to the product picker; adding or removing
    // a focusable cell between them changes it.
    for (int i = 0; i < 11; ++i) screen.press(Qt::Key_Tab);
    // Types into the widget that already has the focus, so it also proves that the Tab walk ended
    // on the picker.
    chooseOnlyMatchInFocused(screen, items->rows()[2]->productPicker()->dropdown(), "Zim");
    if (HasFatalFailure()) return;
    // The arrow key walks a column up.
    screen.click(items->rows()[2]->cell("Batch No"));
    ASSERT_TRUE(focusIs(items->rows()[2]->cell("Batch No")));
    screen.press(Qt::Key_Up);
    EXPECT_TRUE(focusIs(items->rows()[1]->cell("Batch No"))) << "arrow up: the cell above";
    // The highlight follows the keyboard focus to the new row, not only mouse clicks.
    EXPECT_TRUE(items->rows()[1]->isHighlighted());
    screen.typeInto(review->profitField(), "10");
    screen.typeInto(review->notesField(), "Checked against the delivery");
    // The cell is parsed back to a number and compared with a tolerance, so neither its text
    // format nor rounding decides. 5.5 is 5 raised by 10 percent, as the 22 checked at the end is
    // 20 raised by 10 percent.
    ASSERT_TRUE(waitUntil([&] {
        const auto mrp = purchase_orders::readScanNumber(items->rows()[0]->cell("MRP")->text());
        return mrp && std::abs(*mrp - 5.5) < 1e-9;
    })) << items->rows()[0]->cell("MRP")->text().toStdString();
    screen.shot("review_page");

    screen.click(review->confirmButton());
    ASSERT_TRUE(waitUntil([&] { return review->placeholder()->isVisible(); })) << "the pane returns to its placeholder";
    // The tab counts change after the server has answered, so the reviewed count is awaited before
    // the pending one is checked.
    ASSERT_TRUE(waitUntil([&] { return review->tabs()->tabText(1) == "Reviewed (1)"; }));
    EXPECT_EQ(review->tabs()->tabText(0), "Pending (0)");
    // A tab is not a widget of its own, so the click is aimed at its rectangle within the bar.
    QTest::mouseClick(review->tabs(), Qt::LeftButton, {}, review->tabs()->tabRect(1).center());
    ASSERT_TRUE(waitUntil([&] { return review->scanList(1)->isVisible() && review->scanList(1)->count() == 1; }));
    ASSERT_TRUE(screen.waitForText("Invoice: " + keptInvoice));

    // Read from the backend object itself, so these checks do not depend on what the pages show.
    const json reviewed =
        launcher->server().backend().listInvoiceScans(signedUp.token, signedUp.business, "reviewed").body["data"];
    ASSERT_EQ(reviewed.size(), 1u);
    EXPECT_EQ(reviewed[0]["notes"], "Checked against the delivery");
    EXPECT_EQ(reviewed[0]["supplier_id"], "e2e-rahim");
    EXPECT_EQ(reviewed[0]["items"][2]["product_id"], "e2e-zimax");
    EXPECT_EQ(reviewed[0]["items"][0]["product_id"], "e2e-ace");
    EXPECT_NEAR(reviewed[0]["items"][0]["corrected_mrp_price"].get<double>(), 5.5, 1e-9);
    EXPECT_NEAR(reviewed[0]["items"][2]["corrected_mrp_price"].get<double>(), 22.0, 1e-9);
    EXPECT_EQ(localValue("SELECT COUNT(*) FROM purchases").toInt(), 0) << "a confirmed review creates nothing locally";
}
