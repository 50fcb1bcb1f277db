// The account state objects: their roads and failure texts, against the stand-in server.
#include "accounts_fixture.h"

#include "accounts/state/business_cubits.h"
#include "accounts/state/failure_alert.h"
#include "accounts/state/otp_cubit.h"
#include "accounts/state/pin_cubits.h"
#include "accounts/state/sign_in_cubits.h"

using namespace accounts;
using namespace accounts_test;
using testing_support::waitUntil;

namespace {

// Country code and number without "+", the form in which lastCodeFor() looks a phone up.
const QString kStatePhone = QStringLiteral("8801811000002");
const QString kOffline = QStringLiteral("This operation requires internet access.");

class AccountStates : public AccountsWorld {
protected:
    // Usable only after SetUp has filled the pointers. The session passed in is the counting fake,
    // so tests can read from session.unlocks whether the app was unlocked.
    PinServices pinServices() { return PinServices{*auth, *users, *sync, session}; }
};

TEST_F(AccountStates, SignInTellsRegisteredFromUnknownPhonesAndShowsOfflineAsAnAlert) {
    signUpUser(kStatePhone, "Rahim", "2468");
    struct Case {
        QString phone;
        bool online;
        SignInStatus status;
        QString alert;
    };
    // The first and last cases use the same registered phone, so the connection alone makes the
    // difference between success and failure.
    const Case cases[] = {
        {kStatePhone, true, SignInStatus::success, ""},
        {"8801999999999", true, SignInStatus::userNotFound, ""},
        {kStatePhone, false, SignInStatus::failure, kOffline},
    };
    for (const Case& c : cases) {
        setOnline(c.online);
        SignInCubit cubit(*users);
        cubit.checkRegisteredPhone(c.phone);
        // The initial status would also end this wait, so it relies on checkRegisteredPhone having
        // left that status by the time it returns.
        ASSERT_TRUE(waitUntil([&] { return cubit.state().status != SignInStatus::loading; }));
        EXPECT_EQ(cubit.state().status, c.status) << c.phone.toStdString();
        EXPECT_EQ(cubit.state().alert.message, c.alert);
        if (c.online) {
            EXPECT_EQ(cubit.state().userPhone, c.phone);
        }
    }
}

TEST_F(AccountStates, SignUpRefusesARegisteredPhoneAndUsesTheReferralCodeOnlyWhileTicked) {
    signUpUser(kStatePhone, "Rahim", "2468");
    struct Case {
        QString phone;
        bool ticked;
        QString code;
        SignUpStatus status;
        QString alert;
        std::optional<QString> sentCode;
    };
    // Three cases share one unregistered phone. That works because continueSignUp creates no
    // account; otherwise the later ones would be refused as already registered. The unticked
    // NOSUCHCODE passes with an empty code, while the same text with the box ticked is refused. A
    // sentCode of nullopt means that the stored code is not compared.
    const Case cases[] = {
        {kStatePhone, false, "", SignUpStatus::failure, kUserAlreadyExists, std::nullopt},
        {"8801900000003", false, "NOSUCHCODE", SignUpStatus::success, "", QString("")},
        {"8801900000003", true, "", SignUpStatus::success, "", QString("")},
        {"8801900000003", true, "NOSUCHCODE", SignUpStatus::failure, "Invalid referral code", std::nullopt},
    };
    for (const Case& c : cases) {
        SignUpCubit cubit(*users, *auth);
        if (c.ticked) cubit.toggleReferralCode();
        cubit.continueSignUp("Karim", c.phone, c.code);
        ASSERT_TRUE(waitUntil([&] { return cubit.state().status != SignUpStatus::loading; }));
        EXPECT_EQ(cubit.state().status, c.status) << c.phone.toStdString() << " " << c.code.toStdString();
        EXPECT_EQ(cubit.state().alert.message, c.alert);
        if (c.sentCode) {
            EXPECT_EQ(cubit.state().referralCode, c.sentCode);
        }
    }
}

TEST(OtpCode, OnlyFiveDigitsAreACode) {
    // A leading zero counts as a digit but is lost in the number: "01234" gives 1234, while "1234"
    // is one character short. " 1234" has the right length but holds a space. The full-width
    // digits are digits to Unicode, so a check with QChar::isDigit would let them through; ASCII
    // digits are required.
    const std::pair<QString, std::optional<int>> cases[] = {
        {"12345", 12345},         {"01234", 1234},         {"1234", std::nullopt},
        {"12a45", std::nullopt},  {" 1234", std::nullopt}, {"１２３４５", std::nullopt},
        {"123456", std::nullopt},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(parseOtpCode(text), value) << text.toStdString();
}

// Follows one cubit from construction through sending to a verified code. The signature arrives
// some time after construction, so the test waits for it before it sends.
TEST_F(AccountStates, OtpSendsAtOnceWithTheDefaultSignatureAndVerifiesTheCode) {
    OtpVerificationCubit cubit(*auth, OtpType::signUp, kStatePhone);
    ASSERT_TRUE(waitUntil([&] { return !cubit.state().signature.isEmpty(); }));
    EXPECT_EQ(cubit.state().signature, kDefaultOtpSignature);
    cubit.sendOtpCode();
    ASSERT_TRUE(waitUntil([&] { return cubit.state().sendCount == 1; }));
    EXPECT_FALSE(cubit.state().canResend);
    EXPECT_TRUE(cubit.resendTimerRunning());

    // Four characters with a letter fail parseOtpCode. The status is checked with no turn of the
    // event loop in between, so it shows what the call itself did.
    cubit.setOtpCode("12a4");
    cubit.verifyOtpCode();
    EXPECT_EQ(cubit.state().status, OtpVerificationStatus::initial) << "no request for a code that is not one";

    cubit.setOtpCode(QString::number(lastCodeFor(kStatePhone)));
    cubit.verifyOtpCode();
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == OtpVerificationStatus::verified; }));
    EXPECT_EQ(cubit.state().salt, "") << "a new phone has no salt";
    EXPECT_FALSE(core::readTokenRecordOrEmpty(*storage).token.isEmpty());
}

// Drives both clocks by hand through tickResend and tickLock, so neither the countdown nor the
// lock has to pass in real time.
TEST_F(AccountStates, ResendOpensAfterTheCountdownAndTheLockEndsWithFreshSends) {
    OtpVerificationCubit cubit(*auth, OtpType::signUp, kStatePhone);
    ASSERT_TRUE(waitUntil([&] { return !cubit.state().signature.isEmpty(); }));
    cubit.sendOtpCode();
    ASSERT_TRUE(waitUntil([&] { return cubit.state().sendCount == 1; }));
    // 20 ticks leave 1 second and the 21st brings the countdown to 0, which opens resend and stops
    // the timer. The event loop does not run inside the loop, so the real timer adds no ticks of
    // its own.
    for (int i = 0; i < 20; ++i) cubit.tickResend();
    EXPECT_EQ(cubit.state().resendCountdown, std::chrono::seconds(1));
    EXPECT_FALSE(cubit.state().canResend);
    cubit.tickResend();
    EXPECT_EQ(cubit.state().resendCountdown, std::chrono::seconds(0));
    EXPECT_TRUE(cubit.state().canResend);
    EXPECT_FALSE(cubit.resendTimerRunning());

    // Sends two and three bring the count to the limit. The next call is answered at once with the
    // alert and the lock, without waiting for the server.
    for (int sent = 2; sent <= 3; ++sent) {
        cubit.sendOtpCode();
        ASSERT_TRUE(waitUntil([&] { return cubit.state().sendCount == sent; }));
    }
    cubit.sendOtpCode();
    EXPECT_EQ(cubit.state().alert.message, kMaxOtpAttempts);
    EXPECT_TRUE(cubit.state().resendLocked);
    EXPECT_FALSE(cubit.state().canResend);

    // Counting from 0 through 3600 makes 3601 ticks, enough to run the lock out. The send count
    // then starts again at 0, so the limit of three applies afresh.
    for (int i = 0; i <= 3600; ++i) cubit.tickLock();
    EXPECT_FALSE(cubit.state().resendLocked);
    EXPECT_TRUE(cubit.state().canResend);
    EXPECT_EQ(cubit.state().sendCount, 0) << "a new round of sends after the lock";
}

// A send that fails offline must not leave the user waiting: the countdown stays at 0 and resend
// is open. The signature still arrives without a connection, so the wait for it passes here too.
TEST_F(AccountStates, OtpOfflineOpensResendAtOnce) {
    setOnline(false);
    OtpVerificationCubit cubit(*auth, OtpType::signIn, kStatePhone);
    ASSERT_TRUE(waitUntil([&] { return !cubit.state().signature.isEmpty(); }));
    cubit.sendOtpCode();
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == OtpVerificationStatus::failure; }));
    EXPECT_EQ(cubit.state().alert.message, kOffline);
    EXPECT_TRUE(cubit.state().canResend);
    EXPECT_EQ(cubit.state().resendCountdown, std::chrono::seconds(0));
}

// The PINs first differ in their last two digits, 1234 against 1243, which gives the alert and no
// validation. After the correction, two presses in a row must both count.
TEST_F(AccountStates, PinSetComparesBothPinsOnEveryPress) {
    PinSetCubit cubit(pinServices(), std::nullopt, "Rahim", kStatePhone, "");
    cubit.setPin("1234");
    cubit.setConfirmPin("1243");
    cubit.validatePinSet();
    EXPECT_EQ(cubit.state().alert.message, kPinValidationFailed);
    EXPECT_FALSE(cubit.state().validated);
    cubit.setConfirmPin("1234");
    int turnedTrue = 0;
    // Counts changes from false to true, not states in which validated is true. Two presses reach
    // 2 only if validated falls back to false between them and subscribers are told of it; if it
    // stayed true, the second press would go unnoticed. Starting with last = false matches the
    // check just above.
    const core::Subscription watch = cubit.subscribe([&, last = false](const PinSetState& s) mutable {
        if (s.validated && !last) ++turnedTrue;
        last = s.validated;
    });
    cubit.validatePinSet();
    cubit.validatePinSet();
    EXPECT_EQ(turnedTrue, 2) << "each press with equal PINs submits";
}

// Verifies the phone step by step instead of calling signUpUser, which would register the phone
// beforehand and add a sync connect of its own to the count below.
TEST_F(AccountStates, SignUpWithPinCreatesTheAccountRestartsTheSyncAndUnlocks) {
    OtpVerificationCubit otp(*auth, OtpType::signUp, kStatePhone);
    ASSERT_TRUE(waitUntil([&] { return !otp.state().signature.isEmpty(); }));
    otp.sendOtpCode();
    ASSERT_TRUE(waitUntil([&] { return otp.state().sendCount == 1; }));
    otp.setOtpCode(QString::number(lastCodeFor(kStatePhone)));
    otp.verifyOtpCode();
    ASSERT_TRUE(waitUntil([&] { return otp.state().status == OtpVerificationStatus::verified; }));

    PinSetCubit cubit(pinServices(), std::nullopt, "Rahim", kStatePhone, "");
    cubit.signUpWithPin("2468");
    // Excludes initial as well as loading, so the wait cannot end before the sign-up has begun.
    ASSERT_TRUE(waitUntil(
        [&] { return cubit.state().status != PinSetStatus::loading && cubit.state().status != PinSetStatus::initial; },
        20000));
    EXPECT_EQ(cubit.state().status, PinSetStatus::success) << cubit.state().alert.message.toStdString();
    // The reset empties the local users table and the connect writes the new user's row. One of
    // each, and one unlock, show that the road ran once from end to end.
    EXPECT_EQ(sync->resets, 1);
    EXPECT_EQ(sync->connects, 1);
    EXPECT_EQ(session.unlocks, 1);
}

// The server side of the sign-in is in order here: the phone is registered, the code verified and
// the salt at hand. What is missing is the users row in the local database.
TEST_F(AccountStates, ASyncThatNeverDeliversTheUserEndsInAFailureNotAnEndlessLoading) {
    signUpUser(kStatePhone, "Rahim", "2468");
    ASSERT_FALSE(await(auth->sendOtp(kStatePhone, "Brivano", OtpType::signIn)).has_value());
    const OtpVerification verified = await(auth->verifyOtp(kStatePhone, lastCodeFor(kStatePhone), OtpType::signIn));
    ASSERT_TRUE(verified.salt.has_value());
    // connectSync still counts and finishes without an error, but writes no row. The wait for the
    // user is cut from the fixture's 15 seconds to 300 ms so that the failure comes quickly.
    sync->deliverUser = false;
    users->setUserWait(std::chrono::milliseconds(300));
    PinEntryCubit cubit(pinServices(), kStatePhone, verified.salt);
    cubit.signInAfterOtp("2468");
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == PinEntryStatus::failure; }, 20000));
    EXPECT_EQ(cubit.state().alert.message, kUserNotArrived);
    EXPECT_EQ(session.unlocks, 0);
}

// Checks the PIN of a user already in the local database, hence no salt from a verification. Wrong
// PINs call the clearing callback once each; the right one unlocks without calling it.
TEST_F(AccountStates, LocalPinCheckUnlocksOrClearsTheField) {
    signUpUser(kStatePhone, "Rahim", "2468");
    PinEntryCubit cubit(pinServices(), kStatePhone, std::nullopt);
    int cleared = 0;
    cubit.verifyPinAndUnlock("1111", [&] { ++cleared; });
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == PinEntryStatus::failure; }, 10000));
    EXPECT_EQ(cubit.state().alert.message, kPinNotVerified);
    EXPECT_EQ(cleared, 1);
    uikit::setCurrentLanguage(uikit::Language::bengali);
    cubit.verifyPinAndUnlock("1112", [&] { ++cleared; });
    // The status is still failure from the first try, so the wait also asks for the second
    // clearing. The alert must be in the language set at the time of the try.
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == PinEntryStatus::failure && cleared == 2; }, 10000));
    EXPECT_EQ(cubit.state().alert.message, QString::fromUtf8("পিন কোড যাচাই হয়নি।"));
    // The language is shared by the whole process, so it is set back before other tests compare
    // English texts.
    uikit::setCurrentLanguage(uikit::Language::english);
    cubit.verifyPinAndUnlock("2468", [&] { ++cleared; });
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == PinEntryStatus::success; }, 10000));
    EXPECT_EQ(session.unlocks, 1);
    EXPECT_EQ(cleared, 2);
}

// Starts like a sign-in: a code for a registered phone yields the salt, which goes to the cubit
// with neither a name nor a referral code. The last check asks the local database, so the new PIN
// must have reached it and not just the server.
TEST_F(AccountStates, ResetOnTheSignInRoadReplacesThePinAndSignsInWithIt) {
    signUpUser(kStatePhone, "Rahim", "2468");
    ASSERT_FALSE(await(auth->sendOtp(kStatePhone, "Brivano", OtpType::signIn)).has_value());
    const OtpVerification verified = await(auth->verifyOtp(kStatePhone, lastCodeFor(kStatePhone), OtpType::signIn));
    PinSetCubit cubit(pinServices(), verified.salt, std::nullopt, kStatePhone, std::nullopt);
    cubit.resetPinAndContinue("1357", from_values::kSignIn);
    ASSERT_TRUE(waitUntil(
        [&] { return cubit.state().status == PinSetStatus::success || cubit.state().status == PinSetStatus::failure; },
        20000));
    EXPECT_EQ(cubit.state().status, PinSetStatus::success) << cubit.state().alert.message.toStdString();
    EXPECT_FALSE(await(users->verifyPinLocally("1357")).has_value()) << "the new PIN is in force";
}

// Takes one cubit through three different failures of connecting: no connection, a business that
// does not arrive, and an unexpected error. The business is created before the cubit, which loads
// its list on construction.
TEST_F(AccountStates, BusinessSelectionListsPicksTheFirstAndMovesOnWhenTheBusinessArrives) {
    signUpUser(kStatePhone, "Salma", "8642");
    const QString userId = await(users->currentUser(CurrentUserMode::wait)).id;
    const BusinessTypesResult types = await(businessTypes->fetchBusinessTypes());
    ASSERT_FALSE(
        await(businesses->createBusiness("Road 2", "Salma Store", types.types.first().id, userId)).has_value());

    BusinessSelectionCubit cubit(*auth, *businesses, *sync, userId);
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == BusinessSelectionStatus::initial; }));
    ASSERT_EQ(cubit.state().businesses.size(), 1);
    EXPECT_EQ(cubit.state().selected, cubit.state().businesses.first());

    setOnline(false);
    cubit.connectSelectedBusiness();
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == BusinessSelectionStatus::failure; }));
    EXPECT_EQ(cubit.state().alert.message, kOffline);
    EXPECT_EQ(cubit.state().businesses.size(), 1) << "the list stays";

    setOnline(true);
    sync->deliverBusiness = false;
    cubit.setArrivalWait(std::chrono::milliseconds(200));
    cubit.connectSelectedBusiness();
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == BusinessSelectionStatus::failure; }, 10000));
    EXPECT_EQ(cubit.state().alert.message, kBusinessNotArrived);

    // The reconnect now ends in a std::runtime_error, which is no AppException. The user sees the
    // general text, not the "engine broke" inside the exception.
    sync->failReconnectUnexpectedly = true;
    cubit.selectBusiness(cubit.state().businesses.first());
    cubit.connectSelectedBusiness();
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == BusinessSelectionStatus::failure; }));
    EXPECT_EQ(cubit.state().alert.message, kUnknownErrorText);
}

// The first request finds unsent changes, so it raises the warning and keeps the token. The second
// passes true and signs out although the queue is still not empty.
TEST_F(AccountStates, SignOutFromSelectionAsksBeforeDroppingUnsentChanges) {
    signUpUser(kStatePhone, "Salma", "8642");
    const QString userId = await(users->currentUser(CurrentUserMode::wait)).id;
    BusinessSelectionCubit cubit(*auth, *businesses, *sync, userId);
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status != BusinessSelectionStatus::loading; }));
    sync->uploadQueueEmpty = false;
    int signedOut = 0;
    cubit.signOutFromSelection([&] { ++signedOut; });
    ASSERT_TRUE(waitUntil([&] { return cubit.state().unsentChangesWarning; }));
    EXPECT_EQ(signedOut, 0);
    EXPECT_FALSE(core::readTokenRecordOrEmpty(*storage).token.isEmpty());
    cubit.signOutFromSelection([&] { ++signedOut; }, true);
    ASSERT_TRUE(waitUntil([&] { return signedOut == 1; }));
    EXPECT_TRUE(core::readTokenRecordOrEmpty(*storage).token.isEmpty());
}

// Success first means that the business types have loaded, and after a submit that the business
// was saved. The texts for failure and success are handed in by the caller and come back in the
// state's message.
TEST_F(AccountStates, ABusinessNeedsATypeAndTheServerRefusalIsTheToast) {
    signUpUser(kStatePhone, "Salma", "8642");
    const QString userId = await(users->currentUser(CurrentUserMode::wait)).id;
    BusinessEntryCubit cubit(*businesses, *businessTypes, userId);
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == BusinessEntryStatus::success; }));
    cubit.updateBusinessDraft("Salma Store", "Road 3");
    int done = 0;
    // Without a type the refusal comes before the call returns, so no wait is needed. The single
    // business fetched further down shows that this press created nothing.
    cubit.submitBusiness(
        "failed", [&] { ++done; }, [] { return true; }, "successful");
    EXPECT_TRUE(cubit.state().showErrors) << "no type chosen";
    EXPECT_EQ(done, 0);
    cubit.setBusinessType(cubit.state().businessTypes.first());
    cubit.submitBusiness(
        "failed", [&] { ++done; }, [] { return true; }, "successful");
    ASSERT_TRUE(waitUntil([&] { return done == 1; }));
    EXPECT_EQ(cubit.state().message, "successful");
    EXPECT_EQ(await(businesses->fetchUserBusinesses(userId)).size(), 1);

    // The same draft is sent again offline. The callback count stays at 1 from the earlier save,
    // since a failure does not call it.
    setOnline(false);
    cubit.submitBusiness(
        "failed", [&] { ++done; }, [] { return true; }, "successful");
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == BusinessEntryStatus::failure; }));
    EXPECT_EQ(cubit.state().message, "failed");
    EXPECT_EQ(done, 1) << "the sheet stays open";
}

TEST_F(AccountStates, ATimedOutSessionInTheSheetSignsOutButNeverDropsUnsentChanges) {
    // Right after a sign-up no refresh record is stored, so the server sign-out cannot run and
    // the local one stands in, with its check of the upload queue.
    for (const bool queueEmpty : {false, true}) {
        // Both rounds run against one server, where a phone can be registered only once, so they
        // use different numbers.
        signUpUser(queueEmpty ? "8801811000052" : "8801811000051", "Salma", "8642");
        const QString userId = await(users->currentUser(CurrentUserMode::wait)).id;
        BusinessEntryCubit cubit(*businesses, *businessTypes, userId);
        ASSERT_TRUE(waitUntil([&] { return cubit.state().status != BusinessEntryStatus::loading; }));
        sync->uploadQueueEmpty = queueEmpty;
        int signedOut = 0;
        cubit.signOutAfterTimeOut(*auth, [&] { ++signedOut; });
        // Accepts either ending, so a wrong one shows up in the checks below instead of as a
        // time-out. With unsent changes: failure, no callback, token kept. With an empty queue:
        // one callback, no message, token gone.
        ASSERT_TRUE(waitUntil([&] { return signedOut == 1 || cubit.state().status == BusinessEntryStatus::failure; }));
        EXPECT_EQ(signedOut, queueEmpty ? 1 : 0);
        EXPECT_EQ(cubit.state().message, queueEmpty ? QString() : kSyncNotCompleted);
        EXPECT_EQ(core::readTokenRecordOrEmpty(*storage).token.isEmpty(), queueEmpty);
    }
}

}  // namespace
