// Buying an SMS bundle as the owner does, in the whole application against the stand-in server:
// "Purchase SMS" from the navigation panel, a bundle, bKash, then the stand-in's checkout page in
// the real web view (Qt WebEngine), where "Pay" is pressed; the verified payment brings the
// bundle screen back with the credit grown by the bundle's size, and the purchase shows in the
// SMS histories.
#include "app/root_view.h"
#include "messages/ui/message_histories_page.h"
#include "messages/ui/payment_gateway_page.h"
#include "messages/ui/purchase_sms_page.h"
#include "messages/ui/sms_tiles.h"
#include "testing/application_road.h"
#include "testing/road_accounts.h"
#include "testing/event_loop.h"
#include "testing/screen_driver.h"
#include "testing/stand_in_launcher.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

using testing_support::ScreenDriver;
using testing_support::waitUntil;

namespace {

const testing_support::NewAccount& kAccount = testing_support::road_accounts::smsPurchase;

class SmsPurchaseRoad : public testing_support::ApplicationOnStandIn {
protected:
    // Runs a script in the checkout page and waits for its answer.
    static QVariant script(QWebEngineView* view, const QString& code) {
        auto answer = std::make_shared<std::optional<QVariant>>();
        view->page()->runJavaScript(code, [answer](const QVariant& v) { *answer = v; });
        waitUntil([&] { return answer->has_value(); }, 10000);
        return answer->value_or(QVariant());
    }
    messages::PurchaseSmsPage* bundlePage(ScreenDriver& screen) {
        return screen.visible<messages::PurchaseSmsPage>("purchaseSmsPage");
    }
};

TEST_F(SmsPurchaseRoad, ABundleBoughtOnTheCheckoutPageGrowsTheCreditAndShowsInTheHistories) {
    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, "sms_purchase_e2e");
    testing_support::signUpIntoANewBusiness(screen, *launcher, kAccount);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitUntil(
        [&] { return screen.visible<QWidget>("menuTile_purchase_sms") || screen.visible<QWidget>("menuIcon_purchase_sms"); },
        30000));

    testing_support::openFromPanel(screen, "others", "purchase_sms");
    ASSERT_TRUE(waitUntil([&] { return bundlePage(screen) && bundlePage(screen)->tiles().size() == 3; }, 20000));
    messages::PurchaseSmsPage* page = bundlePage(screen);
    ASSERT_TRUE(waitUntil([&] { return page->remainingLabel()->text() == "0"; }));
    screen.shot("bundles");
    messages::SmsBundleTile* tile = page->tiles().front();
    const qint64 size = tile->bundle().packageBalance;
    ASSERT_GT(size, 0);
    screen.click(tile);
    screen.shot("checkout_sheet");
    screen.click("bkashMethod");

    // The stand-in's checkout in the real web view.
    auto* gateway = screen.find<messages::PaymentGatewayPage>("paymentGatewayPage");
    ASSERT_TRUE(gateway);
    ASSERT_TRUE(waitUntil([&] { return gateway->shownPane() == "web"; }, 20000));
    auto* view = gateway->findChild<QWebEngineView*>("paymentWebEngine");
    ASSERT_TRUE(view);
    ASSERT_TRUE(waitUntil([&] { return script(view, "document.getElementById('pay') !== null").toBool(); }, 30000))
        << view->url().toString().toStdString();
    screen.shot("checkout_page");
    script(view, "document.getElementById('pay').click(); true");

    // Verified: the bundle screen anew, with the credit grown by the bundle's size.
    ASSERT_TRUE(waitUntil(
        [&] {
            auto* fresh = bundlePage(screen);
            return fresh && fresh->remainingLabel()->text() == QString::number(size) &&
                   fresh->purchasedLabel()->text() == QString::number(size);
        },
        30000));
    screen.shot("credit_grown");

    testing_support::openFromPanel(screen, "others", "sms_histories");
    auto* histories = screen.find<messages::MessageHistoriesPage>("messageHistoriesPage");
    ASSERT_TRUE(histories);
    QTabBar* bar = histories->tabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
    ASSERT_TRUE(waitUntil([&] { return histories->purchasedTab()->cards().size() == 1; }, 20000));
    auto* tileName = histories->purchasedTab()->cards().front()->findChild<QLabel*>("purchasedPackage");
    ASSERT_TRUE(tileName);
    EXPECT_EQ(tileName->text(), QString::number(size) + " SMS");
    ASSERT_TRUE(waitUntil([&] { return histories->purchasedTab()->cards().front()->isVisible(); }));
    screen.shot("histories_purchased");
}

}  // namespace
