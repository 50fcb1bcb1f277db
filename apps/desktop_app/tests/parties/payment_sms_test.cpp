// A payment's SMS as the parties build it: its two paths, its amounts and due, and the
// stand-in's answer to it.
#include <gtest/gtest.h>

#include "parties/state/payment_sms.h"
#include "testing/sms_server.h"
#include "testing/voucher_sms.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace parties;

namespace {

// The id, name and number come back in the expected JSON and in the sent text, so a change here
// must be made there too.
Party karim() {
    Party p;
    p.id = QStringLiteral("pa-1");
    p.partyName = QStringLiteral("Karim");
    p.mobileNumber = QStringLiteral("01711111111");
    return p;
}

// Every due expected from this payment follows from these numbers: received gives 500 - 300 - 20 =
// 180, and paid to a party gives 500 + 300 + 20 = 820.
PartyPayment payment(PaymentType type) {
    PartyPayment p;
    p.id = QStringLiteral("pp-1");
    p.paymentType = type;
    p.amount = 300;
    p.discount = 20;
    p.previousBalance = 500;
    return p;
}

QString paymentSmsPath(bool isReceived) {
    return paymentSms("b1", "u1", karim(), payment(isReceived ? PaymentType::received : PaymentType::party)).path;
}
QString paymentSmsRequestBody(const QString& businessId, const QString& userId, const Party& party,
                              const PartyPayment& payment) {
    return paymentSms(businessId, userId, party, payment).body;
}
bool paymentSmsAccepted(const core::ApiResponse& response) { return messages::voucherSmsAccepted(response); }

// A signed-up owner with a selected business on the stand-in server, talking plain HTTP to it.
class PaymentSmsServer : public testing_support::SmsServerTest {
protected:
    core::ApiResponse send(const messages::VoucherSms& sms) {
        QFuture<core::ApiResponse> reply = testing_support::postVoucherSms(*client, token, sms);
        // A timeout is recorded as a failure but does not stop the helper; result() then blocks
        // until the reply finishes.
        EXPECT_TRUE(testing_support::waitUntil([&] { return reply.isFinished(); }, 15000));
        return reply.result();
    }
};

using testing_support::firstSmsParty;

}  // namespace

// The payment type alone picks the path, so a received payment and a paid one must never share an
// address.
TEST(PaymentSms, EachKindHasItsAddress) {
    EXPECT_EQ(paymentSmsPath(true), QStringLiteral("/api/SMSPackage/SMSPreviewListPaymentReceive"));
    EXPECT_EQ(paymentSmsPath(false), QStringLiteral("/api/SMSPackage/SMSPreviewListPartyPayment"));
}

TEST(PaymentSms, MoneyReceivedLowersTheDueByTheAmountAndTheDiscount) {
    const QString body = paymentSmsRequestBody("b1", "u1", karim(), payment(PaymentType::received));
    const QJsonObject all = QJsonDocument::fromJson(body.toUtf8()).object();
    EXPECT_EQ(all.value("user_id").toString(), QStringLiteral("u1"));
    EXPECT_EQ(all.value("business_id").toString(), QStringLiteral("b1"));
    const QJsonObject party = firstSmsParty(body);
    EXPECT_EQ(party.value("partyId").toString(), QStringLiteral("pa-1"));
    EXPECT_EQ(party.value("partyName").toString(), QStringLiteral("Karim"));
    EXPECT_EQ(party.value("mobileNumber").toString(), QStringLiteral("01711111111"));
    EXPECT_EQ(party.value("previousDue").toDouble(), 500);
    EXPECT_EQ(party.value("paidAmount").toDouble(), 300);
    EXPECT_EQ(party.value("dueAmount").toDouble(), 180);
    // The key must be absent altogether, not sent as zero or null, since a payment has no invoice.
    EXPECT_FALSE(party.contains("invoiceAmount"));
}

TEST(PaymentSms, MoneyPaidRaisesItAndNoDiscountCountsAsNone) {
    PartyPayment paid = payment(PaymentType::party);
    EXPECT_EQ(firstSmsParty(paymentSmsRequestBody("b1", "u1", karim(), paid)).value("dueAmount").toDouble(), 820);
    // An empty discount counts as 0, so the due drops from 820 to 500 + 300 = 800.
    paid.discount.reset();
    EXPECT_EQ(firstSmsParty(paymentSmsRequestBody("b1", "u1", karim(), paid)).value("dueAmount").toDouble(), 800);
}

TEST(PaymentSms, TheExamplesAndTheWholeBody) {
    const auto paymentOf = [](PaymentType type, double previous, double amount, std::optional<double> discount) {
        PartyPayment p;
        p.paymentType = type;
        p.previousBalance = previous;
        p.amount = amount;
        p.discount = discount;
        return p;
    };
    // In each expected row 500 is the due before, 300 the amount paid and the last number the due
    // after. The nullopt is the amount a payment does not carry.
    const struct {
        const char* what;
        PartyPayment payment;
        testing_support::CarriedAmounts expected;
    } cases[] = {
        {"payment received", paymentOf(PaymentType::received, 500, 300, 20), {500, std::nullopt, 300, 180}},
        {"payment made to a supplier", paymentOf(PaymentType::party, 500, 300, 20), {500, std::nullopt, 300, 820}},
        {"payment without a discount",
         paymentOf(PaymentType::party, 500, 300, std::nullopt),
         {500, std::nullopt, 300, 800}},
    };
    for (const auto& c : cases)
        testing_support::expectCarried(paymentSmsRequestBody("b1", "u1", karim(), c.payment), c.expected, c.what);

    // Compared as one string, because parsing would hide the order of the keys and the way numbers
    // are written, such as 500.0 instead of 500.
    EXPECT_EQ(paymentSmsRequestBody("b1", "u1", karim(), paymentOf(PaymentType::received, 500, 300, 20)),
              QStringLiteral(R"({"user_id":"u1","business_id":"b1","parties_id":[{"partyId":"pa-1",)"
                             R"("partyName":"Karim","previousDue":500.0,"paidAmount":300.0,"dueAmount":180.0,)"
                             R"("mobileNumber":"01711111111"}]})"));
    // The due is not held at zero: receiving 100 when nothing is owed gives 0 - 100 = -100.
    EXPECT_DOUBLE_EQ(dueAfterPayment(true, 0, 100, std::nullopt), -100);
}

TEST_F(PaymentSmsServer, TheReceivedPaymentSmsIsSentOnlyWithCredit) {
    // The same message is sent twice, so the credit bought in between is the one thing that
    // differs.
    const messages::VoucherSms body = paymentSms(businessId, userId, karim(), payment(PaymentType::received));
    const core::ApiResponse refused = send(body);
    // The refusal also arrives with status 200, so acceptance has to be read from the body and not
    // from the status code.
    EXPECT_EQ(refused.statusCode, 200);
    EXPECT_FALSE(paymentSmsAccepted(refused)) << refused.body.toStdString();

    buySmsCredit();
    const core::ApiResponse accepted = send(body);
    EXPECT_TRUE(paymentSmsAccepted(accepted)) << accepted.body.toStdString();
    const json history = get("/api/SMSPackage/SmsSentHistories/" + businessId.toStdString(), token.toStdString());
    EXPECT_NE(history.dump().find("01711111111"), std::string::npos) << history.dump();
    // The server's text repeats the due worked out by the client, 500 - 300 - 20 = 180.00.
    EXPECT_NE(history.dump().find("Dear Karim, paid 300.00 Tk, due 180.00 Tk."), std::string::npos) << history.dump();
}

TEST_F(PaymentSmsServer, ThePaidPaymentSmsGoesToItsOwnAddress) {
    buySmsCredit();
    const core::ApiResponse accepted = send(paymentSms(businessId, userId, karim(), payment(PaymentType::party)));
    EXPECT_TRUE(paymentSmsAccepted(accepted)) << accepted.body.toStdString();
    const json history = get("/api/SMSPackage/SmsSentHistories/" + businessId.toStdString(), token.toStdString());
    // Paying a supplier raises the figure, so the text says 820.00 where the received payment said
    // 180.00.
    EXPECT_NE(history.dump().find("paid 300.00 Tk, due 820.00 Tk."), std::string::npos) << history.dump();
}

TEST_F(PaymentSmsServer, AnotherBusinessesRequestIsRefused) {
    // Posted directly, because send() calls result() itself and would throw before returning a
    // response. The token is valid but the business is not the owner's, and the refusal shows up
    // as an exception, not as a response to inspect.
    QFuture<core::ApiResponse> reply = testing_support::postVoucherSms(
        *client, token,
        paymentSms(QStringLiteral("someone-elses-business"), userId, karim(), payment(PaymentType::received)));
    ASSERT_TRUE(testing_support::waitUntil([&] { return reply.isFinished(); }, 15000));
    EXPECT_THROW(reply.result(), std::exception);
}
