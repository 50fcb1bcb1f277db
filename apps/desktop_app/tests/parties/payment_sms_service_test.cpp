#include "parties/state/payment_sms_service.h"

#include "core/tokens/session_token_repository.h"
#include "testing/sms_server.h"
#include "testing/memory_store.h"

#include <gtest/gtest.h>

#include <optional>

using namespace parties;

namespace payment_sms_service_test {

class PaymentSmsServiceServer : public testing_support::SmsServerTest {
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
    // The business's SMS left through the entry's service, as freshly read (after the last known
    // value, when there is one); none when nothing was delivered.
    std::optional<int> balanceOf(ApiPaymentSms& sms, const QString& business) {
        const size_t expected = balances->lastKnownBalance(business) ? 2 : 1;
        std::vector<int> delivered;
        core::Subscription watch = sms.watchSmsBalance(business, [&](int n) { delivered.push_back(n); });
        testing_support::waitUntil([&] { return delivered.size() >= expected; }, 3000);
        return delivered.size() >= expected ? std::optional<int>(delivered.back()) : std::nullopt;
    }
    static Party karim() {
        Party p;
        p.id = QStringLiteral("pa-1");
        p.partyName = QStringLiteral("Karim");
        p.mobileNumber = QStringLiteral("01711111111");
        return p;
    }
    static PartyPayment collection() {
        PartyPayment p;
        p.id = QStringLiteral("pp-1");
        p.paymentType = PaymentType::received;
        p.amount = 300;
        p.previousBalance = 500;
        return p;
    }

    std::unique_ptr<core::StorageClient> storage;
    std::unique_ptr<core::ConnectivityService> connectivity;
    std::unique_ptr<messages::SmsRepository> balances;
    std::unique_ptr<messages::PartySmsRepository> sender;
    bool online = true;
};

}  // namespace payment_sms_service_test

using payment_sms_service_test::PaymentSmsServiceServer;

TEST_F(PaymentSmsServiceServer, TheEntrysServiceReadsTheBalanceAndSendsWithTheStoredSession) {
    ApiPaymentSms sms(*balances, *sender, *connectivity);
    EXPECT_EQ(balanceOf(sms, businessId), 0);
    QFuture<bool> noCredit = sms.sendPaymentSms(businessId, karim(), collection(), userId);
    ASSERT_TRUE(finished(noCredit));
    EXPECT_FALSE(noCredit.result()) << "no SMS credit: the server answers success false";

    buySmsCredit();
    const std::optional<int> bought = balanceOf(sms, businessId);
    ASSERT_TRUE(bought.has_value());
    EXPECT_GT(*bought, 0);
    QFuture<bool> sent = sms.sendPaymentSms(businessId, karim(), collection(), userId);
    ASSERT_TRUE(finished(sent));
    EXPECT_TRUE(sent.result());
    EXPECT_NE(sentHistory().find("due 200.00 Tk"), std::string::npos) << sentHistory();
    EXPECT_EQ(balanceOf(sms, businessId), *bought - 1);

    QFuture<bool> foreign = sms.sendPaymentSms(QStringLiteral("someone-elses-business"), karim(), collection(), userId);
    ASSERT_TRUE(finished(foreign));
    EXPECT_THROW(foreign.result(), std::exception) << "a refused request fails the future";

    online = false;
    QFuture<bool> offline = sms.sendPaymentSms(businessId, karim(), collection(), userId);
    ASSERT_TRUE(finished(offline));
    EXPECT_THROW(offline.result(), std::exception) << "offline: the request fails";
}
