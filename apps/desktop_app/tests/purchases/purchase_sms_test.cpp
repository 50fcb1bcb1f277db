/*
 * Checks the SMS a purchase sends its supplier on two levels: the plain tests read the request
 * text that purchaseSms builds, while the PurchaseSmsServer tests send it and judge the future
 * that comes back. That future ends in one of three ways: true for a sent SMS, false when the
 * server answers but declines, and an exception when the request is refused or cannot go out. The
 * server tests start without credit, so buySmsCredit has to run before a send can succeed.
 */
#include "purchases/state/purchase_sms_service.h"

#include "purchases/state/purchase_sms.h"

#include "core/tokens/session_token_repository.h"
#include "purchase_fixture.h"
#include "testing/party_sms_server.h"
#include "testing/sms_customer.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

using namespace purchases;

namespace {

class PurchaseSmsServer : public testing_support::PartySmsServerTest {
protected:
    // Takes the business per call, so one test can send both as its own business and as a foreign
    // one; the user stays the same.
    QFuture<bool> send(const QString& business) {
        return sender->sendVoucherSms(
            purchaseSms(business, userId, purchases_test::supplier(), purchases_test::PurchaseDatabase::purchase()));
    }
};

}  // namespace

// The order of the three sends matters: the first has to come before the credit is bought, or it
// would no longer show the declined answer.
TEST_F(PurchaseSmsServer, TheServersAnswerDecides) {
    QFuture<bool> noCredit = send(businessId);
    ASSERT_TRUE(finished(noCredit));
    EXPECT_FALSE(noCredit.result()) << "no SMS credit: the server answers success false";

    buySmsCredit();
    QFuture<bool> sent = send(businessId);
    ASSERT_TRUE(finished(sent));
    EXPECT_TRUE(sent.result());
    EXPECT_NE(sentHistory().find("01711111111"), std::string::npos) << sentHistory();
    // The three amounts agree with each other: 100.00 billed less 100.00 paid leaves 0.00 due.
    EXPECT_NE(sentHistory().find("invoice 100.00 Tk, paid 100.00 Tk, due 0.00 Tk."), std::string::npos)
        << sentHistory();

    QFuture<bool> foreign = send("someone-elses-business");
    // A refused request still finishes its future; the failure only shows once result() rethrows
    // it.
    ASSERT_TRUE(finished(foreign));
    EXPECT_THROW(foreign.result(), std::exception) << "a refused request fails the future";
}

TEST_F(PurchaseSmsServer, TheEntrysServiceReadsTheBalanceAndSendsWithTheStoredSession) {
    ApiPurchaseSms sms(*balances, *sender, businessId, userId);
    // Zero is a balance that was delivered, unlike the nullopt below, which means nothing came.
    EXPECT_EQ(balanceOf(sms, businessId), 0);
    buySmsCredit();
    // Kept for the check after the send, which is relative: whatever was bought, one sent SMS must
    // cost exactly one credit.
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

// Due is previous balance + bill - paid, with a missing previous balance or payment counted as 0:
// -200 + 1000 - 400 = 400, and 150 + 500 - 0 = 650.
TEST(PurchaseSms, TheBodyCarriesTheBillAndOneDueFormula) {
    const struct {
        std::optional<double> previous;
        double bill;
        std::optional<double> paid;
        double due;
    } cases[] = {
        {std::nullopt, 1000, 400, 600}, {0, 1000, 400, 600}, {-200, 1000, 400, 400}, {150, 500, std::nullopt, 650}};
    const parties::Party supplier = testing_support::karim("su-1");
    for (const auto& c : cases) {
        Purchase p;
        p.id = QStringLiteral("pu-1");
        p.previousBalance = c.previous;
        p.totalBill = c.bill;
        p.totalPaid = c.paid;
        const QJsonObject body = QJsonDocument::fromJson(purchaseSms("b1", "u1", supplier, p).body.toUtf8()).object();
        const QJsonObject party = body.value("parties_id").toArray().at(0).toObject();
        EXPECT_EQ(party.value("dueAmount").toDouble(), c.due) << c.previous.value_or(-1);
        EXPECT_EQ(party.value("invoiceAmount").toDouble(), c.bill);
        EXPECT_EQ(party.value("partyId").toString(), "su-1");
        EXPECT_EQ(party.value("mobileNumber").toString(), "01711111111");
        // An absent payment has to stay null in the body, although the due counts it as 0.
        EXPECT_EQ(party.value("paidAmount").isNull(), !c.paid.has_value());
        EXPECT_EQ(body.value("business_id").toString(), "b1");
    }
    EXPECT_DOUBLE_EQ(dueAfterPurchase(std::nullopt, 1000, 400), 600);
}

// Compares the raw text, so the key order, the null previousDue and the 700.0 number form are
// pinned too. The due is 700 - 200 = 500.
TEST(PurchaseSms, ThePathAndTheWholeBody) {
    Purchase p;
    p.totalBill = 700;
    p.totalPaid = 200;
    const messages::VoucherSms sms = purchaseSms("b1", "u1", testing_support::karim("su-1"), p);
    EXPECT_EQ(sms.path, "/api/SMSPackage/SMSPreviewListPurchase");
    EXPECT_EQ(sms.body, QStringLiteral(R"({"user_id":"u1","business_id":"b1","parties_id":[{"partyId":"su-1",)"
                                       R"("partyName":"Karim","previousDue":null,"invoiceAmount":700.0,)"
                                       R"("paidAmount":200.0,"dueAmount":500.0,"mobileNumber":"01711111111"}]})"));
}
