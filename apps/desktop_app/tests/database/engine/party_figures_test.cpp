// The dashboard's per-party balances (party_figures.h) against the sum over every money row, as
// the dashboard computed it before they were kept, after every kind of write: local inserts,
// updates and deletes, a changed money row type, a download, a large apply, a clear and the first
// open of a file made before.
#include "engine_fixture.h"

#include "database/engine/app_database.h"
#include "database/engine/party_figures.h"
#include "testing/master_rows.h"

#include <QJsonObject>

using namespace engine_test;

namespace {

// Each party's share of the money rows, summed over all history.
const char* const kShares =
    "SELECT t.business_id AS business_id, t.%1 AS party_id, "
    "COALESCE(t.receivable, 0) + COALESCE(t.advance_pay, 0) "
    "- CASE WHEN tt.content_key = 'payment_received' THEN COALESCE(t.cash, 0) + COALESCE(t.payment_discount, 0) ELSE 0 "
    "END "
    "- (COALESCE(t.payable, 0) + COALESCE(t.advance_receive, 0) "
    "- CASE WHEN tt.content_key = 'party_payment' THEN COALESCE(t.cash, 0) ELSE 0 END) "
    "+ CASE WHEN tt.content_key = 'party_payment' THEN COALESCE(t.payment_discount, 0) ELSE 0 END AS impact "
    "FROM \"transaction\" t INNER JOIN transaction_type tt ON tt.id = t.transaction_type_id "
    "WHERE t.business_id IS NOT NULL AND t.%1 IS NOT NULL";

QString fullShares() {
    return QString::fromLatin1(kShares).arg("customer_id") + " UNION ALL " +
           QString::fromLatin1(kShares).arg("supplier_id") +
           " AND (t.customer_id IS NULL OR t.customer_id <> t.supplier_id)";
}

// The kept balances and the dashboard's totals beside their sums over all rows; empty when all agree.
// Amounts are compared to six places: the kept sums add and take away, the full one adds.
QString mismatches(SyncDatabase& db) {
    QStringList out;
    const QStringList full = rowsOf(db, "SELECT business_id, party_id, ROUND(SUM(impact), 6), COUNT(*) FROM (" +
                                            fullShares() + ") GROUP BY 1, 2 ORDER BY 1, 2");
    const QStringList kept =
        rowsOf(db, "SELECT business_id, party_id, ROUND(net_balance, 6), rows FROM party_net_balances ORDER BY 1, 2");
    noteDifference(out, "balances", kept, full);
    const QString totals =
        "SELECT ROUND(COALESCE(SUM(CASE WHEN b > 0 THEN b END), 0), 6), "
        "ROUND(COALESCE(SUM(CASE WHEN b < 0 THEN -b END), 0), 6) FROM (%1)";
    for (const QString business : {"b1", "b2"}) {
        const QStringList fromRows = rowsOf(
            db,
            totals.arg("SELECT SUM(impact) AS b FROM (" + fullShares() + ") WHERE business_id = ?1 GROUP BY party_id"),
            {business});
        const QStringList fromKept = rowsOf(
            db, totals.arg("SELECT net_balance AS b FROM party_net_balances WHERE business_id = ?1"), {business});
        noteDifference(out, "totals of " + business, fromKept, fromRows);
    }
    return out.join('\n');
}

// Two businesses; a sale on credit, a payment received with a discount, a payment made, a
// purchase, a row naming one party as customer and supplier, one naming two, and rows that count
// for nobody (no type, no business, no party).
const QString kShop =
    testing_support::masterRowsInsertSql(
        "transaction_type",
        testing_support::transactionTypeRows({"sale", "payment_received", "party_payment", "purchase"})) +
    "INSERT INTO \"transaction\" (id, business_id, transaction_type_id, customer_id, supplier_id, receivable, "
    "  advance_pay, cash, payment_discount, payable, advance_receive) VALUES "
    "  ('t1', 'b1', 'tt-sale', 'c1', NULL, 120.25, NULL, 20, NULL, NULL, NULL),"
    "  ('t2', 'b1', 'tt-payment_received', 'c1', NULL, NULL, NULL, 50.5, 4.75, NULL, NULL),"
    "  ('t3', 'b1', 'tt-purchase', NULL, 's1', NULL, NULL, 10, NULL, 300, 12.5),"
    "  ('t4', 'b1', 'tt-party_payment', NULL, 's1', NULL, NULL, 90, 2.5, NULL, NULL),"
    "  ('t5', 'b1', 'tt-sale', 'p2', 'p2', 40, 5, NULL, NULL, 7, NULL),"
    "  ('t6', 'b1', 'tt-sale', 'c1', 's1', 8, NULL, NULL, NULL, 3, NULL),"
    "  ('t7', 'b2', 'tt-sale', 'c1', NULL, 99.99, NULL, NULL, NULL, NULL, NULL),"
    "  ('t8', 'b1', 'ty-missing', 'c1', NULL, 1000, NULL, NULL, NULL, NULL, NULL),"
    "  ('t9', NULL, 'tt-sale', 'c1', NULL, 1000, NULL, NULL, NULL, NULL, NULL),"
    "  ('t10', 'b1', 'tt-sale', NULL, NULL, 1000, NULL, NULL, NULL, NULL, NULL);";

// The server's change that brings the transaction type of this content key.
ServerOp typeOp(const QString& key) {
    return testing_support::masterRowOps("transaction_type", testing_support::transactionTypeRows({key})).front();
}

class PartyFiguresTest : public AppSchemaTest {};

TEST_F(PartyFiguresTest, EveryWriteKeepsTheBalancesEqualToTheSumOverAllRows) {
    exec(kShop);
    ASSERT_EQ(mismatches(*db), "");
    // By hand: c1 in b1 owes 120.25 (t1; a sale's cash is not a payment), less 50.5 + 4.75 paid
    // (t2), plus 8 - 3 (t6).
    EXPECT_EQ(
        rowsOf(*db, "SELECT net_balance, rows FROM party_net_balances WHERE business_id = 'b1' AND party_id = 'c1'"),
        QStringList{"70|3"});
    // s1 is owed 300 + 12.5 (t3), was paid 90 and 2.5 discount (t4), and has t6's 8 - 3 as the other party.
    EXPECT_EQ(rowsOf(*db, "SELECT net_balance FROM party_net_balances WHERE business_id = 'b1' AND party_id = 's1'"),
              QStringList{"-215"});

    const char* const steps[] = {
        "UPDATE \"transaction\" SET receivable = 200 WHERE id = 't1'",
        "UPDATE \"transaction\" SET customer_id = 'c2' WHERE id = 't2'",
        "UPDATE \"transaction\" SET supplier_id = 'c1' WHERE id = 't6'",  // now one party: counted once
        "UPDATE \"transaction\" SET customer_id = NULL WHERE id = 't5'",  // counts for its supplier alone
        "UPDATE \"transaction\" SET business_id = 'b2' WHERE id = 't3'",
        "UPDATE \"transaction\" SET transaction_type_id = 'tt-party_payment' WHERE id = 't2'",
        "UPDATE \"transaction\" SET transaction_type_id = 'tt-sale' WHERE id = 't8'",  // its type found
        "UPDATE \"transaction\" SET business_id = 'b1' WHERE id = 't9'",
        "UPDATE \"transaction\" SET note = 'x' WHERE id = 't1'",
        "UPDATE transaction_type SET content_key = 'payment_received' WHERE id = 'tt-party_payment'",
        // A type by hand, of no seed's id: t8 named it before it came.
        "INSERT INTO transaction_type (id, content_key) VALUES ('ty-missing', 'party_payment')",
        "UPDATE \"transaction\" SET transaction_type_id = 'ty-missing' WHERE id = 't4'",
        "DELETE FROM transaction_type WHERE id = 'tt-purchase'",
        "DELETE FROM \"transaction\" WHERE id = 't7'",
        "INSERT OR REPLACE INTO \"transaction\" (id, business_id, transaction_type_id, customer_id, receivable) "
        "VALUES ('t1', 'b1', 'tt-sale', 'c3', 0.1)",
        "INSERT INTO \"transaction\" (id, business_id, transaction_type_id, customer_id, receivable) "
        "VALUES ('t11', 'b1', 'tt-sale', 'c3', 0.2)",
    };
    for (const char* step : steps) {
        exec(QString::fromUtf8(step));
        EXPECT_EQ(mismatches(*db), "") << step;
    }
    exec("DELETE FROM \"transaction\"");
    EXPECT_EQ(count("party_net_balances"), 0);
}

TEST_F(PartyFiguresTest, DownloadsLargeAppliesAndAClearKeepThemToo) {
    ASSERT_TRUE(db->applyServerChanges(
        {typeOp("sale"),
         {ServerOp::Kind::Put, "transaction", "d1",
          QJsonObject{
              {"business_id", "b1"}, {"transaction_type_id", "tt-sale"}, {"customer_id", "c1"}, {"receivable", 15.5}}},
         {ServerOp::Kind::Put, "transaction", "d2",
          QJsonObject{{"business_id", "b1"},
                      {"transaction_type_id", "tt-payment_received"},
                      {"customer_id", "c1"},
                      {"cash", 4.0}}}},
        SyncDatabase::ApplyMode::Merge));
    EXPECT_EQ(mismatches(*db), "");
    // The type arrives after its rows.
    ASSERT_TRUE(db->applyServerChanges(
        {typeOp("payment_received"),
         {ServerOp::Kind::Put, "transaction", "d1",
          QJsonObject{
              {"business_id", "b1"}, {"transaction_type_id", "tt-sale"}, {"customer_id", "c1"}, {"receivable", 16.5}}}},
        SyncDatabase::ApplyMode::Merge));
    EXPECT_EQ(rowsOf(*db, "SELECT net_balance, rows FROM party_net_balances"), QStringList{"12.5|2"});
    EXPECT_EQ(mismatches(*db), "");

    // A large apply with the triggers set aside: the touched parties are made once at the end.
    auto writer = db->openWriter();
    writer->writeTransaction([&](WriteContext& ctx) {
        db->withoutCrudTriggers(ctx, [&] {
            ctx.connection().exec("DELETE FROM transaction_type");
            ctx.connection().exec(kShop);
            ctx.connection().exec(
                "UPDATE \"transaction\" SET receivable = 1 WHERE id = 't1'; "
                "DELETE FROM \"transaction\" WHERE id = 'd2'");
        });
    });
    EXPECT_EQ(mismatches(*db), "");

    db->clearAllData();
    EXPECT_EQ(count("party_net_balances"), 0);
    exec(kShop);
    EXPECT_EQ(mismatches(*db), "");
}

TEST_F(PartyFiguresTest, AFileMadeBeforeTheBalancesIsFilledOnOpen) {
    db.reset();
    QFile::remove(dbPath());
    EngineSchema without = appEngineSchema();
    std::erase_if(without, [](const EngineTable& t) { return t.name == kPartyNetBalances; });
    db = open(without);
    exec(kShop);
    EXPECT_TRUE(db->getAll("SELECT 1 FROM sqlite_master WHERE name = 'party_net_balances'").isEmpty());
    db.reset();
    db = open(appEngineSchema());
    EXPECT_GT(count("party_net_balances"), 0);
    EXPECT_EQ(mismatches(*db), "");
}

}  // namespace
