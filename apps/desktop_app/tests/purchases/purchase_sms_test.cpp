#include "purchases/data/purchase_sms.h"

#include "purchase_fixture.h"
#include "sms_server_fixture.h"

#include <gtest/gtest.h>

using namespace purchases;

namespace {

class PurchaseSmsServer : public testing_support::SmsServerTest {
protected:
    QFuture<bool> send(const QString& business) {
        return sendPurchaseSms(*client, token, business, userId, purchases_test::supplier(),
                               purchases_test::PurchaseDatabase::purchase());
    }
};

}  // namespace

TEST_F(PurchaseSmsServer, TheServersAnswerDecides) {
    QFuture<bool> noCredit = send(businessId);
    ASSERT_TRUE(finished(noCredit));
    EXPECT_FALSE(noCredit.result()) << "no SMS credit: the server answers success false";

    buySmsCredit();
    QFuture<bool> sent = send(businessId);
    ASSERT_TRUE(finished(sent));
    EXPECT_TRUE(sent.result());
    EXPECT_NE(sentHistory().find("01711111111"), std::string::npos) << sentHistory();

    QFuture<bool> foreign = send("someone-elses-business");
    ASSERT_TRUE(finished(foreign));
    EXPECT_THROW(foreign.result(), std::exception) << "a refused request fails the future";
}
