// Product entry as a person reaches it: the whole application against the stand-in server on
// free loopback ports, signed up into a new business, product entry opened from the app bar's
// quick entry, a category and a unit quick-added, both tabs filled with batches and their serials
// and saved; then the product reopened, a batch changed and updated; the server's stock summary
// follows each save.
#include "app/application_view.h"
#include "app/root_view.h"
#include "settings/state/app_state.h"
#include "products/ui/batch_entry_dialog.h"
#include "products/ui/product_entry_page.h"
#include "product_road.h"
#include "testing/application_road.h"
#include "testing/road_accounts.h"
#include "testing/event_loop.h"
#include "testing/screen_driver.h"
#include "testing/stand_in_launcher.h"
#include "uikit/buttons.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/text_fields.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTabBar>
#include <QToolButton>

using namespace core;
using testing_support::ScreenDriver;
using testing_support::waitUntil;

namespace {

// Helpers that work product entry through its object names, from the batch dialog to the server's
// stock figure. The order is fixed: the dialog is open before serials are added, and the sheet is
// closed before the batch is submitted.
class ProductEntryOnTheApplication : public products_road::ProductsOnTheApplication {
protected:
    products::ProductEntryPage* page(ScreenDriver& screen) {
        return screen.find<products::ProductEntryPage>("productEntryPage");
    }
    // Needs an open batch dialog, new or reopened. Each serial is confirmed with Return and waited
    // for on the screen before the next one is typed into the same field.
    void addSerials(ScreenDriver& screen, const QStringList& serials) {
        screen.click("batchSerialAdd");
        for (const QString& serial : serials) {
            screen.typeInto(line(screen, "serialNumberField"), serial);
            screen.press(Qt::Key_Return);
            ASSERT_TRUE(screen.waitForText(serial));
        }
        screen.click("serialSheetClose");
    }
    // The quantity is never typed: it follows from the serials, so two serials must give "2"
    // before the batch is submitted.
    void addBatch(ScreenDriver& screen, const QString& number, const QStringList& serials, bool switchSerialsOn) {
        screen.click("addNewBatch");
        ASSERT_TRUE(screen.waitForText("Batch Entry"));
        screen.typeInto(line(screen, "batchNoField"), number);
        // A click flips the switch whatever its position. The test therefore asks for it with the
        // first batch only; a second click would turn serials off again.
        if (switchSerialsOn) screen.click(screen.find<uikit::LabeledSwitchRow>("batchSerialSwitch")->toggle());
        addSerials(screen, serials);
        ASSERT_TRUE(waitUntil([&] { return line(screen, "batchQuantityField")->text() == QString::number(serials.size()); }));
        screen.click("batchSubmit");
        ASSERT_TRUE(waitUntil([&] { return !screen.visible<QWidget>("batchEntryDialog"); }));
    }
    // The server's summary of the product, once the uploads went through.
    bool serverStockIs(const QString& productId, double quantity) {
        return waitUntil(
            [&] {
                // No row yet and a row with another stock both count 0, so the poll goes on until
                // exactly this figure arrives.
                return count("SELECT COUNT(*) FROM product_stock_summary WHERE product_id = ? AND current_stock = ?",
                             {productId, quantity}) == 1;
            },
            30000);
    }
};

TEST_F(ProductEntryOnTheApplication, AProductWithBatchesAndSerialsIsSavedReopenedAndUpdated) {
    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, "product_entry_e2e");
    // Batch-wise stock on; the quick entry opens product entry once the menus are on the panel.
    signUpWithStockMenus(screen, testing_support::road_accounts::productEntry, true);
    if (HasFatalFailure()) return;
    screen.click("quickEntry2");
    products::ProductEntryPage* entry = page(screen);
    ASSERT_TRUE(entry);
    screen.typeInto(line(screen, "productNameField"), "Power bank");
    addAccessoriesAndCarton(screen, entry);
    if (HasFatalFailure()) return;
    cartonPricedToBatchWiseStock(screen, entry);
    if (HasFatalFailure()) return;
    addBatch(screen, "PB-1", {"PB1-001", "PB1-002"}, true);
    if (HasFatalFailure()) return;
    addBatch(screen, "PB-2", {"PB2-001"}, false);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(screen.waitForText("Batch No.: PB-2"));
    screen.shot("details_filled");
    screen.click("productSave");
    ASSERT_TRUE(waitUntil([&] { return count("SELECT COUNT(*) FROM products WHERE name = 'Power bank'") == 1; }));
    const QString id = local().select("SELECT id FROM products WHERE name = 'Power bank'").rows.at(0).at(0).toString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM product_serial WHERE product_id = ?", {id}), 3);
    ASSERT_TRUE(serverStockIs(id, 3)) << "the server counts the opening voucher's lines";

    // Reopened for editing, as the catalogue's product tables open it: batch PB-2 gets a serial.
    view()->navigator().push(QStringLiteral("product_entry"), RouteExtras::map({{QStringLiteral("productId"), id}}));
    ASSERT_TRUE(waitUntil([&] {
        auto* shown = screen.visible<products::ProductEntryPage>("productEntryPage");
        return shown && shown != entry && shown->form()->cubit().state().product.has_value();
    }));
    entry = page(screen);
    products::ProductBasicTab* basic = entry->form()->basicTab();
    ASSERT_TRUE(waitUntil([&] { return !basic->unitPicker()->dropdown()->lineEdit()->text().isEmpty(); }));
    screen.click(entry->form()->tabs());
    entry->form()->showTab(1);
    // Once the database has answered about the stored name.
    ASSERT_TRUE(waitUntil([&] { return entry->form()->tabs()->currentIndex() == 1; }));
    products::BatchCard* pb2 = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (auto* card : entry->findChildren<products::BatchCard*>())
            if (card->isVisible() && card->shownText().contains("Batch No.: PB-2")) pb2 = card;
        return pb2 && pb2->findChild<QToolButton*>("batchEdit")->height() > 0;
    }));
    screen.click(pb2->findChild<QToolButton*>("batchEdit"));
    ASSERT_TRUE(screen.waitForText("Update Batch Entry"));
    addSerials(screen, {"PB2-002"});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitUntil([&] { return line(screen, "batchQuantityField")->text() == "2"; }));
    screen.click("batchSubmit");
    ASSERT_TRUE(waitUntil([&] { return !screen.visible<QWidget>("batchEntryDialog"); }));
    screen.click("productSave");
    ASSERT_TRUE(waitUntil([&] { return !screen.visible<products::ProductEntryPage>("productEntryPage") ||
                                       screen.visible<products::ProductEntryPage>("productEntryPage") != entry; }))
        << "an updated product's page closes";
    EXPECT_EQ(count("SELECT COUNT(*) FROM product_serial WHERE product_id = ?", {id}), 4);
    ASSERT_TRUE(serverStockIs(id, 4));
}

}  // namespace
