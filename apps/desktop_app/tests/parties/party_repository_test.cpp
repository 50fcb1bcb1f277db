/*
 * Drives PartyRepository against a temporary database: rows from the server come in through the
 * download helpers, local ones through the repository's own inserts. The tests read balances back
 * through watched lists and a single lookup, then follow the opening balance from
 * buildPartyOpeningTransaction, which only works out a change, to insertParty and updateParty,
 * which store it together with the party. Since a download waits while local changes are queued,
 * each test that downloads does so before its first insert. The last test covers what stops a
 * party from being deleted.
 */
#include "parties/data/party_repository.h"

#include "testing/app_database.h"
#include "testing/event_loop.h"
#include "testing/master_rows.h"
#include "testing/shop_database_test.h"

#include <gtest/gtest.h>

using namespace parties;
using database::engine::DatabaseClient;

namespace {

class PartyRepositoryTest : public testing_support::ShopDatabaseTest {
protected:
    void SetUp() override {
        // Server rows first: a download waits while local changes are queued.
        testing_support::downloadPartyTypes(database, {"customer", "supplier"});
        testing_support::downloadTransactionTypes(*database.db, {"customer_opening", "supplier_opening"});
    }

    // The type id and the enum are set from the same argument, so they agree; a test that changes
    // one must change the other too. The phone is built from the id ("a" gives "0171a"), and
    // createdAt 1000 is the date an opening row falls back on.
    static Party party(const QString& id, const QString& name, PartyType type = PartyType::customer) {
        return Party{.id = id,
                     .partyName = name,
                     .companyName = "",
                     .mobileNumber = "0171" + id,
                     .address = "Dhaka",
                     .partyTypeId = type == PartyType::customer ? "pt-customer" : "pt-supplier",
                     .partyType = type,
                     .businessId = kBusiness,
                     .stamp = {.createdBy = kUser, .createdAt = 1000}};
    }
    // Turns a watch into a plain call: starts it, waits for data or an error, and returns the list
    // received. An empty list still counts as an answer because `got` is an optional. After an
    // error or a timeout the test is marked failed but goes on with an empty list, so callers
    // assert the size before indexing.
    QList<Party> first(const std::function<database::engine::WatchSubscription(
                           PartyRepository::PartiesCallback, PartyRepository::ErrorCallback)>& start) {
        std::optional<QList<Party>> got;
        QString error;
        // Declared after `got` and `error`, which the callbacks capture by reference, so the
        // subscription is destroyed before them.
        auto subscription = start([&](const QList<Party>& p) { got = p; }, [&](const QString& e) { error = e; });
        EXPECT_TRUE(testing_support::waitUntil([&] { return got.has_value() || !error.isEmpty(); }));
        EXPECT_EQ(error, QString());
        return got.value_or(QList<Party>());
    }
    QList<Party> byName() {
        return first(
            [&](auto onData, auto onError) { return repository.watchPartiesByName(kBusiness, onData, onError); });
    }
    // True asks for the parties that owe on balance, false for those that are owed.
    QList<Party> withBalance(bool receivables) {
        return first([&](auto onData, auto onError) {
            return repository.watchPartiesWithBalance(kBusiness, receivables, onData, onError);
        });
    }
    // EXPECT is used because a fatal ASSERT cannot return from a function with a value; the
    // default model lets the test run on to its own checks.
    books::TransactionTypeModel openingType(PartyType type) {
        const auto found = repository.openingTransactionType(type);
        EXPECT_TRUE(found.ok()) << found.failureText().toStdString();
        return found.ok() ? found.value() : books::TransactionTypeModel{};
    }

    PartyRepository repository{*database.client};
};

// Summary figures are receivable then payable. Net for a: 500 - 200 = 300 receivable; b: 100 - 100
// = 0; c: 0 - 30, so 30 payable; e has no summary and reads as zero.
TEST_F(PartyRepositoryTest, BalancesComeFromTheSummaryInPlainAndSplitForm) {
    downloadBalance("a", 500, 200);
    downloadBalance("b", 100, 100);
    downloadBalance("c", std::nullopt, 30);  // a null counts as 0
    ASSERT_TRUE(repository.insertParty(party("a", "Anis")).ok());
    ASSERT_TRUE(repository.insertParty(party("b", "Badal")).ok());
    ASSERT_TRUE(repository.insertParty(party("c", "Chandni", PartyType::supplier)).ok());
    ASSERT_TRUE(repository.insertParty(party("e", "Emon")).ok());  // no summary row
    // Differs from the others in its business, so its absence below shows the business filter at
    // work.
    Party other = party("x", "Xenon");
    other.businessId = "biz-2";
    ASSERT_TRUE(repository.insertParty(other).ok());

    // The plain form carries the two gross sums in totalDue and totalAdvance and leaves receivable
    // at 0. The indexes rely on name order: Anis, Badal, Chandni, Emon.
    const QList<Party> plain = byName();
    ASSERT_EQ(plain.size(), 4) << "another business's party is not listed";
    EXPECT_EQ(plain[0].partyName, "Anis");
    EXPECT_EQ(plain[0].totalDue, 500);
    EXPECT_EQ(plain[0].totalAdvance, 200);
    EXPECT_EQ(plain[0].receivable, 0);
    EXPECT_EQ(plain[0].partyType, PartyType::customer);
    EXPECT_EQ(balanceKind(plain[0]), PartyBalanceStatus::receivable);
    EXPECT_EQ(plain[2].partyType, PartyType::supplier);
    EXPECT_EQ(plain[3].totalDue, 0);
    EXPECT_EQ(balanceKind(plain[3]), PartyBalanceStatus::payable) << "a zero balance counts as payable";

    // The split form is the reverse: the net goes to receivable or payable, and totalDue stays 0.
    // Only one side is filled for a party.
    const QList<Party> receivable = withBalance(true);
    ASSERT_EQ(receivable.size(), 1);
    EXPECT_EQ(receivable[0].id, "a");
    EXPECT_EQ(receivable[0].receivable, 300);
    EXPECT_EQ(receivable[0].payable, 0);
    EXPECT_EQ(receivable[0].totalDue, 0);
    const QList<Party> payable = withBalance(false);
    ASSERT_EQ(payable.size(), 1) << "equal nets are in neither list";
    EXPECT_EQ(payable[0].id, "c");
    EXPECT_EQ(payable[0].payable, 30);

    // The single lookup answers in the gross form, 500 rather than the net 300, and an unknown id
    // is a failure, not an empty party.
    const auto one = repository.getPartyWithBalance("a");
    ASSERT_TRUE(one.ok());
    EXPECT_EQ(one.value().totalDue, 500);
    EXPECT_FALSE(repository.getPartyWithBalance("missing").ok());
}

TEST_F(PartyRepositoryTest, TheOpeningBalanceTakesOneAmountByKindAndIsDatedAtItsDate) {
    struct Case {
        PartyType type;
        OpeningBalanceType opening;
    } cases[] = {
        {PartyType::customer, OpeningBalanceType::due},
        {PartyType::customer, OpeningBalanceType::advance},
        {PartyType::supplier, OpeningBalanceType::due},
        {PartyType::supplier, OpeningBalanceType::advance},
    };
    // Cases, fields and amounts share one order, because case i must fill amount i and leave the
    // other three at 0. The second case, a customer's advance, thus expects 0, 1500, 0, 0.
    const char* fields[] = {"receivable", "advanceReceive", "payable", "advancePay"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        Party p = party(QStringLiteral("p%1").arg(i), "Party", c.type);
        p.openingBalance = 1500;
        p.openingBalanceType = c.opening;
        // Unlike the creation time of 1000, so the date check below can tell which of the two was
        // used.
        p.openingBalanceDate = 777;
        // With no stored row passed in, a balance above zero comes back as an insert.
        const PartyOpeningChange change =
            buildPartyOpeningTransaction(p, std::nullopt, openingType(c.type), kUser, QStringLiteral("t%1").arg(i));
        ASSERT_TRUE(change.insert.has_value());
        const books::VoucherTransaction& t = *change.insert;
        // All four amounts must be set, the unused ones to zero rather than null, or these
        // dereferences are invalid.
        const double amounts[] = {*t.receivable, *t.advanceReceive, *t.payable, *t.advancePay};
        for (size_t f = 0; f < 4; ++f) EXPECT_EQ(amounts[f], f == i ? 1500 : 0) << fields[f] << " case " << i;
        EXPECT_EQ(t.totalAmount, 1500);
        EXPECT_EQ(t.transactionDate, 777) << "dated at the opening date";
        EXPECT_EQ(t.referenceNo, p.id);
        EXPECT_EQ(t.customerId.has_value(), c.type == PartyType::customer);
        EXPECT_EQ(t.supplierId.has_value(), c.type == PartyType::supplier);
        ASSERT_TRUE(repository.insertParty(p, t).ok());
    }
    EXPECT_EQ(database.count("transaction"), 4);

    // Without an opening date the row takes the creation time.
    Party undated = party("u", "Undated");
    undated.openingBalance = 10;
    EXPECT_EQ(buildPartyOpeningTransaction(undated, std::nullopt, openingType(PartyType::customer), kUser, "tu")
                  .insert->transactionDate,
              1000);
}

// Takes one opening row through insert, update and delete. Each build is given the row as it was
// last stored, since that decides which of the three changes comes back.
TEST_F(PartyRepositoryTest, AnEditFollowsTheKindAndABalanceOfZeroDeletesTheRow) {
    Party p = party("p1", "Karim");
    // No opening type is set; the 200 turning up under payable once the party is a supplier shows
    // that the default is a due.
    p.openingBalance = 200;
    const auto opening = buildPartyOpeningTransaction(p, std::nullopt, openingType(PartyType::customer), kUser, "t1");
    ASSERT_TRUE(repository.insertParty(p, opening.insert).ok());

    // The customer becomes a supplier: the row's type and party column follow.
    Party supplier = partyCopyWith(
        p, {.partyTypeId = QString("pt-supplier"), .partyType = PartyType::supplier, .updatedAt = qint64(2000)});
    // "x" is an id for a new row and goes unused here, because the stored row keeps its own.
    const auto moved =
        buildPartyOpeningTransaction(supplier, opening.insert, openingType(PartyType::supplier), kUser, "x");
    ASSERT_TRUE(moved.update.has_value());
    EXPECT_EQ(moved.update->id, "t1") << "the stored row is kept";
    EXPECT_EQ(moved.update->transactionTypeId, testing_support::transactionTypeId("supplier_opening"));
    // The old column has to be emptied as well as the new one filled: the delete check looks at
    // both, and the row would otherwise name the party as customer and supplier.
    EXPECT_FALSE(moved.update->customerId.has_value());
    EXPECT_EQ(moved.update->supplierId, QString("p1"));
    EXPECT_EQ(moved.update->payable, 200.0);
    EXPECT_EQ(moved.update->receivable, 0.0);
    ASSERT_TRUE(repository.updateParty(supplier, moved).ok());
    // Reads the raw columns to see that the cleared customer is written as null. The table name is
    // quoted because TRANSACTION is an SQL keyword.
    const auto row =
        database.client->select("SELECT transaction_type_id, supplier_id, customer_id FROM \"transaction\"");
    ASSERT_EQ(row.rows.size(), 1u);
    EXPECT_EQ(row.rows[0][0].toString(), testing_support::transactionTypeId("supplier_opening"));
    EXPECT_EQ(row.rows[0][1].toString(), "p1");
    EXPECT_TRUE(row.rows[0][2].isNull());

    const Party cleared = partyCopyWith(supplier, {.openingBalance = 0.0});
    const auto removed =
        buildPartyOpeningTransaction(cleared, moved.update, openingType(PartyType::supplier), kUser, "y");
    // Compares the whole change, so an insert or update set beside the delete would fail too.
    EXPECT_EQ(removed, (PartyOpeningChange{.deleteId = QString("t1")}));
    ASSERT_TRUE(repository.updateParty(cleared, removed).ok());
    EXPECT_EQ(database.count("transaction"), 0);
}

TEST_F(PartyRepositoryTest, ARefusedRowWritesNothingAndAMissingOpeningTypeRefuses) {
    Party p = party("p1", "Karim");
    p.openingBalance = 100;
    books::VoucherTransaction broken =
        *buildPartyOpeningTransaction(p, std::nullopt, openingType(PartyType::customer), kUser, "t1").insert;
    // Only the opening row is spoiled; the party alone would be accepted. An empty party table
    // afterwards therefore shows that the two are written as one unit.
    broken.businessId.clear();
    const auto result = repository.insertParty(p, broken);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.failureText(), "Couldn't Insert Party!");
    EXPECT_EQ(database.count("parties"), 0) << "the party goes with its refused opening row";

    Party noPhone = party("p2", "Rahim");
    noPhone.mobileNumber.clear();
    EXPECT_FALSE(repository.insertParty(noPhone).ok());

    // Takes away the supplier's type alone, after which the lookup for a supplier fails with a
    // message meant for the user.
    database.sql("DELETE FROM transaction_type WHERE content_key = 'supplier_opening'");
    const auto missing = repository.openingTransactionType(PartyType::supplier);
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(missing.failureText().startsWith("The opening balance cannot be saved yet"));
}

TEST_F(PartyRepositoryTest, DeleteIsRefusedWhileAnyRowNamesThePartyOrTheCheckCannotRun) {
    // Every column that names a party refuses the delete on its own.
    const int places = PartyRepository::partyInUseParameterCount();
    // 11 is the number of table and column pairs listed below.
    EXPECT_GE(places, 11);
    struct Reference {
        const char* table;
        const char* column;
    } references[] = {{"sales", "customer_id"},
                      {"party_receive_payments", "party_id"},
                      {"product_opening_entry", "supplier_id"},
                      {"purchases", "supplier_id"},
                      {"purchase_orders", "supplier_id"},
                      {"purchase_returns", "supplier_id"},
                      {"sale_returns", "customer_id"},
                      {"reuse_product_history", "party_id"},
                      {"transaction", "customer_id"},
                      {"transaction", "supplier_id"},
                      {"product_warranties", "supplier_id"}};
    int n = 0;
    // Two passes, because inserting a party queues a local change and would hold up the next
    // download. The rows thus name parties that do not exist yet.
    for (const Reference& r : references) {
        const QString id = QStringLiteral("party-%1").arg(++n);
        database.download(r.table, QStringLiteral("row-%1").arg(n), {{r.column, id}});
    }
    // Counting restarts so that the ids match the first pass: the first reference,
    // sales.customer_id, names "party-1" in both.
    n = 0;
    for (const Reference& r : references) {
        const QString id = QStringLiteral("party-%1").arg(++n);
        ASSERT_TRUE(repository.insertParty(party(id, "Named")).ok());
        const auto refused = repository.deleteParty(id, {});
        ASSERT_FALSE(refused.ok()) << r.table << "." << r.column;
        EXPECT_EQ(refused.failureText(), "You have transactions with this party, cannot be deleted");
    }
    // The counterpart to the refusals: with no row naming it, a party can be deleted.
    ASSERT_TRUE(repository.insertParty(party("free", "Free")).ok());
    EXPECT_TRUE(repository.deleteParty("free", {}).ok());

    ASSERT_TRUE(repository.insertParty(party("p-check", "Checked")).ok());
    // Without the sales table the in-use check itself fails. The delete must then be refused with
    // the general message, not the one about transactions, and the party must stay.
    database.sql("ALTER TABLE sales RENAME TO sales_gone");
    const auto failed = repository.deleteParty("p-check", {});
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.failureText(), "Couldn't Delete Party!");
    // n is 11 after the loop, so 12 parties remain: the 11 refused ones and "p-check". "free" is
    // gone.
    EXPECT_EQ(database.count("parties"), n + 1);
}

}  // namespace
