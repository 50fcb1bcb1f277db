// A purchase order's SMS as the order builds it: its path and whole body, and its sending through
// the entry's SMS service to the stand-in, which composes the message from the number and total.
#include "purchase_orders/state/purchase_order_services.h"
#include "purchase_orders/state/purchase_order_sms.h"

#include "testing/party_sms_server.h"
#include "testing/sms_customer.h"

#include <gtest/gtest.h>

using namespace purchase_orders;

namespace {

// The number and total are the two values of the order that the sent message repeats: 1250 reads
// "1250.00 Tk" in the text and 1250.0 in the request body.
PurchaseOrder anOrder() {
    PurchaseOrder o;
    o.poNumber = QStringLiteral("PO-9");
    o.grandTotal = 1250;
    return o;
}

}  // namespace

// Compares the whole body as text rather than as parsed JSON, so the key order and the number
// format are pinned as well. The raw string pieces join without a break between them.
TEST(PurchaseOrderSms, ThePathAndTheWholeBody) {
    PurchaseOrder order = anOrder();
    order.poNumber = QStringLiteral("PO-7");
    const messages::VoucherSms sms = purchaseOrderSms("b1", "u1", testing_support::karim("su-1"), order);
    EXPECT_EQ(sms.path, "/api/SMSPackage/SMSPreviewListPurchaseOrder");
    EXPECT_EQ(sms.body, QStringLiteral(R"({"user_id":"u1","business_id":"b1","parties_id":[{"partyId":"su-1",)"
                                       R"("partyName":"Karim","referenceNo":"PO-7","totalAmount":1250.0,)"
                                       R"("mobileNumber":"01711111111"}]})"));
}

using PurchaseOrderSmsServer = testing_support::PartySmsServerTest;

// One sender goes through three states in turn: no credit, credit bought, offline. The first send
// has to come before buySmsCredit(), as the refusal depends on there being none.
TEST_F(PurchaseOrderSmsServer, TheEntrysServiceSendsTheOrderWithCreditOnly) {
    ApiPurchaseOrderSms sms(*balances, *sender, businessId, userId);
    QFuture<bool> noCredit = sms.sendPurchaseOrderSms(anOrder(), testing_support::karim());
    ASSERT_TRUE(finished(noCredit));
    EXPECT_FALSE(noCredit.result()) << "no SMS credit: the server answers success false";

    buySmsCredit();
    QFuture<bool> sent = sms.sendPurchaseOrderSms(anOrder(), testing_support::karim());
    ASSERT_TRUE(finished(sent));
    EXPECT_TRUE(sent.result());
    EXPECT_NE(sentHistory().find("Dear Karim, purchase order PO-9 of 1250.00 Tk has been placed."), std::string::npos)
        << sentHistory();
    EXPECT_NE(sentHistory().find("01711111111"), std::string::npos) << sentHistory();

    // A refusal and a failed request end differently: the first finishes with false, the second
    // finishes with an exception that result() rethrows.
    online = false;
    QFuture<bool> offline = sms.sendPurchaseOrderSms(anOrder(), testing_support::karim());
    ASSERT_TRUE(finished(offline));
    EXPECT_THROW(offline.result(), std::exception) << "offline: the request fails";
}
