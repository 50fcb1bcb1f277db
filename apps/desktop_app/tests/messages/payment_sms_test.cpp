#include <gtest/gtest.h>

#include "messages/data/voucher_sms.h"
#include "testing/event_loop.h"
#include "testing/stand_in_launcher.h"
#include "backend.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace parties;
using json = nlohmann::json;

namespace {

// The payment's SMS through the shared voucher request.
QString paymentSmsPath(bool isReceived) {
    return messages::voucherSmsPath(isReceived ? messages::VoucherSmsKind::paymentReceived
                                               : messages::VoucherSmsKind::partyPayment);
}
QString paymentSmsRequestBody(const QString& businessId, const QString& userId, const Party& party,
                              const PartyPayment& payment) {
    return messages::voucherSmsRequestBody(businessId, userId, messages::paymentSmsParty(party, payment));
}
QFuture<core::ApiResponse> postPaymentSmsPreview(const core::ApiClient& client, const core::ApiRequestOptions& request,
                                                 bool isReceived) {
    return messages::postVoucherSms(client, paymentSmsPath(isReceived), request);
}
bool paymentSmsAccepted(const core::ApiResponse& response) { return messages::voucherSmsAccepted(response); }

// A signed-up owner with a selected business on the stand-in server, talking plain HTTP to it.
class PaymentSmsServer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        server = std::make_unique<testing_support::StandInLauncher>(root.path() + "/server.db",
                                                                    [](standin::ServerOptions& o) {
                                                                        o.signingKey = "payment-sms-test-key";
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

    core::ApiResponse send(const QString& body, bool isReceived) {
        core::ApiRequestOptions options = core::defaultRequestOptions();
        options.token = token;
        options.body = body;
        QFuture<core::ApiResponse> reply = postPaymentSmsPreview(*client, options, isReceived);
        EXPECT_TRUE(testing_support::waitUntil([&] { return reply.isFinished(); }, 15000));
        return reply.result();
    }

    QTemporaryDir root;
    std::unique_ptr<testing_support::StandInLauncher> server;
    std::unique_ptr<core::ApiClient> client;
    QString userId, businessId, token;
};

Party karim() {
    Party p;
    p.id = QStringLiteral("pa-1");
    p.partyName = QStringLiteral("Karim");
    p.mobileNumber = QStringLiteral("01711111111");
    return p;
}

PartyPayment payment(PaymentType type) {
    PartyPayment p;
    p.id = QStringLiteral("pp-1");
    p.paymentType = type;
    p.amount = 300;
    p.discount = 20;
    p.previousBalance = 500;
    return p;
}

QJsonObject firstParty(const QString& body) {
    return QJsonDocument::fromJson(body.toUtf8()).object().value("parties_id").toArray().at(0).toObject();
}

}  // namespace

TEST(PaymentSms, EachKindHasItsAddress) {
    EXPECT_EQ(paymentSmsPath(true), QStringLiteral("/api/SMSPackage/SMSPreviewListPaymentReceive"));
    EXPECT_EQ(paymentSmsPath(false), QStringLiteral("/api/SMSPackage/SMSPreviewListPartyPayment"));
}

TEST(PaymentSms, MoneyReceivedLowersTheDueByTheAmountAndTheDiscount) {
    const QString body = paymentSmsRequestBody("b1", "u1", karim(), payment(PaymentType::received));
    const QJsonObject all = QJsonDocument::fromJson(body.toUtf8()).object();
    EXPECT_EQ(all.value("user_id").toString(), QStringLiteral("u1"));
    EXPECT_EQ(all.value("business_id").toString(), QStringLiteral("b1"));
    const QJsonObject party = firstParty(body);
    EXPECT_EQ(party.value("partyId").toString(), QStringLiteral("pa-1"));
    EXPECT_EQ(party.value("partyName").toString(), QStringLiteral("Karim"));
    EXPECT_EQ(party.value("mobileNumber").toString(), QStringLiteral("01711111111"));
    EXPECT_EQ(party.value("previousDue").toDouble(), 500);
    EXPECT_EQ(party.value("paidAmount").toDouble(), 300);
    EXPECT_EQ(party.value("dueAmount").toDouble(), 180);
    EXPECT_FALSE(party.contains("invoiceAmount"));
}

TEST(PaymentSms, MoneyPaidRaisesItAndNoDiscountCountsAsNone) {
    PartyPayment paid = payment(PaymentType::party);
    EXPECT_EQ(firstParty(paymentSmsRequestBody("b1", "u1", karim(), paid)).value("dueAmount").toDouble(), 820);
    paid.discount.reset();
    EXPECT_EQ(firstParty(paymentSmsRequestBody("b1", "u1", karim(), paid)).value("dueAmount").toDouble(), 800);
}

TEST_F(PaymentSmsServer, TheReceivedPaymentSmsIsSentOnlyWithCredit) {
    const QString body = paymentSmsRequestBody(businessId, userId, karim(), payment(PaymentType::received));
    const core::ApiResponse refused = send(body, true);
    EXPECT_EQ(refused.statusCode, 200);
    EXPECT_FALSE(paymentSmsAccepted(refused)) << refused.body.toStdString();

    buySmsCredit();
    const core::ApiResponse accepted = send(body, true);
    EXPECT_TRUE(paymentSmsAccepted(accepted)) << accepted.body.toStdString();
    const json history = get("/api/SMSPackage/SmsSentHistories/" + businessId.toStdString(), token.toStdString());
    EXPECT_NE(history.dump().find("01711111111"), std::string::npos) << history.dump();
    EXPECT_NE(history.dump().find("Dear Karim, paid 300.00 Tk, due 180.00 Tk."), std::string::npos) << history.dump();
}

TEST_F(PaymentSmsServer, ThePaidPaymentSmsGoesToItsOwnAddress) {
    buySmsCredit();
    const core::ApiResponse accepted =
        send(paymentSmsRequestBody(businessId, userId, karim(), payment(PaymentType::party)), false);
    EXPECT_TRUE(paymentSmsAccepted(accepted)) << accepted.body.toStdString();
    const json history = get("/api/SMSPackage/SmsSentHistories/" + businessId.toStdString(), token.toStdString());
    EXPECT_NE(history.dump().find("paid 300.00 Tk, due 820.00 Tk."), std::string::npos) << history.dump();
}

TEST_F(PaymentSmsServer, AnotherBusinessesRequestIsRefused) {
    core::ApiRequestOptions options = core::defaultRequestOptions();
    options.token = token;
    options.body = paymentSmsRequestBody(QStringLiteral("someone-elses-business"), userId, karim(),
                                         payment(PaymentType::received));
    QFuture<core::ApiResponse> reply = postPaymentSmsPreview(*client, options, true);
    ASSERT_TRUE(testing_support::waitUntil([&] { return reply.isFinished(); }, 15000));
    EXPECT_THROW(reply.result(), std::exception);
}
