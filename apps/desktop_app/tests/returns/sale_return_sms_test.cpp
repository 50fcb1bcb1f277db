// A sale return's SMS as the return builds it: its path, its due, the whole body, and its
// sending through the SMS service client to the stand-in.
#include "messages/data/party_sms_repository.h"
#include "returns/state/sale_return_sms.h"

#include "core/tokens/session_token_repository.h"
#include "core/network/network_failure.h"
#include "testing/memory_store.h"
#include "testing/sms_customer.h"
#include "testing/sms_server.h"
#include "testing/voucher_sms.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace returns;

namespace {

// The return's SMS through the SMS service client.
QFuture<bool> sendSaleReturnSms(const core::ApiClient& client, core::ConnectivityService& connectivity,
                                const core::StorageClient& storage, const QString& businessId, const QString& userId,
                                const parties::Party& customer, const SaleReturn& saleReturn) {
    // The repository is a temporary that ends with this call, so the future handed back has to
    // work without it.
    return messages::PartySmsRepository(client, storage, connectivity)
        .sendVoucherSms(saleReturnSms(businessId, userId, customer, saleReturn));
}

using testing_support::karim;

// Sets only the amounts the SMS is built from. Previous balance and refund stay optional, so a
// test can tell a missing amount from 0.
SaleReturn returnOf(std::optional<double> previous, double total, std::optional<double> paid) {
    SaleReturn r;
    r.id = QStringLiteral("sr-1");
    r.previousBalance = previous;
    r.totalAmount = total;
    r.totalPaid = paid;
    return r;
}

// A signed-up owner with a selected business on the stand-in server, with a stored session and a
// line whose state the test sets.
class SaleReturnSmsServer : public testing_support::SmsServerTest {
protected:
    void SetUp() override {
        SmsServerTest::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so without this check the
        // lines below would go on without a server or token.
        if (HasFatalFailure()) return;
        storage = testing_support::makeStorage(std::make_shared<testing_support::MemoryStore>());
        // Stores the session of the signed-up owner, so the storage handed to the repository holds
        // a valid token.
        core::writeTokenRecord(*storage, core::TokenRecord{.token = token});
        // Looks at `online` each time it is called, so a test goes offline just by changing that
        // field.
        connectivity = std::make_unique<core::ConnectivityService>([this] { return QtFuture::makeReadyFuture(online); },
                                                                   std::chrono::milliseconds(600000));
    }
    // Sends one fixed return, for which the SMS must name a due of 500 − 200 + 50 = 350. It waits
    // for the end, so the caller can read the result or the exception straight away.
    QFuture<bool> send() {
        QFuture<bool> reply =
            sendSaleReturnSms(*client, *connectivity, *storage, businessId, userId, karim(), returnOf(500, 200, 50));
        EXPECT_TRUE(testing_support::waitUntil([&] { return reply.isFinished(); }, 15000));
        return reply;
    }

    std::unique_ptr<core::StorageClient> storage;
    std::unique_ptr<core::ConnectivityService> connectivity;
    bool online = true;
};

}  // namespace

// Reads the amounts back out of the built body. Missing amounts count as 0 in the due: no balance,
// 200 returned and nothing refunded gives -200. A negative due means that the customer has money
// to get.
TEST(SaleReturnSms, TheDueIsThePreviousBalanceLessTheReturnPlusTheRefund) {
    struct Case {
        std::optional<double> previous;
        double total;
        std::optional<double> paid;
        double due;
    } cases[] = {
        {std::nullopt, 200, 200, 0}, {500, 200, 50, 350}, {0, 200, 50, -150}, {std::nullopt, 200, std::nullopt, -200}};
    for (const Case& c : cases) {
        const auto party = testing_support::carriedAmounts(
            saleReturnSms("b1", "u1", karim(), returnOf(c.previous, c.total, c.paid)).body);
        // A missing balance or refund must travel as null and not as 0, although the due counts it
        // as 0.
        const auto orNull = [](std::optional<double> v) { return v ? v : testing_support::kNullAmount; };
        EXPECT_DOUBLE_EQ(party.dueAmount, c.due) << c.previous.value_or(-1);
        EXPECT_TRUE(testing_support::sameAmount(party.previousDue, orNull(c.previous))) << c.previous.value_or(-1);
        EXPECT_TRUE(testing_support::sameAmount(party.paidAmount, orNull(c.paid))) << c.previous.value_or(-1);
        // The -1 can match no total here, so a missing amount fails the check.
        EXPECT_DOUBLE_EQ(party.invoiceAmount.value_or(-1), c.total);
    }
}

TEST(SaleReturnSms, TheExamplesThePathAndTheWholeBody) {
    using testing_support::kNullAmount;
    const parties::Party k = karim("pa-1");
    // One formula whatever the previous balance: the return lowers what the customer owes.
    const struct {
        // The expected amounts stand in the order previous due, invoice, paid, due.
        const char* what;
        SaleReturn saleReturn;
        testing_support::CarriedAmounts expected;
    } cases[] = {
        {"sale return, no previous balance", returnOf(0, 200, 50), {0, 200, 50, -150}},
        {"sale return, previous balance 100", returnOf(100, 200, 50), {100, 200, 50, -50}},
        {"sale return, null balance and refund",
         returnOf(std::nullopt, 200, std::nullopt),
         {kNullAmount, 200, kNullAmount, -200}},
    };
    for (const auto& c : cases)
        testing_support::expectCarried(saleReturnSms("b1", "u1", k, c.saleReturn).body, c.expected, c.what);

    const messages::VoucherSms sms = saleReturnSms("b1", "u1", karim(), returnOf(100, 200, 50));
    EXPECT_EQ(sms.path, "/api/SMSPackage/SMSPreviewListSaleReturn");
    // Compared as text, so the order of the keys and the way numbers are written, such as 100.0,
    // are part of what is checked.
    EXPECT_EQ(sms.body, QStringLiteral(R"({"user_id":"u1","business_id":"b1","parties_id":[{"partyId":"cu-1",)"
                                       R"("partyName":"Karim","previousDue":100.0,"invoiceAmount":200.0,)"
                                       R"("paidAmount":50.0,"dueAmount":-50.0,"mobileNumber":"01711111111"}]})"));
    // A return refunded in full changes nothing.
    EXPECT_DOUBLE_EQ(dueAfterSaleReturn(300, 200, 200), 300);
}

// Sends the same return three times: without credit, with credit and offline. A refusal is an
// answer of false, whereas being offline is an exception.
TEST_F(SaleReturnSmsServer, TheReturnSmsIsAcceptedOnlyWithCreditAndOfflineFailsFirst) {
    QFuture<bool> refused = send();
    ASSERT_NO_THROW(refused.result());
    EXPECT_FALSE(refused.result());

    buySmsCredit();
    QFuture<bool> accepted = send();
    ASSERT_NO_THROW(accepted.result());
    EXPECT_TRUE(accepted.result());
    // Asks the server for its own record, so the test sees that the message arrived with the right
    // number, amounts and wording.
    const json history = get("/api/SMSPackage/SmsSentHistories/" + businessId.toStdString(), token.toStdString());
    EXPECT_NE(history.dump().find("01711111111"), std::string::npos) << history.dump();
    EXPECT_NE(history.dump().find("Dear Karim, invoice 200.00 Tk, paid 50.00 Tk, due 350.00 Tk."), std::string::npos)
        << history.dump();

    online = false;
    QFuture<bool> offline = send();
    // result() throws the failure held in the future. The line after it is reached only when
    // nothing was thrown, and then fails the test.
    try {
        offline.result();
        ADD_FAILURE() << "an offline send must fail";
    } catch (const core::NetworkFailure& failure) {
        EXPECT_EQ(failure.message(), "Client Offline");
    }
}
