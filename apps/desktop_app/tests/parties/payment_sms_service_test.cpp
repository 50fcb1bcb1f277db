/*
 * Sends payment texts through the entry's SMS service to a test server and follows the credit
 * balance. The steps build on each other: a send without credit, a purchase, a send that costs one
 * credit, then a foreign business and a lost connection.
 */
#include "parties/state/payment_sms_service.h"

#include "core/tokens/session_token_repository.h"
#include "testing/party_sms_server.h"
#include "testing/sms_customer.h"

#include <gtest/gtest.h>

#include <optional>

using namespace parties;

namespace payment_sms_service_test {

class PaymentSmsServiceServer : public testing_support::PartySmsServerTest {
protected:
    static Party karim() { return testing_support::karim(QStringLiteral("pa-1")); }
    static PartyPayment collection() {
        // No discount is set, so the text sent must say 500 - 300 = 200.00 due.
        PartyPayment p;
        p.id = QStringLiteral("pp-1");
        p.paymentType = PaymentType::received;
        p.amount = 300;
        p.previousBalance = 500;
        return p;
    }
};

}  // namespace payment_sms_service_test

using payment_sms_service_test::PaymentSmsServiceServer;

TEST_F(PaymentSmsServiceServer, TheEntrysServiceReadsTheBalanceAndSendsWithTheStoredSession) {
    ApiPaymentSms sms(*balances, *sender, *connectivity);
    EXPECT_EQ(balanceOf(sms, businessId), 0);
    QFuture<bool> noCredit = sms.sendPaymentSms(businessId, karim(), collection(), userId);
    ASSERT_TRUE(finished(noCredit));
    // Having no credit is an ordinary answer of false; refused or offline requests throw instead.
    EXPECT_FALSE(noCredit.result()) << "no SMS credit: the server answers success false";

    buySmsCredit();
    const std::optional<int> bought = balanceOf(sms, businessId);
    ASSERT_TRUE(bought.has_value());
    EXPECT_GT(*bought, 0);
    QFuture<bool> sent = sms.sendPaymentSms(businessId, karim(), collection(), userId);
    ASSERT_TRUE(finished(sent));
    EXPECT_TRUE(sent.result());
    EXPECT_NE(sentHistory().find("due 200.00 Tk"), std::string::npos) << sentHistory();
    // One text costs one credit, and the earlier failed send cost nothing, as bought was read
    // after it.
    EXPECT_EQ(balanceOf(sms, businessId), *bought - 1);

    QFuture<bool> foreign = sms.sendPaymentSms(QStringLiteral("someone-elses-business"), karim(), collection(), userId);
    ASSERT_TRUE(finished(foreign));
    // The future keeps the exception and throws it when result() is called.
    EXPECT_THROW(foreign.result(), std::exception) << "a refused request fails the future";

    online = false;
    QFuture<bool> offline = sms.sendPaymentSms(businessId, karim(), collection(), userId);
    ASSERT_TRUE(finished(offline));
    EXPECT_THROW(offline.result(), std::exception) << "offline: the request fails";
}
