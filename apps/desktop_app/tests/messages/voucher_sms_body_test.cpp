// The voucher SMS bodies' shapes: the keys in order, absent and null amounts, the reference
// shape, and the paths a voucher SMS may go to. Each voucher kind's own tests check its figures.
#include "messages/data/voucher_sms.h"

#include <gtest/gtest.h>

using namespace messages;

namespace {

// The first three amounts are optional so that a case can leave them out with std::nullopt. The
// due is a plain double, so each body built from this helper has a number there.
VoucherSmsParty party(const QString& id, std::optional<double> previous, std::optional<double> invoice,
                      std::optional<double> paid, double due) {
    return {.partyId = id,
            .partyName = QStringLiteral("Karim"),
            .previousDue = previous,
            .invoiceAmount = invoice,
            .paidAmount = paid,
            .dueAmount = due,
            .mobileNumber = QStringLiteral("01711111111")};
}

}  // namespace

TEST(VoucherSmsBody, KeysGoInTheirOrderAndAmountsAreReals) {
    // The whole text is compared instead of a parsed object, since parsing would hide both the key
    // order and the difference between 250 and 250.0.
    const QString body = voucherSmsRequestBody("b1", "u1", party("cu-1", 250, 1000, 600, 650));
    EXPECT_EQ(body, QStringLiteral(R"({"user_id":"u1","business_id":"b1","parties_id":[{"partyId":"cu-1",)"
                                   R"("partyName":"Karim","previousDue":250.0,"invoiceAmount":1000.0,)"
                                   R"("paidAmount":600.0,"dueAmount":650.0,"mobileNumber":"01711111111"}]})"));
    // Absent amounts are not all treated alike. Without an invoice amount the key is dropped, so
    // paidAmount follows previousDue directly, while an absent previous due or paid amount in the
    // next case stays in the body as null.
    const QString paid = voucherSmsRequestBody("b1", "u1", party("pa-1", 500, std::nullopt, 300, 180));
    EXPECT_TRUE(paid.contains(R"("previousDue":500.0,"paidAmount":300.0,"dueAmount":180.0,"mobileNumber")")) << paid.toStdString();
    EXPECT_EQ(voucherSmsRequestBody("b1", "u1", party("cu-1", std::nullopt, 500, std::nullopt, 500)),
              QStringLiteral(R"({"user_id":"u1","business_id":"b1","parties_id":[{"partyId":"cu-1",)"
                             R"("partyName":"Karim","previousDue":null,"invoiceAmount":500.0,)"
                             R"("paidAmount":null,"dueAmount":500.0,"mobileNumber":"01711111111"}]})"));

    // The reference shape shares the outer keys but carries a reference number and one total in
    // place of the four amounts; 1250 is again written as a real, 1250.0.
    EXPECT_EQ(referenceSmsRequestBody("b1", "u1",
                                      {.partyId = "su-1",
                                       .partyName = "Karim",
                                       .referenceNo = "PO-7",
                                       .totalAmount = 1250,
                                       .mobileNumber = "01711111111"}),
              QStringLiteral(R"({"user_id":"u1","business_id":"b1","parties_id":[{"partyId":"su-1",)"
                             R"("partyName":"Karim","referenceNo":"PO-7","totalAmount":1250.0,)"
                             R"("mobileNumber":"01711111111"}]})"));
}

// The path with ".." begins with the right prefix yet climbs out of it, so comparing the prefix
// alone would not be enough. A query or a fragment spoils an otherwise good path, and the leading
// slash is required.
TEST(VoucherSmsBody, OnlyAPathUnderThePrefixIsAVoucherSmsPath) {
    const struct {
        const char* path;
        bool accepted;
    } cases[] = {
        {"/api/SMSPackage/SMSPreviewListSales", true},      {"/api/SMSPackage/SMSPreviewListPurchaseOrder", true},
        {"/api/SMSPackage/../Auth/signup", false},          {"/api/SMSPackage/SMSPreviewListSales?x=1", false},
        {"/api/SMSPackage/SMSPreviewListSales#top", false}, {"/api/Auth/SMSPreviewListSales", false},
        {"api/SMSPackage/SMSPreviewListSales", false},      {"", false}};
    for (const auto& c : cases) EXPECT_EQ(isVoucherSmsPath(QString::fromLatin1(c.path)), c.accepted) << c.path;
}
