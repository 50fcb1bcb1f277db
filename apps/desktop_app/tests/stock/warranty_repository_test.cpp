// Warranty cases: the derived step and its date, the remaining days, the writes with their
// failure texts and log lines, the joined list and single case, and the sales a case opens from.
#include "warranty_fixture.h"

#include <gtest/gtest.h>

using namespace stock;
using namespace warranty_test;

namespace {

TEST(WarrantyRecords, TheStepIsTheFurthestFlagAndItsDateIsThatStepsDate) {
    // One row of the table below: the three flags, then the step and the date expected from them.
    struct Case {
        bool claim, receive, delivery;
        WarrantyType type;
        qint64 date;
    };
    // Dates: warranty 10, claim 20, receive 30, delivery 40.
    const Case cases[] = {
        {false, false, false, WarrantyType::requested, 10}, {true, false, false, WarrantyType::claimed, 20},
        {false, true, false, WarrantyType::received, 30},   {true, true, false, WarrantyType::received, 30},
        {true, false, true, WarrantyType::delivered, 40},   {false, false, true, WarrantyType::delivered, 40},
        {true, true, true, WarrantyType::delivered, 40},
    };
    for (const Case& c : cases) {
        // All four dates are filled in for every case, so a date on its own cannot pass for a
        // finished step. With just isDelivery set the answer is delivered and 40, although the
        // claim and receive flags are off.
        WarrantyDetail d{.warrantyDate = 10, .claimDate = 20, .receiveDate = 30, .deliveryDate = 40};
        d.isClaim = c.claim;
        d.isReceive = c.receive;
        d.isDelivery = c.delivery;
        EXPECT_EQ(warrantyTypeOf(d), c.type) << c.claim << c.receive << c.delivery;
        EXPECT_EQ(warrantyTypeDate(d), c.date) << c.claim << c.receive << c.delivery;
    }
}

TEST(WarrantyRecords, RemainingDaysAreTruncatedTowardZero) {
    const qint64 now = 1'700'000'000'000;
    const qint64 hour = 3'600'000;
    auto days = [&](qint64 offset) {
        // The current time is passed in, so the result does not depend on the clock of the
        // machine.
        return remainingWarrantyDays(sales::ProductWarranty{.lastWarrantyDate = now + offset}, now);
    };
    // 36 hours are 1.5 days and give 1. Twenty hours past the end is -0.83 and gives 0, and 30
    // hours past is -1.25 and gives -1, where rounding down would give -2.
    EXPECT_EQ(days(36 * hour), 1);
    EXPECT_EQ(days(-20 * hour), 0);
    EXPECT_EQ(days(-30 * hour), -1);
    EXPECT_EQ(days(-72 * hour), -3);
    // No warranty also gives 0, so 0 by itself does not tell a missing warranty from one that ends
    // or ended within a day.
    EXPECT_EQ(remainingWarrantyDays(std::nullopt, now), 0);
}

TEST(WarrantyRecords, EqualityCountsTheSupplierOfTheWarranty) {
    WarrantyDetail a = newCase("c-1");
    a.warranty = sales::ProductWarranty{.id = "w-1", .supplier = parties::Party{.id = "sup-1"}};
    WarrantyDetail b = a;
    EXPECT_EQ(a, b);
    // The two records differ in nothing but this nested id, so the comparison has to reach through
    // the warranty into its supplier.
    b.warranty->supplier->id = "sup-2";
    EXPECT_NE(a, b);
    EXPECT_EQ(WarrantyDetail{}, kEmptyWarrantyDetail);
}

class WarrantyRepositoryTest : public ::testing::Test {
protected:
    void SetUp() override { seedSoldSerial(*database.client); }

    // Tests read these columns by position: 0 and 1 are the claim, 2 to 4 the receive, 5 to 7 the
    // delivery, 8 and 9 the last update, 10 the sold serial. A new column belongs at the end. An
    // unknown id gives no row, so callers that dereference the result must have stored the case.
    std::optional<QVariantList> caseRow(const QString& id) {
        return database.client->getFirstOrNull(
            "SELECT claim_date, is_claim, receive_date, replace_product_serial_no, is_receive, delivery_date, "
            "delivery_product_serial_no, is_delivery, updated_by, updated_at, product_serial_no "
            "FROM product_warranty_details WHERE id = ?",
            {id});
    }

    testing_support::TempAppDatabase database;
    WarrantyRepository repository{*database.client};
};

TEST_F(WarrantyRepositoryTest, AnIncompleteCaseIsRefusedLoggedAndNothingIsWritten) {
    LogLines log("WarrantyRepository");
    const struct {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*blank)(WarrantyDetail&);
    } blanks[] = {
        {"serial", [](WarrantyDetail& d) { d.productSerialNo.clear(); }},
        {"warranty voucher", [](WarrantyDetail& d) { d.warrantyVoucherNo.clear(); }},
        {"product", [](WarrantyDetail& d) { d.productId.clear(); }},
        {"creator", [](WarrantyDetail& d) { d.stamp.createdBy.clear(); }},
    };
    for (const auto& b : blanks) {
        // Starts from a complete case each time, so exactly one field is missing. The id can be
        // reused because no round stores anything.
        WarrantyDetail d = newCase("c-1");
        b.blank(d);
        EXPECT_EQ(repository.insertWarrantyDetails(d).failureText(), "Couldn't Insert Warranty!") << b.what;
        // Emptying the log in every round is what lets the next line expect exactly one entry.
        const QStringList lines = log.take();
        ASSERT_EQ(lines.size(), 1) << b.what;
        // The caller gets a general text, while the kind of error, the method and the reason go to
        // the log.
        EXPECT_TRUE(lines[0].startsWith("[InvalidDataException] insertWarrantyDetails: ")) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].contains("Field is empty")) << lines[0].toStdString();
    }
    EXPECT_EQ(database.count("product_warranty_details"), 0);
}

TEST_F(WarrantyRepositoryTest, ASecondInsertOfTheSameIdKeepsTheFirst) {
    ASSERT_TRUE(repository.insertWarrantyDetails(newCase("c-1")).ok());
    WarrantyDetail again = newCase("c-1", "w-1", "OTHER");
    // A repeated id counts as success but changes nothing: the stored serial stays SN-ABC and
    // OTHER is dropped. Callers cannot use insert to update a case.
    EXPECT_TRUE(repository.insertWarrantyDetails(again).ok());
    EXPECT_EQ(database.count("product_warranty_details"), 1);
    EXPECT_EQ(caseRow("c-1")->at(10).toString(), "SN-ABC");
}

TEST_F(WarrantyRepositoryTest, TheStepWritesSetOnlyTheirColumnsAndAnUnknownIdIsASuccess) {
    ASSERT_TRUE(repository.insertWarrantyDetails(newCase("c-1")).ok());
    // After the id come the claim date, the update time and the user: 100 lands in column 0, 7000
    // in column 9 and user-2 in column 8.
    ASSERT_TRUE(repository.claimWarrantyDetails("c-1", 100, 7000, "user-2").ok());
    auto row = caseRow("c-1");
    EXPECT_EQ(row->at(0).toLongLong(), 100);
    EXPECT_EQ(row->at(1).toInt(), 1);
    EXPECT_EQ(row->at(4).toInt(), 0) << "receive untouched";
    EXPECT_EQ(row->at(8).toString(), "user-2");
    EXPECT_EQ(row->at(9).toLongLong(), 7000);

    ASSERT_TRUE(repository.receiveWarrantyDetails("c-1", 200, QString("SN-NEW"), 8000, "user-2").ok());
    EXPECT_EQ(caseRow("c-1")->at(3).toString(), "SN-NEW");
    // Receiving again overwrites the whole step. The date moves from 200 to 210, and leaving out
    // the serial clears SN-NEW instead of keeping it.
    ASSERT_TRUE(repository.receiveWarrantyDetails("c-1", 210, std::nullopt, 8100, "user-2").ok());
    row = caseRow("c-1");
    EXPECT_TRUE(row->at(3).isNull()) << "no serial stores NULL over the earlier one";
    EXPECT_EQ(row->at(2).toLongLong(), 210);
    EXPECT_EQ(row->at(0).toLongLong(), 100) << "the claim stays";

    ASSERT_TRUE(repository.deliverWarrantyDetails("c-1", 300, QString("A"), 9000, "user-3").ok());
    // A second delivery is accepted too, and the later date and serial win.
    ASSERT_TRUE(repository.deliverWarrantyDetails("c-1", 310, QString("B"), 9100, "user-3").ok());
    row = caseRow("c-1");
    EXPECT_EQ(row->at(5).toLongLong(), 310);
    EXPECT_EQ(row->at(6).toString(), "B");
    EXPECT_EQ(row->at(7).toInt(), 1);

    // An update that matches no row is still a success, and the count after it shows that no row
    // was created. The result therefore does not tell a caller whether the case exists.
    EXPECT_TRUE(repository.claimWarrantyDetails("nobody", 1, 1, "u").ok());
    EXPECT_EQ(database.count("product_warranty_details"), 1);
    ASSERT_TRUE(repository.deleteWarrantyDetails("c-1").ok());
    EXPECT_EQ(database.count("product_warranty_details"), 0);
}

TEST_F(WarrantyRepositoryTest, AFailedWriteAnswersItsTextAndLogsIt) {
    LogLines log("WarrantyRepository");
    // This insert succeeds and logs nothing, which the count of four lines below relies on.
    ASSERT_TRUE(repository.insertWarrantyDetails(newCase("c-1")).ok());
    // Without the table each of the following statements fails in the database itself, after any
    // check of the arguments.
    database.sql("DROP TABLE product_warranty_details");
    EXPECT_EQ(repository.claimWarrantyDetails("c-1", 1, 1, "u").failureText(), "Couldn't Claimed Delivery!");
    EXPECT_EQ(repository.receiveWarrantyDetails("c-1", 1, std::nullopt, 1, "u").failureText(),
              "Couldn't Received Delivery!");
    EXPECT_EQ(repository.deliverWarrantyDetails("c-1", 1, std::nullopt, 1, "u").failureText(),
              "Couldn't Update Delivery!");
    EXPECT_EQ(repository.deleteWarrantyDetails("c-1").failureText(), "Couldn't Delete Warranty!");
    const QStringList lines = log.take();
    ASSERT_EQ(lines.size(), 4);
    // The log lines have two shapes: claim and delivery begin with the text the caller got, delete
    // with the error kind and the method name.
    EXPECT_TRUE(lines[0].startsWith("Couldn't Claimed Delivery!")) << lines[0].toStdString();
    EXPECT_TRUE(lines[2].startsWith("Couldn't Update Delivery!")) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].startsWith("[Exception] deleteWarrantyDetails: ")) << lines[3].toStdString();
}

TEST_F(WarrantyRepositoryTest, TheListJoinsCustomerProductAndSupplierAndLeavesOutCasesWithoutSaleOrCustomer) {
    // INV-2 names a customer that has no row, and INV-9 belongs to another business. INV-404, used
    // below, has no sale at all.
    testing_support::seedRows(*database.client, sale("sale-2", "INV-2", 2000, "gone-customer"),
                              sale("sale-9", "INV-9", 3000, "cust-1", "biz-other"));
    ASSERT_TRUE(repository.insertWarrantyDetails(newCase("c-1")).ok());
    ASSERT_TRUE(repository.insertWarrantyDetails(newCase("c-nosale", "w-1", "SN-ABC", "INV-404")).ok());
    ASSERT_TRUE(repository.insertWarrantyDetails(newCase("c-nocustomer", "w-1", "SN-ABC", "INV-2")).ok());
    WarrantyDetail otherShop = newCase("c-other", "w-1", "SN-ABC", "INV-9");
    otherShop.businessId = "biz-other";
    ASSERT_TRUE(repository.insertWarrantyDetails(otherShop).ok());

    std::optional<std::vector<WarrantyDetail>> listed;
    // The first list arrives through the event loop, so the test waits for it. The optional tells
    // a list that has not come yet from an empty one.
    auto watch = repository.watchWarrantyList(kBusiness, [&](const auto& list) { listed = list; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return listed.has_value(); }));
    // Four cases are stored and one is listed: the others lack a sale, lack a customer or belong
    // to the other business.
    ASSERT_EQ(listed->size(), 1u);
    const WarrantyDetail& d = listed->front();
    EXPECT_EQ(d.id, "c-1");
    EXPECT_EQ(d.customer->partyName, "Karim");
    EXPECT_EQ(d.customer->mobileNumber, "01711000001");
    EXPECT_EQ(d.product->name, "Phone X");
    EXPECT_EQ(d.product->warrantyDays, 365);
    EXPECT_EQ(d.product->stamp.updatedBy, std::optional<QString>(kUser)) << "taken from created_by";
    EXPECT_EQ(d.warranty->productSerialNo, "SN-ABC");
    EXPECT_EQ(d.warranty->supplier->partyName, "Rafi Traders");
    // The joined warranty leaves its own days at 0, and the 365 is found on the product.
    EXPECT_EQ(d.warranty->warrantyDays, 0);

    // The single case follows its row and reports none once it is deleted.
    std::vector<std::optional<WarrantyDetail>> seen;
    // Keeps each report in order, so the checks can look at the latest one after every write.
    auto one = repository.watchWarrantyDetail(kBusiness, "c-1", [&](const auto& detail) { seen.push_back(detail); });
    ASSERT_TRUE(testing_support::waitUntil([&] { return !seen.empty(); }));
    ASSERT_TRUE(seen.back().has_value());
    ASSERT_TRUE(repository.claimWarrantyDetails("c-1", 100, 1, kUser).ok());
    // Tests for a value before reading the flag, because a report may hold no case.
    ASSERT_TRUE(testing_support::waitUntil([&] { return seen.back() && seen.back()->isClaim; }));
    ASSERT_TRUE(repository.deleteWarrantyDetails("c-1").ok());
    ASSERT_TRUE(testing_support::waitUntil([&] { return !seen.back().has_value(); }));
    // The list's subscription is still open and has to notice the same deletion.
    ASSERT_TRUE(testing_support::waitUntil([&] { return listed->empty(); }));

    // Three states are needed: unset means no report has come, false a case, true none. The row of
    // c-nocustomer exists, but its join fails, and the watch must still report that instead of
    // staying silent.
    std::optional<bool> missing;
    auto absent = repository.watchWarrantyDetail(kBusiness, "c-nocustomer",
                                                 [&](const auto& detail) { missing = !detail.has_value(); });
    ASSERT_TRUE(testing_support::waitUntil([&] { return missing.has_value(); }));
    EXPECT_TRUE(*missing);
}

TEST_F(WarrantyRepositoryTest, SalesForAClaimCarryTheirLinesSerialsAndWarrantiesNewestFirst) {
    // The dates are 1000 for sale-1, 5000 for sale-2 and 9000 for sale-9. The sale of the other
    // business would come first if it were not filtered out.
    testing_support::seedRows(*database.client, product("p-plain", "Cable", 0), sale("sale-2", "INV-2", 5000),
                              line("sd-2", "sale-2", QString("p-plain"), std::nullopt, 1),
                              line("sd-3", "sale-2", std::nullopt, QString("svc-1"), 2),
                              sale("sale-9", "INV-9", 9000, "cust-1", "biz-other"),
                              line("sd-9", "sale-9", QString("p-1")));
    sales::SaleRepository salesRepository(*database.client);
    std::optional<std::vector<sales::Sale>> listed;
    auto watch = salesRepository.watchSalesForWarranty(kBusiness, [&](const auto& list) { listed = list; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return listed.has_value(); }));
    ASSERT_EQ(listed->size(), 2u) << "the other business's sale is left out";
    // This reference and the ones below point into the current list. The callback replaces that
    // list on the next report, so they must not be used after the new serial is seeded.
    const sales::Sale& newest = listed->at(0);
    EXPECT_EQ(newest.invoiceNo, "INV-2");
    ASSERT_EQ(newest.lines->size(), 2u);
    EXPECT_FALSE(newest.lines->at(0).product.has_value()) << "a product without warranty days comes without product";
    // The lists are present but empty, so a reader can go through them without a special case for
    // such a product.
    EXPECT_TRUE(newest.lines->at(0).productSerials->empty());
    EXPECT_TRUE(newest.lines->at(0).warranties->empty());
    // The service line stays in the sale and has no product either, so a missing product does not
    // mean a service.
    EXPECT_FALSE(newest.lines->at(1).product.has_value());

    const sales::Sale& older = listed->at(1);
    EXPECT_EQ(older.customer->partyName, "Karim");
    ASSERT_EQ(older.lines->size(), 1u);
    const sales::SaleLine& sold = older.lines->front();
    EXPECT_EQ(sold.product->name, "Phone X");
    ASSERT_EQ(sold.productSerials->size(), 1u);
    EXPECT_EQ(sold.productSerials->front().serialNo, "SN-ABC");
    // The warranty row names the invoice and the serial names the sale's id, yet both must end up
    // on the same line.
    ASSERT_EQ(sold.warranties->size(), 1u);
    EXPECT_EQ(sold.warranties->front().id, "w-1");

    // A new serial of the sale reaches the list without a new subscription.
    testing_support::seedRows(*database.client, soldSerial("ss-2", "sale-1", "p-1", "SN-XYZ"));
    // Reads the list afresh on each try, since the callback swaps in a new one. INV-1 is still the
    // older sale, so its line is found at position 1, now with SN-ABC and SN-XYZ.
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return listed->size() == 2 && listed->at(1).lines->front().productSerials->size() == 2; }));
}

}  // namespace
