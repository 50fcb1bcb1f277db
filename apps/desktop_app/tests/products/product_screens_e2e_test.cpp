// The product screens as a person reaches them: the whole application against the stand-in
// server on free loopback ports, signed up into a new business; the product list opened from the
// navigation panel, a product with serialised opening stock and one without stock but with two
// variants added from it, the first found by search and opened in its details (its batch and its
// opening entry), one of its serials traced, and the product without vouchers deleted from the list.
#include "app/application_view.h"
#include "app/root_view.h"
#include "products/ui/product_details_page.h"
#include "products/ui/product_entry_page.h"
#include "products/ui/product_list_page.h"
#include "products/ui/product_variations_tab.h"
#include "products/ui/serial_history_page.h"
#include "settings/state/app_state.h"
#include "product_road.h"
#include "testing/application_road.h"
#include "testing/road_accounts.h"
#include "testing/event_loop.h"
#include "testing/screen_driver.h"
#include "testing/stand_in_launcher.h"
#include "uikit/buttons.h"
#include "uikit/dialogs.h"
#include "uikit/headers.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/tables.h"
#include "uikit/text_fields.h"
#include "uikit/toasts.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

using namespace core;
using testing_support::openFromPanel;
using testing_support::ScreenDriver;
using testing_support::waitUntil;

namespace {

class ProductScreensOnTheApplication : public products_road::ProductsOnTheApplication {
protected:
    products::ProductListPage* listPage(ScreenDriver& screen) {
        products::ProductListPage* list = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (list = screen.visible<products::ProductListPage>("productListPage")); }));
        return list;
    }
    void clickAction(uikit::FlexTable* table, int row, const char* action) {
        const QRect icon = table->rowActionRect(row, action);
        ASSERT_FALSE(icon.isEmpty()) << action;
        QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, {}, icon.center());
    }
    // The Basic tab of a new product opened from the list's "Add New".
    products::ProductEntryPage* addNew(ScreenDriver& screen, products::ProductListPage* list, const QString& name) {
        screen.click(list->header()->addButton());
        products::ProductEntryPage* entry = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (entry = screen.visible<products::ProductEntryPage>("productEntryPage")); }));
        if (!entry) return nullptr;
        screen.typeInto(line(screen, "productNameField"), name);
        return entry;
    }
};

TEST_F(ProductScreensOnTheApplication, ListAddFindDetailsTraceASerialAndDelete) {
    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, "product_screens_e2e");
    // Batch-wise stock on; the quick entry opens product entry once the menus are on the panel.
    signUpWithStockMenus(screen, testing_support::road_accounts::productScreens, true);
    if (HasFatalFailure()) return;
    openFromPanel(screen, "stock", "product_name");
    if (HasFatalFailure()) return;
    products::ProductListPage* list = listPage(screen);
    ASSERT_TRUE(list);
    ASSERT_TRUE(screen.waitForText("Currently have no records!"));

    // A power bank with a batch of two serials.
    products::ProductEntryPage* entry = addNew(screen, list, "Power bank");
    ASSERT_TRUE(entry);
    addAccessoriesAndCarton(screen, entry);
    if (HasFatalFailure()) return;
    cartonPricedToBatchWiseStock(screen, entry);
    if (HasFatalFailure()) return;
    screen.click("addNewBatch");
    ASSERT_TRUE(screen.waitForText("Batch Entry"));
    screen.typeInto(line(screen, "batchNoField"), "PB-1");
    screen.click(screen.find<uikit::LabeledSwitchRow>("batchSerialSwitch")->toggle());
    screen.click("batchSerialAdd");
    for (const QString serial : {"PB1-001", "PB1-002"}) {
        screen.typeInto(line(screen, "serialNumberField"), serial);
        screen.press(Qt::Key_Return);
        ASSERT_TRUE(screen.waitForText(serial));
    }
    screen.click("serialSheetClose");
    ASSERT_TRUE(waitUntil([&] { return line(screen, "batchQuantityField")->text() == "2"; }));
    screen.click("batchSubmit");
    ASSERT_TRUE(waitUntil([&] { return !screen.visible<QWidget>("batchEntryDialog"); }));
    screen.click("productSave");
    ASSERT_TRUE(waitUntil([&] { return count("SELECT COUNT(*) FROM products WHERE name = 'Power bank'") == 1; }));
    // A new product's entry stays open for the next one; the panel leads back to the list.
    openFromPanel(screen, "stock", "product_name");
    if (HasFatalFailure()) return;
    list = listPage(screen);
    ASSERT_TRUE(list);
    ASSERT_TRUE(waitUntil([&] { return list->table()->model()->rowCount() == 1; }));

    // A cable without stock.
    entry = addNew(screen, list, "Cable");
    ASSERT_TRUE(entry);
    products::ProductBasicTab* basic = entry->form()->basicTab();
    ASSERT_TRUE(waitUntil([&] { return !entry->form()->cubit().state().units.isEmpty(); }));
    choose(screen, basic->categoryPicker(), "Accesso");
    choose(screen, basic->unitPicker(), "Carton");
    ASSERT_TRUE(waitUntil([&] { return entry->form()->cubit().state().unit.has_value(); }));
    // A thirteen-digit price keeps its first twelve digits and says why.
    screen.typeInto(line(screen, "purchasePriceField"), "1234567890123");
    EXPECT_EQ(line(screen, "purchasePriceField")->text(), "123456789012");
    EXPECT_EQ(screen.find<uikit::LabeledTextField>("purchasePriceField")->errorText(),
              QStringLiteral("At most 12 digits before the decimal point"));
    line(screen, "purchasePriceField")->selectAll();
    screen.type("50");
    screen.typeInto(line(screen, "mrpField"), "80");
    screen.click("basicNext");
    ASSERT_TRUE(waitUntil([&] { return entry->form()->tabs()->currentIndex() == 1; }));
    // Two lengths of it as variants: the attribute and its values made from the Variations tab.
    QTest::mouseClick(entry->form()->tabs(), Qt::LeftButton, {}, entry->form()->tabs()->tabRect(2).center());
    ASSERT_TRUE(waitUntil([&] { return entry->form()->tabs()->currentIndex() == 2; }));
    screen.click("attributeAdd");
    screen.typeInto(line(screen, "catalogueNameField"), "Length");
    screen.click("catalogueEntrySave");
    ASSERT_TRUE(waitUntil([&] { return uikit::ModalOverlay::openOverlays(root.get()).isEmpty(); }));
    int cards = 0;
    for (const QString value : {"1m", "2m"}) {
        screen.click(screen.find<QToolButton>("attributeValueAdd"));
        screen.typeInto(line(screen, "catalogueNameField"), value);
        screen.press(Qt::Key_Return);
        ++cards;
        ASSERT_TRUE(waitUntil([&] { return entry->form()->variationsTab()->cards().size() == cards; })) << value.toStdString();
        ASSERT_TRUE(waitUntil([&] { return uikit::ModalOverlay::openOverlays(root.get()).isEmpty(); }));
    }
    ASSERT_TRUE(screen.waitForText("Cable - 1m"));
    ASSERT_TRUE(screen.waitForText("Cable - 2m"));
    // The first variant's price has paisa: the decimal point is taken.
    products::ProductVariantCard* first = entry->form()->variationsTab()->cards().front();
    if (!first->body()->isVisible()) screen.click(first->findChild<QToolButton*>("variantExpand"));
    ASSERT_TRUE(waitUntil([&] { return first->field("purchasePrice")->isVisible(); }));
    screen.click(first->field("purchasePrice")->lineEdit());
    first->field("purchasePrice")->lineEdit()->selectAll();
    screen.type("42.5");
    EXPECT_EQ(first->field("purchasePrice")->text(), "42.5");
    screen.shot("variations");
    // The save stands on the Details tab.
    QTest::mouseClick(entry->form()->tabs(), Qt::LeftButton, {}, entry->form()->tabs()->tabRect(1).center());
    ASSERT_TRUE(waitUntil([&] { return entry->form()->tabs()->currentIndex() == 1; }));
    screen.click("productSave");
    ASSERT_TRUE(waitUntil([&] { return count("SELECT COUNT(*) FROM products WHERE name = 'Cable'") == 1; }));
    const QString cableVariants = QStringLiteral(
        "SELECT COUNT(*) FROM product_variant WHERE product_id = (SELECT id FROM products WHERE name = 'Cable')");
    ASSERT_TRUE(waitUntil([&] { return count(cableVariants) == 2; }));
    EXPECT_EQ(count("SELECT COUNT(*) FROM variant_attribute_values"), 2);
    EXPECT_EQ(count(cableVariants + " AND purchase_price = 42.5"), 1) << "the typed paisa were kept";
    openFromPanel(screen, "stock", "product_name");
    if (HasFatalFailure()) return;
    list = listPage(screen);
    ASSERT_TRUE(list);
    ASSERT_TRUE(waitUntil([&] { return list->table()->model()->rowCount() == 2; }));
    screen.shot("product_list");

    // Found by search and opened: its batch and its opening entry.
    screen.typeInto(list->header()->searchField(), "power");
    ASSERT_TRUE(waitUntil([&] {
        return list->table()->model()->rowCount() == 1 &&
               list->table()->model()->index(0, 1).data().toString() == "Power bank";
    }));
    clickAction(list->table(), 0, "View");
    products::ProductDetailsPage* details = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (details = screen.visible<products::ProductDetailsPage>("productDetailsPage")); }));
    ASSERT_TRUE(waitUntil([&] {
        return details->batchTable()->isVisible() && details->batchTable()->model()->rowCount() == 1 &&
               details->batchTable()->model()->index(0, 0).data().toString() == "PB-1";
    }));
    EXPECT_EQ(details->batchTable()->model()->index(0, 1).data().toString(), "2");
    screen.shot("product_details_info");
    QTest::mouseClick(details->tabs(), Qt::LeftButton, {}, details->tabs()->tabRect(1).center());
    ASSERT_TRUE(waitUntil([&] { return details->activityTable()->isVisible() && details->activityTable()->model()->rowCount() == 1; }));
    EXPECT_EQ(details->activityTable()->model()->index(0, 3).data().toString(), "PB-1");
    EXPECT_TRUE(details->activityTable()->rowActionRect(0, "Print").isEmpty()) << "the opening entry opens nothing";
    screen.shot("product_details_activity");

    // One of its serials traced, from the panel's Serial Number menu.
    openFromPanel(screen, "stock", "serial_number");
    if (HasFatalFailure()) return;
    products::SerialHistoryView* serials = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (serials = screen.visible<products::SerialHistoryView>("serialNumberPage")); }))
        << view()->navigator().topPage()->metaObject()->className() << " "
        << view()->navigator().topPage()->objectName().toStdString();
    screen.typeInto(serials->serialField(), "PB1-002");
    screen.press(Qt::Key_Return);
    ASSERT_TRUE(screen.waitForText("Opening Entry - Power bank"));
    EXPECT_TRUE(screen.shownText("Item Name - Power bank"));
    screen.shot("serial_history");

    // Back on the list, the cable (no vouchers) is deleted.
    openFromPanel(screen, "stock", "product_name");
    if (HasFatalFailure()) return;
    list = listPage(screen);
    ASSERT_TRUE(list);
    // The rows are read beside the window: both are drawn once their page has arrived.
    ASSERT_TRUE(waitUntil([&] {
        return list->table()->model()->rowCount() == 2 && !list->table()->model()->index(1, 1).data().toString().isEmpty();
    }));
    int cable = -1;
    for (int r = 0; r < 2; ++r)
        if (list->table()->model()->index(r, 1).data().toString() == "Cable") cable = r;
    ASSERT_GE(cable, 0);
    clickAction(list->table(), cable, "Delete");
    QPushButton* yes = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        const auto overlays = uikit::ModalOverlay::openOverlays(root.get());
        return !overlays.isEmpty() && (yes = overlays.last()->findChild<QPushButton*>("deleteYes"));
    }));
    screen.click(yes);
    ASSERT_TRUE(waitUntil([&] { return count("SELECT COUNT(*) FROM products WHERE name = 'Cable'") == 0; }));
    EXPECT_EQ(count("SELECT COUNT(*) FROM product_variant"), 0) << "its variants go with it";
    ASSERT_TRUE(waitUntil([&] { return list->table()->model()->rowCount() == 1; }));
    EXPECT_EQ(count("SELECT COUNT(*) FROM products WHERE name = 'Power bank'"), 1);
}

}  // namespace
