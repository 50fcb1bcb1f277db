/*
 * Each test gets its own server over a fresh temporary folder, and SetUp brings it to the point
 * where messages can be posted by walking the sign-up over HTTP. Each step feeds the next: the
 * code check yields a token for sign-up, sign-up yields the session token that creates and selects
 * a business, and the selection yields the token kept in the fixture. The other helpers read that
 * token and the two ids, so they work only once SetUp has succeeded. Buying credit is left to the
 * test.
 */
#pragma once
// A signed-up owner with a selected business on the stand-in server, and an API client talking
// plain HTTP to it: what the voucher SMS tests post through.
#include "core/api/api_client.h"
#include "testing/event_loop.h"
#include "testing/stand_in_launcher.h"
#include "backend.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace testing_support {

class SmsServerTest : public ::testing::Test {
protected:
    using json = nlohmann::json;

    // The fixed code lets the verify step send 12345 without reading back what was sent. A fatal
    // assertion here keeps GoogleTest from running the test body.
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        server = std::make_unique<StandInLauncher>(root.path() + "/server.db", [](standin::ServerOptions& o) {
            o.signingKey = "voucher-sms-test-key";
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
        // Where the sign-up answer carries no userId, the id comes from the "sub" claim of the
        // session token.
        if (userId.isEmpty()) userId = QString::fromStdString(claim(session, "sub"));
        const json types = get("/api/BusinessType");
        post("/api/Auth/business/create",
             {{"userId", userId.toStdString()},
              {"businessName", "Rahim Store"},
              {"businessAddress", "Dhaka"},
              {"businessTypeId", types.at(0)["id"]}},
             session);
        // The create answer is not used; the business id is read back from the owner's list, where
        // the one just created is the first entry for this new user.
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

    // A request that gets no response returns a null value and an unparsable body a discarded one.
    // Calling value() on either throws, so a broken step in SetUp stops there instead of going on
    // with an empty token.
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
    // Decodes the middle part of the token without checking its signature: in "aaa.bbb.ccc" the
    // dots are at 3 and 7, so substr(4, 3) gives "bbb". A missing claim gives an empty string.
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
                                                 {"merchantInvoiceNumber", "inv-1"}},
                                  token.toStdString());
        const std::string url = created.value("bkashUrl", "");
        // "paymentID=" is 10 characters long, and the rest of the URL is taken, so a URL ending in
        // "paymentID=ab12" gives "ab12".
        const std::string paymentId = url.substr(url.find("paymentID=") + 10);
        // The payment must be finished before Verify is posted; doing it directly on the backend
        // spares the test a payment page.
        ASSERT_TRUE(server->server().backend().finishBkashPayment(paymentId, true));
        const json verified = post("/api/Bkash/Verify", {{"paymentID", paymentId},
                                                         {"userId", userId.toStdString()},
                                                         {"packageId", "sms-bundle-100"},
                                                         {"purchaseType", 0}},
                                   token.toStdString());
        // A missing "success" counts as false. The assertion leaves only this helper, so a caller
        // that must stop too has to check for a fatal failure itself.
        ASSERT_EQ(verified.value("success", false), true) << verified.dump();
    }

    // What the stand-in recorded as sent for the business, as one JSON text.
    std::string sentHistory() {
        return get("/api/SMSPackage/SmsSentHistories/" + businessId.toStdString(), token.toStdString()).dump();
    }

    core::ApiRequestOptions options(const QString& body) const {
        core::ApiRequestOptions o = core::defaultRequestOptions();
        o.token = token;
        o.body = body;
        return o;
    }

    template <typename T>
    static bool finished(const QFuture<T>& future) {
        return waitUntil([&] { return future.isFinished(); }, 15000);
    }

    // Members are destroyed in reverse order, so the client goes first, then the server, and last
    // the folder holding the server's data file.
    QTemporaryDir root;
    std::unique_ptr<StandInLauncher> server;
    std::unique_ptr<core::ApiClient> client;
    QString userId, businessId, token;
};

}  // namespace testing_support
