#include "purchases/state/purchase_sms_service.h"

#include "core/tokens/session_token_repository.h"
#include "purchase_fixture.h"
#include "testing/party_sms_server.h"

#include <gtest/gtest.h>

#include <optional>

using namespace purchases;

namespace {

class PurchaseSmsServer : public testing_support::PartySmsServerTest {
protected:
    QFuture<bool> send(const QString& business) {
        return sender->sendPurchaseSms(business, purchases_test::supplier(), purchases_test::PurchaseDatabase::purchase(),
                                       userId);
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

TEST_F(PurchaseSmsServer, TheEntrysServiceReadsTheBalanceAndSendsWithTheStoredSession) {
    ApiPurchaseSms sms(*balances, *sender, businessId, userId);
    EXPECT_EQ(balanceOf(sms, businessId), 0);
    buySmsCredit();
    const std::optional<int> bought = balanceOf(sms, businessId);
    ASSERT_TRUE(bought.has_value());
    EXPECT_GT(*bought, 0);
    EXPECT_EQ(balanceOf(sms, "someone-elses-business"), std::nullopt) << "a refused read delivers nothing";
    EXPECT_EQ(balanceOf(sms, "../Auth/x"), std::nullopt) << "the id stays one path segment";

    QFuture<bool> sent = sms.sendPurchaseSms(purchases_test::supplier(), purchases_test::PurchaseDatabase::purchase());
    ASSERT_TRUE(finished(sent));
    EXPECT_TRUE(sent.result());
    EXPECT_EQ(balanceOf(sms, businessId), *bought - 1);

    online = false;
    QFuture<bool> offline = sms.sendPurchaseSms(purchases_test::supplier(), purchases_test::PurchaseDatabase::purchase());
    ASSERT_TRUE(finished(offline));
    EXPECT_THROW(offline.result(), std::exception) << "offline: the request fails";
}
