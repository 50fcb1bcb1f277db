// Referrals: the strict item shape (any JSON number for a price), the list replies, the
// summary figures, and the state object against the stand-in server.
#include "accounts_fixture.h"

#include "accounts/state/referral_cubit.h"
#include "testing/worker_gate.h"

#include <QJsonDocument>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

using namespace accounts;
using namespace accounts_test;
using testing_support::waitUntil;

namespace {

// Text that does not parse gives an empty object rather than an error, so a typing mistake in a
// test's JSON shows up as missing keys.
QJsonObject object(const char* json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

// The three placeholders stand without quotes, so the caller's text decides the JSON type of each
// value: 150 becomes a number and "150" with its quotes becomes a string.
const char* const kItem =
    R"({"userId":"u","userName":"Karim","userAddress":"Mirpur","userPhone":"88017","businessId":"b",)"
    R"("packageId":"p","packageName":"Gold-Yearly","packagePrice":%1,"expiryDate":%2,"isSubscribed":%3})";

// The three texts are filled in by one arg() call, so a percent sign inside one of them is not
// taken for a placeholder. The result passes through Latin-1, which limits the arguments to that
// character set.
QJsonObject item(const char* price, const char* expiry = "1700000000000", const char* subscribed = "true") {
    return object(QString::fromLatin1(kItem).arg(price, expiry, subscribed).toLatin1().constData());
}

TEST(ReferralItems, EveryKeyWithItsTypeAndAnyNumberForThePrice) {
    struct Case {
        const char* what;
        QJsonObject json;
        bool ok;
    };
    QJsonObject noAddress = item("150.5");
    noAddress.remove("userAddress");
    QJsonObject nullName = item("150.5");
    nullName.insert("userName", QJsonValue::Null);
    const Case cases[] = {
        {"real price", item("150.5"), true},
        {"whole price", item("150"), true},
        {"price as text", item("\"150\""), false},
        {"fractional expiry", item("150", "1.5"), false},
        {"subscribed as number", item("150", "1", "1"), false},
        {"missing address", noAddress, false},
        {"null name", nullName, false},
    };
    // Both outcomes are checked in one loop. A bad item that is read without an exception fails at
    // the first expectation, and a good item that throws fails in the catch block.
    for (const Case& c : cases) {
        try {
            const ReferralItem read = referralItemFromJson(c.json);
            EXPECT_TRUE(c.ok) << c.what;
            EXPECT_EQ(read.userName, "Karim");
        } catch (const core::AppException& e) {
            EXPECT_FALSE(c.ok) << c.what;
            EXPECT_TRUE(e.message().startsWith("Invalid json: ")) << c.what;
        }
    }
    // A whole number in the JSON still arrives as a real price. The expiry is in milliseconds and
    // far exceeds 32 bits, so its exact value is checked too.
    EXPECT_EQ(referralItemFromJson(item("150")).packagePrice, 150.0);
    EXPECT_EQ(referralItemFromJson(item("150", "1700000000000")).expiryDate, 1700000000000LL);
}

TEST(ReferralItems, OnlyASuccessTrueReplyHasAList) {
    // This is a fragment without outer braces, so that each case can place the same readable list
    // beside a different "success" value.
    const QString list =
        QString(R"("referralList":[%1])").arg(QString::fromUtf8(QJsonDocument(item("500.0")).toJson()));
    // Just the JSON value true counts. A missing key, the text "true" and false each give an empty
    // list although the item itself is readable.
    const std::pair<QString, int> cases[] = {
        {"{\"success\":true," + list + "}", 1},
        {"{" + list + "}", 0},
        {"{\"success\":\"true\"," + list + "}", 0},
        {"{\"success\":false," + list + "}", 0},
    };
    for (const auto& [json, count] : cases)
        EXPECT_EQ(readReferralList(object(json.toUtf8().constData())).size(), count) << json.toStdString();
}

TEST(ReferralSummaries, EarningsAreATenthOfTheSubscribedPrices) {
    ReferralState s;
    ReferralItem gold = referralItemFromJson(item("500.0"));
    ReferralItem platinum = referralItemFromJson(item("1000"));
    ReferralItem lapsed = referralItemFromJson(item("300", "1", "false"));
    // The earnings come from the subscribed list: 500 + 1000 = 1500, and a tenth of that is 150.
    // The lapsed item of 300 adds nothing to the money but raises the total to 3, which leaves 3 -
    // 2 = 1 unsubscribed.
    s.subscribedReferrals = {gold, platinum};
    s.allReferrals = {gold, platinum, lapsed};
    EXPECT_EQ(referralSummary(s), (ReferralSummary{150.0, 3, 2, 1}));
    EXPECT_EQ(withdrawalConfirmationText(150.0),
              "You are about to withdraw 150.0 Tk .Please confirm to proceed with the transaction.");
    // Whole amounts keep one decimal, and fractions appear in their short form, so 0.1 does not
    // show binary rounding digits.
    const std::pair<double, QString> texts[] = {{0.0, "0.0"}, {30.0, "30.0"}, {150.5, "150.5"}, {0.1, "0.1"}};
    for (const auto& [value, text] : texts) EXPECT_EQ(plainRealText(value), text);
    // The label keeps what stands before the first dash and adds the given word. A name without a
    // dash is used whole.
    EXPECT_EQ(referralPackageLabel("Gold-Yearly-2024", "Package"), "Gold Package");
    EXPECT_EQ(referralPackageLabel("Gold", "Package"), "Gold Package");
    EXPECT_EQ(referralSummary(ReferralState{}).earnings, 0.0);
}

class Referrals : public AccountsWorld {
protected:
    // A referred a new user B, then A signed in again.
    QString referrerWithOneReferral() {
        // The order matters. The code is read while the first user is signed in, the second user
        // then signs up with it and takes over the session, and the first user signs in again at
        // the end. EXPECT is used because ASSERT cannot be used in a function that returns a
        // value.
        signUpUser("8801811000031", "Rahim", "2468");
        const QString code = await(users->currentUser(CurrentUserMode::empty)).ownReferralCode;
        EXPECT_FALSE(await(auth->sendOtp("8801811000032", "Brivano", OtpType::signUp)).has_value());
        EXPECT_FALSE(await(auth->verifyOtp("8801811000032", lastCodeFor("8801811000032"), OtpType::signUp)).message);
        EXPECT_FALSE(await(auth->signUp("1357", code, "Karim", "8801811000032")).has_value());
        EXPECT_FALSE(await(auth->sendOtp("8801811000031", "Brivano", OtpType::signIn)).has_value());
        const OtpVerification v =
            await(auth->verifyOtp("8801811000031", lastCodeFor("8801811000031"), OtpType::signIn));
        EXPECT_TRUE(v.salt.has_value());
        EXPECT_FALSE(await(auth->signInWithPin("2468", "8801811000031")).has_value());
        return code;
    }
    ReferralRepository repository() { return ReferralRepository(*api, *storage, *connectivity); }
};

TEST_F(Referrals, TheScreenStateFollowsTheConnectionAndAWithdrawalRefusalIsShown) {
    const QString code = referrerWithOneReferral();
    ReferralRepository referrals(*api, *storage, *connectivity);
    ReferralCubit cubit(*connectivity, referrals, code, "");
    ASSERT_TRUE(waitUntil([&] { return cubit.state().allReferrals.size() == 1; }, 20000));
    EXPECT_EQ(cubit.state().status, ReferralStateStatus::initial);
    EXPECT_TRUE(cubit.state().online);
    EXPECT_EQ(cubit.state().allReferrals[0].userName, "Karim");
    // The referred user has no subscription, so there is one referral in total, none subscribed,
    // one unsubscribed and nothing earned. This is what makes the server refuse the withdrawal
    // below.
    EXPECT_EQ(referralSummary(cubit.state()), (ReferralSummary{0.0, 1, 0, 1}));

    // Every state published from the press on: list answers may follow the refusal at once, so
    // the published states are read rather than the latest one.
    std::vector<ReferralState> published;
    // Connected before the press, so that the first loading state is recorded as well.
    QObject::connect(&cubit, &ReferralCubit::stateChanged, &cubit, [&] { published.push_back(cubit.state()); });
    cubit.withdrawEarnings();
    auto isFailure = [](const ReferralState& s) { return s.status == ReferralStateStatus::failure; };
    ASSERT_TRUE(waitUntil([&] { return std::any_of(published.begin(), published.end(), isFailure); }, 20000));
    const auto refusal = std::find_if(published.begin(), published.end(), isFailure);
    EXPECT_EQ(refusal->alert.title, "Withdrawal Failed");
    EXPECT_EQ(refusal->alert.message, "No earnings to withdraw");
    // Until the refusal came, the press stayed in progress whatever the lists answered.
    for (auto it = published.begin(); it != refusal; ++it) EXPECT_EQ(it->status, ReferralStateStatus::loading);

    // pollNow() makes the service notice the switch at once instead of at its next regular check.
    // After the return, the status must go from the refusal back to initial with the list still
    // filled.
    setOnline(false);
    connectivity->pollNow();
    ASSERT_TRUE(waitUntil([&] { return !cubit.state().online; }));
    setOnline(true);
    connectivity->pollNow();
    ASSERT_TRUE(waitUntil([&] { return cubit.state().online; }));
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == ReferralStateStatus::initial; }, 20000));
    EXPECT_EQ(cubit.state().allReferrals.size(), 1);
}

TEST_F(Referrals, AnotherUsersCodeIsAFailureAlertNotAnEmptyList) {
    signUpUser("8801811000033", "Rahim", "2468");
    ReferralRepository referrals(*api, *storage, *connectivity);
    ReferralCubit cubit(*connectivity, referrals, "NOT-MINE", "");
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == ReferralStateStatus::failure; }, 20000));
    EXPECT_FALSE(cubit.state().alert.isEmpty());
}

// A server that accepts every withdrawal and answers lists it cannot be read from.
class AcceptingServer {
public:
    AcceptingServer() {
        // httplib runs handlers on its own threads while received() is called from the test's
        // thread, so the two values are guarded by the mutex.
        server_.Post("/api/ReferralPayment", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            businessId_ = req.get_param_value("business_id");
            code_ = req.get_param_value("referral_code");
            res.set_content(R"({"success":true})", "application/json");
        });
        // The item has a number for userId and lacks the other keys, so referralItemFromJson()
        // cannot accept it although the reply says success.
        server_.Get("/api/ReferralPayment", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"success":true,"referralList":[{"userId":1}]})", "application/json");
        });
        // Binding happens before the thread starts, so port_ is set and origin() is usable as soon
        // as the constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~AcceptingServer() {
        // listen_after_bind() returns once the server is stopped, so joining first would wait
        // forever. The join also has to come before the members the handlers use are destroyed.
        server_.stop();
        thread_.join();
    }
    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
    std::pair<std::string, std::string> received() {
        std::lock_guard lock(mutex_);
        return {businessId_, code_};
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::string businessId_, code_;
};

TEST_F(Referrals, AnAcceptedWithdrawalIsASuccessEvenWhenTheListRefreshFails) {
    AcceptingServer accepting;
    core::ApiClient client(core::ApiEndpoints{accepting.origin(), accepting.origin()});
    core::writeTokenRecord(*storage, core::TokenRecord{"access-token", std::nullopt});
    ReferralRepository referrals(client, *storage, *connectivity);
    // Each special character would be damaged by missing encoding: a bare "+" arrives as a space,
    // and "&" or "=" splits the value into another parameter.
    const QString code = QStringLiteral("A+B&c=1 %");
    // The empty optional is the success answer. The unreadable list this server returns must not
    // turn the accepted withdrawal into an error.
    EXPECT_EQ(await(referrals.withdrawReferralEarnings("b 1&x", code)), std::nullopt);
    EXPECT_EQ(accepting.received(), std::make_pair(std::string("b 1&x"), std::string("A+B&c=1 %")))
        << "both values reach the server whole";
}

// A server whose list of all referrals answers only when the test lets it.
class HeldListServer {
public:
    HeldListServer() {
        server_.Get("/api/ReferralPayment", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"success":true,"referralList":[]})", "application/json");
        });
        server_.Get("/api/ReferralPayment/ReferralPaymentListUnPaid",
                    [this](const httplib::Request&, httplib::Response& res) {
                        gate_.pass();
                        res.set_content(R"({"success":true,"referralList":[]})", "application/json");
                        // Counted after the gate and after the content is set, so answered() stays
                        // 0 for as long as the list is held.
                        ++answered_;
                    });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~HeldListServer() {
        // A handler may still be waiting at the gate. Opening it first lets that handler finish,
        // since otherwise stopping and joining could hang, for example when a test ends early.
        release();
        server_.stop();
        thread_.join();
    }
    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
    void release() { gate_.open(); }
    int answered() { return answered_.load(); }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    testing_support::WorkerGate gate_;
    std::atomic<int> answered_{0};
};

TEST_F(Referrals, AListThatArrivesAfterTheConnectionDroppedKeepsTheNotice) {
    HeldListServer held;
    core::ApiClient client(core::ApiEndpoints{held.origin(), held.origin()});
    core::writeTokenRecord(*storage, core::TokenRecord{"access-token", std::nullopt});
    ReferralRepository referrals(client, *storage, *connectivity);
    ReferralCubit cubit(*connectivity, referrals, "OWN1", "");
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == ReferralStateStatus::initial; }));
    setOnline(false);
    connectivity->pollNow();
    ASSERT_TRUE(waitUntil([&] { return !cubit.state().online; }));
    // The gate opens after the cubit has seen the connection drop, which guarantees that the list
    // arrives late.
    held.release();
    ASSERT_TRUE(waitUntil([&] { return held.answered() == 1; }));
    // This waits for the wrong state and expects the wait to run out. answered() shows just that
    // the server has replied, so the extra time gives the client the chance to process the reply.
    EXPECT_FALSE(waitUntil([&] { return cubit.state().online; }, 1000))
        << "the late list does not bring the lists back";
    EXPECT_EQ(cubit.state().status, ReferralStateStatus::initial);
}

}  // namespace
