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
#include "uikit/buttons.h"
#include "uikit/pin_pad.h"
#include "uikit/text_fields.h"

#include "testing/event_loop.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTemporaryDir>

#include <map>
#include <mutex>

using namespace core;
using namespace app;
using testing_support::waitUntil;

namespace {

const QString kNational = QStringLiteral("1711000042");

class WholeApplication : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        standin::ServerOptions o;
        o.apiPort = 0;
        o.syncPort = 0;
        o.dataFile = home.filePath("server.db").toStdString();
        o.signingKey = "whole-application-signing-key";
        o.signingKeyIsDefault = false;
        o.otpSink = [this](const std::string& phone, int code) {
            std::lock_guard lock(codesMutex);
            codes[phone] = code;
        };
        server = std::make_unique<standin::StandInServer>(o);
        server->start();
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
        qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
        qputenv("XDG_DOCUMENTS_DIR", (home.path() + "/Documents").toUtf8());
        qputenv("BRIVANO_API_BASE", QStringLiteral("http://127.0.0.1:%1").arg(server->apiPort()).toUtf8());
        qputenv("BRIVANO_SYNC_BASE", QStringLiteral("http://127.0.0.1:%1").arg(server->syncPort()).toUtf8());
        QCoreApplication::setOrganizationName("Brivano");
        QCoreApplication::setApplicationName("brivano-app-e2e");
        setServerMode(ServerMode::remote);
        setRouteTableBuilder(&routeTable);
    }
    void TearDown() override {
        root.reset();
        services.reset();
        if (server) server->stop();
    }

    int codeFor(const QString& national) {
        std::lock_guard lock(codesMutex);
        for (const auto& [phone, code] : codes)
            if (QString::fromStdString(phone).endsWith(national)) return code;
        return -1;
    }
    ApplicationView* view() const { return qobject_cast<ApplicationView*>(root->applicationView()); }
    template <typename Page>
    Page* waitForPage(const QString& name) {
        Navigator& nav = view()->navigator();
        const bool ok =
            waitUntil([&] { return nav.topName() == name && qobject_cast<Page*>(nav.topPage()); }, 20000);
        EXPECT_TRUE(ok) << "expected " << name.toStdString() << ", at " << nav.topName().toStdString();
        return ok ? qobject_cast<Page*>(nav.topPage()) : nullptr;
    }

    QTemporaryDir home;
    std::unique_ptr<standin::StandInServer> server;
    std::mutex codesMutex;
    std::map<std::string, int> codes;
    std::unique_ptr<AppBootServices> services;
    std::unique_ptr<RootView> root;
};

TEST_F(WholeApplication, FromAFreshInstallToTheMainFrameOfANewBusiness) {
    services = std::make_unique<AppBootServices>();
    root = std::make_unique<RootView>(*services, [](DependencyBundlePtr bundle) {
        const InitialLocationInputs start = initialLocationInputs(*bundle);
        return new ApplicationView(std::move(bundle), start);
    });
    root->bootState().setHandOverDelayMs(20);
    root->resize(1280, 800);
    root->show();
    ASSERT_TRUE(waitUntil([&] { return view() != nullptr; }, 30000));
    settings::AppStateObject* app = view()->appState();
    ASSERT_TRUE(app);
    EXPECT_TRUE(app->state().isOnline) << "the stand-in server answers";

    auto* onboarding = waitForPage<accounts::OnboardingPage>("onboarding");
    ASSERT_TRUE(onboarding);
    onboarding->next();
    onboarding->next();
    auto* signIn = waitForPage<accounts::SignInPage>("sign_in");
    ASSERT_TRUE(signIn);
    EXPECT_FALSE(app->state().firstLaunch) << "the onboarding's end reaches the application state";
    signIn->phoneField()->setText(kNational);
    signIn->submit();

    auto* signUp = waitForPage<accounts::SignUpPage>("sign_up");
    ASSERT_TRUE(signUp);
    signUp->nameField()->setText("Shapla");
    signUp->termsBox()->setChecked(true);
    ASSERT_TRUE(signUp->continueButton()->isEnabled());
    signUp->continueButton()->click();
    auto* otp = waitForPage<accounts::OtpVerificationPage>("otp_verification");
    ASSERT_TRUE(otp);
    ASSERT_TRUE(waitUntil([&] { return codeFor(kNational) > 0 && otp->cubit().state().sendCount == 1; }, 20000));
    otp->codeField()->setText(QString::number(codeFor(kNational)));
    ASSERT_TRUE(waitUntil([&] { return otp->verifyButton()->isEnabled(); }));
    otp->verifyButton()->click();

    auto* pinSet = waitForPage<accounts::PinSetPage>("pin_set");
    ASSERT_TRUE(pinSet);
    pinSet->cubit().setPin("4826");
    pinSet->cubit().setConfirmPin("4826");
    pinSet->cubit().validatePinSet();

    auto* select = waitForPage<accounts::SelectBusinessPage>("select_business");
    ASSERT_TRUE(select);
    // The sync brought the new user's row down: the application state follows it.
    ASSERT_TRUE(waitUntil([&] { return !app->state().user.id.isEmpty(); }, 20000));
    EXPECT_EQ(app->state().user.userName, "Shapla");
    ASSERT_TRUE(waitUntil([&] {
        return select->cubit().state().status == accounts::BusinessSelectionStatus::initial;
    }, 20000));
    select->findChild<uikit::PrimaryButton*>("noBusinessButton")->click();
    accounts::CreateBusinessSheet* sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        sheet = select->findChild<accounts::CreateBusinessSheet*>();
        return sheet && sheet->cubit().state().status == accounts::BusinessEntryStatus::success;
    }, 20000));
    sheet->cubit().setBusinessType(sheet->cubit().state().businessTypes.at(0));
    sheet->nameField()->setText("Shapla Store");
    sheet->addressField()->setText("Khulna");
    sheet->save();
    ASSERT_TRUE(waitUntil([&] { return select->cubit().state().businesses.size() == 1; }, 20000));
    select->pressNext();

    ASSERT_TRUE(waitUntil([&] { return view()->navigator().topName() == "dashboard"; }, 30000))
        << view()->navigator().topName().toStdString();
    MainFrame* frame = view()->findChild<MainFrame*>();
    ASSERT_TRUE(frame);
    auto* businessName = frame->findChild<QLabel*>("appBarBusinessName");
    ASSERT_TRUE(businessName);
    ASSERT_TRUE(waitUntil([&] { return businessName->text() == "Shapla Store"; }, 30000))
        << businessName->text().toStdString();
    ASSERT_TRUE(waitUntil([&] { return !app->state().currentBusinessId.isEmpty(); }, 20000));
    EXPECT_TRUE(app->state().unlocked);
    EXPECT_EQ(app->state().status, settings::AppStatus::authenticated);
    ASSERT_TRUE(app->state().routeMatches.current);
    EXPECT_EQ(app->state().routeMatches.current->toString(), "/dashboard");
}

}  // namespace
