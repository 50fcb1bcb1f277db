// The stock waiting in the upload queue as the queue's triggers keep it ("pending_stock_delta")
// against the same computed from the queue itself, after every kind of write the queue sees: lines
// and vouchers inserted in either order, edited (quantity, product, voucher kind), deleted whole or
// line by line, uploads completed, refused and retried, the queue cleared, and a file whose queue
// was written before the table existed.
#include "stock/data/stock_repository.h"

#include "testing/app_database.h"
#include "testing/master_rows.h"

#include <QMap>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

namespace {

const QString kPendingBusiness = QStringLiteral("biz-1");

using Delta = QMap<QString, double>;

// Products whose delta is not zero (a product whose waiting lines cancel out has none).
Delta nonZeroDelta(const std::vector<QVariantList>& rows) {
    Delta out;
    for (const QVariantList& row : rows) {
        // A null quantity counts as zero.
        const double qty = row.at(1).isNull() ? 0.0 : row.at(1).toDouble();
        // The tolerance absorbs rounding left over from adding and subtracting doubles. Dropping
        // such products on both sides means a leftover zero row in the kept table is no
        // difference.
        if (std::abs(qty) > 1e-9) out.insert(row.at(0).toString(), qty);
    }
    return out;
}

// The map is sorted by product, so equal deltas give equal texts. Comparing the texts instead of
// the maps makes a failed check print both sides in readable form, with "(none)" for an empty one.
std::string describeDelta(const Delta& d) {
    std::string out;
    for (auto it = d.begin(); it != d.end(); ++it) out += it.key().toStdString() + "=" + std::to_string(it.value()) + " ";
    return out.empty() ? "(none)" : out;
}

// The helpers are public because the step functions receive the fixture as an argument and call it
// from outside the class.
class PendingStockTest : public ::testing::Test {
public:
    void SetUp() override {
        // The voucher types have to exist first, since the kind of voucher decides whether a
        // quantity adds to stock, takes from it or counts for nothing.
        testing_support::downloadTransactionTypes(*database.db, {"product_opening_entry", "purchase", "sale", "sale_return",
                                                                 "product_damage", "purchase_return", "party_payment"});
        // What the server already counted: a purchase of 5 p1 and a sale of 2 p2.
        downloadVoucher("v-s1", "tt-purchase");
        downloadLine("l-s1", "v-s1", "p1", 5);
        downloadVoucher("v-s2", "tt-sale");
        downloadLine("l-s2", "v-s2", "p2", 2);
        downloadLine("l-s3", "v-s2", "p3", 1);
    }
    // Arrives as a row from the server, so it does not enter the upload queue and adds nothing to
    // the delta. voucher() below writes the same kind of row as a local change.
    void downloadVoucher(const QString& id, const QString& type) {
        database.download("transaction", id,
                          {{"transaction_type_id", type}, {"transaction_date", 10}, {"business_id", kPendingBusiness},
                           {"created_by", "u"}, {"created_at", 10}});
    }
    void downloadLine(const QString& id, const QString& voucher, const QString& product, double qty) {
        database.download("transaction_detail", id,
                          {{"transaction_id", voucher}, {"product_id", product}, {"quantity", qty},
                           {"business_id", kPendingBusiness}, {"created_by", "u"}, {"created_at", 10}});
    }
    // A local write, which the queue's triggers see and keep waiting for upload. The table name is
    // quoted because TRANSACTION is an SQL keyword.
    void voucher(const QString& id, const QString& type) {
        database.sql("INSERT INTO \"transaction\" (id, transaction_type_id, transaction_date, business_id, created_by, "
                     "created_at) VALUES (?, ?, 10, ?, 'u', 10)",
                     {id, type, kPendingBusiness});
    }
    // Does not require the voucher to exist yet; one of the steps relies on that to save lines
    // before their header.
    void line(const QString& id, const QString& voucherId, const QString& product, double qty) {
        database.sql("INSERT INTO transaction_detail (id, transaction_id, product_id, quantity, business_id, "
                     "created_by, created_at) VALUES (?, ?, ?, ?, ?, 'u', 10)",
                     {id, voucherId, product, qty, kPendingBusiness});
    }
    // Reads the delta as the triggers have maintained it, without looking at the queue.
    Delta kept() {
        return nonZeroDelta(database.db->getAll("SELECT product_id, delta_qty FROM pending_stock_delta").rows);
    }
    // Works the same delta out afresh. The SQL from the repository supplies the body of a WITH
    // clause that defines pending_delta, so the keyword goes in front and the SELECT after it.
    Delta recomputed() {
        return nonZeroDelta(
            database.db
                ->getAll(QStringLiteral("WITH ") + stock::recomputedPendingStockDeltaSql() +
                         QStringLiteral(" SELECT product_id, delta_qty FROM pending_delta"))
                .rows);
    }
    // A completed transaction leaves the queue: its changes now count as the server's and no
    // longer as waiting.
    void completeOldest() {
        auto tx = database.db->nextCrudTransaction();
        ASSERT_TRUE(tx.has_value());
        tx->complete();
    }
    testing_support::TempAppDatabase database;
};

struct Step {
    const char* what;
    std::function<void(PendingStockTest&)> run;
    std::optional<Delta> expected;  // none where it depends on the queue's order
};

TEST_F(PendingStockTest, TheKeptDeltaEqualsTheQueueRecomputedAfterEveryWrite) {
    // All steps run on one database, so each expected delta is the running total after the steps
    // before it. Moving, adding or removing a step changes the numbers of those that follow.
    const std::vector<Step> steps{
        {"a purchase saved header first", [](PendingStockTest& t) {
             t.voucher("v-a", "tt-purchase");
             t.line("l-a1", "v-a", "p1", 3);
             t.line("l-a2", "v-a", "p4", 4);
         }, Delta{{"p1", 3}, {"p4", 4}}},
        {"a sale saved lines first (its header after them)", [](PendingStockTest& t) {
             // The line names a voucher that does not exist yet. Once the header makes it a sale,
             // p1 goes from 3 to 2.
             t.line("l-b1", "v-b", "p1", 1);
             t.voucher("v-b", "tt-sale");
         }, Delta{{"p1", 2}, {"p4", 4}}},
        {"a line that counts nothing (a payment)", [](PendingStockTest& t) {
             // A payment moves no stock, so the 50 must leave p1 at 2.
             t.voucher("v-pay", "tt-party_payment");
             t.line("l-pay", "v-pay", "p1", 50);
         }, Delta{{"p1", 2}, {"p4", 4}}},
        {"a counted purchase edited 5 -> 3, then -> 2 (measured from the server's)", [](PendingStockTest& t) {
             // The server counted 5, so ending at 2 is a change of -3 and p1 goes from 2 to -1.
             // Adding up both edits as if each were measured from 5 would give -2 and -3, which is
             // too much.
             t.database.sql("UPDATE transaction_detail SET quantity = 3 WHERE id = 'l-s1'");
             t.database.sql("UPDATE transaction_detail SET quantity = 2 WHERE id = 'l-s1'");
         }, Delta{{"p1", -1}, {"p4", 4}}},
        {"a counted sale line moved to another product", [](PendingStockTest& t) {
             // The server has already taken 2 from p2. Moving the line gives those back (+2) and
             // takes them from p5 (-2).
             t.database.sql("UPDATE transaction_detail SET product_id = 'p5' WHERE id = 'l-s2'");
         }, Delta{{"p1", -1}, {"p2", 2}, {"p4", 4}, {"p5", -2}}},
        {"a waiting line edited", [](PendingStockTest& t) {
             t.database.sql("UPDATE transaction_detail SET quantity = 10 WHERE id = 'l-a2'");
         }, Delta{{"p1", -1}, {"p2", 2}, {"p4", 10}, {"p5", -2}}},
        {"a waiting voucher's kind changed (purchase to purchase return)", [](PendingStockTest& t) {
             // Both lines of v-a change sign. For p1 the 3 that came in now go out, a difference
             // of 6, so -1 becomes -7; p4 turns from 10 to -10.
             t.database.sql("UPDATE \"transaction\" SET transaction_type_id = 'tt-purchase_return' WHERE id = 'v-a'");
         }, Delta{{"p1", -7}, {"p2", 2}, {"p4", -10}, {"p5", -2}}},
        {"a counted sale deleted header first, then its lines", [](PendingStockTest& t) {
             // With the header gone, the lines must still be treated as a sale. The server's 2 of
             // p2 and 1 of p3 come back, while the -2 of p5 disappears because the moved line no
             // longer exists.
             t.database.sql("DELETE FROM \"transaction\" WHERE id = 'v-s2'");
             t.database.sql("DELETE FROM transaction_detail WHERE transaction_id = 'v-s2'");
         }, Delta{{"p1", -7}, {"p2", 2}, {"p3", 1}, {"p4", -10}}},
        {"a waiting line written and deleted", [](PendingStockTest& t) {
             // v-b is a sale, so p6 would stand at -9 while the line exists; deleting it has to
             // leave no trace.
             t.line("l-x", "v-b", "p6", 9);
             t.database.sql("DELETE FROM transaction_detail WHERE id = 'l-x'");
         }, Delta{{"p1", -7}, {"p2", 2}, {"p3", 1}, {"p4", -10}}},
        {"the two oldest uploads completed", [](PendingStockTest& t) {
             // What is left depends on which changes were queued first, so this step only checks
             // that the kept and recomputed deltas agree.
             t.completeOldest();
             t.completeOldest();
         }, std::nullopt},
        {"an upload refused, then retried", [](PendingStockTest& t) {
             // The refused change leaves the queue for the list of refused ones and returns on
             // retry. The comparison with the queue is made only after that return.
             auto tx = t.database.db->nextCrudTransaction();
             ASSERT_TRUE(tx.has_value());
             tx->refuse(400, "no");
             ASSERT_EQ(t.database.db->refusedChangeCount(), 1);
             t.database.db->retryRefusedChange(t.database.db->refusedChanges().front().id);
         }, std::nullopt},
        {"every upload completed", [](PendingStockTest& t) {
             while (auto tx = t.database.db->nextCrudTransaction()) tx->complete();
         }, Delta{}},
        {"a damage saved, then the queue cleared", [](PendingStockTest& t) {
             t.voucher("v-d", "tt-product_damage");
             t.line("l-d", "v-d", "p1", 2);
             // Checked inside the step, because clearing the queue removes the -2 before the loop
             // gets to compare anything.
             EXPECT_EQ(t.kept().value("p1"), -2.0);
             t.database.db->clearAllData();
         }, Delta{}},
    };
    for (const Step& step : steps) {
        step.run(*this);
        const Delta k = kept();
        const Delta r = recomputed();
        // Runs after every step, including those without a fixed expectation.
        EXPECT_EQ(describeDelta(k), describeDelta(r)) << step.what;
        if (step.expected) {
            EXPECT_EQ(describeDelta(k), describeDelta(*step.expected)) << step.what;
        }
    }
}

TEST_F(PendingStockTest, AQueueWrittenBeforeTheTableIsCountedOnTheNextOpen) {
    voucher("v-a", "tt-sale");
    line("l-a", "v-a", "p1", 3);
    // Lowers a purchase the server counted as 5 to 4, which is -1; with the waiting sale of 3 that
    // makes -4.
    database.sql("UPDATE transaction_detail SET quantity = 4 WHERE id = 'l-s1'");
    const Delta expected{{"p1", -4}};
    ASSERT_EQ(describeDelta(kept()), describeDelta(expected));
    // As in a file of the version before the table: gone, with its definitions' marker.
    database.db->writeTransaction([](database::engine::WriteContext& ctx) {
        // Only the queue's own triggers are dropped. In GLOB the underscore stands for itself,
        // whereas LIKE would treat it as a wildcard.
        for (const QVariantList& row :
             ctx.query("SELECT name FROM sqlite_master WHERE type = 'trigger' AND name GLOB 'queue_*'").rows)
            ctx.execute(QStringLiteral("DROP TRIGGER \"%1\"").arg(row.at(0).toString()));
        ctx.execute("DROP TABLE pending_stock_delta");
    });
    // The client was built on the database, so it is released first, and both must be gone before
    // the same file is opened again.
    database.client.reset();
    database.db.reset();
    database.db = database::engine::SyncDatabase::open(database.filePath("powersync.db"),
                                                      testing_support::kTestDatabaseKey,
                                                      database::engine::appEngineSchema(),
                                                      database::engine::SyncDatabaseOptions{1});
    database.client = std::make_unique<database::engine::DatabaseClient>(database.db,
                                                                         database::engine::appOrmMigration());
    // Nothing has been written since the file was reopened, so this -4 can only have been counted
    // from the queue already stored in it.
    EXPECT_EQ(describeDelta(kept()), describeDelta(expected));
    EXPECT_EQ(describeDelta(recomputed()), describeDelta(expected));
    // v-a is still a waiting sale, so one more line takes 1 from p2 and leaves p1 alone.
    line("l-b", "v-a", "p2", 1);
    EXPECT_EQ(describeDelta(kept()), describeDelta(Delta{{"p1", -4}, {"p2", -1}})) << "kept by its triggers again";
}

}  // namespace
