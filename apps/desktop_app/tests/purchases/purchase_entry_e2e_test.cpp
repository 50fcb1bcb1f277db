// The purchase entry as a person reaches it: the whole application against the stand-in server,
// signed up into a new business, the purchase entry opened; the "+" beside the supplier adds a
// supplier through the quick party entry, which the page then shows as the chosen one.
#include "app/application_view.h"
#include "app/root_view.h"
#include "purchases/ui/purchase_entry_page.h"
#include "purchases/ui/purchase_line_panel.h"
#include "settings/state/app_state.h"
#include "testing/application_road.h"
#include "testing/road_accounts.h"
#include "testing/event_loop.h"
#include "testing/screen_driver.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/text_fields.h"

#include <gtest/gtest.h>

#include <QLineEdit>

using namespace core;
using testing_support::ScreenDriver;
using testing_support::signUpIntoANewBusiness;
using testing_support::waitUntil;

namespace {

const testing_support::NewAccount& kAccount = testing_support::road_accounts::purchaseEntry;

// The base class runs the application; this adds a way to look past the screen into the local
// database, so the test can tell a supplier that is stored from one that is merely shown.
class PurchaseEntryOnTheApplication : public testing_support::ApplicationOnStandIn {
protected:
    // Reads the first cell of the first row as a number. The query has to give at least one row,
    // as COUNT(*) does even when it counts 0; a plain SELECT that finds nothing would fail at
    // rows.at(0).
    qint64 count(const QString& sql, const QVariantList& params = {}) {
        return local().select(sql, params).rows.at(0).at(0).toLongLong();
    }
};

TEST_F(PurchaseEntryOnTheApplication, ThePlusBesideTheSupplierAddsOneThatTheBillThenNames) {
    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, "purchase_entry_e2e");
    signUpIntoANewBusiness(screen, *launcher, kAccount);
    // A fatal assertion inside the sign-up helper leaves the helper alone, so the test has to stop
    // itself here instead of going on without a business.
    if (HasFatalFailure()) return;
    // The entry opens with the purchase menu's permission, once the user's menus are in.
    ASSERT_TRUE(waitUntil(
        [&] { return screen.visible<QWidget>("menuGroup_purchase") || screen.visible<QWidget>("menuIcon_purchase"); },
        20000));
    // The permission pushed with the route names its menu by id, so the id is looked up through
    // the menu's content key.
    const QString menuId =
        local().select("SELECT id FROM menus WHERE content_key = 'purchase'").rows.at(0).at(0).toString();
    MenuPermission rights;
    rights.isRead = rights.isWrite = rights.isPrint = true;
    rights.menuId = menuId;
    view()->navigator().push(QStringLiteral("purchase_entry"),
                             RouteExtras::map({{QStringLiteral("permission"), rights}}));
    purchases::PurchaseEntryPage* page = nullptr;
    // The assignment inside the condition is meant: a poll stores what it found, so page is set
    // once the wait succeeds and the lines below can use it.
    ASSERT_TRUE(waitUntil([&] { return (page = screen.visible<purchases::PurchaseEntryPage>("purchaseEntryPage")); }))
        << view()->navigator().topPage()->metaObject()->className();
    purchases::PurchaseSummaryPanel* summary = page->body()->summary();
    purchases::PurchaseLinePanel* lines = page->body()->linePanel();
    // The line discount fields follow the business setting.
    const bool itemWise = view()->appState()->state().businessSettingFlags.purchaseShowItemWiseDiscount;
    EXPECT_EQ(lines->discountPercentField()->isVisibleTo(page), itemWise);
    EXPECT_EQ(lines->discountAmountField()->isVisibleTo(page), itemWise);

    screen.click(summary->addSupplierButton());
    ASSERT_TRUE(waitUntil([&] { return screen.visible<QWidget>("quickPartyEntryDialog") != nullptr; }));
    screen.typeInto(screen.find<uikit::LabeledTextField>("quickPartyNameField")->lineEdit(), "Karim Wholesale");
    screen.typeInto(screen.find<uikit::LabeledTextField>("quickPartyMobileField")->lineEdit(), "01711000094");
    screen.click("quickPartySubmit");
    ASSERT_TRUE(waitUntil([&] { return !screen.visible<QWidget>("quickPartyEntryDialog"); }));
    // The closed dialog does not prove the choice yet, so the wait goes on until the new name
    // stands in the supplier field.
    ASSERT_TRUE(waitUntil([&] { return summary->supplierField()->lineEdit()->text() == "Karim Wholesale"; }, 20000))
        << summary->supplierField()->lineEdit()->text().toStdString();
    const auto& chosen = page->body()->cubit().state().supplier;
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->partyName, "Karim Wholesale");
    EXPECT_EQ(chosen->partyType, parties::PartyType::supplier);
    // The pattern leaves off the leading 0, so the row matches whether the phone is stored as
    // 01711000094 or with a country code in front.
    EXPECT_EQ(count("SELECT COUNT(*) FROM parties WHERE name = 'Karim Wholesale' AND phone LIKE '%1711000094'"),
              1);
    screen.shot("supplier_added");
}

}  // namespace
