/*
 * Follows a voucher SMS from its request body to the judgement of the reply. The plain tests parse
 * the body, judge canned replies with voucherSmsAccepted and try paths that must be refused, while
 * the VoucherSmsServer tests post through the fixture's client and then look in the sent history.
 * Credit has to be bought with buySmsCredit before an accepted reply can be expected. A failure
 * shows in one of two ways: as a reply that is not accepted, or as a future whose result throws.
 */
#include "messages/data/voucher_sms.h"

#include "testing/sms_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace messages;

namespace {

// The figures agree with each other: 150 due before plus 500 invoiced less 300 paid leaves 350.
// They also differ from one another, so a swapped pair of amounts would show in the body.
VoucherSmsParty karim() {
    return {.partyId = "su-1",
            .partyName = "Karim",
            .previousDue = 150,
            .invoiceAmount = 500,
            .paidAmount = 300,
            .dueAmount = 350,
            .mobileNumber = "01711111111"};
}

class VoucherSmsServer : public testing_support::SmsServerTest {
protected:
    core::ApiResponse send(const QString& path, const QString& body) {
        QFuture<core::ApiResponse> reply = postVoucherSms(*client, path, options(body));
        EXPECT_TRUE(finished(reply));
        // A failed request rethrows its exception here, so this helper suits the calls that should
        // end in a reply. Tests that expect a throw keep the future themselves.
        return reply.result();
    }
};

}  // namespace

TEST(VoucherSms, TheBodyCarriesTheVouchersAmountsAndNullsForAbsentOnes) {
    // Parsed and read key by key, so this test does not depend on the order or the number format
    // of the text.
    const QJsonObject body = QJsonDocument::fromJson(voucherSmsRequestBody("b1", "u1", karim()).toUtf8()).object();
    EXPECT_EQ(body.value("user_id").toString(), "u1");
    EXPECT_EQ(body.value("business_id").toString(), "b1");
    ASSERT_EQ(body.value("parties_id").toArray().size(), 1);
    const QJsonObject party = body.value("parties_id").toArray().at(0).toObject();
    EXPECT_EQ(party.value("partyId").toString(), "su-1");
    EXPECT_EQ(party.value("partyName").toString(), "Karim");
    EXPECT_EQ(party.value("mobileNumber").toString(), "01711111111");
    EXPECT_EQ(party.value("previousDue").toDouble(), 150);
    EXPECT_EQ(party.value("invoiceAmount").toDouble(), 500);
    EXPECT_EQ(party.value("paidAmount").toDouble(), 300);
    EXPECT_EQ(party.value("dueAmount").toDouble(), 350);

    VoucherSmsParty bare = karim();
    bare.previousDue.reset();
    bare.paidAmount.reset();
    const QJsonObject nulls = QJsonDocument::fromJson(voucherSmsRequestBody("b1", "u1", bare).toUtf8())
                                  .object()
                                  .value("parties_id")
                                  .toArray()
                                  .at(0)
                                  .toObject();
    // The key has to be there with a null value; a body that merely left it out would fail.
    EXPECT_TRUE(nulls.contains("previousDue") && nulls.value("previousDue").isNull());
    EXPECT_TRUE(nulls.contains("paidAmount") && nulls.value("paidAmount").isNull());
}

TEST(VoucherSms, OnlyATrueSuccessIsAccepted) {
    const struct {
        const char* body;
        bool accepted;
    } cases[] = {{R"({"success":true})", true},   {R"({"success":false})", false}, {R"({"success":"true"})", false},
                 {R"({"success":null})", false},  {R"({})", false},               {R"([true])", false},
                 {"not json", false},             {"", false}};
    for (const auto& c : cases) {
        core::ApiResponse response;
        // The status is 200 in each case, so the body alone decides. Only the JSON boolean true
        // counts: the string "true", an array holding true, broken text and an empty body are all
        // refused.
        response.statusCode = 200;
        response.body = c.body;
        EXPECT_EQ(voucherSmsAccepted(response), c.accepted) << c.body;
    }
}

TEST(VoucherSms, APathOutsideTheSmsPackageIsRefusedWithoutSending) {
    // Nothing listens here: a request that were sent would fail with a socket error instead.
    core::ApiClient client(core::ApiEndpoints{"http://127.0.0.1:9", "http://127.0.0.1:9"});
    for (const QString& path : {QString("/api/Auth/login"), QString("/api/SMSPackage/../Auth/login"),
                               QString("SMSPreviewListPurchase"), QString("/api/SMSPackage/SMSPreviewListPurchase?x=1")}) {
        QFuture<core::ApiResponse> reply = postVoucherSms(client, path, core::defaultRequestOptions());
        // Checked straight after the call, with no event loop run in between, so the refusal must
        // already be in the returned future. It arrives as a stored exception that result()
        // rethrows, not as a throw from postVoucherSms.
        ASSERT_TRUE(reply.isFinished()) << path.toStdString();
        EXPECT_THROW(reply.result(), std::invalid_argument) << path.toStdString();
    }
}

TEST_F(VoucherSmsServer, EachVoucherPathIsSentOnlyWithCredit) {
    // The business id comes first in the call, although user_id is the first key of the body.
    const QString body = voucherSmsRequestBody(businessId, userId, karim());
    // Without credit the request still ends in a reply, so send() returns normally and it is
    // voucherSmsAccepted that turns it down.
    for (const QString& path : {QString("/api/SMSPackage/SMSPreviewListPurchase"),
                               QString("/api/SMSPackage/SMSPreviewListSaleReturn")})
        EXPECT_FALSE(voucherSmsAccepted(send(path, body))) << "no credit yet: " << path.toStdString();

    buySmsCredit();
    for (const QString& path : {QString("/api/SMSPackage/SMSPreviewListPurchase"),
                               QString("/api/SMSPackage/SMSPreviewListSaleReturn")}) {
        const core::ApiResponse reply = send(path, body);
        EXPECT_EQ(reply.requestUrl, client->apiUrl(path));
        EXPECT_TRUE(voucherSmsAccepted(reply)) << path.toStdString() << ": " << reply.body.toStdString();
    }
    EXPECT_NE(sentHistory().find("01711111111"), std::string::npos) << sentHistory();
}

TEST_F(VoucherSmsServer, AnUnknownPathAndAnotherBusinessFail) {
    // Bought first, so that a lack of credit cannot be the reason for the failures below.
    buySmsCredit();
    QFuture<core::ApiResponse> unknown = postVoucherSms(*client, "/api/SMSPackage/SMSPreviewListNothing",
                                                        options(voucherSmsRequestBody(businessId, userId, karim())));
    ASSERT_TRUE(finished(unknown));
    EXPECT_THROW(unknown.result(), std::exception);

    QFuture<core::ApiResponse> foreign =
        postVoucherSms(*client, "/api/SMSPackage/SMSPreviewListPurchase",
                       options(voucherSmsRequestBody("someone-elses-business", userId, karim())));
    ASSERT_TRUE(finished(foreign));
    EXPECT_THROW(foreign.result(), std::exception);
    // The party's number must be missing after both attempts, which shows that neither left a
    // message in the history.
    EXPECT_EQ(sentHistory().find("01711111111"), std::string::npos) << sentHistory();
}
