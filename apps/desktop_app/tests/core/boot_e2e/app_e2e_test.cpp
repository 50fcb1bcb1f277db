// The whole application as scripts/run starts it, against the stand-in server in this process:
// the real start-up services, the application state and the real sync. A fresh install goes
// through onboarding, sign-up with the code, the PIN and a new business to the main frame,
// which shows the business the sync brought down.
#include "accounts/ui/account_pages.h"
#include "core/frame/main_frame.h"
#include "core/navigation/route_table.h"
#include "app/app_boot_services.h"
#include "app/application_view.h"
#include "app/root_view.h"
#include "core/startup/startup_settings.h"
#include "http_server.h"
#include "testing/application_road.h"
#include "testing/stand_in_launcher.h"
#include "uikit/buttons.h"
#include "uikit/pin_pad.h"
#include "uikit/text_fields.h"

#include "testing/event_loop.h"
#include "testing/screen_driver.h"
#include "whole_application.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTemporaryDir>

#include <map>
#include <mutex>

using namespace core;
using namespace app;
using testing_support::ScreenDriver;
using testing_support::waitUntil;

namespace {

using e2e::WholeApplication;

const QString kNational = QStringLiteral("1711000042");

// The first road as a person walks it, typed key by key and clicked with the mouse in the real
// window: onboarding, sign-up with the code, the PIN, a new business, the main frame; a
// restart with the PIN; a sign-out and a sign-in to the same business; a pay mode with an
// opening balance. Each step leaves a screenshot in the build tree.
TEST_F(WholeApplication, TheFirstRoadTypedAndClickedAsAPersonDoes) {
    startApplication();
    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, "first_road");

    screen.find("onboardingNext");
    screen.shot("onboarding");
    screen.click("onboardingNext");
    screen.click("onboardingNext");

    // Sign-in: the country choice shows Bangladesh, the number is typed as people write it.
    auto* phone = screen.find<uikit::LabeledTextField>("phoneNumber");
    ASSERT_TRUE(phone);
    EXPECT_TRUE(screen.find<QComboBox>("phoneCountry")->currentText().contains("+880"));
    screen.typeInto(phone->lineEdit(), "0" + kNational);
    screen.shot("sign_in");
    screen.click("signInNext");

    // An unknown number goes on to the registration with the number as typed, leading 0 included.
    auto* name = screen.find<uikit::LabeledTextField>("signUpName");
    ASSERT_TRUE(name);
    auto* signUpPhone = screen.find<uikit::LabeledTextField>("phoneNumber");
    ASSERT_TRUE(waitUntil([&] { return signUpPhone->text() == "0" + kNational; })) << signUpPhone->text().toStdString();
    screen.typeInto(name->lineEdit(), "Shapla");
    screen.click("signUpTerms");
    screen.shot("sign_up");
    screen.click("signUpContinue");

    // The code screen puts the caret into the first box: the code is typed straight away.
    auto* code = screen.find<uikit::PinCodeField>("otpCode");
    ASSERT_TRUE(code);
    ASSERT_TRUE(waitUntil([&] { return codeFor(kNational) > 0; }, 20000));
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == code->editor(); }))
        << "the code's first box has the focus";
    screen.type(QString::number(codeFor(kNational)));
    screen.shot("otp_typed");
    screen.click("otpVerify");

    // The PIN, digit by digit, twice; every digit stays in its cell.
    auto* newPin = screen.find<uikit::PinCodeField>("newPinField");
    ASSERT_TRUE(newPin);
    screen.click(newPin);
    for (const QChar digit : QStringLiteral("4826")) {
        screen.type(digit);
    }
    EXPECT_EQ(newPin->text(), "4826") << "the typed digits stay";
    auto* confirmPin = screen.find<uikit::PinCodeField>("confirmPinField");
    screen.click(confirmPin);
    screen.type("4826");
    EXPECT_EQ(confirmPin->text(), "4826");
    screen.shot("pin_set");
    screen.click("pinConfirmButton");

    // No business yet: create one, typed.
    testing_support::fillNewBusiness(screen, "Shapla Store", "Khulna");
    if (HasFatalFailure()) return;
    screen.shot("create_business");
    screen.click("createBusinessSave");
    ASSERT_TRUE(screen.waitForText("Shapla Store"));
    screen.shot("select_business");
    screen.click("selectBusinessNext");

    auto frameShowsBusiness = [&] {
        auto* label = screen.visible<QLabel>("appBarBusinessName");
        return label && label->text() == "Shapla Store";
    };
    ASSERT_TRUE(waitUntil(frameShowsBusiness, 30000)) << "the main frame names the new business";
    ASSERT_TRUE(screen.find("dashboardPage")) << "the first page after the business is the dashboard";
    screen.shot("main_frame");

    // A restart asks for the PIN and opens the dashboard of the same business.
    restartApplication();
    auto* pin = screen.find<uikit::PinCodeField>("pinField");
    ASSERT_TRUE(pin);
    screen.click(pin);
    screen.type("1111");
    ASSERT_TRUE(screen.waitForText("PIN code is not verified."));
    EXPECT_TRUE(waitUntil([&] { return pin->text().isEmpty(); })) << "the wrong digits are cleared";
    screen.shot("pin_entry_wrong");
    screen.click("statusAlertAction");
    screen.click(pin);
    screen.type("4826");
    ASSERT_TRUE(waitUntil(frameShowsBusiness, 30000));
    screen.shot("restart_dashboard");

    // Sign out from the profile menu, then sign in again on the same phone to the same business.
    screen.click("profileButton");
    screen.click("profileSignOut");
    screen.click("confirmationYes");
    phone = screen.find<uikit::LabeledTextField>("phoneNumber");
    ASSERT_TRUE(phone);
    screen.typeInto(phone->lineEdit(), "0" + kNational);
    const int firstCode = codeFor(kNational);
    screen.click("signInNext");
    code = screen.find<uikit::PinCodeField>("otpCode");
    ASSERT_TRUE(code);
    ASSERT_TRUE(waitUntil(
        [&] { return codeFor(kNational) != firstCode && QApplication::focusWidget() == code->editor(); }, 20000));
    screen.type(QString::number(codeFor(kNational)));
    screen.click("otpVerify");
    pin = screen.find<uikit::PinCodeField>("pinField");
    ASSERT_TRUE(pin);
    screen.click(pin);
    screen.type("4826");
    ASSERT_TRUE(screen.waitForText("Shapla Store"));
    screen.shot("select_business_again");
    screen.click("selectBusinessNext");
    ASSERT_TRUE(waitUntil(frameShowsBusiness, 30000)) << "the same business opens, no endless progress bar";
    screen.shot("signed_in_again");

    // A pay mode with an opening balance, from the navigation panel.
    auto* panel = screen.find("navigationPanel");
    ASSERT_TRUE(panel);
    QTest::mouseMove(panel, panel->rect().center());
    screen.click("menuGroup_settings");
    screen.click("menuTile_pay_mode");
    screen.click("headerAdd");
    screen.typeInto(screen.find<uikit::LabeledTextField>("payModeName")->lineEdit(), "Petty Cash");
    auto* opening = screen.find<uikit::LabeledSwitchRow>("payModeOpeningSwitch");
    ASSERT_TRUE(opening);
    screen.click(opening->toggle());
    auto* amount = screen.find<uikit::LabeledTextField>("payModeAmount");
    ASSERT_TRUE(amount);
    screen.typeInto(amount->lineEdit(), "1500.75");
    EXPECT_EQ(amount->text(), "1500.75") << "the decimal point is kept";
    screen.click(screen.find<uikit::LabeledTextField>("payModeDate")->lineEdit());
    screen.click("calendarOk");
    screen.shot("pay_mode_entry");
    screen.click("payModeSave");
    ASSERT_TRUE(screen.waitForText("1,500.75"));
    screen.shot("pay_mode_list");
}

}  // namespace
