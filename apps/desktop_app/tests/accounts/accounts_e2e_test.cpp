// The real account screens in a real navigator, offscreen, against the stand-in server: from a
// fresh install to the main frame of the user's own business, a restart with the PIN, and a
// sign-out followed by a sign-in on the same phone. Also the screenshots of the screens.
#include "account_screens_world.h"
#include "accounts_fixture.h"
#include "testing/visible_texts.h"
#include "testing/both_languages.h"

#include "accounts/ui/account_pages.h"
#include "accounts/ui/account_routes.h"
#include "core/navigation/navigator.h"
#include "core/navigation/route_table.h"
#include "testing/declared_routes.h"
#include "uikit/business_type_dropdown.h"
#include "uikit/buttons.h"
#include "uikit/dialogs.h"
#include "uikit/l10n.h"
#include "uikit/labels.h"
#include "uikit/pin_pad.h"
#include "uikit/small_views.h"
#include "uikit/text_fields.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

using namespace accounts;
using namespace accounts_test;
using testing_support::waitUntil;

namespace {

const QString kNational = QStringLiteral("1711000009");
const QString kPhone = QStringLiteral("880") + kNational;

class AccountScreens : public AccountScreensWorld<AccountsWorld> {
protected:
    void SetUp() override {
        AccountsWorld::SetUp();
        dbSession = std::make_unique<DbSession>(*db);
    }
    void TearDown() override {
        // Close dialogs left open by a failing step before the world goes.
        if (navigator) closeDialogs();
        navigator.reset();
        dbSession.reset();
        AccountsWorld::TearDown();
    }

    AccountServices services() { return accountServices(); }

    // A fresh application window: the account routes and a main frame that names its business.
    void startApp() {
        navigator.reset();
        core::Navigator::Options options;
        core::AreaRegistry registry(
            [this] {
                core::RouteSession s;
                s.userId = dbSession->currentUserId();
                s.userSignedIn = !s.userId.isEmpty();
                const auto row = db->getFirstOrNull("SELECT user_phone FROM users");
                if (row) s.userPhone = row->at(0).toString();
                s.businessId = dbSession->currentBusinessId();
                return s;
            },
            repositories);
        testing_support::beginEveryArea(registry, QStringLiteral("accounts"));
        attachAccountRoutes(registry, services());
        options.routes = registry.routes();
        for (core::RouteEntry& entry : options.routes)
            if (entry.name == QLatin1String("dashboard"))
                entry.build = [this](core::RouteContext&, const core::RouteExtras&) -> QWidget* {
                    auto* label = new QLabel("business:" + dbSession->currentBusinessId());
                    label->setObjectName("dashboardBusiness");
                    return label;
                };
        options.currentBusinessId = [this] { return dbSession->currentBusinessId(); };
        navigator = std::make_unique<core::Navigator>(options);
        navigator->resize(1366, 768);  // the laptop screen the screenshots are looked at on
        navigator->show();
    }


    void closeDialogs() {
        while (uikit::ModalOverlay::closeTopOverlay(navigator.get())) {}
    }

    void typeCodeAndVerify(OtpVerificationPage* otp) {
        ASSERT_TRUE(waitUntil([&] { return otp->cubit().state().sendCount == 1; }, 20000));
        otp->codeField()->setText(QString::number(lastCodeFor(kPhone)));
        ASSERT_TRUE(waitUntil([&] { return otp->verifyButton()->isEnabled(); }));
        otp->verifyButton()->click();
    }

    // The whole window is grabbed, so the shot shows the page in its frame.
    void screenshot(QWidget* /*page*/, const QString& name) {
        const QString path = testing_support::testOutputDir("accounts") + "/" + name + ".png";
        EXPECT_TRUE(navigator->grab().save(path)) << path.toStdString();
    }

    core::Providers repositories;
};

TEST_F(AccountScreens, FromAFreshInstallToTheOwnBusinessThenPinAtRestartThenSignInAgain) {
    startApp();
    navigator->go("onboarding");
    auto* onboarding = waitForPage<OnboardingPage>("onboarding");
    ASSERT_TRUE(onboarding);
    onboarding->next();
    EXPECT_EQ(onboarding->currentPage(), 1);
    onboarding->next();
    EXPECT_EQ(dbSession->onboardingDone, 1);

    // An unknown phone goes on to the registration with the phone filled in.
    auto* signIn = waitForPage<SignInPage>("sign_in");
    ASSERT_TRUE(signIn);
    signIn->phoneField()->setText("12345");
    signIn->submit();
    EXPECT_EQ(signIn->cubit().state().status, SignInStatus::initial) << "an invalid number is not checked";
    signIn->phoneField()->setText(kNational);
    signIn->submit();
    auto* signUp = waitForPage<SignUpPage>("sign_up");
    ASSERT_TRUE(signUp);
    EXPECT_EQ(signUp->phoneField()->text(), "0" + kNational) << "the number as people write it";
    signUp->nameField()->setText("Nusrat");
    EXPECT_FALSE(signUp->continueButton()->isEnabled()) << "terms not accepted";
    signUp->termsBox()->setChecked(true);
    ASSERT_TRUE(signUp->continueButton()->isEnabled());
    signUp->continueButton()->click();

    auto* otp = waitForPage<OtpVerificationPage>("otp_verification");
    ASSERT_TRUE(otp);
    typeCodeAndVerify(otp);

    auto* pinSet = waitForPage<PinSetPage>("pin_set");
    ASSERT_TRUE(pinSet);
    // The kit's PIN cells do not take text set from outside yet: the edits go to the state
    // object as the cells would report them, and Confirm as the pad's button would.
    pinSet->cubit().setPin("2580");
    pinSet->cubit().setConfirmPin("2580");
    pinSet->cubit().validatePinSet();

    // No business yet: create one from the no-business screen.
    auto* select = waitForPage<SelectBusinessPage>("select_business");
    ASSERT_TRUE(select);
    ASSERT_TRUE(waitUntil([&] {
        return select->cubit().state().status == BusinessSelectionStatus::initial ||
               select->cubit().state().status == BusinessSelectionStatus::failure;
    }));
    EXPECT_EQ(select->cubit().state().status, BusinessSelectionStatus::initial)
        << select->cubit().state().alert.message.toStdString();
    EXPECT_TRUE(select->cubit().state().businesses.isEmpty());
    // One picture on the no-business screen: the closed shop.
    auto* closedShop = select->findChild<QLabel*>("businessUnavailablePicture");
    ASSERT_TRUE(closedShop);
    EXPECT_TRUE(closedShop->isVisibleTo(select));
    EXPECT_FALSE(closedShop->pixmap().isNull());
    int otherPictures = 0;
    for (QWidget* w : closedShop->parentWidget()->findChildren<QWidget*>())  // the picture class has no meta-object
        otherPictures += dynamic_cast<uikit::FittedPicture*>(w) && w->isVisibleTo(select);
    EXPECT_EQ(otherPictures, 0);
    select->findChild<uikit::PrimaryButton*>("noBusinessButton")->click();
    CreateBusinessSheet* sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        sheet = select->findChild<CreateBusinessSheet*>();
        return sheet && sheet->cubit().state().status == BusinessEntryStatus::success;
    }));
    auto* types = sheet->findChild<QComboBox*>();
    ASSERT_TRUE(types);
    ASSERT_EQ(types->count(), 28);
    // The sheet is as tall as its fields need: none is squeezed below its outlined box.
    for (uikit::LabeledTextField* field : {sheet->nameField(), sheet->addressField()})
        EXPECT_TRUE(waitUntil([&] { return field->height() >= field->minimumSizeHint().height(); }))
            << field->height() << " < " << field->minimumSizeHint().height();
    // Every type with its own icon and the label of its content key.
    auto* typeDropdown = qobject_cast<uikit::BusinessTypeDropdown*>(types);
    ASSERT_TRUE(typeDropdown);
    const auto& listed = sheet->cubit().state().businessTypes;
    for (int i = 0; i < types->count(); ++i) {
        SCOPED_TRACE(listed.at(i).contentKey.toStdString());
        EXPECT_FALSE(types->itemIcon(i).isNull());
        EXPECT_EQ(types->itemText(i), uikit::contentKeyLabel(listed.at(i).contentKey, listed.at(i).name));
    }
    sheet->cubit().setBusinessType(sheet->cubit().state().businessTypes.at(0));
    sheet->nameField()->setText("Nusrat Traders");
    sheet->addressField()->setText("Mirpur 10, Dhaka");
    sheet->onBusinessCreated();
    ASSERT_TRUE(waitUntil([&] { return select->cubit().state().businesses.size() == 1; }, 20000));
    EXPECT_EQ(select->cubit().state().selected.businessName, "Nusrat Traders");
    screenshot(select, "select_business_en");

    select->checkSessionBeforeBusinessSelect();
    ASSERT_TRUE(waitUntil([&] { return navigator->topName() == "dashboard"; }, 20000))
        << navigator->topName().toStdString();
    const QString businessId = dbSession->currentBusinessId();
    EXPECT_FALSE(businessId.isEmpty());
    auto* dashboard = qobject_cast<QLabel*>(navigator->topPage());
    ASSERT_TRUE(dashboard);
    EXPECT_EQ(dashboard->text(), "business:" + businessId);

    // A restart of the signed-in user asks for the PIN and unlocks to the same business.
    startApp();
    navigator->go("pin_entry");
    auto* pinEntry = waitForPage<PinEntryPage>("pin_entry");
    ASSERT_TRUE(pinEntry);
    pinEntry->actOnPin("1111");
    ASSERT_TRUE(waitUntil([&] { return pinEntry->cubit().state().status == PinEntryStatus::failure; }, 20000));
    EXPECT_EQ(pinEntry->cubit().state().alert.message, kPinNotVerified);
    closeDialogs();
    pinEntry->actOnPin("2580");
    ASSERT_TRUE(waitUntil([&] { return navigator->topName() == "dashboard"; }, 20000))
        << navigator->topName().toStdString();
    EXPECT_GE(dbSession->unlocks, 2);

    // Sign-out on the server, then a sign-in on the same phone.
    ASSERT_FALSE(await(auth->signOut()).has_value());
    EXPECT_TRUE(dbSession->currentUserId().isEmpty());
    navigator->go("sign_in");
    signIn = waitForPage<SignInPage>("sign_in");
    ASSERT_TRUE(signIn);
    signIn->phoneField()->setText("0" + kNational);
    signIn->submit();
    otp = waitForPage<OtpVerificationPage>("otp_verification");
    ASSERT_TRUE(otp);
    EXPECT_EQ(otp->cubit().otpType(), OtpType::signIn);
    typeCodeAndVerify(otp);
    pinEntry = waitForPage<PinEntryPage>("pin_entry");
    ASSERT_TRUE(pinEntry);
    pinEntry->actOnPin("2580");
    select = waitForPage<SelectBusinessPage>("select_business");
    ASSERT_TRUE(select);
    ASSERT_TRUE(waitUntil([&] { return select->cubit().state().businesses.size() == 1; }, 20000));
    EXPECT_EQ(select->cubit().state().selected.businessId, businessId);
}

// Each screen as it first shows, in English and in Bangla.
TEST_F(AccountScreens, ScreenshotsOfTheAccountScreensInBothLanguages) {
    signUpUser(kPhone, "Nusrat", "2580");
    const QString userId = dbSession->currentUserId();
    const BusinessTypesResult types = await(businessTypes->fetchBusinessTypes());
    ASSERT_FALSE(
        await(businesses->createBusiness("Mirpur 10", "Nusrat Traders", types.types.first().id, userId)).has_value());
    startApp();
    for (const auto& [language, suffix] : testing_support::kBothLanguages) {
        uikit::setCurrentLanguage(language);
        // In Bangla no text is left English, but the names entered above, the stored business type
        // and the country's name and code.
        auto expectBangla = [&, language = language](QWidget* page, const char* where) {
            if (language != uikit::Language::bengali) return;
            const QStringList left = testing_support::englishLeftovers(
                page, {"Nusrat", "Traders", "Mirpur", "Book", "Shop", "BD", "Bangladesh"});
            EXPECT_TRUE(left.isEmpty()) << where << ": " << left.join(" | ").toStdString();
        };
        navigator->go("sign_in");
        ASSERT_TRUE(waitForPage<SignInPage>("sign_in"));
        QApplication::processEvents();
        screenshot(navigator->topPage(), QString("sign_in_") + suffix);
        expectBangla(navigator->topPage(), "sign in");

        navigator->go("otp_verification",
                      core::RouteExtras::map({{"from", from_values::kSignIn}, {"userPhone", kPhone}}));
        auto* otp = waitForPage<OtpVerificationPage>("otp_verification");
        ASSERT_TRUE(otp);
        ASSERT_TRUE(waitUntil([&] { return otp->cubit().state().status != OtpVerificationStatus::sending; }, 20000));
        QApplication::processEvents();
        screenshot(otp, QString("otp_verification_") + suffix);
        expectBangla(otp, "otp");

        navigator->go("pin_entry");
        ASSERT_TRUE(waitForPage<PinEntryPage>("pin_entry"));
        QApplication::processEvents();
        screenshot(navigator->topPage(), QString("pin_entry_") + suffix);
        expectBangla(navigator->topPage(), "pin entry");

        navigator->go("pin_set", core::RouteExtras::map({{"from", from_values::kSignUp},
                                                         {"userName", QString("N")},
                                                         {"userPhone", kPhone},
                                                         {"referralCode", QString()}}));
        ASSERT_TRUE(waitForPage<PinSetPage>("pin_set"));
        QApplication::processEvents();
        screenshot(navigator->topPage(), QString("pin_set_") + suffix);
        expectBangla(navigator->topPage(), "pin set");

        navigator->go("select_business");
        auto* select = waitForPage<SelectBusinessPage>("select_business");
        ASSERT_TRUE(select);
        ASSERT_TRUE(waitUntil([&] { return select->cubit().state().businesses.size() == 1; }, 20000));
        QApplication::processEvents();
        screenshot(select, QString("select_business_") + suffix);
        expectBangla(select, "select business");
    }
    uikit::setCurrentLanguage(uikit::Language::english);
}

TEST_F(AccountScreens, PinEntryWithoutExtrasAndNobodySignedInIsTheErrorPage) {
    startApp();
    navigator->go("pin_entry");
    ASSERT_TRUE(waitUntil([&] { return navigator->topName() == "pin_entry"; }));
    EXPECT_TRUE(qobject_cast<core::ErrorPage*>(navigator->topPage()));
}

}  // namespace
