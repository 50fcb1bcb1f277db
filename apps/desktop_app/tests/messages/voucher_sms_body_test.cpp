// The voucher SMS bodies: the figures of each kind, its due rule, its path and the keys in order.
#include "messages/data/voucher_sms.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

using namespace messages;
using purchases::Purchase;

namespace {

parties::Party party(const QString& id) {
    parties::Party p;
    p.id = id;
    p.partyName = QStringLiteral("Karim");
    p.mobileNumber = QStringLiteral("01711111111");
    return p;
}

QJsonObject firstParty(const QString& body) {
    return QJsonDocument::fromJson(body.toUtf8()).object().value("parties_id").toArray().at(0).toObject();
}

// What a body carries of one party: absent keys as nullopt, nulls as NaN.
struct Carried {
    std::optional<double> previousDue, invoiceAmount, paidAmount;
    double dueAmount = 0;
};
std::optional<double> numberAt(const QJsonObject& o, const char* key) {
    if (!o.contains(key)) return std::nullopt;
    return o.value(key).isNull() ? std::numeric_limits<double>::quiet_NaN() : o.value(key).toDouble();
}
Carried carried(const QString& body) {
    const QJsonObject o = firstParty(body);
    return {numberAt(o, "previousDue"), numberAt(o, "invoiceAmount"), numberAt(o, "paidAmount"),
            o.value("dueAmount").toDouble()};
}
bool same(const std::optional<double>& a, const std::optional<double>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (std::isnan(*a) && std::isnan(*b)) || *a == *b;
}

sales::Sale sale(std::optional<double> previous, double invoice, std::optional<double> paid) {
    sales::Sale s;
    s.previousBalance = previous;
    s.totalInvoiceAmount = invoice;
    s.totalPaid = paid;
    return s;
}
parties::PartyPayment payment(parties::PaymentType type, double previous, double amount,
                              std::optional<double> discount) {
    parties::PartyPayment p;
    p.paymentType = type;
    p.previousBalance = previous;
    p.amount = amount;
    p.discount = discount;
    return p;
}
returns::SaleReturn saleReturn(std::optional<double> previous, double total, std::optional<double> paid) {
    returns::SaleReturn r;
    r.previousBalance = previous;
    r.totalAmount = total;
    r.totalPaid = paid;
    return r;
}

const double kNull = std::numeric_limits<double>::quiet_NaN();

parties::Party supplier() { return party("su-1"); }
Purchase purchase() {
    Purchase p;
    p.id = QStringLiteral("pu-1");
    return p;
}

}  // namespace

TEST(VoucherSmsBody, TheExamplesOfEachKind) {
    using parties::PaymentType;
    const parties::Party k = party("pa-1");
    const struct {
        const char* what;
        QString body;
        Carried expected;
    } cases[] = {
        {"sale with a previous balance", voucherSmsRequestBody("b1", "u1", saleSmsParty(k, sale(250, 1000, 600))),
         {250, 1000, 600, 650}},
        {"sale without one", voucherSmsRequestBody("b1", "u1", saleSmsParty(k, sale(std::nullopt, 1000, 600))),
         {kNull, 1000, 600, 400}},
        {"sale nothing paid", voucherSmsRequestBody("b1", "u1", saleSmsParty(k, sale(0, 500, std::nullopt))),
         {0, 500, kNull, 500}},
        {"payment received",
         voucherSmsRequestBody("b1", "u1", paymentSmsParty(k, payment(PaymentType::received, 500, 300, 20))),
         {500, std::nullopt, 300, 180}},
        {"payment made to a supplier",
         voucherSmsRequestBody("b1", "u1", paymentSmsParty(k, payment(PaymentType::party, 500, 300, 20))),
         {500, std::nullopt, 300, 820}},
        {"payment without a discount",
         voucherSmsRequestBody("b1", "u1", paymentSmsParty(k, payment(PaymentType::party, 500, 300, std::nullopt))),
         {500, std::nullopt, 300, 800}},
        // One formula whatever the previous balance: the return lowers what the customer owes.
        {"sale return, no previous balance",
         voucherSmsRequestBody("b1", "u1", saleReturnSmsParty(k, saleReturn(0, 200, 50))), {0, 200, 50, -150}},
        {"sale return, previous balance 100",
         voucherSmsRequestBody("b1", "u1", saleReturnSmsParty(k, saleReturn(100, 200, 50))), {100, 200, 50, -50}},
        {"sale return, null balance and refund",
         voucherSmsRequestBody("b1", "u1", saleReturnSmsParty(k, saleReturn(std::nullopt, 200, std::nullopt))),
         {kNull, 200, kNull, -200}},
    };
    for (const auto& c : cases) {
        const Carried got = carried(c.body);
        EXPECT_TRUE(same(got.previousDue, c.expected.previousDue)) << c.what;
        EXPECT_TRUE(same(got.invoiceAmount, c.expected.invoiceAmount)) << c.what;
        EXPECT_TRUE(same(got.paidAmount, c.expected.paidAmount)) << c.what;
        EXPECT_DOUBLE_EQ(got.dueAmount, c.expected.dueAmount) << c.what;
    }
}

TEST(VoucherSmsBody, KeysGoInTheirOrderAndAmountsAreReals) {
    const QString body = voucherSmsRequestBody("b1", "u1", saleSmsParty(party("cu-1"), sale(250, 1000, 600)));
    EXPECT_EQ(body, QStringLiteral(R"({"user_id":"u1","business_id":"b1","parties_id":[{"partyId":"cu-1",)"
                                   R"("partyName":"Karim","previousDue":250.0,"invoiceAmount":1000.0,)"
                                   R"("paidAmount":600.0,"dueAmount":650.0,"mobileNumber":"01711111111"}]})"));
    const QString paid = voucherSmsRequestBody(
        "b1", "u1", paymentSmsParty(party("pa-1"), payment(parties::PaymentType::received, 500, 300, 20)));
    EXPECT_TRUE(paid.contains(R"("previousDue":500.0,"paidAmount":300.0,"dueAmount":180.0,"mobileNumber")")) << paid.toStdString();

    purchase_orders::PurchaseOrder order;
    order.poNumber = QStringLiteral("PO-7");
    order.grandTotal = 1250;
    EXPECT_EQ(purchaseOrderSmsRequestBody("b1", "u1", party("su-1"), order),
              QStringLiteral(R"({"user_id":"u1","business_id":"b1","parties_id":[{"partyId":"su-1",)"
                             R"("partyName":"Karim","referenceNo":"PO-7","totalAmount":1250.0,)"
                             R"("mobileNumber":"01711111111"}]})"));
}

TEST(VoucherSmsBody, EachKindHasItsPath) {
    const struct {
        VoucherSmsKind kind;
        const char* path;
    } cases[] = {{VoucherSmsKind::sale, "/api/SMSPackage/SMSPreviewListSales"},
                 {VoucherSmsKind::paymentReceived, "/api/SMSPackage/SMSPreviewListPaymentReceive"},
                 {VoucherSmsKind::partyPayment, "/api/SMSPackage/SMSPreviewListPartyPayment"},
                 {VoucherSmsKind::saleReturn, "/api/SMSPackage/SMSPreviewListSaleReturn"},
                 {VoucherSmsKind::purchase, "/api/SMSPackage/SMSPreviewListPurchase"},
                 {VoucherSmsKind::purchaseOrder, "/api/SMSPackage/SMSPreviewListPurchaseOrder"}};
    for (const auto& c : cases) EXPECT_EQ(voucherSmsPath(c.kind), QString::fromLatin1(c.path));
}

TEST(VoucherSmsBody, DueRulesFollowThePartyBalance) {
    // A return refunded in full changes nothing; a purchase raises what is owed to the supplier.
    EXPECT_DOUBLE_EQ(dueAfterSaleReturn(300, 200, 200), 300);
    EXPECT_DOUBLE_EQ(dueAfterPurchase(std::nullopt, 1000, 400), 600);
    EXPECT_DOUBLE_EQ(dueAfterSale(std::nullopt, 100, std::nullopt), 100);
    EXPECT_DOUBLE_EQ(dueAfterPayment(true, 0, 100, std::nullopt), -100);
}

TEST(PurchaseSms, TheBodyCarriesTheBillAndOneDueFormula) {
    const struct {
        std::optional<double> previous;
        double bill;
        std::optional<double> paid;
        double due;
    } cases[] = {{std::nullopt, 1000, 400, 600}, {0, 1000, 400, 600}, {-200, 1000, 400, 400}, {150, 500, std::nullopt, 650}};
    for (const auto& c : cases) {
        Purchase p = purchase();
        p.previousBalance = c.previous;
        p.totalBill = c.bill;
        p.totalPaid = c.paid;
        const QJsonObject body =
            QJsonDocument::fromJson(voucherSmsRequestBody("b1", "u1", purchaseSmsParty(supplier(), p)).toUtf8()).object();
        const QJsonObject party = body.value("parties_id").toArray().at(0).toObject();
        EXPECT_EQ(party.value("dueAmount").toDouble(), c.due) << c.previous.value_or(-1);
        EXPECT_EQ(party.value("invoiceAmount").toDouble(), c.bill);
        EXPECT_EQ(party.value("partyId").toString(), "su-1");
        EXPECT_EQ(party.value("mobileNumber").toString(), "01711111111");
        EXPECT_EQ(party.value("paidAmount").isNull(), !c.paid.has_value());
        EXPECT_EQ(body.value("business_id").toString(), "b1");
    }
}
