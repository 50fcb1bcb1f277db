// The profile, PIN change, business profile and referral screens offscreen: what they let the
// user do, and screenshots in English and Bangla. Also the onboarding's back requests and the
// business selection's download label.
#include "accounts_fixture.h"
#include "testing/visible_texts.h"

#include "accounts/ui/account_pages.h"
#include "accounts/ui/profile_pages.h"
#include "core/help/ui/help_and_support_page.h"
#include "uikit/buttons.h"
#include "uikit/pin_pad.h"
#include "uikit/small_views.h"
#include "uikit/text_fields.h"

#include <QApplication>
#include <QComboBox>
#include <QStackedWidget>
#include <QTabWidget>

using namespace accounts;
using namespace accounts_test;
using testing_support::waitUntil;

namespace {

// Builds the profile pages over a test database and works them through their widgets and cubits. A
// profile page loads its data in the background, so a test first waits for the expected id, then
// edits, saves and reads the result from the widgets or the table. One business is stored up
// front, while the user is added by the tests that need one. The onboarding and download label
// tests use no database.
class ProfileScreens : public AccountsWorld {
protected:
    void SetUp() override {
        AccountsWorld::SetUp();
        db->customStatement("INSERT INTO business_types(id, name, content_key) VALUES ('t1', 'Grocery', 'grocery')");
        db->customStatement(
            "INSERT INTO businesses(id, business_name, business_phone, business_address, city, email, "
            "business_type_id) "
            "VALUES ('b1', 'Nusrat Traders', '01711000000', 'Mirpur 10', 'Dhaka', 'shop@example.com', 't1')");
    }
    // Kept out of SetUp so that a page can also be tried with no user. The user_pin is too short
    // to be a whole bcrypt hash, so this row suits screens that do not check a PIN.
    void insertUser() {
        db->customStatement(
            "INSERT INTO users(id, user_name, user_phone, billing_address, city, country, user_pin, own_referral_code) "
            "VALUES ('u1', 'Nusrat Jahan', '8801811000041', 'House 4, Road 2', 'Dhaka', 'Bangladesh', '$2b$12$x', "
            "'NUS123')");
    }
    // Answers for the picker and the file storage on the spot: the futures are ready when
    // returned, so these calls open no dialog and touch no file.
    ProfileFiles files() {
        ProfileFiles f;
        f.pickImage = [] { return QString(); };
        f.storeAttachmentChange = [](const QString&, const QString&) {
            return QtFuture::makeReadyFuture(core::AttachmentChangeResult{std::nullopt, QString("pic")});
        };
        f.deleteAttachmentFile = [](const QString&) { return QtFuture::makeReadyFuture(std::optional<QString>()); };
        return f;
    }
    // Compares the picture with nothing; it fails only when the file cannot be written. The events
    // are processed first so that pending layout work is done before the grab.
    void shoot(QWidget* page, const QString& name) {
        page->resize(900, 760);
        page->show();
        QApplication::processEvents();
        const QString path = testing_support::testOutputDir("accounts") + "/" + name + ".png";
        EXPECT_TRUE(page->grab().save(path)) << path.toStdString();
    }
    const std::pair<uikit::Language, const char*> languages[2] = {{uikit::Language::english, "en"},
                                                                  {uikit::Language::bengali, "bn"}};
};

TEST(OnboardingBack, ASecondRequestWithinOneAndAHalfSecondsCloses) {
    FakeSession session;
    // The limit lies at 1500: after a first request at 10000, one at 11400 closes and one at 11600
    // does not.
    const std::pair<qint64, bool> cases[] = {{1400, true}, {1600, false}};
    for (const auto& [gap, closes] : cases) {
        OnboardingPage page(session, {});
        int closed = 0;
        page.setCloseApplication([&] { ++closed; });
        EXPECT_FALSE(page.handleBackRequest(10000));
        EXPECT_EQ(page.handleBackRequest(10000 + gap), closes) << gap;
        // For the late request this wait must run out, which shows that the callback stayed silent
        // for that time; for the early one it must succeed.
        EXPECT_EQ(waitUntil([&] { return closed == 1; }, 600), closes) << gap;
    }
    OnboardingPage page(session, {});
    page.next();
    EXPECT_FALSE(page.handleBackRequest(1));
    EXPECT_EQ(page.currentPage(), 0) << "a later page goes back one page";
}

TEST(OnboardingSlides, EachSlideDrawsItsIllustrationAboveTheTitle) {
    FakeSession session;
    OnboardingPage page(session, {});
    page.resize(1280, 720);
    page.show();
    for (int slide = 1; slide <= 2; ++slide) {
        SCOPED_TRACE(slide);
        auto* picture = page.findChild<uikit::FittedPicture*>(QStringLiteral("onboardingPicture%1").arg(slide));
        ASSERT_TRUE(picture);
        EXPECT_TRUE(picture->isLoaded());
        // The grab below needs a picture that is already laid out at a useful size.
        ASSERT_TRUE(waitUntil([&] { return picture->isVisible() && picture->height() > 100; }));
        const QImage shot = picture->grab().toImage();
        int primary = 0;
        // Samples one pixel in nine, so more than 50 hits stand for roughly 450 pixels of exactly
        // this colour. Blended edge pixels differ and do not count.
        for (int y = 0; y < shot.height(); y += 3)
            for (int x = 0; x < shot.width(); x += 3)
                if (shot.pixelColor(x, y) == QColor(0x38, 0x59, 0xE1)) ++primary;
        EXPECT_GT(primary, 50) << "the picture itself, not an empty gap";
        page.next();
    }
}

TEST_F(ProfileScreens, TheSignUpTermsLinkOpensTheTerms) {
    QWidget window;
    // window is the parent, so it deletes the page, and the dialog is searched for beneath it.
    auto* page = new SignUpPage(std::make_unique<SignUpCubit>(*users, *auth), {}, &window);
    window.resize(800, 700);
    window.show();
    QLabel* link = nullptr;
    for (QLabel* label : page->findChildren<QLabel*>())
        if (label->text().contains("terms and Conditions")) link = label;
    ASSERT_TRUE(link);
    EXPECT_FALSE(window.findChild<core::TermsAndConditionsDialog*>());
    // Emits the label's signal in place of a mouse click. The dialog must open without blocking,
    // as a modal exec would keep this line from returning.
    emit link->linkActivated("link");
    EXPECT_TRUE(window.findChild<core::TermsAndConditionsDialog*>());
}

TEST(DownloadProgress, TwoDecimalsAndNoLabelWhileUnknown) {
    EXPECT_EQ(downloadProgressLabel(0.425), QString("Loading 42.50%"));
    EXPECT_EQ(downloadProgressLabel(1.0), QString("Loading 100.00%"));
    // Zero counts as unknown and gives no label, where plain formatting would give 0.00%.
    EXPECT_EQ(downloadProgressLabel(0.0), std::nullopt);
}

TEST_F(ProfileScreens, UserProfileEditHiddenWithoutUserAndTheFormSavesTheRow) {
    UserProfilePage empty(std::make_unique<UserProfileCubit>(*users, files()), {});
    QApplication::processEvents();
    // No user row exists yet; a button that is hidden and one that was not created are both
    // accepted.
    ASSERT_TRUE(empty.editButton() == nullptr || empty.editButton()->isHidden());

    insertUser();
    UserProfilePage page(std::make_unique<UserProfileCubit>(*users, files()), {});
    ASSERT_TRUE(waitUntil([&] { return page.cubit().state().user.id == "u1"; }));
    ASSERT_TRUE(page.editButton());
    page.cubit().toggleUserProfileEditing();
    EXPECT_EQ(page.field(UserProfileField::name)->text(), "Nusrat Jahan");
    EXPECT_TRUE(page.field(UserProfileField::mobile)->lineEdit()->isReadOnly());
    // The two spaces make the name invalid. The error is read straight after save, so the form has
    // to validate before save returns.
    page.field(UserProfileField::name)->setText("Nusrat  Jahan");
    page.save();
    EXPECT_EQ(page.field(UserProfileField::name)->errorText(), QString("Valid name is required!"));
    page.field(UserProfileField::city)->setText("Sylhet");
    page.field(UserProfileField::name)->setText("Nusrat J");
    page.save();
    // Leaving edit mode is the sign that the save is through, so the table is read after that.
    ASSERT_TRUE(waitUntil([&] { return !page.cubit().state().editing; }));
    EXPECT_EQ(db->getFirstOrNull("SELECT user_name, city FROM users")->value(1).toString(), "Sylhet");
}

// The profiles show the stored international numbers in their local form, and the business type
// by the label of its content key in the language shown.
TEST_F(ProfileScreens, ProfilesShowLocalPhonesAndTheTypesLabel) {
    insertUser();
    // The name stays Grocery, so the label of the new key can be told from the stored name.
    db->customStatement("UPDATE business_types SET content_key = 'grocery_shop' WHERE id = 't1'");
    db->customStatement("UPDATE businesses SET business_phone = '8801711000000' WHERE id = 'b1'");
    // The language is shared by the whole process, so it is put back at the end for the tests that
    // follow.
    const uikit::Language saved = uikit::currentLanguage();
    uikit::setCurrentLanguage(uikit::Language::bengali);
    {
        UserProfilePage page(std::make_unique<UserProfileCubit>(*users, files()), {});
        ASSERT_TRUE(waitUntil([&] { return page.cubit().state().user.id == "u1"; }));
        const QStringList shown = testing_support::visibleTexts(&page);
        // 8801811000041 loses its leading 88. On a list, contains compares whole entries, so a
        // longer text with the number inside it would not match.
        EXPECT_TRUE(shown.contains("01811000041")) << shown.join(" | ").toStdString();
        EXPECT_FALSE(shown.contains("8801811000041"));
    }
    {
        BusinessProfilePage page(std::make_unique<BusinessProfileCubit>(*businesses, "b1", files()), {});
        // Waits for the type and not just the business, since the label checked below depends on
        // it.
        ASSERT_TRUE(waitUntil([&] { return page.cubit().state().businessType.id == "t1"; }));
        const QStringList shown = testing_support::visibleTexts(&page);
        EXPECT_TRUE(shown.contains("01711000000")) << shown.join(" | ").toStdString();
        EXPECT_TRUE(shown.contains(QString::fromUtf8("মুদির দোকান"))) << shown.join(" | ").toStdString();
        EXPECT_FALSE(shown.contains("Grocery"));
    }
    uikit::setCurrentLanguage(saved);
}

TEST_F(ProfileScreens, BusinessProfileFormShowsThePhoneMessage) {
    BusinessProfilePage page(std::make_unique<BusinessProfileCubit>(*businesses, "b1", files()), {});
    ASSERT_TRUE(waitUntil([&] { return page.cubit().state().business.id == "b1"; }));
    page.cubit().toggleProfileEditing();
    EXPECT_EQ(page.typeBox()->currentText(), page.typeBox()->itemText(0));
    // A lone blank counts as an empty number.
    page.field(BusinessProfileField::businessPhone)->setText(" ");
    page.save();
    EXPECT_EQ(page.field(BusinessProfileField::businessPhone)->errorText(),
              QString("Business mobile number is required!"));
    // The failed save switches on checking at every change, so the next setText clears the error
    // with no save in between.
    EXPECT_TRUE(page.cubit().state().validateAlways);
    page.field(BusinessProfileField::businessPhone)->setText("01999000000");
    EXPECT_FALSE(page.field(BusinessProfileField::businessPhone)->errorText().has_value()) << "checked on every change";
    page.save();
    ASSERT_TRUE(waitUntil([&] { return !page.cubit().state().editing; }));
    // The number is stored as it was typed, in its local form.
    EXPECT_EQ(db->getFirstOrNull("SELECT business_phone FROM businesses WHERE id = 'b1'")->value(0).toString(),
              "01999000000");
}

TEST_F(ProfileScreens, PinChangeConfirmWaitsForFourDigitsEverywhere) {
    PinChangePage page(std::make_unique<PinChangeCubit>(*users), {});
    uikit::PinPad* pad = page.pinPad();
    pad->oldPinField()->setText("1234");
    pad->newPinField()->setText("5678");
    // Two filled fields of three must not be enough; events run first so that a queued update of
    // the button would show.
    QApplication::processEvents();
    EXPECT_FALSE(pad->confirmButton()->isEnabled());
    pad->confirmPinField()->setText("5678");
    QApplication::processEvents();
    EXPECT_TRUE(pad->confirmButton()->isEnabled());
}

TEST_F(ProfileScreens, ScreenshotsInBothLanguages) {
    signUpUser("8801811000042", "Nusrat", "2580");
    // Read before the row is deleted: the referral page gets the code of an account made on the
    // server, while the profile pages show the fixed user inserted next.
    const QString code = await(users->currentUser(CurrentUserMode::empty)).ownReferralCode;
    db->customStatement("DELETE FROM users");
    insertUser();
    ReferralRepository referrals(*api, *storage, *connectivity);
    for (const auto& [language, suffix] : languages) {
        // Set before the pages are built, so that their texts are made in this language from the
        // start.
        uikit::setCurrentLanguage(language);
        {
            UserProfilePage page(std::make_unique<UserProfileCubit>(*users, files()), {});
            ASSERT_TRUE(waitUntil([&] { return page.cubit().state().user.id == "u1"; }));
            shoot(&page, QString("user_profile_") + suffix);
            page.cubit().toggleUserProfileEditing();
            shoot(&page, QString("user_profile_form_") + suffix);
        }
        {
            BusinessProfilePage page(std::make_unique<BusinessProfileCubit>(*businesses, "b1", files()), {});
            ASSERT_TRUE(waitUntil([&] { return page.cubit().state().business.id == "b1"; }));
            shoot(&page, QString("business_profile_") + suffix);
            page.cubit().toggleProfileEditing();
            shoot(&page, QString("business_profile_form_") + suffix);
        }
        {
            PinChangePage page(std::make_unique<PinChangeCubit>(*users), {});
            shoot(&page, QString("change_pin_code_") + suffix);
        }
        {
            ReferralPage page(std::make_unique<ReferralCubit>(*connectivity, referrals, code, ""));
            ASSERT_TRUE(waitUntil([&] { return page.cubit().state().status == ReferralStateStatus::initial; }, 20000));
            EXPECT_FALSE(page.withdrawButton()->isEnabled()) << "nothing earned";
            page.tabs()->setCurrentIndex(1);
            shoot(&page, QString("referral_info_") + suffix);
        }
    }
    // The loop ends in Bangla, which later tests would otherwise inherit.
    uikit::setCurrentLanguage(uikit::Language::english);
}

}  // namespace
