/*
 * Checks the SMS for a sale: the address and JSON body built for it, then the server's answer
 * without credit, with credit and for a business that is not the owner's. The small helpers tie
 * the shared voucher functions to sales, so a change in those functions shows up here. A test
 * builds the body, posts it with the fixture's token and judges the reply by its body, because the
 * status does not tell a sent message from a refused one.
 */
#include <gtest/gtest.h>

#include "sale_test_print.h"

#include "messages/data/voucher_sms.h"
#include "testing/sms_customer.h"
#include "testing/sms_server.h"

#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>

using namespace sales;

namespace {

// The sale's SMS through the shared voucher request.
QString saleSmsPreviewUrl(const QString& apiBase) {
    // The path begins with a slash, so the base is given without one at its end.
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
class SaleSmsServer : public testing_support::SmsServerTest {
protected:
    // Hands back the whole response, so that a test can look at status and body separately. A
    // request that fails throws from result(), so the test that expects a failure posts on its own
    // instead.
    core::ApiResponse send(const QString& body) {
        core::ApiRequestOptions options = core::defaultRequestOptions();
        options.token = token;
        options.body = body;
        QFuture<core::ApiResponse> reply = postSaleSmsPreview(*client, options);
        EXPECT_TRUE(testing_support::waitUntil([&] { return reply.isFinished(); }, 15000));
        return reply.result();
    }

    static parties::Party customer() { return testing_support::karim(); }
    // Its due is 150 + 500 - 300 = 350, the amount the server test looks for in the sent text.
    static Sale sale() {
        Sale s;
        s.id = QStringLiteral("sa-1");
        s.totalInvoiceAmount = 500;
        s.totalPaid = 300;
        s.previousBalance = 150;
        return s;
    }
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
    // Even a single customer travels in an array.
    const QJsonObject party = body.value("parties_id").toArray().at(0).toObject();
    EXPECT_EQ(party.value("partyId").toString(), QStringLiteral("cu-1"));
    EXPECT_EQ(party.value("partyName").toString(), QStringLiteral("Karim"));
    EXPECT_EQ(party.value("mobileNumber").toString(), QStringLiteral("01711111111"));
    EXPECT_EQ(party.value("previousDue").toDouble(), 150);
    EXPECT_EQ(party.value("invoiceAmount").toDouble(), 500);
    EXPECT_EQ(party.value("paidAmount").toDouble(), 300);
    // The unpaid part of the sale is added to the previous due: 150 + (500 - 300) = 350.
    EXPECT_EQ(party.value("dueAmount").toDouble(), 350);
}

// Both sends post the same body, so the credit bought between them is the only thing that changes.
TEST_F(SaleSmsServer, TheSaleSmsIsSentOnlyWithCredit) {
    const QString body = saleSmsRequestBody(businessId, userId, customer(), sale());
    const core::ApiResponse refused = send(body);
    // The refusal still has status 200; only the body says that nothing was sent.
    EXPECT_EQ(refused.statusCode, 200);
    EXPECT_FALSE(saleSmsAccepted(refused)) << refused.body.toStdString();

    buySmsCredit();
    const core::ApiResponse accepted = send(body);
    EXPECT_TRUE(saleSmsAccepted(accepted)) << accepted.body.toStdString();
    const json history = get("/api/SMSPackage/SmsSentHistories/" + businessId.toStdString(), token.toStdString());
    EXPECT_NE(history.dump().find("01711111111"), std::string::npos) << history.dump();
    EXPECT_NE(history.dump().find("due 350"), std::string::npos) << history.dump();
}

// The token is for the owner's selected business while the body names another. This refusal
// arrives as an exception from result(), unlike missing credit, which gives a normal response.
TEST_F(SaleSmsServer, AnotherBusinessesRequestIsRefused) {
    core::ApiRequestOptions options = core::defaultRequestOptions();
    options.token = token;
    options.body = saleSmsRequestBody(QStringLiteral("someone-elses-business"), userId, customer(), sale());
    QFuture<core::ApiResponse> reply = postSaleSmsPreview(*client, options);
    // An ASSERT, because result() would block on a future that is still running.
    ASSERT_TRUE(testing_support::waitUntil([&] { return reply.isFinished(); }, 15000));
    EXPECT_THROW(reply.result(), std::exception);
}
