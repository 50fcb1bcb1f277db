#include <gtest/gtest.h>

#include "sale_test_print.h"

#include "messages/data/voucher_sms.h"
#include "testing/event_loop.h"
#include "testing/stand_in_launcher.h"
#include "backend.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace sales;
using json = nlohmann::json;

namespace {

// The sale's SMS through the shared voucher request.
QString saleSmsPreviewUrl(const QString& apiBase) {
    return apiBase + messages::voucherSmsPath(messages::VoucherSmsKind::sale);
}
QString saleSmsRequestBody(const QString& businessId, const QString& userId, const parties::Party& customer,
                           const Sale& sale) {
    return messages::voucherSmsRequestBody(businessId, userId, messages::saleSmsParty(customer, sale));
}
QFuture<core::ApiResponse> postSaleSmsPreview(const core::ApiClient& client, const core::ApiRequestOptions& request) {
    return messages::postVoucherSms(client, messages::voucherSmsPath(messages::VoucherSmsKind::sale), request);
}
bool saleSmsAccepted(const core::ApiResponse& response) { return messages::voucherSmsAccepted(response); }

// A signed-up owner with a selected business on the stand-in server, talking plain HTTP to it.
class SaleSmsServer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        server = std::make_unique<testing_support::StandInLauncher>(root.path() + "/server.db",
                                                                    [](standin::ServerOptions& o) {
                                                                        o.signingKey = "sale-sms-test-key";
                                                                        o.fixedOtp = "12345";
                                                                    });
        const std::string phone = "8801711223344";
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
        if (userId.isEmpty()) userId = QString::fromStdString(claim(session, "sub"));
        const json types = get("/api/BusinessType");
        post("/api/Auth/business/create",
             {{"userId", userId.toStdString()},
              {"businessName", "Rahim Store"},
              {"businessAddress", "Dhaka"},
              {"businessTypeId", types.at(0)["id"]}},
             session);
        const json list = get("/api/Auth/userBusiness/" + userId.toStdString(), session);
        businessId = QString::fromStdString(list["userBusiness"].at(0)["businessId"].get<std::string>());
        const json selected = post("/api/Auth/business/select2",
                                   {{"userId", userId.toStdString()},
                                    {"businessId", businessId.toStdString()},
                                    {"deviceId", "device-1"}},
                                   session);
        token = QString::fromStdString(selected.value("token", ""));
        ASSERT_FALSE(token.isEmpty());
        client = std::make_unique<core::ApiClient>(core::ApiEndpoints{server->apiBase(), server->syncBase()});
    }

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
    static std::string claim(const std::string& jwt, const char* name) {
        const auto first = jwt.find('.');
        const auto second = jwt.find('.', first + 1);
        const QByteArray payload = QByteArray::fromBase64(
            QByteArray::fromStdString(jwt.substr(first + 1, second - first - 1)), QByteArray::Base64UrlEncoding);
        return json::parse(payload.toStdString(), nullptr, false).value(name, std::string());
    }

    // Buys the 100 SMS bundle through the stand-in's payment flow.
    void buySmsCredit() {
        const json created = post("/api/Bkash", {{"callBackUrl", "http://127.0.0.1/back"},
                                                 {"payerReference", businessId.toStdString()},
                                                 {"amount", "50"},
                                                 {"merchantInvoiceNumber", "inv-1"}});
        const std::string url = created.value("bkashUrl", "");
        const std::string paymentId = url.substr(url.find("paymentID=") + 10);
        ASSERT_TRUE(server->server().backend().finishBkashPayment(paymentId, true));
        const json verified = post("/api/Bkash/Verify", {{"paymentID", paymentId},
                                                         {"userId", userId.toStdString()},
                                                         {"packageId", "sms-bundle-100"},
                                                         {"purchaseType", 0}},
                                   token.toStdString());
        ASSERT_EQ(verified.value("success", false), true) << verified.dump();
    }

    core::ApiResponse send(const QString& body) {
        core::ApiRequestOptions options = core::defaultRequestOptions();
        options.token = token;
        options.body = body;
        QFuture<core::ApiResponse> reply = postSaleSmsPreview(*client, options);
        EXPECT_TRUE(testing_support::waitUntil([&] { return reply.isFinished(); }, 15000));
        return reply.result();
    }

    static parties::Party customer() {
        parties::Party p;
        p.id = QStringLiteral("cu-1");
        p.partyName = QStringLiteral("Karim");
        p.mobileNumber = QStringLiteral("01711111111");
        return p;
    }
    static Sale sale() {
        Sale s;
        s.id = QStringLiteral("sa-1");
        s.totalInvoiceAmount = 500;
        s.totalPaid = 300;
        s.previousBalance = 150;
        return s;
    }

    QTemporaryDir root;
    std::unique_ptr<testing_support::StandInLauncher> server;
    std::unique_ptr<core::ApiClient> client;
    QString userId, businessId, token;
};

}  // namespace

TEST(SaleSms, TheRequestNamesTheAddressAndTheSalesAmounts) {
    EXPECT_EQ(saleSmsPreviewUrl(QStringLiteral("https://api.example")),
              QStringLiteral("https://api.example/api/SMSPackage/SMSPreviewListSales"));
    parties::Party karim;
    karim.id = QStringLiteral("cu-1");
    karim.partyName = QStringLiteral("Karim");
    karim.mobileNumber = QStringLiteral("01711111111");
    Sale s;
    s.totalInvoiceAmount = 500;
    s.totalPaid = 300;
    s.previousBalance = 150;
    const QJsonObject body = QJsonDocument::fromJson(saleSmsRequestBody("b1", "u1", karim, s).toUtf8()).object();
    EXPECT_EQ(body.value("user_id").toString(), QStringLiteral("u1"));
    EXPECT_EQ(body.value("business_id").toString(), QStringLiteral("b1"));
    const QJsonObject party = body.value("parties_id").toArray().at(0).toObject();
    EXPECT_EQ(party.value("partyId").toString(), QStringLiteral("cu-1"));
    EXPECT_EQ(party.value("partyName").toString(), QStringLiteral("Karim"));
    EXPECT_EQ(party.value("mobileNumber").toString(), QStringLiteral("01711111111"));
    EXPECT_EQ(party.value("previousDue").toDouble(), 150);
    EXPECT_EQ(party.value("invoiceAmount").toDouble(), 500);
    EXPECT_EQ(party.value("paidAmount").toDouble(), 300);
    EXPECT_EQ(party.value("dueAmount").toDouble(), 350);
}

TEST_F(SaleSmsServer, TheSaleSmsIsSentOnlyWithCredit) {
    const QString body = saleSmsRequestBody(businessId, userId, customer(), sale());
    const core::ApiResponse refused = send(body);
    EXPECT_EQ(refused.statusCode, 200);
    EXPECT_FALSE(saleSmsAccepted(refused)) << refused.body.toStdString();

    buySmsCredit();
    const core::ApiResponse accepted = send(body);
    EXPECT_TRUE(saleSmsAccepted(accepted)) << accepted.body.toStdString();
    const json history = get("/api/SMSPackage/SmsSentHistories/" + businessId.toStdString(), token.toStdString());
    EXPECT_NE(history.dump().find("01711111111"), std::string::npos) << history.dump();
    EXPECT_NE(history.dump().find("due 350"), std::string::npos) << history.dump();
}

TEST_F(SaleSmsServer, AnotherBusinessesRequestIsRefused) {
    core::ApiRequestOptions options = core::defaultRequestOptions();
    options.token = token;
    options.body = saleSmsRequestBody(QStringLiteral("someone-elses-business"), userId, customer(), sale());
    QFuture<core::ApiResponse> reply = postSaleSmsPreview(*client, options);
    ASSERT_TRUE(testing_support::waitUntil([&] { return reply.isFinished(); }, 15000));
    EXPECT_THROW(reply.result(), std::exception);
}
