// The import by business type as a person walks it: the whole application against the stand-in
// server on free loopback ports, signed up into a new grocery business; the panel's Import Product
// shows the business type, the import is confirmed, and the grocery catalogue the server copies
// into the business arrives through sync and is listed by the product list.
#include "app/application_view.h"
#include "app/root_view.h"
#include "product_road.h"
#include "testing/application_road.h"
#include "testing/road_accounts.h"
#include "testing/event_loop.h"
#include "testing/screen_driver.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QToolButton>

using testing_support::openFromPanel;
using testing_support::ScreenDriver;
using testing_support::signUpIntoANewBusiness;
using testing_support::waitUntil;

namespace {

const testing_support::NewAccount& kAccount = testing_support::road_accounts::productImportByType;

class ImportByTypeOnTheApplication : public products_road::ProductsOnTheApplication {};

TEST_F(ImportByTypeOnTheApplication, TheCatalogueOfTheBusinessTypeArrivesThroughSync) {
    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, "product_import_by_type_e2e");
    signUpIntoANewBusiness(screen, *launcher, kAccount);
    if (HasFatalFailure()) return;
    // The page reads the business's type once, from the synced membership, business and type rows.
    ASSERT_TRUE(waitUntil(
        [&] {
            return count(
                       "SELECT COUNT(*) FROM user_business ub JOIN businesses b ON b.id = ub.business_id "
                       "JOIN business_types t ON t.id = b.business_type_id "
                       "WHERE t.name = 'Grocery Shop' AND t.source_business_id IS NOT NULL") == 1;
        },
        30000));
    EXPECT_EQ(count("SELECT COUNT(*) FROM products"), 0);

    ASSERT_TRUE(waitUntil(
        [&] { return screen.visible<QWidget>("menuGroup_stock") || screen.visible<QWidget>("menuIcon_stock"); },
        20000));
    openFromPanel(screen, "stock", "import_product");
    if (HasFatalFailure()) return;
    auto* typeName = screen.find<QLabel>("businessTypeName");
    ASSERT_TRUE(typeName);
    ASSERT_TRUE(waitUntil([&] { return typeName->isVisible() && typeName->text() == "Grocery Shop"; }));
    screen.shot("business_type");

    screen.click(screen.find<QToolButton>("importDataButton"));
    ASSERT_TRUE(screen.find<QWidget>("confirmationOverlay"));
    screen.click("confirmationYes");
    auto* message = screen.find<QLabel>("statusAlertMessage");
    ASSERT_TRUE(message);
    ASSERT_TRUE(waitUntil([&] { return message->text() == "Data import Successfully! Syncing..."; }, 20000));
    ASSERT_TRUE(screen.visible<QWidget>("importSuccessCard"));
    screen.shot("import_started");
    screen.click("statusAlertAction");
    ASSERT_TRUE(waitUntil([&] { return !screen.visible<QWidget>("statusAlertOverlay"); }));

    // The copied catalogue arrives through sync, in this business, with its categories, brands and units.
    const QString business = view()->appState()->state().currentBusinessId;
    ASSERT_FALSE(business.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return count("SELECT COUNT(*) FROM products") == 4; }, 30000));
    EXPECT_EQ(count("SELECT COUNT(*) FROM products WHERE business_id = ?", {business}), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM products p JOIN product_categories c ON c.id = p.category_id "
                    "JOIN product_categories parent ON parent.id = c.parent_id "
                    "JOIN product_brands b ON b.id = p.brand_id JOIN mst_tbl_units u ON u.id = p.unit_id "
                    "WHERE p.name = 'Chinigura Rice' AND c.name = 'Aromatic Rice' AND parent.name = 'Rice' "
                    "AND b.name = 'Pran' AND u.name = 'Kilogram' AND c.business_id = ?",
                    {business}),
              1);

    openFromPanel(screen, "stock", "product_name");
    if (HasFatalFailure()) return;
    for (const char* name : {"Chinigura Rice", "Miniket Rice 25kg", "Soybean Oil 1L", "Turmeric Powder 200g"})
        ASSERT_TRUE(screen.waitForText(name)) << name;
    screen.shot("product_list");
}

}  // namespace
