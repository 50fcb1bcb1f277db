// The SMS service client against the stand-in server, and against a scripted server on loopback
// for the replies the stand-in never gives (refused statuses, malformed objects, missing keys).
#include "messages/data/party_sms_repository.h"
#include "messages/data/sms_repository.h"
#include "messages/data/sms_switch.h"

#include "core/network/network_failure.h"
#include "core/tokens/session_token_repository.h"
#include "loopback_server.h"
#include "testing/sms_server.h"
#include "testing/memory_store.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

using namespace messages;
using json = nlohmann::json;

namespace {

// Waits up to 15000 ms and then takes the result. A failed future rethrows here and ends the test,
// so expected failures go through failureOf instead.
template <typename T>
T await(QFuture<T> future) {
    EXPECT_TRUE(testing_support::waitUntil([&] { return future.isFinished(); }, 15000));
    return future.result();
}

// The failure a future ends with, as text ("" when it did not fail).
template <typename T>
QString failureOf(QFuture<T> future) {
    EXPECT_TRUE(testing_support::waitUntil([&] { return future.isFinished(); }, 15000));
    try {
        future.waitForFinished();
        (void)future.result();
    } catch (const core::NetworkFailure& f) {
        // A network failure gets its type in front, as in "offlineClient: Client Offline", so a
        // test can check the type and the message in one comparison.
        return core::networkExceptionTypeName(f.type()) + QStringLiteral(": ") + f.message();
    } catch (const core::AppException& e) {
        // Other application errors give their message alone, as in "Token is not initialized."
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// Karim on 01711111111, who owes `balance` (negative: in advance).
DueSmsParty karim(double balance = 0, const QString& id = QStringLiteral("cu-1")) {
    // The id can be set apart from the rest, which gives a test two parties with the same name and
    // number.
    return {.partyId = id,
            .partyName = QStringLiteral("Karim"),
            .mobileNumber = QStringLiteral("01711111111"),
            .balance = balance};
}

// Each voucher kind's SMS as its kind builds it (the kinds' own tests check that building): its
// path and a body with the amounts the stand-in composes the message from.
VoucherSms kindSms(const char* previewList, const QString& businessId, const QString& userId,
                   std::optional<double> previous, std::optional<double> invoice, std::optional<double> paid,
                   double due) {
    // The kinds differ in the last part of the path and in the amounts; the party stays the same.
    // The due is passed in and not worked out here, so a caller has to give one that suits its
    // other amounts. An empty optional marks an amount the voucher does not have.
    const DueSmsParty k = karim();
    return {kVoucherSmsPathPrefix + QString::fromLatin1(previewList),
            voucherSmsRequestBody(businessId, userId,
                                  {.partyId = k.partyId,
                                   .partyName = k.partyName,
                                   .previousDue = previous,
                                   .invoiceAmount = invoice,
                                   .paidAmount = paid,
                                   .dueAmount = due,
                                   .mobileNumber = k.mobileNumber})};
}
VoucherSms aSale(const QString& b, const QString& u = "u1") {
    // The due is 250 + 1000 - 600 = 650.
    return kindSms("SMSPreviewListSales", b, u, 250, 1000, 600, 650);
}
VoucherSms aPaymentReceived(const QString& b, const QString& u = "u1") {
    return kindSms("SMSPreviewListPaymentReceive", b, u, 500, std::nullopt, 300, 180);
}
// The previous due and the paid amount equal those of the received payment, so the due of 820 is
// what tells the two texts apart in the history.
VoucherSms aPartyPayment(const QString& b, const QString& u = "u1") {
    return kindSms("SMSPreviewListPartyPayment", b, u, 500, std::nullopt, 300, 820);
}
// The due is 100 - 200 + 50 = -50. The minus sign has to survive as far as the sent text.
VoucherSms aReturn(const QString& b, const QString& u = "u1") {
    return kindSms("SMSPreviewListSaleReturn", b, u, 100, 200, 50, -50);
}
// With no previous due the sum starts from nothing: 700 - 200 = 500.
VoucherSms aPurchase(const QString& b, const QString& u = "u1") {
    return kindSms("SMSPreviewListPurchase", b, u, std::nullopt, 700, 200, 500);
}
// An order carries a reference and a total in place of the previous, paid and due amounts, so it
// has its own body builder. The result is still a VoucherSms and is sent the same way.
VoucherSms anOrder(const QString& b, const QString& u = "u1") {
    const DueSmsParty k = karim();
    return {kVoucherSmsPathPrefix + QStringLiteral("SMSPreviewListPurchaseOrder"),
            referenceSmsRequestBody(b, u,
                                    {.partyId = k.partyId,
                                     .partyName = k.partyName,
                                     .referenceNo = "PO-9",
                                     .totalAmount = 1250,
                                     .mobileNumber = k.mobileNumber})};
}

// The client's repositories over a stored session and a switchable line.
struct ClientParts {
    // An empty token leaves the storage without a record, which makes a signed-out client. The
    // record is written after the repositories are built, so they have to read the token when they
    // make a request and not when they are constructed.
    ClientParts(const core::ApiClient& client, const QString& token)
        : storage(testing_support::makeStorage(std::make_shared<testing_support::MemoryStore>())),
          connectivity([this] { return QtFuture::makeReadyFuture(online.load()); }, std::chrono::milliseconds(600000)),
          balances(client, *storage),
          histories(client, *storage),
          parties(client, *storage, connectivity) {
        if (!token.isEmpty()) core::writeTokenRecord(*storage, core::TokenRecord{.token = token});
    }
    // Members are initialised in the order they are declared, so the storage has to come before
    // the repositories that are built from it. They are destroyed in reverse, so it also outlasts
    // them.
    std::unique_ptr<core::StorageClient> storage;
    // Declared before the connectivity service, whose probe reads it through this, so the flag
    // exists as long as the service does. Being atomic, it can be set by a test whatever thread
    // the probe runs on.
    std::atomic<bool> online{true};
    core::ConnectivityService connectivity;
    SmsRepository balances;
    SmsHistoryRepository histories;
    PartySmsRepository parties;
};

class SmsClientStandIn : public testing_support::SmsServerTest {
protected:
    void SetUp() override {
        // Has to come first, since it provides the client and the token used on the next line.
        SmsServerTest::SetUp();
        parts = std::make_unique<ClientParts>(*client, token);
    }
    // A member of the derived class is destroyed before those of the base, so these repositories
    // go before the client they were built on.
    std::unique_ptr<ClientParts> parts;
};

// A loopback server whose replies a test sets per path.
class ScriptedSms : public ::testing::Test {
protected:
    struct Reply {
        int status = 200;
        std::string body;
    };
    void SetUp() override {
        // The server calls this on its own threads while the test may be changing the replies, so
        // both sides take the same lock. The reply is looked up anew for each request.
        auto handler = [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            const auto it = replies.find(req.path);
            // A path that no test has set answers 404, so a request to an unexpected place cannot
            // pass for a success.
            const Reply r = it == replies.end() ? Reply{404, "{}"} : it->second;
            res.status = r.status;
            res.set_content(r.body, "application/json");
        };
        server.server().Get(".*", handler);
        server.server().Post(".*", handler);
        server.start();
        // Both endpoints point at the one loopback server, so a request to either of them is seen
        // by it.
        client = std::make_unique<core::ApiClient>(core::ApiEndpoints{server.origin(), server.origin()});
        parts = std::make_unique<ClientParts>(*client, QStringLiteral("session-token"));
    }
    // Overwrites the earlier reply for the path, which lets a test change the server's answer
    // between two calls.
    void reply(const std::string& path, int status, const std::string& body) {
        std::lock_guard lock(mutex);
        replies[path] = Reply{status, body};
    }
    // A count of 0 is how the tests show that a call failed before it reached the server.
    size_t sent() const { return server.requests().size(); }

    api_test::LoopbackServer server;
    std::mutex mutex;
    std::map<std::string, Reply> replies;
    std::unique_ptr<core::ApiClient> client;
    std::unique_ptr<ClientParts> parts;
};

const std::string kBusiness = "biz-1";

// Every POST of the party side, by path.
struct PartyCall {
    // The path must be the one that send really posts to: a test sets the reply under this path
    // and then makes the call, and a mismatch would meet the 404.
    std::string path;
    std::function<QFuture<bool>(PartySmsRepository&)> send;
};
// The last two entries are not vouchers: SMSSend sends messages that are already written, and
// SMSPreviewList only has them composed. The lambdas copy the business id because they are called
// after this function has returned.
std::vector<PartyCall> voucherCalls() {
    const QString b = QString::fromStdString(kBusiness);
    return {
        {"/api/SMSPackage/SMSPreviewListSales", [b](PartySmsRepository& r) { return r.sendVoucherSms(aSale(b)); }},
        {"/api/SMSPackage/SMSPreviewListPaymentReceive",
         [b](PartySmsRepository& r) { return r.sendVoucherSms(aPaymentReceived(b)); }},
        {"/api/SMSPackage/SMSPreviewListPartyPayment",
         [b](PartySmsRepository& r) { return r.sendVoucherSms(aPartyPayment(b)); }},
        {"/api/SMSPackage/SMSPreviewListSaleReturn",
         [b](PartySmsRepository& r) { return r.sendVoucherSms(aReturn(b)); }},
        {"/api/SMSPackage/SMSPreviewListPurchase",
         [b](PartySmsRepository& r) { return r.sendVoucherSms(aPurchase(b)); }},
        {"/api/SMSPackage/SMSPreviewListPurchaseOrder",
         [b](PartySmsRepository& r) { return r.sendVoucherSms(anOrder(b)); }},
        {"/api/SMSPackage/SMSSend",
         [](PartySmsRepository& r) {
             return r.sendSmsMessages({SmsPreviewMessage{"cu-1", "Karim", "01711111111", "Dear Karim"}});
         }},
        {"/api/SMSPackage/SMSPreviewList",
         [b](PartySmsRepository& r) {
             // Reduces the answer to the bool of the table: a refusal, which gives no messages,
             // becomes false. When the fetch fails, then() skips this step and passes the
             // exception on.
             return r.fetchPartySmsPreviews(b, {karim()}, "u1").then(
                 [](const std::optional<QList<SmsPreviewMessage>>& m) { return m.has_value(); });
         }},
    };
}

// Every GET, by path, reduced to "read without failure".
struct ReadCall {
    std::string path;
    std::function<QFuture<bool>(ClientParts&)> read;
};
// The values read are thrown away, since these tests look only at failures. The step given to
// then() runs only after a successful read; after a failed one the exception stays in the future,
// and failureOf turns it into text.
std::vector<ReadCall> readCalls() {
    const QString b = QString::fromStdString(kBusiness);
    return {
        {"/api/SMSPackage", [](ClientParts& p) { return p.balances.fetchSmsBundles().then([](auto) { return true; }); }},
        {"/api/SMSPackage/SmsBalance/" + kBusiness,
         [b](ClientParts& p) { return p.balances.fetchSmsBalance(b).then([](auto) { return true; }); }},
        {"/api/SMSPackage/SmsSentHistories/" + kBusiness,
         [b](ClientParts& p) { return p.histories.fetchSentSmsHistories(b).then([](auto) { return true; }); }},
        {"/api/SMSPackage/SmsPurchaseHistories/" + kBusiness,
         [b](ClientParts& p) { return p.histories.fetchSmsPurchaseHistories(b).then([](auto) { return true; }); }},
    };
}

}  // namespace

// ---- Against the stand-in ----

TEST_F(SmsClientStandIn, EveryPathAnswersAndEachMessageSpendsOneCredit) {
    const QList<SmsBundle> bundles = await(parts->balances.fetchSmsBundles());
    ASSERT_EQ(bundles.size(), 3);
    // This is the bundle that is bought below: 100 messages at 0.5 each make the price of 50.0.
    EXPECT_EQ(bundles.at(0), (SmsBundle{"sms-bundle-100", 100, 0.5, 50.0}));
    EXPECT_EQ(await(parts->balances.fetchSmsBalance(businessId)), (SmsBalance{0, 0, 0}));

    ClientParts& p = *parts;
    EXPECT_FALSE(await(p.parties.sendVoucherSms(aSale(businessId, userId)))) << "no credit yet";
    buySmsCredit();
    // The values are sent, purchased and remaining. The refused sale above left no trace: 0 sent,
    // and all 100 remain.
    EXPECT_EQ(await(p.balances.fetchSmsBalance(businessId)), (SmsBalance{0, 100, 100}));

    // Every voucher kind, then a composed due message.
    EXPECT_TRUE(await(p.parties.sendVoucherSms(aSale(businessId, userId))));
    EXPECT_TRUE(await(p.parties.sendVoucherSms(aPaymentReceived(businessId, userId))));
    EXPECT_TRUE(await(p.parties.sendVoucherSms(aPartyPayment(businessId, userId))));
    EXPECT_TRUE(await(p.parties.sendVoucherSms(aReturn(businessId, userId))));
    EXPECT_TRUE(await(p.parties.sendVoucherSms(aPurchase(businessId, userId))));
    EXPECT_TRUE(await(p.parties.sendVoucherSms(anOrder(businessId, userId))));
    // The balance is 300 - 500 = -200, and the composed text shows it as 200.00, without the sign.
    const DueSmsParty owing = karim(300 - 500);
    const auto previews = await(p.parties.fetchPartySmsPreviews(businessId, {owing}, userId));
    ASSERT_TRUE(previews.has_value());
    ASSERT_EQ(previews->size(), 1);
    EXPECT_EQ(previews->at(0).to, "01711111111");
    EXPECT_TRUE(previews->at(0).message.contains("200.00")) << previews->at(0).message.toStdString();
    EXPECT_TRUE(await(p.parties.sendSmsMessages(*previews)));
    // Six vouchers and one due message make 7 sent, which leaves 100 - 7 = 93. Having the message
    // composed cost nothing; a credit went only when it was sent.
    EXPECT_EQ(await(p.balances.fetchSmsBalance(businessId)), (SmsBalance{7, 100, 93}));

    const QList<SmsHistoryItem> sentItems = await(p.histories.fetchSentSmsHistories(businessId));
    ASSERT_EQ(sentItems.size(), 7);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (const SmsHistoryItem& item : sentItems) {
        EXPECT_EQ(item.businessId, businessId);
        EXPECT_EQ(item.partyPhone, "01711111111");
        // The limit is one minute around the local clock. A date given in seconds would miss it by
        // far.
        EXPECT_LT(std::abs(item.sentDate - now), 60'000) << "milliseconds";
    }
    // The texts are joined into one string, so the checks do not depend on the order of the
    // history.
    const QString texts = [&] {
        QString all;
        for (const auto& i : sentItems) all += i.textMessage + "\n";
        return all;
    }();
    EXPECT_TRUE(texts.contains("invoice 1000.00 Tk, paid 600.00 Tk, due 650.00 Tk.")) << texts.toStdString();
    EXPECT_TRUE(texts.contains("paid 300.00 Tk, due 180.00 Tk.")) << texts.toStdString();
    EXPECT_TRUE(texts.contains("paid 300.00 Tk, due 820.00 Tk.")) << texts.toStdString();
    EXPECT_TRUE(texts.contains("invoice 200.00 Tk, paid 50.00 Tk, due -50.00 Tk.")) << texts.toStdString();
    EXPECT_TRUE(texts.contains("invoice 700.00 Tk, paid 200.00 Tk, due 500.00 Tk.")) << texts.toStdString();
    EXPECT_TRUE(texts.contains("purchase order PO-9 of 1250.00 Tk")) << texts.toStdString();

    const QList<SmsPurchaseHistoryItem> bought = await(p.histories.fetchSmsPurchaseHistories(businessId));
    ASSERT_EQ(bought.size(), 1);
    EXPECT_EQ(bought.at(0).smsPackageId, "sms-bundle-100");
    EXPECT_EQ(bought.at(0).trxAmount, 50.0);
    // The purchase date is in seconds while sentDate is in milliseconds, so now is divided by 1000
    // and the same one-minute limit is written as 60.
    EXPECT_LT(std::abs(bought.at(0).trxDate - now / 1000), 60) << "seconds, not milliseconds";
}

TEST_F(SmsClientStandIn, AnotherBusinessIsRefusedAndNothingIsSent) {
    // Credit is bought first, so that the refusal cannot come from a lack of it.
    buySmsCredit();
    const QString failure =
        failureOf(parts->parties.sendVoucherSms(aSale(QStringLiteral("someone-elses-business"), userId)));
    // Two forms of refusal are accepted: a failure whose type, which failureOf puts in front,
    // starts with "unknown", or a message that contains "Unsuccessful".
    EXPECT_TRUE(failure.startsWith("unknown") || failure.contains("Unsuccessful")) << failure.toStdString();
    EXPECT_FALSE(failureOf(parts->balances.fetchSmsBalance("someone-elses-business")).isEmpty());
    // The refused message must not turn up in the history either.
    EXPECT_EQ(sentHistory().find("01711111111"), std::string::npos) << sentHistory();
}

// ---- Against a scripted server ----

TEST_F(ScriptedSms, ASuccessOtherThanTrueSendsNothingAndGivesNoMessages) {
    // Four replies that are not true: false, no key at all, null and the text "true". Only the
    // JSON value true counts as accepted, and the others give a plain false without a failure.
    for (const char* body : {R"({"success":false,"message":"Insufficient sms balance!"})", R"({})",
                             R"({"success":null})", R"({"success":"true"})"}) {
        for (const PartyCall& c : voucherCalls()) {
            reply(c.path, 200, body);
            QFuture<bool> answer = c.send(parts->parties);
            // Checked before the value is read, because result() would throw if the call had
            // failed.
            EXPECT_EQ(failureOf(answer), "") << c.path << " " << body;
            EXPECT_FALSE(answer.result()) << c.path << " " << body;
        }
    }
    // With success set to true the same call gives its messages. The fields compared below are
    // party id, name, number and text.
    reply("/api/SMSPackage/SMSPreviewList", 200, R"({"success":true,"smsMessage":[)"
                                                 R"({"partyId":"cu-1","partyName":"Karim","to":"017","message":"Hi"}]})");
    const auto messages = await(parts->parties.fetchPartySmsPreviews("biz-1", {karim()}, "u1"));
    ASSERT_TRUE(messages.has_value());
    EXPECT_EQ(*messages, (QList<SmsPreviewMessage>{{"cu-1", "Karim", "017", "Hi"}}));
}

TEST_F(ScriptedSms, AVoucherSmsIsPostedAsItsKindBuiltItAndOnlyToAVoucherPath) {
    reply("/api/SMSPackage/SMSPreviewListSaleReturn", 200, R"({"success":true})");
    const VoucherSms sms = aReturn("biz-1");
    EXPECT_TRUE(await(parts->parties.sendVoucherSms(sms)));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests().front().path, "/api/SMSPackage/SMSPreviewListSaleReturn");
    // The body has to arrive exactly as it was built, character for character; sending may not
    // parse it and write it anew.
    EXPECT_EQ(QString::fromStdString(server.requests().front().body), sms.body);
    EXPECT_EQ(server.requests().front().header("Authorization"), "Bearer session-token");

    // The first path lies outside the SMS service, the second starts with the right prefix but
    // climbs out of it with "..", and the third has the prefix but names SMSSend and not a
    // voucher. A check of the prefix alone would let the last two through.
    for (const char* path : {"/api/Auth/signup", "/api/SMSPackage/../Auth/signup", "/api/SMSPackage/SMSSend?x=1"}) {
        // A success is set for each path, so a failure can come only from the client's own check
        // and not from the server.
        reply(path, 200, R"({"success":true})");
        EXPECT_TRUE(failureOf(parts->parties.sendVoucherSms({QString::fromLatin1(path), sms.body}))
                        .startsWith("not a voucher SMS path"))
            << path;
    }
    EXPECT_EQ(server.requests().size(), 1u) << "nothing sent to a path outside the voucher SMS";
}

TEST_F(ScriptedSms, APreviewRefusalLogsItsMessageAndAFailureLogsThePartysText) {
    std::vector<core::LogRecord> severe;
    std::mutex logMutex;
    // The listener may be called on another thread, so the list has its own lock. Records from
    // other loggers and of lower levels are left out, which makes the count of 2 below exact.
    const int listener = core::Logger::addListener([&](const core::LogRecord& r) {
        std::lock_guard lock(logMutex);
        if (r.level == core::LogLevel::Severe && r.loggerName == "PartySmsRepository") severe.push_back(r);
    });
    reply("/api/SMSPackage/SMSPreviewList", 200, R"({"success":false,"message":"No due template"})");
    // A refusal is not a failure for the caller: it gives no value, and the reason the server gave
    // becomes the logged message.
    EXPECT_EQ(await(parts->parties.fetchPartySmsPreviews("biz-1", {karim()}, "u1")), std::nullopt);
    reply("/api/SMSPackage/SMSPreviewListSales", 500, "{}");
    // A failed request is logged differently: the message is a fixed text and the cause goes into
    // the error of the record.
    EXPECT_FALSE(failureOf(parts->parties.sendVoucherSms(aSale("biz-1"))).isEmpty());
    // The listener refers to two local variables of this test, so it has to be removed before they
    // go out of scope.
    core::Logger::removeListener(listener);
    std::lock_guard lock(logMutex);
    ASSERT_EQ(severe.size(), 2u);
    EXPECT_EQ(severe.at(0).message, "No due template");
    EXPECT_EQ(severe.at(1).message, "Couldn't fetch Party messages!");
    EXPECT_TRUE(severe.at(1).error.contains("Server is unreachable!")) << severe.at(1).error.toStdString();
}

// The status alone decides here. The body is well-formed JSON, yet the sends and the reads all end
// with the same type and message.
TEST_F(ScriptedSms, Status500IsTheServerOfflineOnEveryPath) {
    for (const PartyCall& c : voucherCalls()) {
        reply(c.path, 500, "{}");
        EXPECT_EQ(failureOf(c.send(parts->parties)), "offlineServer: Server is unreachable!") << c.path;
    }
    for (const ReadCall& c : readCalls()) {
        reply(c.path, 500, "{}");
        EXPECT_EQ(failureOf(c.read(*parts)), "offlineServer: Server is unreachable!") << c.path;
    }
}

TEST_F(ScriptedSms, AMalformedObjectFailsTheWholeReadWithItsText) {
    // Each failure quotes the object that could not be read, with its keys in alphabetical order
    // because nlohmann's json keeps them sorted. One bad entry fails the whole list: the first
    // bundle is fine, but the second has the price 500 without a fraction. The first balance lacks
    // totalSMSSent, which is not the same as null: null reads as 0, while a missing key is an
    // error.
    const struct {
        std::string path;
        std::string body;
        const char* failure;
    } cases[] = {
        {"/api/SMSPackage", R"({"smsPackage":[{"id":"a","packageBalance":1,"pricePerSMS":0.5,"packagePrice":1.0},)"
                            R"({"id":"b","packageBalance":1,"pricePerSMS":0.5,"packagePrice":500}]})",
         R"(Invalid json {"id":"b","packageBalance":1,"packagePrice":500,"pricePerSMS":0.5})"},
        {"/api/SMSPackage/SmsBalance/" + kBusiness,
         R"({"smsBalance":{"totalSMSPurchased":20,"remainingSMSBalance":5}})",
         R"(Invalid json: {"remainingSMSBalance":5,"totalSMSPurchased":20})"},
        {"/api/SMSPackage/SmsBalance/" + kBusiness, R"({"smsBalance":7})", R"(Invalid json: {"smsBalance":7})"},
        {"/api/SMSPackage/SmsSentHistories/" + kBusiness,
         R"({"smsSent":[{"id":"1","userId":"u","businessId":"b","partyId":"p","partyName":"n","partyPhone":null,)"
         R"("sentDate":1,"textMessage":"t"}]})",
         R"(Invalid json: {"businessId":"b","id":"1","partyId":"p","partyName":"n","partyPhone":null,"sentDate":1,"textMessage":"t","userId":"u"})"},
        {"/api/SMSPackage/SmsPurchaseHistories/" + kBusiness, R"({"success":true})",
         R"(Invalid json: {"success":true})"},
    };
    for (const auto& c : cases) {
        reply(c.path, 200, c.body);
        for (const ReadCall& r : readCalls()) {
            // The two balance cases share one reader, so the reader is looked up by path. A case
            // whose path has no reader would check nothing, so the paths have to match those of
            // readCalls exactly.
            if (r.path == c.path) {
                EXPECT_EQ(failureOf(r.read(*parts)), QString::fromUtf8(c.failure)) << c.path;
            }
        }
    }
    // The previews read the same way; the failure reaches the caller as a malformed response.
    reply("/api/SMSPackage/SMSPreviewList", 200, R"({"success":true,"smsMessage":[{"partyId":"cu-1"}]})");
    EXPECT_EQ(failureOf(parts->parties.fetchPartySmsPreviews("biz-1", {karim()}, "u1")),
              "malformedResponse: Invalid Response");
}

TEST_F(ScriptedSms, OfflineThePartySideFailsAsClientOfflineBeforeAnyRequest) {
    parts->online = false;
    for (const PartyCall& c : voucherCalls()) {
        if (c.path == "/api/SMSPackage/SMSSend") continue;  // catches nothing: no online check
        // The server is ready to accept, so only the online check can make the call fail.
        reply(c.path, 200, R"({"success":true})");
        EXPECT_EQ(failureOf(c.send(parts->parties)), "offlineClient: Client Offline") << c.path;
    }
    // Counted after the loop, so it covers all the calls: the check comes before the request and
    // not after a failed attempt.
    EXPECT_EQ(sent(), 0u);
}

TEST_F(ScriptedSms, WithoutASessionNothingIsRequested) {
    // Uses the fixture's client but has an empty storage of its own, so the missing token is what
    // sets it apart from the parts used in the other tests.
    ClientParts signedOut(*client, QString());
    for (const ReadCall& c : readCalls()) {
        reply(c.path, 200, "{}");
        EXPECT_EQ(failureOf(c.read(signedOut)), "Token is not initialized.") << c.path;
    }
    // The token is asked for even when there are no messages to send.
    EXPECT_EQ(failureOf(signedOut.parties.sendSmsMessages({})), "Token is not initialized.");
    EXPECT_EQ(sent(), 0u);
}

TEST_F(ScriptedSms, TheRequestsCarryTheBearerTokenAndThePreviewsTheNetDue) {
    reply("/api/SMSPackage/SMSPreviewList", 200, R"({"success":true,"smsMessage":[]})");
    // The balances are -200 and 0. The body below carries them as 200.0 and 0.0, so the amount
    // goes out without its sign and a settled party is still included.
    const DueSmsParty owes = karim(300 - 500), even = karim(40 - 40, "cu-2");
    (void)await(parts->parties.fetchPartySmsPreviews("biz-1", {owes, even}, "u1"));
    ASSERT_EQ(server.requests().size(), 1u);
    const api_test::SeenRequest seen = server.requests().front();
    EXPECT_EQ(seen.header("Authorization"), "Bearer session-token");
    // Compared as text, so the order of the keys and the ".0" of whole amounts are part of what is
    // checked.
    EXPECT_EQ(seen.body, R"({"user_id":"u1","business_id":"biz-1","parties_id":[)"
                         R"({"partyId":"cu-1","partyName":"Karim","dueAmount":200.0,"mobileNumber":"01711111111"},)"
                         R"({"partyId":"cu-2","partyName":"Karim","dueAmount":0.0,"mobileNumber":"01711111111"}]})");
}

TEST_F(ScriptedSms, TheQuickSaleDueSmsGoesOnlyToACustomerWhoOwes) {
    reply("/api/SMSPackage/SMSPreviewList", 200,
          R"({"success":true,"smsMessage":[{"partyId":"cu-1","partyName":"Karim","to":"017","message":"Due"}]})");
    reply("/api/SMSPackage/SMSSend", 200, R"({"success":true})");
    // The balances are 100 - 400 = -300, then 0 and 250, and only the last one leads to a request.
    // The sign matters here, unlike in fetchPartySmsPreviews, which takes a negative balance too.
    const DueSmsParty inAdvance = karim(100 - 400), settled = karim(), owing = karim(250);
    EXPECT_EQ(await(parts->parties.sendQuickSaleDueSms("biz-1", inAdvance, "u1")), DueSmsOutcome::noMessages);
    EXPECT_EQ(await(parts->parties.sendQuickSaleDueSms("biz-1", settled, "u1")), DueSmsOutcome::noMessages);
    EXPECT_EQ(sent(), 0u) << "no request for a customer who owes nothing";
    // One call makes two requests in turn: the preview composes the message, and SMSSend then
    // sends it.
    EXPECT_EQ(await(parts->parties.sendQuickSaleDueSms("biz-1", owing, "u1")), DueSmsOutcome::sent);
    EXPECT_EQ(server.requestCount("/api/SMSPackage/SMSSend"), 1u);

    // The preview still succeeds, so a message exists and only its sending is refused. That gives
    // notSent, while noMessages means that there was nothing to send.
    reply("/api/SMSPackage/SMSSend", 200, R"({"success":false})");
    EXPECT_EQ(await(parts->parties.sendQuickSaleDueSms("biz-1", owing, "u1")), DueSmsOutcome::notSent);
    reply("/api/SMSPackage/SMSPreviewList", 200, R"({"success":false,"message":"No template"})");
    EXPECT_EQ(await(parts->parties.sendQuickSaleDueSms("biz-1", owing, "u1")), DueSmsOutcome::noMessages);
}

TEST_F(ScriptedSms, ASecondWatcherGetsTheLastKnownBalanceAtOnceThenItsOwn) {
    const std::string path = "/api/SMSPackage/SmsBalance/" + kBusiness;
    reply(path, 200, R"({"smsBalance":{"totalSMSSent":null,"totalSMSPurchased":20,"remainingSMSBalance":5}})");
    // Declared before the subscriptions and so destroyed after them, since the callbacks write
    // into these lists.
    std::vector<SmsBalance> first, second, other;
    core::Subscription a = parts->balances.watchSmsBalance("biz-1", [&](const SmsBalance& b) { first.push_back(b); });
    // The second watcher depends on this wait: the value that arrives here becomes the last known
    // balance it is given.
    ASSERT_TRUE(testing_support::waitUntil([&] { return first.size() == 1; }));
    EXPECT_EQ(first.at(0), (SmsBalance{0, 20, 5})) << "null reads as 0";

    // The answer changes from 5 to 4, so that a remembered value can be told from a fresh one.
    reply(path, 200, R"({"smsBalance":{"totalSMSSent":1,"totalSMSPurchased":20,"remainingSMSBalance":4}})");
    core::Subscription b = parts->balances.watchSmsBalance("biz-1", [&](const SmsBalance& v) { second.push_back(v); });
    // Checked without waiting: the known balance has to be delivered inside the call to
    // watchSmsBalance, before it returns.
    ASSERT_EQ(second.size(), 1u) << "the last known balance, at once";
    EXPECT_EQ(second.at(0).remainingSMSBalance, 5);
    ASSERT_TRUE(testing_support::waitUntil([&] { return second.size() == 2; }));
    EXPECT_EQ(second.at(1).remainingSMSBalance, 4);
    EXPECT_EQ(first.size(), 1u) << "nothing re-fetches for the first watcher";

    // The credit of one business is never shown for another.
    reply("/api/SMSPackage/SmsBalance/biz-2", 200,
          R"({"smsBalance":{"totalSMSSent":0,"totalSMSPurchased":0,"remainingSMSBalance":0}})");
    core::Subscription c = parts->balances.watchSmsBalance("biz-2", [&](const SmsBalance& v) { other.push_back(v); });
    // Also checked without waiting: the balance known so far belongs to biz-1, so this watcher has
    // to wait for the reply for biz-2.
    EXPECT_TRUE(other.empty());
    ASSERT_TRUE(testing_support::waitUntil([&] { return other.size() == 1; }));
    EXPECT_EQ(other.at(0).remainingSMSBalance, 0);
    EXPECT_EQ(parts->balances.lastKnownBalance("biz-1"), std::nullopt) << "a business switch forgets the balance";
}

TEST_F(ScriptedSms, ABusinessSwitchForgetsTheBundlesAndAFailedReadKeepsThem) {
    // The path of the bundles names no business, so the business they belong to is known only from
    // this stored id. It is set before the first read, which ties the bundles to biz-1.
    parts->storage->storageWrite(core::storage_keys::kBusinessId, QJsonValue(QStringLiteral("biz-1")));
    // The price 5e-1 reads as 0.5: an exponent makes a JSON number a real just as a decimal point
    // does.
    reply("/api/SMSPackage", 200,
          R"({"smsPackage":[{"id":"a","packageBalance":100,"pricePerSMS":5e-1,"packagePrice":50.0}]})");
    std::vector<QList<SmsBundle>> seen;
    std::vector<std::exception_ptr> errors;
    // All the watchers add to the same two lists, so the sizes below count deliveries over all of
    // them.
    auto watch = [&] {
        return parts->balances.watchSmsBundles([&](const QList<SmsBundle>& b) { seen.push_back(b); },
                                               [&](std::exception_ptr e) { errors.push_back(e); });
    };
    core::Subscription first = watch();
    ASSERT_TRUE(testing_support::waitUntil([&] { return seen.size() == 1; }));
    EXPECT_EQ(seen.at(0), (QList<SmsBundle>{{"a", 100, 0.5, 50.0}}));

    reply("/api/SMSPackage", 500, "{}");
    // This watcher gets both: the known bundles at once, and then the error of its own read
    // through the second callback.
    core::Subscription failed = watch();
    EXPECT_EQ(seen.size(), 2u) << "the last known bundles at once";
    ASSERT_TRUE(testing_support::waitUntil([&] { return errors.size() == 1; }));
    EXPECT_TRUE(parts->balances.lastKnownBundles().has_value()) << "a failed read keeps them";

    parts->storage->storageWrite(core::storage_keys::kBusinessId, QJsonValue(QStringLiteral("biz-2")));
    // No read happens between the switch and this check. The stored id alone makes the remembered
    // bundles count as unknown.
    EXPECT_EQ(parts->balances.lastKnownBundles(), std::nullopt);
    core::Subscription other = watch();
    EXPECT_EQ(seen.size(), 2u) << "nothing known for the other business";
}

TEST_F(ScriptedSms, TheCountWhileOnlineIsReadOnEachOnlineValueAndMinusOneOffline) {
    reply("/api/SMSPackage/SmsBalance/biz-1", 200,
          R"({"smsBalance":{"totalSMSSent":2,"totalSMSPurchased":10,"remainingSMSBalance":8}})");
    std::vector<int> counts;
    core::Subscription watch = watchSmsLeftWhileOnline(parts->connectivity, parts->balances, "biz-1",
                                                       [&](int n) { counts.push_back(n); });
    ASSERT_TRUE(testing_support::waitUntil([&] { return counts.size() == 1; }));
    EXPECT_EQ(counts.back(), 8);
    parts->online = false;
    // Setting the flag tells nobody by itself; the poll makes the service ask the probe again and
    // pass on the change.
    parts->connectivity.pollNow();
    ASSERT_TRUE(testing_support::waitUntil([&] { return counts.size() == 2; }));
    EXPECT_EQ(counts.back(), -1);
    parts->online = true;
    parts->connectivity.pollNow();
    // Coming back online adds two values and not one, so the wait is for 4; a wait for 3 could end
    // before the fresh read.
    ASSERT_TRUE(testing_support::waitUntil([&] { return counts.size() == 4; })) << "the last known, then a fresh read";
    // In order: the first read, the offline mark, the remembered count and the new read. The
    // server's answer never changed, so the last two are equal.
    EXPECT_EQ(counts, (std::vector<int>{8, -1, 8, 8}));

    watch.cancel();
    parts->online = false;
    parts->connectivity.pollNow();
    // After the cancel, neither the new offline state nor the poll may add a count. The wait is
    // expected to run out, so it is kept short at 300.
    EXPECT_FALSE(testing_support::waitUntil([&] { return counts.size() > 4; }, 300));
}

// ---- The strict reading ----

TEST(SmsModels, RealsNeedAFractionIntegersAndTextsTheirOwnType) {
    // Takes the price as raw JSON text, because the way the number is written is what is being
    // tested.
    const auto bundle = [](const char* price) {
        return json::parse(std::string(R"({"id":"a","packageBalance":1,"pricePerSMS":0.5,"packagePrice":)") + price +
                           "}");
    };
    // The parser makes 500.0 and 5e2 reals but 500 an integer, and the reading goes by that type.
    // The same amount is therefore accepted in the first two forms and refused in the third.
    EXPECT_EQ(smsBundleFromJson(bundle("500.0")).packagePrice, 500.0);
    EXPECT_EQ(smsBundleFromJson(bundle("5e2")).packagePrice, 500.0);
    EXPECT_THROW(smsBundleFromJson(bundle("500")), core::InvalidJsonException);
    EXPECT_THROW(smsBundleFromJson(bundle("\"500.0\"")), core::InvalidJsonException);
    // The rule holds the other way round as well: packageBalance needs an integer, so 1.0 is
    // refused although it is a whole number.
    EXPECT_THROW(smsBundleFromJson(json::parse(R"({"id":"a","packageBalance":1.0,"pricePerSMS":0.5,"packagePrice":1.0})")),
                 core::InvalidJsonException);
    EXPECT_EQ(smsBundleFromJson(json::parse(R"({"id":"a","packageBalance":1,"pricePerSMS":0.5,"packagePrice":1.0,"x":3})"))
                  .id,
              "a")
        << "other keys are ignored";

    // The amount is the integer 50. The copy below changes that one field to 50.0 and is then
    // accepted, which shows that the amount caused the refusal.
    const json item = json::parse(R"({"userId":"u","businessId":"b","trxId":"t","trxDate":1700000000,)"
                                  R"("payerMobile":"017","trxAmount":50,"smsPackageId":"p","smsPackage":"100 SMS",)"
                                  R"("subscriberPaymentMethod":"bKash"})");
    EXPECT_THROW(smsPurchaseHistoryItemFromJson(item), core::InvalidJsonException);
    json fixed = item;
    fixed["trxAmount"] = 50.0;
    EXPECT_EQ(smsPurchaseHistoryItemFromJson(fixed).trxAmount, 50.0);
    EXPECT_EQ(smsPurchaseHistoryItemFromJson(fixed).trxDate, 1700000000);

    // totalSMSSent may be null and then reads as 0, but a number given for it still has to be an
    // integer, so 1.5 is refused below.
    EXPECT_EQ(smsBalanceFromJson(json::parse(R"({"totalSMSSent":null,"totalSMSPurchased":20,"remainingSMSBalance":5})")),
              (SmsBalance{0, 20, 5}));
    EXPECT_THROW(smsBalanceFromJson(json::parse(R"({"totalSMSSent":1.5,"totalSMSPurchased":20,"remainingSMSBalance":5})")),
                 core::InvalidJsonException);
    // A text gets no such default: a null party name is an error and does not become an empty
    // string.
    EXPECT_THROW(smsPreviewMessageFromJson(json::parse(R"({"partyId":"1","partyName":null,"to":"0","message":"m"})")),
                 core::InvalidJsonException);
}
