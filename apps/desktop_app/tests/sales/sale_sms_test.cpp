// The sale's SMS as the sale builds it: its path, its amounts and due, the whole body, and the
// stand-in's answer to it.
#include <gtest/gtest.h>

#include "sale_test_print.h"

#include "sales/state/sale_sms.h"
#include "testing/sms_customer.h"
#include "testing/sms_server.h"
#include "testing/voucher_sms.h"

#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>

using namespace sales;

namespace {

QString saleSmsRequestBody(const QString& businessId, const QString& userId, const parties::Party& customer,
                           const Sale& sale) {
    return saleSms(businessId, userId, customer, sale).body;
}
bool saleSmsAccepted(const core::ApiResponse& response) { return messages::voucherSmsAccepted(response); }

// Previous balance and paid amount are optional because a missing value is written to the request
// differently from 0; the invoice amount is required.
Sale saleOf(std::optional<double> previous, double invoice, std::optional<double> paid) {
    Sale s;
    s.previousBalance = previous;
    s.totalInvoiceAmount = invoice;
    s.totalPaid = paid;
    return s;
}

// A signed-up owner with a selected business on the stand-in server, talking plain HTTP to it.
class SaleSmsServer : public testing_support::SmsServerTest {
protected:
    // Sends one SMS request and waits up to 15 seconds while the reply comes in. A request that
    // failed with an exception throws it again from result().
    core::ApiResponse send(const messages::VoucherSms& sms) {
        QFuture<core::ApiResponse> reply = testing_support::postVoucherSms(*client, token, sms);
        EXPECT_TRUE(testing_support::waitUntil([&] { return reply.isFinished(); }, 15000));
        return reply.result();
    }

    static parties::Party customer() { return testing_support::karim(); }
    // Gives a due of 150 + 500 − 300 = 350, the figure looked for in the sent history.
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
    // The path carries its own leading slash, so it is joined to the host without one.
    EXPECT_EQ(
        QStringLiteral("https://api.example") + saleSms("b1", "u1", testing_support::karim(), saleOf(0, 1, 0)).path,
        QStringLiteral("https://api.example/api/SMSPackage/SMSPreviewListSales"));
    parties::Party karim;
    karim.id = QStringLiteral("cu-1");
    karim.partyName = QStringLiteral("Karim");
    karim.mobileNumber = QStringLiteral("01711111111");
    Sale s;
    s.totalInvoiceAmount = 500;
    s.totalPaid = 300;
    s.previousBalance = 150;
    // The body is parsed here, so this test does not depend on key order or on how numbers are
    // written; the next test pins the exact text.
    const QJsonObject body = QJsonDocument::fromJson(saleSmsRequestBody("b1", "u1", karim, s).toUtf8()).object();
    EXPECT_EQ(body.value("user_id").toString(), QStringLiteral("u1"));
    EXPECT_EQ(body.value("business_id").toString(), QStringLiteral("b1"));
    // The parties are sent as an array even for a single sale, whose customer is its first entry.
    const QJsonObject party = body.value("parties_id").toArray().at(0).toObject();
    EXPECT_EQ(party.value("partyId").toString(), QStringLiteral("cu-1"));
    EXPECT_EQ(party.value("partyName").toString(), QStringLiteral("Karim"));
    EXPECT_EQ(party.value("mobileNumber").toString(), QStringLiteral("01711111111"));
    EXPECT_EQ(party.value("previousDue").toDouble(), 150);
    EXPECT_EQ(party.value("invoiceAmount").toDouble(), 500);
    EXPECT_EQ(party.value("paidAmount").toDouble(), 300);
    // Previous 150 + invoice 500 − paid 300 = 350.
    EXPECT_EQ(party.value("dueAmount").toDouble(), 350);
}

TEST(SaleSms, TheExamplesAndTheWholeBody) {
    using testing_support::kNullAmount;
    const parties::Party k = testing_support::karim("pa-1");
    // Due is previous + invoice − paid, with a missing amount counted as 0: 250 + 1000 − 600 =
    // 650, and 1000 − 600 = 400 without a previous balance. The missing amount itself is still
    // expected as kNullAmount, not as 0.
    const struct {
        const char* what;
        Sale sale;
        testing_support::CarriedAmounts expected;
    } cases[] = {
        {"sale with a previous balance", saleOf(250, 1000, 600), {250, 1000, 600, 650}},
        {"sale without one", saleOf(std::nullopt, 1000, 600), {kNullAmount, 1000, 600, 400}},
        {"sale nothing paid", saleOf(0, 500, std::nullopt), {0, 500, kNullAmount, 500}},
    };
    for (const auto& c : cases)
        testing_support::expectCarried(saleSmsRequestBody("b1", "u1", k, c.sale), c.expected, c.what);

    // Compared as text, so key order and the form of whole amounts, such as 250.0 and not 250, are
    // part of what is checked.
    EXPECT_EQ(saleSmsRequestBody("b1", "u1", testing_support::karim("cu-1"), saleOf(250, 1000, 600)),
              QStringLiteral(R"({"user_id":"u1","business_id":"b1","parties_id":[{"partyId":"cu-1",)"
                             R"("partyName":"Karim","previousDue":250.0,"invoiceAmount":1000.0,)"
                             R"("paidAmount":600.0,"dueAmount":650.0,"mobileNumber":"01711111111"}]})"));
    // With both optional amounts missing, the due is the whole invoice.
    EXPECT_DOUBLE_EQ(dueAfterSale(std::nullopt, 100, std::nullopt), 100);
}

// The same body is sent twice and only the credit changes in between, so the different outcome
// comes from the credit alone.
TEST_F(SaleSmsServer, TheSaleSmsIsSentOnlyWithCredit) {
    const messages::VoucherSms body = saleSms(businessId, userId, customer(), sale());
    const core::ApiResponse refused = send(body);
    // A refusal for lack of credit still answers with status 200. The status therefore cannot tell
    // whether the SMS went out; the reply has to be judged by saleSmsAccepted.
    EXPECT_EQ(refused.statusCode, 200);
    EXPECT_FALSE(saleSmsAccepted(refused)) << refused.body.toStdString();

    buySmsCredit();
    const core::ApiResponse accepted = send(body);
    EXPECT_TRUE(saleSmsAccepted(accepted)) << accepted.body.toStdString();
    const json history = get("/api/SMSPackage/SmsSentHistories/" + businessId.toStdString(), token.toStdString());
    EXPECT_NE(history.dump().find("01711111111"), std::string::npos) << history.dump();
    // 350 includes the previous balance of 150; the sale alone would leave 200.
    EXPECT_NE(history.dump().find("due 350"), std::string::npos) << history.dump();
}

// Unlike a lack of credit, which comes back as an ordinary reply, a foreign business id makes the
// request itself fail.
TEST_F(SaleSmsServer, AnotherBusinessesRequestIsRefused) {
    QFuture<core::ApiResponse> reply = testing_support::postVoucherSms(
        *client, token, saleSms(QStringLiteral("someone-elses-business"), userId, customer(), sale()));
    ASSERT_TRUE(testing_support::waitUntil([&] { return reply.isFinished(); }, 15000));
    // The future holds the exception and result() rethrows it, so the failure shows up here and
    // not while waiting.
    EXPECT_THROW(reply.result(), std::exception);
}
