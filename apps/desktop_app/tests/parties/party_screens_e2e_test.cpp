// The party screens as the owner reaches them: the whole application against the stand-in
// server, signed up into a new business; from the navigation panel the party list, a customer
// added with an opening due, its balance back from the server's summary, then its details with
// the opening row among its transactions and a total opening the party's total sale list.
#include "app/application_view.h"
#include "app/root_view.h"
#include "parties/ui/party_details_page.h"
#include "parties/ui/party_list_page.h"
#include "party_road.h"
#include "settings/state/app_state.h"
#include "testing/application_road.h"
#include "testing/road_accounts.h"
#include "testing/event_loop.h"
#include "testing/screen_driver.h"
#include "testing/stand_in_launcher.h"
#include "uikit/list_views.h"
#include "uikit/tables.h"
#include "uikit/text_fields.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using testing_support::ScreenDriver;
using testing_support::signUpIntoANewBusiness;
using testing_support::waitUntil;

namespace {

const testing_support::NewAccount& kAccount = testing_support::road_accounts::partyScreens;

class PartyScreensOnTheApplication : public parties_road::PartiesOnTheApplication {
protected:
    qint64 count(const QString& sql, const QVariantList& params = {}) {
        return local().select(sql, params).rows.at(0).at(0).toLongLong();
    }
};

TEST_F(PartyScreensOnTheApplication, ACustomerWithAnOpeningDueIsListedAndItsDetailsShowTheOpeningRow) {
    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, "party_screens_e2e");
    signUpIntoANewBusiness(screen, *launcher, kAccount);
    if (HasFatalFailure()) return;
    // The opening voucher's kind and the business's opening-balance setting come from the server.
    ASSERT_TRUE(waitUntil(
        [&] { return count("SELECT COUNT(*) FROM transaction_type WHERE content_key = 'customer_opening'") == 1; },
        30000));
    awaitPartyMenu(screen);
    if (HasFatalFailure()) return;

    parties::PartyListPage* list = nullptr;
    addCustomerOwing(screen, list, "Jamal Hossain", "01812345670", "1500", [&] { screen.shot("party_entry_filled"); });
    if (HasFatalFailure()) return;

    // Back on the list once saved; the balance is the server's, after the round trip.
    ASSERT_TRUE(waitUntil([&] { return screen.visible<parties::PartyListPage>("partyListPage") == list; }, 20000));
    ASSERT_TRUE(waitUntil(
        [&] {
            const int r = rowOf(list->table(), 1, "Jamal Hossain");
            return r >= 0 && cell(list->table(), r, 5) == "Receivable: ৳ 1,500";
        },
        30000));
    screen.shot("party_list_with_customer");

    const int r = rowOf(list->table(), 1, "Jamal Hossain");
    bool viewed = false;
    for (const auto& item : list->rowActions(r))
        if (item.text == "View") {
            item.press();
            viewed = true;
        }
    ASSERT_TRUE(viewed);
    auto* details = screen.find<parties::PartyDetailsPage>("partyDetailsPage");
    ASSERT_TRUE(details);
    // The pointer leaves the navigation panel, which folds back.
    QTest::mouseMove(details, details->rect().center());
    ASSERT_TRUE(screen.waitForText("Payment Receive"));
    ASSERT_TRUE(waitUntil([&] { return screen.shownText("৳ 1,500") != nullptr; }));

    // The Transactions tab holds the opening row.
    QTabBar* bar = details->tabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
    ASSERT_TRUE(waitUntil([&] { return details->tabs()->currentIndex() == 1; }));
    uikit::FlexTable* rows = details->transactionsTable();
    ASSERT_TRUE(waitUntil([&] { return rows->isVisible() && rows->view()->model()->rowCount() == 1; }, 20000));
    EXPECT_EQ(cell(rows, 0, 3), "1,500");
    EXPECT_EQ(cell(rows, 0, 4), "Due: ৳ 1,500");
    screen.shot("party_details_transactions");

    // The Total Sales tile opens the total sale list.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(0).center());
    ASSERT_TRUE(waitUntil([&] { return details->tabs()->currentIndex() == 0 && details->tiles()[0]->isVisible(); }));
    screen.shot("party_details_totals");
    screen.click(details->tiles()[0]);
    ASSERT_TRUE(waitUntil([&] { return screen.visible<QWidget>("totalSaleListPage") != nullptr; }, 20000));
    screen.shot("total_sale_list_of_party");
}

}  // namespace
