#include "purchases/state/purchase_sms_service.h"

#include "core/tokens/session_token_repository.h"
#include "purchase_fixture.h"
#include "testing/sms_server.h"
#include "testing/memory_store.h"

#include <gtest/gtest.h>

#include <optional>

using namespace purchases;

namespace {

class PurchaseSmsServer : public testing_support::SmsServerTest {
protected:
    void SetUp() override {
        SmsServerTest::SetUp();
        storage = testing_support::makeStorage(std::make_shared<testing_support::MemoryStore>());
        core::writeTokenRecord(*storage, core::TokenRecord{.token = token});
        connectivity = std::make_unique<core::ConnectivityService>(
            [this] { return QtFuture::makeReadyFuture(online); }, std::chrono::milliseconds(600000));
        balances = std::make_unique<messages::SmsRepository>(*client, *storage);
        sender = std::make_unique<messages::PartySmsRepository>(*client, *storage, *connectivity);
    }
    QFuture<bool> send(const QString& business) {
        return sender->sendPurchaseSms(business, purchases_test::supplier(), purchases_test::PurchaseDatabase::purchase(),
                                       userId);
    }
    // The business's SMS left through the entry's service, as freshly read (after the last known
    // value, when there is one); none when nothing was delivered.
    std::optional<int> balanceOf(ApiPurchaseSms& sms, const QString& business) {
        const size_t expected = balances->lastKnownBalance(business) ? 2 : 1;
        std::vector<int> delivered;
        core::Subscription watch = sms.watchSmsBalance(business, [&](int n) { delivered.push_back(n); });
        // A failed read delivers nothing: wait a moment for a delivery that may not come.
        testing_support::waitUntil([&] { return delivered.size() >= expected; }, 3000);
        return delivered.size() >= expected ? std::optional<int>(delivered.back()) : std::nullopt;
    }

    std::unique_ptr<core::StorageClient> storage;
    std::unique_ptr<core::ConnectivityService> connectivity;
    std::unique_ptr<messages::SmsRepository> balances;
    std::unique_ptr<messages::PartySmsRepository> sender;
    bool online = true;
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
