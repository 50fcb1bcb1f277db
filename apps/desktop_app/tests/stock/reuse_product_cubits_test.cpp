/*
 * Runs the reuse record entry cubit and the history cubit on repositories that share the fixture's
 * one database client, so what a cubit saves can be read back from the table. A test seeds
 * customers and records, builds a cubit, feeds it quantities as text, saves, and compares the
 * state with the stored rows. Lists are awaited with waitUntil, while the outcome of a save or a
 * refusal is read straight after the call. The balance follows previous balance plus sold minus
 * returned.
 */
#include "stock/state/reuse_product_cubits.h"

#include "database/engine/query_rows.h"
#include "parties/data/party_repository.h"
#include "reuse_customers.h"
#include "testing/app_database.h"
#include "testing/event_loop.h"
#include "testing/master_rows.h"
#include "testing/shop_database_test.h"

#include <gtest/gtest.h>

using namespace stock;
using testing_support::waitUntil;
using Status = ReuseProductRecordEntryStatus;

namespace {

// The repositories are members built on the base class's database client, which exists by then
// because bases are constructed first.
class ReuseCubitTest : public testing_support::ShopDatabaseTest {
protected:
    void SetUp() override {
        testing_support::downloadPartyTypes(database, {"customer"});
        addParty("karim", "Karim", "01711111111");
        addParty("rahim", "Rahim", "01722222222");
        addParty("general", "General Customer", "N/A");
    }
    void addParty(const QString& id, const QString& name, const QString& phone, const QString& business = kBusiness) {
        ASSERT_TRUE(stock_testing::insertCustomer(parties, id, name, phone, business));
    }
    // Writes straight to the repository with the balance the caller gives, so the seeds must carry
    // the running total themselves: 5 sold and then 3 sold are stored with balances 5 and 8.
    // EXPECT is used because a function that returns a value can't hold an ASSERT.
    ReuseProductRecord stored(const QString& id, const QString& party, double sale, double back, double balance,
                              qint64 date, qint64 createdAt) {
        const ReuseProductRecord r =
            stock_testing::reuseRecord(id, party, sale, back, balance, date, createdAt, kBusiness);
        EXPECT_TRUE(records.insertReuseProductRecord(r).ok());
        return r;
    }
    parties::Party party(const QString& id) { return parties.getPartyWithBalance(id).value(); }
    // With no arguments this starts a new record; with a customer and a record it starts an edit.
    // The user "user-2" and the clock held at 5000 differ from the seeds' "u" and small times, so
    // a stamp shows which write set it.
    std::unique_ptr<ReuseProductRecordEntryCubit> entry(std::optional<parties::Party> p = std::nullopt,
                                                        std::optional<ReuseProductRecord> e = std::nullopt) {
        auto cubit = std::make_unique<ReuseProductRecordEntryCubit>(parties, records, kBusiness, "user-2", p, e,
                                                                    [] { return qint64(5000); });
        return cubit;
    }
    std::optional<ReuseProductRecord> readRecord(const QString& id) {
        const auto list = reuseRecordsFromRows(database::engine::toResultRows(database.client->select(
            ReuseProductRecordRepository::selectReuseProductHistory() + " WHERE reuse_product_history.id = ?", {id})));
        if (list.isEmpty()) return std::nullopt;
        return list.front();
    }

    parties::PartyRepository parties{*database.client};
    ReuseProductRecordRepository records{*database.client};
};

TEST_F(ReuseCubitTest, ANewRecordStartsFromTheCustomersLatestBalanceAndTheGeneralCustomerIsNeverOffered) {
    // The phone is an ordinary number, so only the business id can keep this party out of the
    // offer.
    addParty("other", "Other Shop", "01733333333", "biz-2");
    stored("r1", "karim", 5, 0, 5, 100, 10);
    stored("r2", "karim", 3, 0, 8, 200, 20);
    auto cubit = entry();
    // Empty until the callback runs, which tells a search not yet answered from one that found
    // nobody.
    std::optional<QList<parties::Party>> found;
    cubit->searchReuseCustomers(QString(), [&](const QList<parties::Party>& list) { found = list; });
    ASSERT_TRUE(waitUntil([&] { return found.has_value(); }));
    QStringList offered;
    for (const auto& p : *found) offered << p.id;
    offered.sort();
    EXPECT_EQ(offered, (QStringList{"karim", "rahim"})) << "no \"N/A\" party, no other business's party";
    EXPECT_EQ(cubit->state().returnDate, 5000) << "a new record is dated now";

    cubit->selectReuseCustomer(party("karim"));
    EXPECT_EQ(cubit->state().previousBalance, 8);
    // Return only: the balance goes down by what came back.
    cubit->setSaleQuantity("0");
    cubit->setReturnQty("3");
    cubit->setReturnDate(300);
    cubit->saveReuseRecord();
    ASSERT_EQ(cubit->state().status, Status::success);
    EXPECT_EQ(cubit->state().message, uikit::tr2(kReuseRecordCreated));
    // The saved row is now karim's newest, so its 8 + 0 - 3 = 5 is read and not the seeded 8.
    EXPECT_EQ(records.readLatestReuseBalance("karim").value(), 5);
    EXPECT_EQ(database.count("reuse_product_history"), 3);
}

TEST_F(ReuseCubitTest, EditingKeepsTheRecordOutOfItsOwnPreviousBalance) {
    const auto only = stored("r1", "rahim", 4, 0, 4, 100, 10);
    const auto older = stored("k1", "karim", 5, 0, 5, 100, 10);
    const auto latest = stored("k2", "karim", 3, 0, 8, 200, 20);
    // r1 is rahim's only record, so nothing precedes it and the previous balance is 0; k2 follows
    // k1, so its previous balance is 5. Counting k2 itself would give 8.
    struct Case {
        ReuseProductRecord record;
        double previous;
    } cases[] = {{only, 0}, {latest, 5}};
    for (const Case& c : cases) {
        auto cubit = entry(party(c.record.partyId), c.record);
        ASSERT_TRUE(waitUntil([&] { return cubit->state().customer.id == c.record.partyId; }));
        EXPECT_EQ(cubit->state().previousBalance, c.previous) << c.record.id.toStdString();
        EXPECT_EQ(cubit->state().saleQuantity, c.record.saleQuantity);
        EXPECT_EQ(cubit->state().returnDate, c.record.returnDate);
        // Only the sale changes; the returned quantity stays the record's 0, so the balances
        // become 0 + 2 = 2 and 5 + 2 = 7.
        cubit->setSaleQuantity("2");
        cubit->saveReuseRecord();
        ASSERT_EQ(cubit->state().status, Status::success) << cubit->state().message.toStdString();
        EXPECT_EQ(cubit->state().message, uikit::tr2(kReuseRecordUpdated));
        const auto saved = readRecord(c.record.id);
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->currentBalance, c.previous + 2);
        EXPECT_EQ(saved->stamp.updatedBy, QString("user-2"));
        EXPECT_EQ(saved->stamp.updatedAt, 5000);
        EXPECT_EQ(saved->stamp.createdAt, c.record.stamp.createdAt);
    }
    EXPECT_EQ(database.count("reuse_product_history"), 3) << "an edit adds no row";
    (void)older;
}

TEST_F(ReuseCubitTest, TheRulesRefuseBeforeAnythingIsWritten) {
    // The rows pin which rule speaks first: a missing customer is named even with a good quantity,
    // two blanks count as nothing entered just like two zeros, and a blank beside a filled
    // quantity asks for the field.
    struct Case {
        bool chooseCustomer;
        QString sale, back, message;
    } cases[] = {
        {false, "2", "0", kReuseSelectParty},
        {true, "0", "0", kReuseInvalidAttempt},
        {true, "", "", kReuseInvalidAttempt},
        {true, "", "3", kReuseFieldRequired},
    };
    for (const Case& c : cases) {
        auto cubit = entry();
        if (c.chooseCustomer) cubit->selectReuseCustomer(party("karim"));
        cubit->setSaleQuantity(c.sale);
        cubit->setReturnQty(c.back);
        cubit->saveReuseRecord();
        EXPECT_EQ(cubit->state().status, Status::refused) << c.message.toStdString();
        EXPECT_EQ(cubit->state().message, c.message);
    }
    EXPECT_EQ(database.count("reuse_product_history"), 0);
}

TEST_F(ReuseCubitTest, AFailedSaveEndsInFailureWithTheRepositorysTextAndASecondSaveWhileOneRunsDoesNothing) {
    auto cubit = entry();
    cubit->selectReuseCustomer(party("karim"));
    cubit->setSaleQuantity("1");
    cubit->setReturnQty("0");
    int saves = 0;
    // Runs inside the first save, at its loading state, and tries a second one from there. Had
    // that started, it would emit loading again and saves would reach 2; the == 1 keeps such a run
    // from calling itself without end.
    auto again = cubit->subscribe([&](const ReuseProductRecordEntryState& s) {
        if (s.status == Status::loading && ++saves == 1) cubit->saveReuseRecord();
    });
    cubit->saveReuseRecord();
    EXPECT_EQ(saves, 1) << "the save while the first ran did not start";
    EXPECT_EQ(cubit->state().status, Status::success);
    EXPECT_EQ(database.count("reuse_product_history"), 1);

    // The trigger makes SQLite abort each insert into this table, so it is created only after the
    // first save has stored its row. The state must show the repository's text, not the trigger's
    // 'no'.
    database.sql("CREATE TRIGGER refuse BEFORE INSERT ON reuse_product_history BEGIN SELECT RAISE(ABORT, 'no'); END");
    auto failing = entry();
    failing->selectReuseCustomer(party("rahim"));
    failing->setSaleQuantity("1");
    failing->setReturnQty("0");
    failing->saveReuseRecord();
    EXPECT_EQ(failing->state().status, Status::failure);
    EXPECT_EQ(failing->state().message, "Couldn't Create record!");
    EXPECT_EQ(database.count("reuse_product_history"), 1);
}

TEST_F(ReuseCubitTest, TheHistoryListsSearchesIgnoringCaseAndDeletesOnlyWithTheRight) {
    stored("k1", "karim", 5, 0, 5, 100, 10);
    stored("r1", "rahim", 4, 1, 3, 200, 20);
    // The pass without the right comes first because it leaves both rows for the pass that deletes
    // one.
    for (const bool mayDelete : {false, true}) {
        ReuseProductHistoryCubit history(records, kBusiness, ReuseRights{.isWrite = true, .isDelete = mayDelete});
        EXPECT_EQ(history.state().status, ReuseProductHistoryStatus::loading);
        ASSERT_TRUE(waitUntil([&] { return history.state().status == ReuseProductHistoryStatus::initial; }));
        ASSERT_EQ(history.state().records.size(), 2);
        EXPECT_EQ(history.state().records.front().id, "r1") << "newest return date first";
        EXPECT_EQ(history.state().totalBalance(), 8);

        history.searchReuseRecords("KAR");
        ASSERT_EQ(history.state().shownRecords().size(), 1);
        EXPECT_EQ(history.state().shownRecords().front().id, "k1");
        // The total follows the shown records: 5 + 3 = 8 for both, and 5 once the search leaves
        // only karim's.
        EXPECT_EQ(history.state().totalBalance(), 5);
        history.searchReuseRecords("");
        EXPECT_FALSE(history.state().searchActive);
        EXPECT_EQ(history.state().shownRecords().size(), 2);

        history.deleteReuseRecord(history.state().records.front());
        if (!mayDelete) {
            EXPECT_EQ(history.state().message, kReusePermissionRequired);
            EXPECT_EQ(database.count("reuse_product_history"), 2);
        } else {
            EXPECT_EQ(history.state().status, ReuseProductHistoryStatus::success);
            // Success can be read right after the call, but the shorter list may arrive later, so
            // it is awaited.
            ASSERT_TRUE(waitUntil([&] { return history.state().records.size() == 1; }));
            EXPECT_EQ(history.state().records.front().id, "k1");
        }
    }
}

}  // namespace
