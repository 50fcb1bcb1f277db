/*
 * Checks the SMS sent for a party payment, first as a request body and then against a test server.
 * Thin helpers turn a party and a payment into the shared voucher request, and the direction flag
 * picks the address. The plain tests parse the JSON and check the due worked out from the previous
 * balance, the amount and the discount. The server tests post the same kind of body, and read the
 * sent history to see the final text. Credit has to be bought before a send is accepted.
 */
#include <gtest/gtest.h>

#include "messages/data/voucher_sms.h"
#include "testing/sms_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace parties;

namespace {

// The payment's SMS through the shared voucher request.
QString paymentSmsPath(bool isReceived) {
    // True stands for money received from the party and false for money paid to it. The flag picks
    // only the address; the direction of the due comes from the payment's own type, so a caller
    // has to keep the two in step.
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
class PaymentSmsServer : public testing_support::SmsServerTest {
protected:
    // Posts with the fixture's token and waits for the answer. The check is an EXPECT because an
    // ASSERT can't be used in a function that returns a value.
    core::ApiResponse send(const QString& body, bool isReceived) {
        core::ApiRequestOptions options = core::defaultRequestOptions();
        options.token = token;
        options.body = body;
        QFuture<core::ApiResponse> reply = postPaymentSmsPreview(*client, options, isReceived);
        EXPECT_TRUE(testing_support::waitUntil([&] { return reply.isFinished(); }, 15000));
        // Blocks if the reply is still running, and throws again whatever exception the request
        // ended with.
        return reply.result();
    }

};

Party karim() {
    Party p;
    p.id = QStringLiteral("pa-1");
    p.partyName = QStringLiteral("Karim");
    p.mobileNumber = QStringLiteral("01711111111");
    return p;
}

// Fixed figures behind the dues below: balance 500, amount 300, discount 20. Received gives 500 -
// 300 - 20 = 180, paid out gives 500 + 300 + 20 = 820.
PartyPayment payment(PaymentType type) {
    PartyPayment p;
    p.id = QStringLiteral("pp-1");
    p.paymentType = type;
    p.amount = 300;
    p.discount = 20;
    p.previousBalance = 500;
    return p;
}

// A body that isn't JSON or has no party gives an empty object here, so a broken request shows up
// as failed comparisons and not as a crash.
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
    // A payment has no invoice, so the key must be absent, not sent as zero.
    EXPECT_FALSE(party.contains("invoiceAmount"));
}

TEST(PaymentSms, MoneyPaidRaisesItAndNoDiscountCountsAsNone) {
    PartyPayment paid = payment(PaymentType::party);
    EXPECT_EQ(firstParty(paymentSmsRequestBody("b1", "u1", karim(), paid)).value("dueAmount").toDouble(), 820);
    // An empty discount has to count as zero: 500 + 300 = 800.
    paid.discount.reset();
    EXPECT_EQ(firstParty(paymentSmsRequestBody("b1", "u1", karim(), paid)).value("dueAmount").toDouble(), 800);
}

// The same body is sent twice with only the purchase in between, so credit alone explains the
// different outcome.
TEST_F(PaymentSmsServer, TheReceivedPaymentSmsIsSentOnlyWithCredit) {
    const QString body = paymentSmsRequestBody(businessId, userId, karim(), payment(PaymentType::received));
    const core::ApiResponse refused = send(body, true);
    // The refusal also comes with status 200, so acceptance can't be read from the status code.
    EXPECT_EQ(refused.statusCode, 200);
    EXPECT_FALSE(paymentSmsAccepted(refused)) << refused.body.toStdString();

    buySmsCredit();
    const core::ApiResponse accepted = send(body, true);
    EXPECT_TRUE(paymentSmsAccepted(accepted)) << accepted.body.toStdString();
    const json history = get("/api/SMSPackage/SmsSentHistories/" + businessId.toStdString(), token.toStdString());
    EXPECT_NE(history.dump().find("01711111111"), std::string::npos) << history.dump();
    // The history holds the finished text, which shows that the amounts of the request reach the
    // message with two decimals.
    EXPECT_NE(history.dump().find("Dear Karim, paid 300.00 Tk, due 180.00 Tk."), std::string::npos) << history.dump();
}

// Type and flag both say paid out here, and the due in the sent text rises to 820.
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
    // Stops the test on a timeout, since result() below would otherwise wait without a limit.
    ASSERT_TRUE(testing_support::waitUntil([&] { return reply.isFinished(); }, 15000));
    // Here the refusal is an exception carried by the future, unlike the missing credit above,
    // which is an ordinary response.
    EXPECT_THROW(reply.result(), std::exception);
}
