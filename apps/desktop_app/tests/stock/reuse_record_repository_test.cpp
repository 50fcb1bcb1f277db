/*
 * Checks the reuse record repository without a cubit: a customer's latest balance, the lookup by
 * sale, the watched list, update and delete. Balances are stored as the records state them, so a
 * read shows which row the repository picked. A refused insert must leave the table empty.
 */
#include "stock/data/reuse_product_record.h"

#include "parties/data/party_repository.h"
#include "reuse_customers.h"
#include "testing/app_database.h"
#include "testing/event_loop.h"
#include "testing/master_rows.h"
#include "testing/shop_database_test.h"

#include <gtest/gtest.h>

using namespace stock;

namespace {

// The two customers are there for the records to belong to; a name is the id in capitals, so
// "karim" reads back as "KARIM".
class ReuseRecordTest : public testing_support::ShopDatabaseTest {
protected:
    void SetUp() override {
        testing_support::downloadPartyTypes(database, {"customer"});
        parties::PartyRepository parties(*database.client);
        for (const char* id : {"karim", "rahim"})
            ASSERT_TRUE(stock_testing::insertCustomer(parties, id, QString(id).toUpper(), "017", kBusiness));
    }
    // Everything sold is still out: the balance serves as the sale quantity too, with nothing
    // returned.
    static ReuseProductRecord record(const QString& id, const QString& party, double balance, qint64 date,
                                     qint64 createdAt, std::optional<QString> sale = std::nullopt) {
        return stock_testing::reuseRecord(id, party, balance, 0, balance, date, createdAt, kBusiness, sale);
    }

    ReuseProductRecordRepository repository{*database.client};
};

TEST_F(ReuseRecordTest, TheLatestBalanceIsTheNewestRecordsAndAnEditLooksOnlyBeforeItself) {
    const ReuseProductRecord older = record("r1", "karim", 5, 100, 10);
    const ReuseProductRecord latest = record("r2", "karim", 8, 200, 20, QString("sale-1"));
    ASSERT_TRUE(repository.insertReuseProductRecord(older).ok());
    ASSERT_TRUE(repository.insertReuseProductRecord(latest).ok());
    // rahim's record is the newest of all, so a read that ignored the customer would give 40.
    ASSERT_TRUE(repository.insertReuseProductRecord(record("r3", "rahim", 40, 300, 30)).ok());

    EXPECT_EQ(repository.readLatestReuseBalance("karim").value(), 8) << "a new record starts from the latest";
    // With an edited record passed in, only what was made before it counts: r1 with 5 stands
    // before r2, and nothing stands before r1, so that gives 0.
    EXPECT_EQ(repository.readLatestReuseBalance("karim", latest).value(), 5) << "editing the latest takes the older";
    EXPECT_EQ(repository.readLatestReuseBalance("karim", older).value(), 0) << "nothing was made before the first";
    EXPECT_EQ(repository.readLatestReuseBalance("nobody").value(), 0);
    EXPECT_EQ(reuseBalanceAfter(8, 0, 3), 5);

    const auto ofSale = repository.readLatestReuseRecord("sale-1");
    ASSERT_TRUE(ofSale.ok() && ofSale.value());
    EXPECT_EQ(*ofSale.value(), latest);
    EXPECT_EQ(ofSale.value()->party->partyName, "KARIM");
    // A sale without a record is a successful read that holds nothing, not a failure.
    EXPECT_FALSE(repository.readReuseRecordOfSale("sale-2").value().has_value());

    std::optional<QList<ReuseProductRecord>> listed;
    auto watch = repository.watchReuseProductRecords(kBusiness, [&](const auto& r) { listed = r; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return listed.has_value(); }));
    ASSERT_EQ(listed->size(), 3);
    EXPECT_EQ(listed->front().id, "r3") << "newest return date first";

    ReuseProductRecord edited = latest;
    // 2 of the 8 come back, which leaves 6; once r2 is deleted, r1 is the newest again with its 5.
    edited.returnQty = 2;
    edited.currentBalance = 6;
    ASSERT_TRUE(repository.updateReuseProductRecord(edited).ok());
    EXPECT_EQ(repository.readLatestReuseBalance("karim").value(), 6);
    ASSERT_TRUE(repository.deleteReuseProductRecord("r2").ok());
    EXPECT_EQ(repository.readLatestReuseBalance("karim").value(), 5);
}

TEST_F(ReuseRecordTest, ARecordWithoutItsCustomerIsRefusedAndWritesNothing) {
    const auto refused = repository.insertReuseProductRecord(record("r1", "", 1, 1, 1));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.failureText(), "Couldn't Create record!");
    EXPECT_EQ(database.count("reuse_product_history"), 0);
}

}  // namespace
