#include "messages/data/party_sms_repository.h"

#include "core/tokens/session_token_repository.h"
#include "core/network/network_failure.h"
#include "testing/event_loop.h"
#include "testing/memory_store.h"
#include "testing/stand_in_launcher.h"
#include "backend.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace returns;
using json = nlohmann::json;
using messages::saleReturnSmsParty;

namespace {

// The return's SMS through the SMS service client.
QFuture<bool> sendSaleReturnSms(const core::ApiClient& client, core::ConnectivityService& connectivity,
                                const core::StorageClient& storage, const QString& businessId, const QString& userId,
                                const parties::Party& customer, const SaleReturn& saleReturn) {
    // The repository is a temporary that is gone once this returns, while the future may still be
    // running, so the send must not rely on the repository object staying alive. The client,
    // storage and connectivity belong to the caller.
    return messages::PartySmsRepository(client, storage, connectivity)
        .sendSaleReturnSms(businessId, customer, saleReturn, userId);
}

// The customer of both tests. The server test later looks for this mobile number in the history of
// sent messages.
parties::Party karim() {
    parties::Party p;
    p.id = QStringLiteral("cu-1");
    p.partyName = QStringLiteral("Karim");
    p.mobileNumber = QStringLiteral("01711111111");
    return p;
}

// The previous balance and the paid amount stay optional, so that a missing value can be told from
// a zero.
SaleReturn returnOf(std::optional<double> previous, double total, std::optional<double> paid) {
    SaleReturn r;
    r.id = QStringLiteral("sr-1");
    r.previousBalance = previous;
    r.totalAmount = total;
    r.totalPaid = paid;
    return r;
}

// A signed-up owner with a selected business on the stand-in server.
class SaleReturnSmsServer : public ::testing::Test {
protected:
    // The one-time code comes first, its verification gives the token for the signup, and the
    // signup gives the token for creating and selecting the business. The token kept for the tests
    // is the one from select2. A fatal failure in here makes gtest skip the test body, so the
    // tests can count on the members being set.
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        server = std::make_unique<testing_support::StandInLauncher>(root.path() + "/server.db",
                                                                    [](standin::ServerOptions& o) {
                                                                        o.signingKey = "sale-return-sms-key";
                                                                        // A code known in advance lets verifyOtp succeed
                                                                        // without reading a message. It is text here and a
                                                                        // number in the request.
                                                                        o.fixedOtp = "12345";
                                                                    });
        const std::string phone = "8801711223355";
        post("/api/Auth/sendOtp", {{"phoneNumber", phone}, {"signature", "Brivano"}, {"otpType", 1}});
        const json verified = post("/api/Auth/verifyOtp", {{"phoneNumber", phone}, {"otp", 12345}, {"otpType", 1}});
        const json signedUp = post("/api/Auth/signup",
                                   {{"otherReferralCode", ""},
                                    {"userName", "Owner"},
                                    {"userPhone", phone},
                                    {"pin", "$2b$12$abcdefghijklmnopqrstuuQ3LvJ6cN0aBcDeFgHiJkLmNoPqRsTu"}},
                                   verified.value("token", ""));
        const std::string session = signedUp.value("token", "");
        userId = QString::fromStdString(signedUp.value("userId", std::string()));
        // When the signup reply has no userId, the id is taken from the sub claim of the session
        // token.
        if (userId.isEmpty()) userId = QString::fromStdString(claim(session, "sub"));
        // The type id comes from the server's own list, so no id has to be written into the test.
        const json types = get("/api/BusinessType");
        post("/api/Auth/business/create",
             {{"userId", userId.toStdString()},
              {"businessName", "Rahim Store"},
              {"businessAddress", "Dhaka"},
              {"businessTypeId", types.at(0)["id"]}},
             session);
        // The reply to the creation is not used. The new business is the first entry in the user's
        // list, and its id is read from there.
        const json list = get("/api/Auth/userBusiness/" + userId.toStdString(), session);
        businessId = QString::fromStdString(list["userBusiness"].at(0)["businessId"].get<std::string>());
        const json selected = post("/api/Auth/business/select2",
                                   {{"userId", userId.toStdString()},
                                    {"businessId", businessId.toStdString()},
                                    {"deviceId", "device-1"}},
                                   session);
        token = QString::fromStdString(selected.value("token", ""));
        // A reply object without a token gives an empty string above, so a selection that failed
        // stops the setup here.
        ASSERT_FALSE(token.isEmpty());
        client = std::make_unique<core::ApiClient>(core::ApiEndpoints{server->apiBase(), server->syncBase()});
        storage = testing_support::makeStorage(std::make_shared<testing_support::MemoryStore>());
        // The repository is given no token as an argument; it has to find it in this storage, so
        // the record is written before any send.
        core::writeTokenRecord(*storage, core::TokenRecord{.token = token});
        // The probe reads the online flag each time it is asked, so a test changes the line by
        // assigning the flag.
        connectivity = std::make_unique<core::ConnectivityService>(
            [this] { return QtFuture::makeReadyFuture(online); }, std::chrono::milliseconds(600000));
    }

    // Gives a null json when no reply arrives and a discarded one when the body is not JSON, since
    // the last argument of parse turns its exceptions off. The status is not looked at, so a
    // refusal shows only in the body.
    json post(const std::string& path, const json& body, const std::string& bearer = "") {
        httplib::Client cli("127.0.0.1", server->server().apiPort());
        httplib::Headers headers;
        if (!bearer.empty()) headers.emplace("Authorization", "Bearer " + bearer);
        auto r = cli.Post(path.c_str(), headers, body.dump(), "application/json");
        return r ? json::parse(r->body, nullptr, false) : json();
    }
    json get(const std::string& path, const std::string& bearer = "") {
        httplib::Client cli("127.0.0.1", server->server().apiPort());
        httplib::Headers headers;
        if (!bearer.empty()) headers.emplace("Authorization", "Bearer " + bearer);
        auto r = cli.Get(path.c_str(), headers);
        return r ? json::parse(r->body, nullptr, false) : json();
    }
    // Takes the text between the first two dots, decodes it as base64url and reads one string from
    // the JSON inside. For "a.bcd.e" first is 1 and second is 5, so three characters from index 2
    // are taken: "bcd". A payload without the claim gives an empty string.
    static std::string claim(const std::string& jwt, const char* name) {
        const auto first = jwt.find('.');
        const auto second = jwt.find('.', first + 1);
        const QByteArray payload = QByteArray::fromBase64(
            QByteArray::fromStdString(jwt.substr(first + 1, second - first - 1)), QByteArray::Base64UrlEncoding);
        return json::parse(payload.toStdString(), nullptr, false).value(name, std::string());
    }
    // Opens a payment, marks it as finished directly in the server's backend in place of a payer,
    // then has it verified with the owner's token. A failed ASSERT leaves only this helper, and
    // the calling test goes on.
    void buySmsCredit() {
        const json created = post("/api/Bkash", {{"callBackUrl", "http://127.0.0.1/back"},
                                                 {"payerReference", businessId.toStdString()},
                                                 {"amount", "50"},
                                                 {"merchantInvoiceNumber", "inv-1"}});
        const std::string url = created.value("bkashUrl", "");
        // The text "paymentID=" has 10 characters, hence the offset. Everything after it is taken,
        // so the id has to be the last thing in the url.
        const std::string paymentId = url.substr(url.find("paymentID=") + 10);
        ASSERT_TRUE(server->server().backend().finishBkashPayment(paymentId, true));
        const json verified = post("/api/Bkash/Verify", {{"paymentID", paymentId},
                                                         {"userId", userId.toStdString()},
                                                         {"packageId", "sms-bundle-100"},
                                                         {"purchaseType", 0}},
                                   token.toStdString());
        ASSERT_EQ(verified.value("success", false), true) << verified.dump();
    }
    // Sends a return whose due is 500 - 200 + 50 = 350. The future is handed back rather than its
    // value, so that the caller can call result() and meet the exception of a failed send itself.
    QFuture<bool> send() {
        QFuture<bool> reply = sendSaleReturnSms(*client, *connectivity, *storage, businessId, userId, karim(),
                                                returnOf(500, 200, 50));
        EXPECT_TRUE(testing_support::waitUntil([&] { return reply.isFinished(); }, 15000));
        return reply;
    }

    // Declared before the server and so destroyed after it: the directory of the database file
    // outlasts the server that uses it.
    QTemporaryDir root;
    std::unique_ptr<testing_support::StandInLauncher> server;
    std::unique_ptr<core::ApiClient> client;
    std::unique_ptr<core::StorageClient> storage;
    std::unique_ptr<core::ConnectivityService> connectivity;
    bool online = true;
    QString userId, businessId, token;
};

}  // namespace

// A missing amount counts as 0 in the sum, so nothing - 200 + 200 gives 0. A negative due is kept
// and not cut off at 0, as in 0 - 200 + 50 = -150.
TEST(SaleReturnSms, TheDueIsThePreviousBalanceLessTheReturnPlusTheRefund) {
    struct Case {
        std::optional<double> previous;
        double total;
        std::optional<double> paid;
        double due;
    } cases[] = {{std::nullopt, 200, 200, 0}, {500, 200, 50, 350}, {0, 200, 50, -150}, {std::nullopt, 200, std::nullopt, -200}};
    for (const Case& c : cases) {
        const auto party = saleReturnSmsParty(karim(), returnOf(c.previous, c.total, c.paid));
        EXPECT_DOUBLE_EQ(party.dueAmount, c.due) << c.previous.value_or(-1);
        // Compared as optionals: a missing previous balance must stay missing here, although the
        // due counts it as 0.
        EXPECT_EQ(party.previousDue, c.previous);
        EXPECT_EQ(party.paidAmount, c.paid);
        // No case has a total of -1, so a missing invoice amount fails the comparison.
        EXPECT_DOUBLE_EQ(party.invoiceAmount.value_or(-1), c.total);
    }
}

// The order of the sends matters: the first one needs an account that has not bought credit yet.
TEST_F(SaleReturnSmsServer, TheReturnSmsIsAcceptedOnlyWithCreditAndOfflineFailsFirst) {
    QFuture<bool> refused = send();
    // Lack of credit ends the future with false and not with an exception. The ASSERT stops the
    // test before the next line could throw out of it.
    ASSERT_NO_THROW(refused.result());
    EXPECT_FALSE(refused.result());

    buySmsCredit();
    QFuture<bool> accepted = send();
    ASSERT_NO_THROW(accepted.result());
    EXPECT_TRUE(accepted.result());
    const json history = get("/api/SMSPackage/SmsSentHistories/" + businessId.toStdString(), token.toStdString());
    // The reply is searched as plain text, so the check does not depend on the layout of the
    // history.
    EXPECT_NE(history.dump().find("01711111111"), std::string::npos) << history.dump();

    // Credit has been bought by now, so this failure comes from the line and not from a lack of
    // credit.
    online = false;
    QFuture<bool> offline = send();
    try {
        offline.result();
        // result() rethrows the failure kept in the future, so this line is reached only when the
        // send did not fail.
        ADD_FAILURE() << "an offline send must fail";
    } catch (const core::NetworkFailure& failure) {
        EXPECT_EQ(failure.message(), "Client Offline");
    }
}
