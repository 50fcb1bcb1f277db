// The account requests and repositories against the stand-in server and a real local database.
#include "accounts_fixture.h"

#include "core/api/api_reply.h"
#include "core/network/network_failure.h"

using namespace accounts;
using namespace accounts_test;

namespace {

const QString kPhone = QStringLiteral("8801711000001");

// The prefix names bcrypt version 2b and cost 12, so 2^12 = 4096 rounds. A hash is 29 characters
// of prefix and salt plus 31 of digest, which gives the 60 checked below.
TEST(PinHash, FreshSaltIsBcrypt2bCost12AndTheSameSaltGivesTheSameHash) {
    const QString salt = generatePinSalt();
    EXPECT_TRUE(salt.startsWith("$2b$12$")) << salt.toStdString();
    const QString hash = hashPin("1234", salt);
    EXPECT_EQ(hash.size(), 60);
    EXPECT_EQ(hashPin("1234", salt), hash);
    // The first 29 characters of a hash are its salt; a whole hash works as the salt too.
    EXPECT_EQ(hashPin("1234", hash.left(29)), hash);
    // This property lets a PIN be checked from the stored hash alone, with no salt kept beside it.
    EXPECT_EQ(hashPin("1234", hash), hash);
    EXPECT_NE(hashPin("1235", salt), hash);
}

TEST(PinHash, AnEmptySaltIsRefused) {
    // A try block instead of EXPECT_THROW, because the message is checked too. FAIL() is reached
    // only if hashPin returns; an unrelated exception escapes the catch and fails the test as
    // well.
    try {
        hashPin("1234", QString());
        FAIL() << "no exception";
    } catch (const EmptySaltException& e) {
        EXPECT_EQ(e.message(), "Provided Salt cannot be empty!");
    }
}

TEST(PinHash, CheckMatchesOnlyTheRightPinAgainstAReadableHash) {
    const QString hash = hashPin("4321");
    struct Case {
        QString pin;
        QString stored;
        bool matches;
    };
    // Unreadable stored values (empty text, plain words, a hash cut from 60 to 40 characters) must
    // give false rather than throw, since an exception would fail the test.
    const Case cases[] = {
        {"4321", hash, true},          {"4320", hash, false},          {"4321", "", false},
        {"4321", "not a hash", false}, {"4321", hash.left(40), false},
    };
    for (const Case& c : cases) EXPECT_EQ(checkPin(c.pin, c.stored), c.matches) << c.stored.toStdString();
}

// Builds a reply in memory, so the readers run without a server. The calls below keep status 200,
// which leaves the body alone to decide the outcome.
core::ApiResponse reply(const QByteArray& body, int status = 200) {
    core::ApiResponse r;
    r.statusCode = status;
    r.body = body;
    return r;
}

// gtest builds a new fixture object for each test, so a token record written by one test doesn't
// carry over to the next.
class ReplyReaders : public ::testing::Test {
protected:
    // Must stay above `storage`: members are initialised in declaration order, and the client is
    // built from this pointer.
    std::shared_ptr<MemoryStore> store = std::make_shared<MemoryStore>();
    core::StorageClient storage{store, kDbKey, "install", {}};
};

// The order of the three replies matters: a refusal and an incomplete success must each leave
// `old` in place before the whole success replaces it.
TEST_F(ReplyReaders, SignInReplyStoresOnlyAWholeSuccessAndDropsTheOldRefreshRecord) {
    core::writeTokenRecord(storage, core::TokenRecord{"old", core::RefreshTokenRecord{"r", "a", "b1"}});
    // A refusal is a normal answer, with the server's message as the returned value; success
    // returns an empty optional.
    EXPECT_EQ(readSignInReply(reply(R"({"success":false,"message":"Wrong PIN"})"), storage), "Wrong PIN");
    EXPECT_EQ(core::readTokenRecordOrEmpty(storage).token, "old");

    try {
        // Claims success but carries no `token`, so it must throw before anything is stored.
        readSignInReply(reply(R"({"success":true,"refresh_token":"secret-refresh-value"})"), storage);
        FAIL() << "no exception";
    } catch (const core::InvalidJsonException& e) {
        EXPECT_TRUE(e.message().startsWith("Invalid data: "));
        // The reply's secrets are masked in the message, which reaches the log.
        EXPECT_FALSE(e.message().contains("secret-refresh-value")) << e.message().toStdString();
    }
    EXPECT_EQ(core::readTokenRecordOrEmpty(storage).token, "old");

    EXPECT_FALSE(readSignInReply(reply(R"({"success":true,"token":"new"})"), storage).has_value());
    const core::TokenRecord stored = core::readTokenRecordOrEmpty(storage);
    EXPECT_EQ(stored.token, "new");
    // The reply brought no refresh token, so the earlier record must be gone; if kept, it would
    // pair the new token with the former session's refresh data.
    EXPECT_FALSE(stored.refreshTokenRecord.has_value());
}

TEST_F(ReplyReaders, StatusReplyShapes) {
    struct Case {
        QByteArray body;
        std::optional<QString> result;
        bool throws;
    };
    // `result` counts only where `throws` is false. A refusal needs its message; the malformed
    // bodies lack it, give `success` as text instead of a boolean, or are an array instead of an
    // object.
    const Case cases[] = {
        {R"({"success":true,"message":"ignored"})", std::nullopt, false},
        {R"({"success":false,"message":"No user"})", QString("No user"), false},
        {R"({"success":false})", std::nullopt, true},
        {R"({"success":"true"})", std::nullopt, true},
        {R"([1])", std::nullopt, true},
    };
    for (const Case& c : cases) {
        // When the reader throws, both checks in the try are skipped and the catch decides. When
        // it returns for a row that should throw, the EXPECT_FALSE fails.
        try {
            EXPECT_EQ(readStatusReply(reply(c.body)), c.result) << c.body.constData();
            EXPECT_FALSE(c.throws) << c.body.constData();
        } catch (const core::AppException&) {
            EXPECT_TRUE(c.throws) << c.body.constData();
        }
    }
}

class AccountsData : public AccountsWorld {};

TEST_F(AccountsData, SignUpThenSignInOnTheSamePhoneWithTheCodesSalt) {
    // Created before the first call, so that the text searched at the end covers sign-up as well
    // as sign-in.
    LogCapture log;
    // The answer is a value for an unknown phone and empty for a registered one, so the
    // expectation flips after sign-up.
    EXPECT_TRUE(await(users->checkUserExists(kPhone)).has_value()) << "not registered yet";
    signUpUser(kPhone, "Rahim", "2468");
    EXPECT_FALSE(await(users->checkUserExists(kPhone)).has_value()) << "registered now";
    const core::TokenRecord afterSignUp = core::readTokenRecordOrEmpty(*storage);
    EXPECT_FALSE(afterSignUp.token.isEmpty());
    EXPECT_FALSE(afterSignUp.refreshTokenRecord.has_value());

    // The users row arrived: the local check knows the PIN.
    EXPECT_FALSE(await(users->verifyPinLocally("2468")).has_value());
    EXPECT_EQ(await(users->verifyPinLocally("1111")), kPinNotVerified);
    const UserAccount user = await(users->currentUser(CurrentUserMode::empty));
    EXPECT_EQ(user.userPhone, kPhone);
    EXPECT_EQ(user.userName, QString("Rahim"));
    EXPECT_TRUE(user.pin.startsWith("$2b$12$"));

    // Sign-in: the code's verification hands back the salt of the stored hash.
    ASSERT_FALSE(await(auth->sendOtp(kPhone, "Brivano", OtpType::signIn)).has_value());
    const OtpVerification verified = await(auth->verifyOtp(kPhone, lastCodeFor(kPhone), OtpType::signIn));
    ASSERT_FALSE(verified.message.has_value());
    ASSERT_TRUE(verified.salt.has_value());
    // These 29 characters are all hashPin needs to rebuild the stored hash from the right PIN; the
    // digest part is not in this field.
    EXPECT_EQ(*verified.salt, user.pin.left(29));
    // The wrong PIN goes first, so the accepted one below also shows that a refused try doesn't
    // spoil the sign-in that follows.
    EXPECT_TRUE(await(auth->signInWithPin("9999", kPhone)).has_value()) << "a wrong PIN is refused";
    EXPECT_FALSE(await(auth->signInWithPin("2468", kPhone)).has_value());

    // Neither PIN hashes nor tokens reach the log.
    const QString text = log.text();
    EXPECT_FALSE(text.contains(user.pin)) << "PIN hash logged";
    // contains() is true for an empty text, so this check also fails if the sign-in stored no
    // token.
    EXPECT_FALSE(text.contains(core::readTokenRecordOrEmpty(*storage).token)) << "token logged";
    EXPECT_FALSE(text.contains(kDbKey)) << "database key logged";
}

TEST_F(AccountsData, AWrongCodeIsARefusalAndOfflineCallsFailAtOnce) {
    ASSERT_FALSE(await(auth->sendOtp(kPhone, "Brivano", OtpType::signUp)).has_value());
    const int code = lastCodeFor(kPhone);
    // Picks a code that differs from the sent one and keeps five digits: 12345 gives 12346, while
    // 99999 gives 10000.
    const OtpVerification refused = await(auth->verifyOtp(kPhone, code == 99999 ? 10000 : code + 1, OtpType::signUp));
    EXPECT_TRUE(refused.message.has_value());
    EXPECT_TRUE(core::readTokenRecordOrEmpty(*storage).token.isEmpty());

    // Offline, the futures must end with an error, unlike the wrong code above, which comes back
    // as an ordinary answer with a message.
    setOnline(false);
    EXPECT_EQ(awaitError(auth->sendOtp(kPhone, "Brivano", OtpType::signUp)), "NetworkFailure: Client Offline");
    EXPECT_EQ(awaitError(users->checkUserExists(kPhone)), "NetworkFailure: Client Offline");
    EXPECT_EQ(awaitError(businesses->fetchUserBusinesses("u")), "NetworkFailure: Client Offline");
}

// Three states in order: unsent changes block both sign-outs, an empty queue still fails for want
// of a refresh record, and the local sign-out then succeeds offline.
TEST_F(AccountsData, SignOutWaitsForUnsentChangesAndNeedsARefreshRecord) {
    signUpUser(kPhone, "Karim", "1357");
    sync->uploadQueueEmpty = false;
    EXPECT_EQ(await(auth->signOut()), kSyncNotCompleted);
    EXPECT_EQ(await(auth->signOutLocally(false)), kSyncNotCompleted);
    EXPECT_FALSE(core::readTokenRecordOrEmpty(*storage).token.isEmpty()) << "nothing cleared";
    EXPECT_EQ(sync->resets, 0) << "the sync data stays";

    sync->uploadQueueEmpty = true;
    // Before any business was chosen there is no refresh record to sign out with.
    EXPECT_TRUE(awaitError(auth->signOut()).startsWith("NetworkFailure"));
    // The failed server sign-out must not have cleared the session on its way.
    EXPECT_FALSE(core::readTokenRecordOrEmpty(*storage).token.isEmpty());

    setOnline(false);
    EXPECT_FALSE(await(auth->signOut(true)).has_value()) << "local sign-out works offline";
    EXPECT_TRUE(core::readTokenRecordOrEmpty(*storage).token.isEmpty());
    // Mode `empty` answers with an empty account when there is no user; `wait` would hold on for
    // one and end with an error.
    EXPECT_TRUE(userAccountIsEmpty(await(users->currentUser(CurrentUserMode::empty))));
}

TEST_F(AccountsData, BusinessesAreListedCreatedAndTheTypesKeptForTheRun) {
    signUpUser(kPhone, "Salma", "8642");
    // Uses `wait` because the business calls need the id from the user's row, which sync delivers.
    const QString userId = await(users->currentUser(CurrentUserMode::wait)).id;
    EXPECT_TRUE(await(businesses->fetchUserBusinesses(userId)).isEmpty());

    const BusinessTypesResult types = await(businessTypes->fetchBusinessTypes());
    ASSERT_FALSE(types.failure.has_value());
    // Asserted rather than expected, because `first()` below needs a list that isn't empty.
    ASSERT_EQ(types.types.size(), 28);
    // With the connection down a new request could not succeed, so an equal list shows that the
    // first answer was kept.
    setOnline(false);
    EXPECT_EQ(await(businessTypes->fetchBusinessTypes()).types, types.types) << "kept list, even offline";
    setOnline(true);

    EXPECT_FALSE(
        await(businesses->createBusiness("Road 1, Dhaka", "Salma Store", types.types.first().id, userId)).has_value());
    const QList<UserBusinessItem> list = await(businesses->fetchUserBusinesses(userId));
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first().businessName, "Salma Store");
    EXPECT_EQ(list.first().businessAddress, "Road 1, Dhaka");
    EXPECT_EQ(roleKindLabel(list.first().roleName), "Owner");

    // Choosing it binds the session to the business and sets the current business id.
    QString current;
    // Held to the end of the test, as both waits on `current` rely on its deliveries. Declared
    // after `current`, it is destroyed before the string its callback writes to.
    auto watch = users->watchCurrentBusinessId([&](const QString& id) { current = id; });
    awaitVoid(sync->reconnectSyncForBusiness(list.first().businessId, true));
    EXPECT_TRUE(testing_support::waitUntil([&] { return current == list.first().businessId; }));
    const core::TokenRecord record = core::readTokenRecordOrEmpty(*storage);
    ASSERT_TRUE(record.refreshTokenRecord.has_value());
    EXPECT_EQ(record.refreshTokenRecord->businessId, list.first().businessId);

    // Now the server sign-out is possible and clears the local session.
    EXPECT_FALSE(await(auth->signOut()).has_value());
    EXPECT_TRUE(core::readTokenRecordOrEmpty(*storage).token.isEmpty());
    // Sign-out must reach the watch too, as an empty id, and not just remove the token.
    EXPECT_TRUE(testing_support::waitUntil([&] { return current.isEmpty(); }));
}

TEST_F(AccountsData, UserItemsNeedEveryKeyButTheAddressMayBeNull) {
    QJsonObject item{{"userId", "u"},
                     {"businessId", "b"},
                     {"businessName", "n"},
                     {"businessPhone", "p"},
                     {"businessAddress", QJsonValue::Null},
                     {"businessType", "t"},
                     {"roleName", "staff_role"}};
    // Null and missing differ: a null address becomes the empty text, while an absent key throws.
    EXPECT_EQ(userBusinessItemFromJson(item).businessAddress, "");
    item.remove("businessAddress");
    EXPECT_THROW(userBusinessItemFromJson(item), core::FormatException);
}

// One user-business entry equals another when its seven texts are equal pair by pair.
TEST(UserBusinessItems, EqualOnlyWhenAllSevenFieldsAre) {
    const UserBusinessItem base{"u", "b", "Shop", "017", "Dhaka", "pharmacy", "owner_role"};
    EXPECT_EQ(base, (UserBusinessItem{"u", "b", "Shop", "017", "Dhaka", "pharmacy", "owner_role"}));
    // Member pointers let one loop change each text in turn. A field added to the struct needs an
    // entry here, or its part in the comparison goes untested.
    QString UserBusinessItem::*const fields[] = {
        &UserBusinessItem::userId,          &UserBusinessItem::businessId,   &UserBusinessItem::businessName,
        &UserBusinessItem::businessPhone,   &UserBusinessItem::businessAddress, &UserBusinessItem::businessType,
        &UserBusinessItem::roleName,
    };
    for (size_t i = 0; i < std::size(fields); ++i) {
        // A fresh copy each round keeps the difference to one field: at i = 2 `Shop` becomes
        // `Shopx` and the other six still match, so an equality that skipped the name would fail
        // here.
        UserBusinessItem other = base;
        other.*fields[i] += QStringLiteral("x");
        EXPECT_NE(base, other) << "field " << i;
    }
}

TEST_F(AccountsData, WaitingForAUserThatNeverArrivesEndsWithAnError) {
    // Nobody signed up in this test, so no user row comes. The 200 ms limit replaces the default
    // wait and keeps the test short.
    const QString error = awaitError(users->currentUser(CurrentUserMode::wait, std::chrono::milliseconds(200)));
    EXPECT_EQ(error, "UserNotArrivedException: " + kUserNotArrived);
}

}  // namespace
