// The due message preview, the SMS histories, the bundle screen and the payment page over a
// scripted SMS service on loopback (the replies each test sets, with a delay where a test needs
// a request still running): the credit check, the failures that must not leave a screen loading,
// the request bodies and tokens of the payment, the callback addresses, and the shown texts.
#include "messages/state/message_histories_cubit.h"
#include "messages/state/message_preview_cubit.h"
#include "messages/state/payment_gateway_cubit.h"
#include "messages/state/purchase_sms_cubit.h"
#include "messages/ui/message_histories_page.h"
#include "messages/ui/message_preview_page.h"
#include "messages/ui/payment_gateway_page.h"
#include "messages/ui/purchase_sms_page.h"
#include "messages/ui/sms_area.h"
#include "messages/ui/sms_tiles.h"

#include "core/network/connectivity_service.h"
#include "core/tokens/session_token_repository.h"
#include "loopback_server.h"
#include "testing/event_loop.h"
#include "testing/memory_store.h"
#include "uikit/dialogs.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>

using namespace messages;
using json = nlohmann::json;
using testing_support::waitUntil;

namespace {

// SetUp() stores this token, and the payment test expects it back as "Bearer session-token".
const QString kToken = QStringLiteral("session-token");

// Real client, storage and repositories run against a loopback HTTP server, so a test sees the
// requests as they were sent. A test sets its replies by path before it builds the cubit or page
// that asks for them, then waits on the state or the widgets, since answers arrive asynchronously.
class SmsScreens : public ::testing::Test {
protected:
    struct Reply {
        int status = 200;
        std::string body;
        int delayMs = 0;
    };
    void SetUp() override {
        // One handler answers GET and POST alike, so a reply is chosen by path only and never by
        // method or body.
        auto handler = [this](const httplib::Request& req, httplib::Response& res) {
            // A path without a scripted reply answers 404, so a test that leaves one out sees a
            // failed request and not a hang.
            Reply r{404, "{}"};
            {
                // The lock covers only the copying of the reply. Were it held through the sleep
                // below, a delayed reply would block reply() and the requests running beside it.
                std::lock_guard lock(mutex);
                const auto it = replies.find(req.path);
                if (it != replies.end()) r = it->second;
            }
            if (r.delayMs) std::this_thread::sleep_for(std::chrono::milliseconds(r.delayMs));
            res.status = r.status;
            res.set_content(r.body, "application/json");
        };
        server.server().Get(".*", handler);
        server.server().Post(".*", handler);
        // The client's kept-alive connection must not hold the server's stop for long.
        server.server().set_keep_alive_timeout(1);
        server.start();
        client = std::make_unique<core::ApiClient>(core::ApiEndpoints{server.origin(), server.origin()});
        storage = testing_support::makeStorage(std::make_shared<testing_support::MemoryStore>());
        // Stored before any repository exists, so the first request already finds a session.
        core::writeTokenRecord(*storage, core::TokenRecord{.token = kToken});
        // The check reads the online flag afresh each time it is called, so goOffline() only has
        // to flip the flag and poll.
        connectivity = std::make_unique<core::ConnectivityService>(
            [this] { return QtFuture::makeReadyFuture(online.load()); }, std::chrono::milliseconds(600000));
        balances = std::make_unique<SmsRepository>(*client, *storage);
        histories = std::make_unique<SmsHistoryRepository>(*client, *storage);
        partySms = std::make_unique<PartySmsRepository>(*client, *storage, *connectivity);
        payments = std::make_unique<PaymentGatewayRepository>(*client, *storage);
    }
    // Repositories that know no balance yet.
    void freshRepositories() {
        // The repositories freed here were handed to the cubit of the previous round; the loops
        // build that cubit inside their body, so it is gone before the next call.
        balances = std::make_unique<SmsRepository>(*client, *storage);
        partySms = std::make_unique<PartySmsRepository>(*client, *storage, *connectivity);
    }
    // Replaces the reply set earlier for the path. A request that has already copied its reply
    // keeps the old one, even while it is still being delayed.
    void reply(const std::string& path, int status, const std::string& body, int delayMs = 0) {
        std::lock_guard lock(mutex);
        replies[path] = Reply{status, body, delayMs};
    }
    // The line goes down (or up) and the service has noticed; a poll still running is waited for.
    void goOffline(bool off) {
        online = !off;
        // Polls again on each pass, because a poll begun before the flag changed can still report
        // the old value. A status not yet known is an empty optional and matches neither
        // direction.
        EXPECT_TRUE(waitUntil([&] {
            connectivity->pollNow();
            return connectivity->lastKnownStatus() == std::optional<bool>(!off);
        }));
    }
    // Ids and names follow the same count as request(), so preview "p3" belongs to party "p3". The
    // last digit of the phone is i % 10, which keeps it at eleven digits; from the eleventh party
    // on the numbers repeat.
    static std::string previews(int count) {
        json list = json::array();
        for (int i = 0; i < count; ++i)
            list.push_back({{"partyId", "p" + std::to_string(i)},
                            {"partyName", "Party " + std::to_string(i)},
                            {"to", "0171100000" + std::to_string(i % 10)},
                            {"message", "Dear customer, your due is 100.0 Tk."}});
        return json{{"success", true}, {"smsMessage", list}}.dump();
    }
    // Nothing sent and everything bought still left, so the three numbers agree with each other.
    static std::string balance(int remaining) {
        return json{{"success", true},
                    {"smsBalance", {{"totalSMSSent", 0}, {"totalSMSPurchased", remaining}, {"remainingSMSBalance", remaining}}}}
            .dump();
    }
    SmsPreviewRequest request(int parties) const {
        SmsPreviewRequest r;
        r.businessId = QStringLiteral("biz-1");
        r.userId = QStringLiteral("user-abc");
        for (int i = 0; i < parties; ++i) {
            r.parties.push_back(
                std::make_shared<const DueSmsParty>(DueSmsParty{.partyId = QStringLiteral("p%1").arg(i),
                                                                .partyName = QStringLiteral("Party %1").arg(i),
                                                                .balance = 100}));
        }
        return r;
    }
    std::unique_ptr<MessagePreviewCubit> previewCubit(int parties = 10) {
        return std::make_unique<MessagePreviewCubit>(QStringLiteral("biz-1"), request(parties), *connectivity,
                                                     *partySms, *balances);
    }
    // Returns copies of the requests whose path matches exactly: "/api/Bkash" does not take in
    // "/api/Bkash/Verify". The server's record runs through the whole test, so a test with several
    // rounds compares against a count taken before.
    std::vector<api_test::SeenRequest> seen(const std::string& path) const {
        std::vector<api_test::SeenRequest> out;
        for (const auto& r : server.requests())
            if (r.path == path) out.push_back(r);
        return out;
    }
    // The request bodies expected further down spell out these values, the invoice number and the
    // amount as "125.0" among them; a change here has to be made there too.
    PaymentOrder order(double amount = 125) const {
        return PaymentOrder{QStringLiteral("biz-1"), QStringLiteral("user-abc"), QStringLiteral("sms-bundle-500"),
                            amount, InAppPurchaseType::smsBundle, QStringLiteral("abc-20261219-x1")};
    }

    api_test::LoopbackServer server;
    // Guards replies, which the test writes while the server's handler reads.
    std::mutex mutex;
    std::map<std::string, Reply> replies;
    // Atomic, so the connectivity check may read it from whichever thread it runs on.
    std::atomic<bool> online{true};
    std::unique_ptr<core::ApiClient> client;
    std::unique_ptr<core::StorageClient> storage;
    std::unique_ptr<core::ConnectivityService> connectivity;
    std::unique_ptr<SmsRepository> balances;
    std::unique_ptr<SmsHistoryRepository> histories;
    std::unique_ptr<PartySmsRepository> partySms;
    std::unique_ptr<PaymentGatewayRepository> payments;
};

const std::string kPreview = "/api/SMSPackage/SMSPreviewList";
const std::string kSend = "/api/SMSPackage/SMSSend";
// Ends in the business id that request() and previewCubit() use; with another id the balance
// request would get the 404.
const std::string kBalance = "/api/SMSPackage/SmsBalance/biz-1";

// Ten messages go out when ten are left, and none when nine are.
TEST_F(SmsScreens, TenMessagesAreSentWithABalanceOfTenAndRefusedWithNine) {
    struct Case {
        int remaining;
        size_t sends;
        MessagePreviewStateStatus status;
        QString toast;
        QString alert;
    };
    // Ten messages against ten left is the edge that still passes; one less and no request may
    // reach the send path.
    for (const Case& c : {Case{10, 1, MessagePreviewStateStatus::success, uikit::tr2(kSmsSentSuccessfully), QString()},
                          Case{9, 0, MessagePreviewStateStatus::failure, QString(), kInsufficientSmsBalance}}) {
        SCOPED_TRACE(c.remaining);
        // Without this the second round could be judged by the balance of ten that the first one
        // fetched.
        freshRepositories();
        const size_t before = seen(kSend).size();
        reply(kPreview, 200, previews(10));
        reply(kBalance, 200, balance(c.remaining));
        reply(kSend, 200, R"({"success": true})");
        auto cubit = previewCubit();
        ASSERT_TRUE(waitUntil([&] { return cubit->state().messages.size() == 10; }));
        cubit->sendPreviewMessages();
        // A finished preview load already has the status success, so for the sent case the status
        // alone could be met before the send ends. The toast text tells the two apart; the refused
        // case has none and skips that comparison.
        ASSERT_TRUE(waitUntil([&] {
            return cubit->state().status == c.status && !cubit->sending() &&
                   (c.toast.isEmpty() || cubit->state().message == c.toast);
        }));
        EXPECT_EQ(seen(kSend).size() - before, c.sends);
        EXPECT_EQ(cubit->state().alert.message, c.alert);
        if (c.sends) {
            // One request carries all ten messages as a JSON array, which is why a single send is
            // counted above.
            EXPECT_EQ(json::parse(seen(kSend).back().body).size(), 10u);
        }
    }
}

// A failed preview, balance or send request ends in failure with the failure's text.
TEST_F(SmsScreens, AFailedPreviewBalanceOrSendEndsInFailureWithItsText) {
    for (const std::string& failing : {kPreview, kBalance, kSend}) {
        SCOPED_TRACE(failing);
        freshRepositories();
        reply(kPreview, 200, previews(2));
        reply(kBalance, 200, balance(50));
        reply(kSend, 200, R"({"success": true})");
        // Comes after the three good replies, so it overrides just the one under test. The balance
        // of 50 covers the two messages, which leaves the 500 as the only cause of failure.
        reply(failing, 500, "{}");
        auto cubit = previewCubit(2);
        ASSERT_TRUE(waitUntil([&] { return cubit->state().status != MessagePreviewStateStatus::loading; }));
        // The preview fails during the load that the cubit starts by itself. A broken balance or
        // send path shows only once sending begins, so the load has to succeed first.
        if (failing != kPreview) {
            ASSERT_EQ(cubit->state().status, MessagePreviewStateStatus::success);
            cubit->sendPreviewMessages();
            // Relies on sendPreviewMessages() entering loading before it returns; otherwise the
            // success left by the load would end this wait at once.
            ASSERT_TRUE(waitUntil([&] { return cubit->state().status != MessagePreviewStateStatus::loading; }));
        }
        EXPECT_EQ(cubit->state().status, MessagePreviewStateStatus::failure);
        EXPECT_EQ(cubit->state().message, core::NetworkFailure::serverError500().message());
        EXPECT_FALSE(cubit->sending());
    }
}

// Send is disabled while a send runs: a second press sends nothing more.
TEST_F(SmsScreens, SendIsDisabledWhileASendRuns) {
    reply(kPreview, 200, previews(3));
    reply(kBalance, 200, balance(50));
    // The 600 ms delay keeps the first send running while the second press and the direct call
    // below are made.
    reply(kSend, 200, R"({"success": true})", 600);
    MessagePreviewPage page(previewCubit(3), {});
    page.resize(900, 600);
    page.show();
    QPushButton* send = page.sendButton();
    ASSERT_TRUE(waitUntil([&] { return send->isVisible() && send->isEnabled() &&
                                       page.findChildren<MessagePreviewTile*>().size() == 3; }));
    QTest::mouseClick(send, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !send->isEnabled(); }));
    QTest::mouseClick(send, Qt::LeftButton);
    // Goes past the disabled button, so the cubit itself has to refuse a second send while one
    // runs.
    page.cubit()->sendPreviewMessages();
    ASSERT_TRUE(waitUntil([&] { return page.cubit()->state().message == uikit::tr2(kSmsSentSuccessfully) && send->isEnabled(); },
                          10000));
    // Counted after the first send has ended and the button is enabled again, when a second
    // request would have had its chance to show.
    EXPECT_EQ(seen(kSend).size(), 1u);
}

// Offline hides Send and shows the online-only text; back online the previews load again.
TEST_F(SmsScreens, OfflineHidesSend) {
    reply(kPreview, 200, previews(2));
    MessagePreviewPage page(previewCubit(2), {});
    page.resize(900, 600);
    page.show();
    auto* offline = page.findChild<QLabel*>(QStringLiteral("previewOffline"));
    // The previews must be on screen before the line goes down, so that the load counted below is
    // the finished first one.
    ASSERT_TRUE(waitUntil([&] { return page.sendButton()->isVisible() && page.findChildren<MessagePreviewTile*>().size() == 2; }));
    goOffline(true);
    ASSERT_TRUE(waitUntil([&] { return !page.sendButton()->isVisible() && offline->isVisible(); }));
    EXPECT_EQ(offline->text(), QStringLiteral("This operation required internet connection"));
    // Taken while offline, so the one load more that is expected afterwards can only come from the
    // return of the line.
    const size_t loads = seen(kPreview).size();
    goOffline(false);
    ASSERT_TRUE(waitUntil([&] { return page.sendButton()->isVisible() && !offline->isVisible(); }));
    ASSERT_TRUE(waitUntil([&] { return seen(kPreview).size() == loads + 1; }));
}

// An alert of the preview offers "Buy SMS Package", which opens the bundle screen.
TEST_F(SmsScreens, ThePreviewAlertLeadsToTheBundleScreen) {
    // A refusal inside a 200 reply. The alert shows the application's own text,
    // kFailedToLoadPartyMessages, and not the server's "no template".
    reply(kPreview, 200, R"({"success": false, "message": "no template"})");
    int opened = 0;
    QWidget window;
    window.resize(900, 600);
    // The page is a child of the window, and its alerts are looked up as overlays of that window.
    auto* page = new MessagePreviewPage(previewCubit(1), {[&] { ++opened; }}, &window);
    page->resize(900, 600);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return !uikit::ModalOverlay::openOverlays(&window).isEmpty(); }));
    auto* button = uikit::ModalOverlay::openOverlays(&window).last()->findChild<QPushButton*>();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), QStringLiteral("Buy SMS Package"));
    EXPECT_EQ(page->cubit()->state().alert.message, kFailedToLoadPartyMessages);
    QTest::mouseClick(button, Qt::LeftButton);
    // The press both calls the callback and closes the alert; an overlay left open would spoil the
    // count of one in the loop below.
    ASSERT_TRUE(waitUntil([&] { return opened == 1 && uikit::ModalOverlay::openOverlays(&window).isEmpty(); }));
    // With no messages, every press of Send shows its warning, the second as the first.
    for (int press = 1; press <= 2; ++press) {
        QTest::mouseClick(page->sendButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return uikit::ModalOverlay::openOverlays(&window).size() == 1; })) << press;
        EXPECT_EQ(page->cubit()->state().alert.message, kNoMessagesToSend);
        QTest::mouseClick(uikit::ModalOverlay::openOverlays(&window).last()->findChild<QPushButton*>(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return opened == 1 + press && uikit::ModalOverlay::openOverlays(&window).isEmpty(); }));
    }
}

// "trxDate" in seconds and "sentDate" in milliseconds show the same instant; a failed read ends
// the loading with its text.
TEST_F(SmsScreens, HistoryDatesInSecondsAndMillisecondsShowTheSameInstant) {
    const qint64 seconds = 1766136000;  // 2025-12-19 09:20 UTC
    reply("/api/SMSPackage/SmsPurchaseHistories/biz-1", 200,
          json{{"success", true},
               {"smsPurchase",
                {{{"userId", "u"}, {"businessId", "biz-1"}, {"trxId", "TR1"}, {"trxDate", seconds},
                  {"payerMobile", "01711"}, {"trxAmount", 500.0}, {"smsPackageId", "b"}, {"smsPackage", "1000 SMS"},
                  {"subscriberPaymentMethod", "bKash"}}}}}
              .dump());
    // The same instant as the purchase, sent as 1766136000000. If the purchase's 1766136000 were
    // taken for milliseconds too, it would show 21 January 1970.
    reply("/api/SMSPackage/SmsSentHistories/biz-1", 200,
          json{{"success", true},
               {"smsSent",
                {{{"id", "s1"}, {"userId", "u"}, {"businessId", "biz-1"}, {"partyId", "p"}, {"partyName", "Karim"},
                  {"partyPhone", "01711"}, {"sentDate", seconds * 1000}, {"textMessage", "Dear Karim"}}}}}
              .dump());
    // The plain date proves the day; the date with time also shows a difference of hours or
    // minutes within that day.
    for (const auto type : {uikit::DateType::simpleDate, uikit::DateType::simpleDateTime}) {
        MessageHistoriesPage page(
            std::make_unique<MessageHistoriesCubit>(*histories, *connectivity, QStringLiteral("biz-1")), type);
        page.resize(1000, 600);
        page.show();
        ASSERT_TRUE(waitUntil([&] { return page.sentTab()->cards().size() == 1 && page.purchasedTab()->cards().size() == 1; }));
        const QString sent = page.findChild<QLabel*>(QStringLiteral("sentDate"))->text();
        const QString bought = page.findChild<QLabel*>(QStringLiteral("purchasedDate"))->text();
        EXPECT_EQ(sent, bought);
        EXPECT_EQ(sent, QStringLiteral("Date: ") + smsHistoryDateText(seconds * 1000, type));
        EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("purchasedAmount"))->text(), QStringLiteral("Trx Amount: 500.0 TK"));
        EXPECT_EQ(page.purchasedTab()->columnCount(), 2);
    }
    // Only the purchases fail now while the sent messages still answer 200, so one failed read of
    // the two is enough to end in failure.
    reply("/api/SMSPackage/SmsPurchaseHistories/biz-1", 500, "{}");
    // No page and no load call: constructing the cubit starts the reads.
    MessageHistoriesCubit failing(*histories, *connectivity, QStringLiteral("biz-1"));
    ASSERT_TRUE(waitUntil([&] { return failing.state().status == MessageHistoriesStateStatus::failure; }));
    EXPECT_EQ(failing.state().message, core::NetworkFailure::serverError500().message());
}

// A bundle of 500 at 0.25 for 125: "500 SMS Bundle", "Rate: 0.25 tk / Message", "125.0 tk".
TEST_F(SmsScreens, TheBundleTileWritesItsNumbersPlainly) {
    reply("/api/SMSPackage", 200,
          R"({"success": true, "smsPackage": [{"id": "b5", "packageBalance": 500, "pricePerSMS": 0.25, "packagePrice": 125.0}]})");
    reply(kBalance, 200, balance(40));
    PurchaseSmsPage page(std::make_unique<PurchaseSmsCubit>(QStringLiteral("biz-1"), *connectivity, *balances),
                         {QStringLiteral("user-abc"), {}});
    page.resize(1000, 700);
    page.show();
    ASSERT_TRUE(waitUntil([&] { return page.tiles().size() == 1 && page.remainingLabel()->text() == "40"; }));
    SmsBundleTile* tile = page.tiles().front();
    EXPECT_EQ(tile->findChild<QLabel*>(QStringLiteral("bundleName"))->text(), QStringLiteral("500 SMS Bundle"));
    EXPECT_EQ(tile->findChild<QLabel*>(QStringLiteral("bundleRate"))->text(), QStringLiteral("Rate: 0.25 tk / Message"));
    EXPECT_EQ(tile->findChild<QLabel*>(QStringLiteral("bundlePrice"))->text(), QStringLiteral("125.0 tk"));
    // The price and rate are written by this rule: a whole number keeps one decimal, 125 to
    // "125.0", and a fraction gets no padding or binary tail, 0.1 to "0.1".
    EXPECT_EQ(plainDecimalText(125), QStringLiteral("125.0"));
    EXPECT_EQ(plainDecimalText(0.1), QStringLiteral("0.1"));
}

// The create request: "amount" as the text "125.0", "callBackUrl" the literal "string", and both
// payment requests carry the session's bearer token.
TEST_F(SmsScreens, BothPaymentRequestsCarryTheBearerTokenAndTheAmountAsText) {
    // The address is only compared as text here; no web view is there to open it.
    reply("/api/Bkash", 200, R"({"bkashUrl": "http://127.0.0.1:1/checkout?paymentID=TR9"})");
    reply("/api/Bkash/Verify", 200, R"({"success": true})");
    int verified = 0;
    PaymentGatewayCubit cubit(*payments, *connectivity, order(), [&] { ++verified; });
    cubit.createPayment();
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == PaymentGatewayStatus::success; }));
    EXPECT_EQ(cubit.state().paymentUrl, QStringLiteral("http://127.0.0.1:1/checkout?paymentID=TR9"));
    // Stands for the browser arriving at the callback address. Its paymentID, TR9, has to turn up
    // in the verify body below.
    cubit.parsePaymentCallbackUrl(QUrl(QStringLiteral("http://127.0.0.1:1/callback?paymentID=TR9&status=success")));
    ASSERT_TRUE(waitUntil([&] { return verified == 1; }));
    const auto create = seen("/api/Bkash");
    const auto verify = seen("/api/Bkash/Verify");
    ASSERT_EQ(create.size(), 1u);
    ASSERT_EQ(verify.size(), 1u);
    EXPECT_EQ(create.front().header("Authorization"), "Bearer session-token");
    EXPECT_EQ(verify.front().header("Authorization"), "Bearer session-token");
    // Compared as raw text, so key order and the quotes around the amount count; a parsed
    // comparison would overlook a change in key order.
    EXPECT_EQ(create.front().body,
              R"({"callBackUrl":"string","payerReference":"biz-1","amount":"125.0","merchantInvoiceNumber":"abc-20261219-x1"})");
    // The package id and user id come from order(), the payment id from the callback address, and
    // the bundle type goes out as the number 0.
    EXPECT_EQ(verify.front().body,
              R"({"paymentID":"TR9","userId":"user-abc","packageId":"sms-bundle-500","purchaseType":0})");
}

// A failed payment request is logged once on the repository's logger, then fails with the
// mapping's failure while online and with "Client Offline" when the line is down.
TEST_F(SmsScreens, AFailedPaymentRequestIsLoggedAndEndsInItsFailure) {
    reply("/api/Bkash", 500, "{}");
    reply("/api/Bkash/Verify", 500, "{}");
    std::mutex logMutex;
    QStringList logged;
    const int listener = core::Logger::addListener([&](const core::LogRecord& r) {
        std::lock_guard lock(logMutex);
        // Other loggers may write during the requests, so only this repository's records are kept.
        if (r.loggerName == QLatin1String("PaymentGatewayRepository")) logged << r.message;
    });
    struct Case {
        bool online;
        QString failure;
    };
    for (const Case& c : {Case{true, core::NetworkFailure::serverError500().message()},
                          Case{false, core::NetworkFailure::clientOffline().message()}}) {
        SCOPED_TRACE(c.online);
        {
            std::lock_guard lock(logMutex);
            logged.clear();
        }
        // Stands in for the fixture's connectivity in these two calls. The server answers 500 in
        // both rounds, so this answer alone decides between the server error and "Client Offline".
        auto check = [&c] { return QtFuture::makeReadyFuture(c.online); };
        QFuture<std::optional<QString>> created = payments->createBkashPayment("biz-1", "inv", check, 125);
        QFuture<bool> verified = payments->verifyBkashPayment(check, "b", "TR1", InAppPurchaseType::smsBundle, "u");
        ASSERT_TRUE(waitUntil([&] { return created.isFinished() && verified.isFinished(); }));
        // result() rethrows the failure held by the future, and each lambda turns it into its
        // text. A request that did not fail yields an empty string, which matches neither expected
        // text.
        for (const QString& text : {[&]() -> QString {
                                        try {
                                            created.result();
                                        } catch (const core::NetworkFailure& f) {
                                            return f.message();
                                        }
                                        return {};
                                    }(),
                                    [&]() -> QString {
                                        try {
                                            verified.result();
                                        } catch (const core::NetworkFailure& f) {
                                            return f.message();
                                        }
                                        return {};
                                    }()})
            EXPECT_EQ(text, c.failure);
        std::lock_guard lock(logMutex);
        logged.sort();  // the two requests ran side by side
        // Sorting puts the verification first, as the space after "Bkash" comes before the "U" of
        // "BkashUrl". Comparing the whole list also proves that each request logged once.
        EXPECT_EQ(logged, (QStringList{"[Request|Failure] fetch Bkash verification.", "[Request|Failure] fetch BkashUrl."}))
            << logged.join(" | ").toStdString();
    }
    core::Logger::removeListener(listener);
}

// Only an address with a "paymentID" and "status" "success" starts the verification.
TEST_F(SmsScreens, TheCallbackAddressTable) {
    reply("/api/Bkash/Verify", 200, R"({"success": false})");
    struct Case {
        const char* address;
        const char* verifiedId;  // nullptr: only logged
    };
    // The order of the parameters and an extra one make no difference, an empty paymentID counts
    // as none, and the checkout address without a status is passed over.
    const Case cases[] = {
        {"http://host/cb?paymentID=abc&status=success", "abc"},
        {"http://host/cb?status=success&paymentID=abc&x=1", "abc"},
        {"http://host/cb?paymentID=abc&status=cancel", nullptr},
        {"http://host/cb?paymentID=abc&status=failure", nullptr},
        {"http://host/cb?status=success", nullptr},
        {"http://host/cb?paymentID=&status=success", nullptr},
        {"http://host/checkout?paymentID=abc", nullptr},
        {"http://host/cb", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const size_t before = seen("/api/Bkash/Verify").size();
        // A new cubit for each address, so no state from one row reaches the next.
        PaymentGatewayCubit cubit(*payments, *connectivity, order(), [] {});
        cubit.parsePaymentCallbackUrl(QUrl(QString::fromLatin1(c.address)));
        if (c.verifiedId) {
            // Checked without a wait: verification has to enter loading before the call returns.
            EXPECT_EQ(cubit.state().status, PaymentGatewayStatus::loading);
            ASSERT_TRUE(waitUntil([&] { return cubit.state().status == PaymentGatewayStatus::failure; }));
            EXPECT_EQ(cubit.state().message, kPaymentVerificationFailed);
            ASSERT_EQ(seen("/api/Bkash/Verify").size(), before + 1);
            EXPECT_EQ(json::parse(seen("/api/Bkash/Verify").back().body)["paymentID"], c.verifiedId);
        } else {
            // There is no event to wait for when nothing should happen, so a wrongly started
            // request gets 50 ms to arrive before the count is compared.
            QTest::qWait(50);
            EXPECT_EQ(seen("/api/Bkash/Verify").size(), before);
        }
    }
}

// A failed verification shows the checkout again and loads its address once more; no address or
// a failed create request shows why instead of the view.
class FakeWebView : public PaymentWebView {
public:
    using PaymentWebView::PaymentWebView;
    // Only records the address and navigates nowhere, so loads tells how often the page asked for
    // the checkout, and the test reports visited addresses itself through open().
    void load(const QUrl& address) override { loads << address; }
    void open(const QUrl& address) { emit addressOpened(address); }
    QList<QUrl> loads;
};

// The path runs from the checkout loaded once, through the callback that starts verification, to
// the refusal that brings the web pane back with a second load. The loop at the end covers the
// creation of the payment failing before there is an address to load.
TEST_F(SmsScreens, APaymentPageShowsTheCheckoutAgainAfterAFailedVerification) {
    reply("/api/Bkash", 200, R"({"bkashUrl": "http://127.0.0.1:1/checkout?paymentID=TR5"})");
    // The 300 ms delay holds the verification open long enough for the loading pane to be checked.
    reply("/api/Bkash/Verify", 200, R"({"success": false})", 300);
    auto* view = new FakeWebView;
    PaymentGatewayPage page(std::make_unique<PaymentGatewayCubit>(*payments, *connectivity, order(), [] {}), view);
    page.resize(900, 600);
    page.show();
    ASSERT_TRUE(waitUntil([&] { return page.shownPane() == "web" && view->loads.size() == 1; }));
    // Carries a paymentID but no status, as the checkout's own address does, so it must not start
    // a verification; the next address does.
    view->open(QUrl(QStringLiteral("http://127.0.0.1:1/checkout?paymentID=TR5")));
    view->open(QUrl(QStringLiteral("http://127.0.0.1:1/callback?paymentID=TR5&status=success")));
    EXPECT_EQ(page.shownPane(), "loading");
    ASSERT_TRUE(waitUntil([&] { return page.shownPane() == "web" && view->loads.size() == 2; }));
    // The second load goes back to the checkout address, not to the callback address visited last.
    EXPECT_EQ(view->loads.back(), QUrl(QStringLiteral("http://127.0.0.1:1/checkout?paymentID=TR5")));
    EXPECT_EQ(page.cubit()->state().message, kPaymentVerificationFailed);

    // A 200 reply with a null address gives the procedure's own failure text, while an HTTP error
    // gives the network failure's text.
    for (const auto& [status, body, text] :
         {std::tuple{200, std::string(R"({"bkashUrl": null})"), kPaymentProcedureFailed},
          std::tuple{500, std::string("{}"), core::NetworkFailure::serverError500().message()}}) {
        reply("/api/Bkash", status, body);
        auto* other = new FakeWebView;
        PaymentGatewayPage failing(std::make_unique<PaymentGatewayCubit>(*payments, *connectivity, order(), [] {}),
                                   other);
        failing.show();
        ASSERT_TRUE(waitUntil([&] { return failing.shownPane() == "failure"; }));
        EXPECT_EQ(failing.findChild<QLabel*>(QStringLiteral("paymentFailure"))->text(), text);
        EXPECT_TRUE(other->loads.isEmpty());
    }
}

// The payment route refuses an amount of 0 (and other unusable arguments) with the invalid-argument page.
TEST_F(SmsScreens, ThePaymentRouteRefusesAnAmountOfZero) {
    const core::MenuPermission permission{};
    // The amount is passed as std::any, so its C++ type reaches the route as well as its value.
    auto extras = [&](std::any amount) {
        return core::RouteExtras::map({{QStringLiteral("packageId"), QStringLiteral("b1")},
                                       {QStringLiteral("packageName"), kSmsBundlePackageName},
                                       {QStringLiteral("amount"), amount},
                                       {QStringLiteral("purchaseType"), InAppPurchaseType::smsBundle},
                                       {QStringLiteral("permission"), permission}});
    };
    core::RouteSession session;
    session.userId = QStringLiteral("user-abc");
    // The last one is the accepted amount as an int: the route takes a double only, so 125 is
    // refused where 125.0 below passes.
    for (const std::any& bad : {std::any(0.0), std::any(-5.0), std::any(125)}) {
        const auto parsed = routes::paymentGateway.parse(extras(bad), session);
        const core::ErrorSpec* error = core::parseError(parsed);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->type, core::ErrorType::invalid);
    }
    const auto good = routes::paymentGateway.parse(extras(125.0), session);
    ASSERT_FALSE(core::parseError(good));
    const auto& args = std::get<messages::PaymentGatewayArgs>(good);
    EXPECT_EQ(args.amount, 125.0);
    // The page's invoice number is its own, not the sheet's (same prefix, another moment).
    SmsBundleCheckoutCubit sheet(SmsBundle{QStringLiteral("b1"), 500, 0.25, 125.0}, session.userId);
    EXPECT_TRUE(sheet.invoiceNumber().startsWith(QStringLiteral("abc")));
    EXPECT_TRUE(args.merchantInvoiceNumber.startsWith(QStringLiteral("abc")));
    EXPECT_NE(sheet.invoiceNumber(), args.merchantInvoiceNumber);
}

}  // namespace
