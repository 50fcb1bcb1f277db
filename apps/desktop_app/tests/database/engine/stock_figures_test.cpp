// The dashboard's per-product figures (stock_figures.h) against a full recomputation from the
// rows, after every kind of write: local inserts, updates and deletes, a download through the
// sync client, a large apply, a seeding apply, a clear and the first open of a file made before.
#include "engine_fixture.h"

#include "database/engine/app_database.h"
#include "database/engine/stock_figures.h"

#include <sqlite3.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace engine_test;

namespace {

// The dashboard's stock total over all history, as it was computed before the figures were kept.
const char* const kFullFifoTotal =
    "WITH stock_in AS ("
    "SELECT oe.product_id AS product_id, p.unit_id AS unit_id, COALESCE(oe.quantity, 0) AS quantity, "
    "COALESCE(p.purchase_price, 0) AS unit_price, 0 AS unit_discount, oe.created_at AS entry_date "
    "FROM product_opening_entry oe JOIN products p ON p.id = oe.product_id AND p.business_id = oe.business_id "
    "WHERE oe.business_id = ?1 "
    "UNION ALL SELECT pd.product_id, pd.unit_id, pd.quantity, pd.price, "
    "CASE WHEN pd.quantity > 0 THEN COALESCE(pd.discount, 0) / pd.quantity ELSE 0 END, pu.created_at "
    "FROM purchase_details pd JOIN purchases pu ON pu.id = pd.purchase_id WHERE pd.business_id = ?1 "
    "UNION ALL SELECT rd.product_id, rd.unit_id, rd.quantity, COALESCE(rd.purchase_price, 0), "
    "0, sr.created_at FROM sale_return_details rd JOIN sale_returns sr "
    "ON sr.id = rd.sale_return_id WHERE rd.business_id = ?1), "
    "stock_out AS (SELECT product_id, unit_id, quantity FROM sale_details WHERE business_id = ?1 "
    "AND product_id IS NOT NULL "
    "UNION ALL SELECT product_id, unit_id, quantity FROM product_damages WHERE business_id = ?1 "
    "UNION ALL SELECT prd.product_id, prd.unit_id, prd.quantity FROM purchase_return_details prd "
    "JOIN purchase_returns pr ON pr.id = prd.purchase_return_id WHERE prd.business_id = ?1), "
    "stock_out_sum AS (SELECT product_id, unit_id, SUM(quantity) AS total_out FROM stock_out GROUP BY 1, 2), "
    "running AS (SELECT i.quantity, i.unit_price, i.unit_discount, COALESCE(o.total_out, 0) AS total_out, "
    "SUM(i.quantity) OVER (PARTITION BY i.product_id, i.unit_id ORDER BY i.entry_date, i.unit_price "
    "ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) AS cumulative_in FROM stock_in i "
    "LEFT JOIN stock_out_sum o ON o.product_id = i.product_id AND o.unit_id = i.unit_id), "
    "remaining AS (SELECT unit_price, unit_discount, MAX(0, MIN(quantity, cumulative_in - total_out)) AS qty "
    "FROM running WHERE cumulative_in - total_out > 0) "
    "SELECT COALESCE(SUM(qty), 0), ROUND(COALESCE(SUM((unit_price - unit_discount) * qty), 0), 6) FROM remaining "
    "WHERE qty > 0";

// The stock value recomputation takes one business id at a time, so it runs once for each id
// listed here. The other comparisons group by business_id and cover every business in the tables;
// a business added to the shop rows needs its id here too, or its FIFO figures go uncompared.
const QStringList kFigureBusinesses{"b1", "b2"};

// Each figure beside its recomputation from the rows; empty when all agree.
QString figureMismatches(SyncDatabase& db) {
    // Differences gather here instead of stopping at the first, so one failing write shows every
    // figure it upset. No entries join to an empty string, which is what the callers compare with.
    QStringList out;
    noteDifference(out, "sale totals",
                   rowsOf(db, "SELECT business_id, product_id, sale_qty, lines FROM product_sale_totals ORDER BY 1, 2"),
                   rowsOf(db,
                          "SELECT business_id, product_id, COALESCE(SUM(quantity), 0), COUNT(*) FROM sale_details "
                          "WHERE product_id IS NOT NULL AND business_id IS NOT NULL GROUP BY 1, 2 ORDER BY 1, 2"));
    // The same sums split by unit, with one more condition: a line without a unit_id counts in the
    // product's totals above but has no row here.
    noteDifference(out, "sales per unit",
                   rowsOf(db,
                          "SELECT business_id, product_id, unit_id, quantity, lines FROM product_unit_sales "
                          "ORDER BY 1, 2, 3"),
                   rowsOf(db,
                          "SELECT business_id, product_id, unit_id, COALESCE(SUM(quantity), 0), COUNT(*) FROM "
                          "sale_details WHERE product_id IS NOT NULL AND business_id IS NOT NULL AND unit_id IS "
                          "NOT NULL GROUP BY 1, 2, 3 ORDER BY 1, 2, 3"));
    // Stock is compared as a business's totals over its products and units, because the
    // recomputation returns a single quantity and value for each business.
    for (const QString& b : kFigureBusinesses) {
        // The recomputation lines up what came in by time, then price, and lets what went out use
        // up the oldest first. A layer keeps MIN(quantity, cumulative_in - total_out): 20 bought
        // after 10 opening units, with 13 gone out, keep MIN(20, 30 - 13) = 17.
        const QStringList full = rowsOf(db, kFullFifoTotal, {b});
        const QStringList fifo = rowsOf(db,
                                        // A share of a line's discount is a fraction: the two sums may
                                        // differ in their last binary digits, summed in another order.
                                        "SELECT COALESCE(SUM(current_stock), 0), "
                                        "ROUND(COALESCE(SUM(current_stock_value), 0), 6) "
                                        "FROM product_fifo_stock WHERE business_id = ?",
                                        {b});
        noteDifference(out, "fifo of " + b, fifo, full);
    }
    // A product may have several summary rows, so they are added up: p1 of b1 has 8 + 2 = 10 in
    // stock, at most its minimum of 12, and 25 purchased, so it is low. A NULL minimum makes the
    // comparison NULL, which COALESCE turns into not low. The left join keeps summary rows whose
    // product is gone.
    const QStringList levels = rowsOf(
        db,
        "SELECT s.business_id, s.product_id, SUM(COALESCE(s.current_stock, 0)), SUM(COALESCE(s.stock_value, 0)), "
        "SUM(COALESCE(s.total_sales_qty, 0)), SUM(COALESCE(s.total_op_qty, 0)), SUM(COALESCE(s.total_purchase_qty, "
        "0)), "
        "MAX(s.last_updated_at), p.min_stock_level, COALESCE(SUM(COALESCE(s.current_stock, 0)) <= p.min_stock_level "
        "AND (SUM(COALESCE(s.total_op_qty, 0)) > 0 OR SUM(COALESCE(s.total_purchase_qty, 0)) > 0), 0) "
        "FROM product_stock_summary s LEFT JOIN products p ON p.id = s.product_id AND p.business_id = s.business_id "
        "GROUP BY 1, 2 ORDER BY 1, 2");
    // The columns stand in the order of the recomputation's, and both sides sort by business and
    // product, because the rows are compared as lists of texts.
    const QStringList keptLevels = rowsOf(
        db,
        "SELECT business_id, product_id, synced, value, sales, op, purchase, last_update, min_stock_level, is_low "
        "FROM product_stock_levels ORDER BY 1, 2");
    noteDifference(out, "levels", keptLevels, levels);
    return out.join('\n');
}

// A shop of two businesses: products in two units, every kind of row in and out.
const char* const kFigureShop =
    "INSERT INTO products (id, business_id, unit_id, purchase_price, name, min_stock_level) VALUES "
    "  ('p1', 'b1', 'u1', 5, 'Rice', 12), ('p2', 'b1', 'u1', 7, 'Oil', 1), ('p3', 'b2', 'u1', 3, 'Salt', NULL),"
    "  ('p4', 'b2', 'u1', NULL, 'Sugar', NULL);"
    "INSERT INTO product_opening_entry (id, business_id, product_id, quantity, created_at) VALUES "
    "  ('oe1', 'b1', 'p1', 10, 100), ('oe2', 'b1', 'p2', 4, 100), ('oe3', 'b2', 'p3', 9, 100),"
    "  ('oe4', 'b2', 'p1', 6, 100);"  // another business's entry for a product of b1: not joined
    "INSERT INTO purchases (id, business_id, created_at) VALUES ('pu1', 'b1', 200), ('pu2', 'b1', 300);"
    "INSERT INTO purchase_details (id, business_id, purchase_id, product_id, unit_id, quantity, price, discount) VALUES "
    "  ('pd1', 'b1', 'pu1', 'p1', 'u1', 20, 8, 4), ('pd2', 'b1', 'pu2', 'p1', 'u1', 5, 9, NULL),"
    "  ('pd3', 'b1', 'pu2', 'p2', 'u2', 12, 6.5, 1), ('pd4', 'b1', 'pu-missing', 'p2', 'u1', 3, 1, 0),"
    "  ('pd5', 'b2', 'pu1', 'p4', 'u1', 2, NULL, 0);"  // without a price, and sold without a quantity
    "INSERT INTO sale_returns (id, business_id, created_at) VALUES ('sr1', 'b1', 250);"
    "INSERT INTO sale_return_details (id, business_id, sale_return_id, product_id, unit_id, quantity, "
    "  purchase_price, discount) VALUES ('rd1', 'b1', 'sr1', 'p1', 'u1', 2, 7.5, 0.5);"
    "INSERT INTO sale_details (id, business_id, sale_id, product_id, unit_id, quantity, price) VALUES "
    "  ('sd1', 'b1', 's1', 'p1', 'u1', 12, 10), ('sd2', 'b1', 's1', 'p2', 'u2', 2.5, 9),"
    "  ('sd3', 'b2', 's2', 'p3', 'u1', 4, 5), ('sd4', 'b1', 's3', NULL, NULL, 1, 50),"
    "  ('sd5', 'b2', 's4', 'p1', 'u1', 7, 10), ('sd6', 'b2', 's4', 'p4', 'u1', NULL, 10);"
    "INSERT INTO product_damages (id, business_id, product_id, unit_id, quantity) VALUES "
    "  ('dm1', 'b1', 'p1', 'u1', 1);"
    "INSERT INTO purchase_returns (id, business_id) VALUES ('pr1', 'b1');"
    "INSERT INTO purchase_return_details (id, business_id, purchase_return_id, product_id, unit_id, quantity) VALUES "
    "  ('prd1', 'b1', 'pr1', 'p2', 'u2', 3), ('prd2', 'b1', 'pr-missing', 'p1', 'u1', 2);"
    "INSERT INTO product_stock_summary (id, business_id, product_id, current_stock, stock_value, total_purchase_qty, "
    "  last_updated_at) VALUES ('ss1', 'b1', 'p1', 8, 64, 25, 10), ('ss2', 'b1', 'p1', 2, NULL, 0, 20),"
    "  ('ss3', 'b2', 'p3', 5, 15, 0, 5);";

class StockFiguresTest : public AppSchemaTest {};

// The steps build on one another: each changes the rows the previous ones left, so moving or
// removing one changes what the later ones exercise.
TEST_F(StockFiguresTest, LocalWritesKeepEveryFigureEqualToAFullRecomputation) {
    exec(kFigureShop);
    // An assertion, since a mismatch already there after the inserts would be blamed on every step
    // below. For the rice that follows, 37 came in and 13 went out: the opening 10 are gone and 3
    // of the 20 bought, leaving 17 at 7.8, 2 at 7.5 and 5 at 9, together 24 units worth 192.6.
    ASSERT_EQ(figureMismatches(*db), "");
    // The shop's figures themselves, worked out by hand for b1's rice: in 10 @5 (t100), 20 @8
    // discount 4 (t200), 2 returned @7.5 (t250, the customer's discount 0.5 is no cost), 5 @9
    // (t300); out 12 sold + 1 damaged = 13. The purchase's discount is shared over its 20 units.
    EXPECT_EQ(rowsOf(*db,
                     "SELECT current_stock, current_stock_value FROM product_fifo_stock WHERE product_id = 'p1' "
                     "AND business_id = 'b1'"),
              QStringList{QString("24|%1").arg(17 * (8.0 - 4.0 / 20) + 2 * 7.5 + 5 * 9)});
    // Only sales count here: the damaged unit is part of the 13 that left the stock but not of
    // this 12, and b2's sale of 7 of the same product id belongs to b2's own row.
    EXPECT_EQ(rowsOf(*db, "SELECT sale_qty FROM product_sale_totals WHERE product_id = 'p1' AND business_id = 'b1'"),
              QStringList{"12"});

    // Three kinds of change are mixed. Some move a row to another product, unit or business, so
    // both the old key and the new one must be made again. Some touch only a joined row, such as a
    // purchase's date or a product's price, while the detail rows stay as they are. Others add or
    // remove a parent: inserting pr-missing makes prd2's 2 units count as gone out, and deleting
    // pu1 takes its lines out of the stock.
    const char* const steps[] = {
        "UPDATE sale_details SET quantity = 25 WHERE id = 'sd1'",  // uses up every layer but the last
        "UPDATE sale_details SET product_id = 'p2', unit_id = 'u2' WHERE id = 'sd1'",
        "UPDATE sale_details SET business_id = 'b2' WHERE id = 'sd2'",
        "UPDATE purchases SET created_at = 50 WHERE id = 'pu2'",  // the later purchase becomes the first layer
        "UPDATE products SET purchase_price = 6.25 WHERE id = 'p1'",
        "UPDATE products SET unit_id = 'u2' WHERE id = 'p2'",
        "UPDATE products SET min_stock_level = 9.5 WHERE id = 'p1'",  // no longer low
        "UPDATE products SET min_stock_level = 4 WHERE id = 'p3'",
        "UPDATE product_opening_entry SET quantity = 1 WHERE id = 'oe1'",
        "UPDATE purchase_details SET purchase_id = 'pu1' WHERE id = 'pd4'",  // now joined to its purchase
        "UPDATE sale_return_details SET quantity = 4, discount = 2 WHERE id = 'rd1'",
        "UPDATE product_damages SET quantity = 3 WHERE id = 'dm1'",
        "INSERT INTO purchase_returns (id, business_id) VALUES ('pr-missing', 'b1')",
        "UPDATE product_stock_summary SET current_stock = 1.5, product_id = 'p2' WHERE id = 'ss2'",
        "DELETE FROM purchase_returns WHERE id = 'pr1'",
        "DELETE FROM sale_returns WHERE id = 'sr1'",
        "DELETE FROM sale_details WHERE id = 'sd3'",
        "DELETE FROM purchases WHERE id = 'pu1'",
        "DELETE FROM products WHERE id = 'p2'",
        "DELETE FROM product_stock_summary WHERE id = 'ss3'",
        "INSERT OR REPLACE INTO sale_details (id, business_id, product_id, unit_id, quantity) "
        "VALUES ('sd5', 'b1', 'p1', 'u1', 0.5)",
    };
    // Each statement goes through its own exec and is compared straight away, so a wrong figure is
    // reported beside the step that caused it. The last step replaces sd5 and moves it from b2 to
    // b1; SQLite fires delete triggers for a replaced row only with recursive_triggers on, yet
    // b2's figure must still let the old row go.
    for (const char* step : steps) {
        exec(QString::fromUtf8(step));
        // An expectation rather than an assertion, so the remaining steps still run. A mismatch
        // that stays is reported again by the steps after it; the first one named is where to
        // look.
        EXPECT_EQ(figureMismatches(*db), "") << step;
    }
    // Damages and purchase returns stay in place on purpose of the check below: they only take
    // stock out, and without anything coming in they must leave no FIFO row.
    exec("DELETE FROM sale_details; DELETE FROM product_opening_entry; DELETE FROM purchase_details; "
         "DELETE FROM sale_return_details; DELETE FROM product_stock_summary");
    // Counts cannot be negative, so a sum of 0 means each table is empty. A figure whose last
    // source row goes must lose its row, not stay behind with zeros.
    EXPECT_EQ(count("product_sale_totals") + count("product_fifo_stock") + count("product_stock_levels") +
                  count("product_unit_sales"),
              0);
}

// The figures made at a commit from the keys its rows noted are made by statements the write
// connection prepared once and keeps, not parsed again at every commit.
TEST_F(StockFiguresTest, TheFiguresSettledAtACommitAreMadeByStatementsPreparedOnce) {
    exec(kFigureShop);
    // Lists the texts of the statements the write connection holds at this moment and that mention
    // the notes table. It runs inside a write transaction to reach that connection's handle, and
    // writes no rows itself.
    auto keptSettling = [&] {
        QStringList texts;
        db->writeTransaction([&](WriteContext& ctx) {
            // A null statement asks SQLite for the connection's first prepared statement; passing
            // the current one gives the next, until null ends the walk.
            for (sqlite3_stmt* s = sqlite3_next_stmt(ctx.connection().handle(), nullptr); s;
                 s = sqlite3_next_stmt(ctx.connection().handle(), s)) {
                const QString text = QString::fromUtf8(sqlite3_sql(s));
                // Repeated texts are kept, so a second copy of a statement prepared beside the
                // first would make the list longer and fail the comparison below.
                if (text.contains("kept_figure_notes")) texts << text;
            }
        });
        // Sorted, so that the comparison does not depend on the order in which SQLite lists its
        // statements.
        texts.sort();
        return texts;
    };
    // One ordinary sale line, whose commit has keys to settle; the statements used for it are
    // expected to be still there when the list is taken afterwards.
    exec(
        "INSERT INTO sale_details (id, business_id, sale_id, product_id, unit_id, quantity) VALUES "
        "('sx1', 'b1', 'sx', 'p1', 'u1', 1)");
    const QStringList kept = keptSettling();
    // The FIFO's, a sale's line totals' and the notes' emptying among them.
    EXPECT_TRUE(kept.filter("product_fifo_stock").size() > 0) << kept.join('\n').toStdString();
    EXPECT_TRUE(kept.filter("sale_line_totals").size() > 0) << kept.join('\n').toStdString();
    // On a string list contains matches a whole element, so this statement's text must be exactly
    // this one, while the filter calls above accept any text with the table's name in it.
    EXPECT_TRUE(kept.contains("DELETE FROM \"kept_figure_notes\"")) << kept.join('\n').toStdString();
    exec("UPDATE sale_details SET quantity = 2 WHERE id = 'sx1'");
    // The second commit settles the same kinds of figures, so the list must come out identical:
    // nothing prepared in addition and nothing dropped.
    EXPECT_EQ(keptSettling(), kept);
    EXPECT_EQ(figureMismatches(*db), "");
}

// A sync of these rows (values; none: a removal) through the extension's own sync client, as a
// download makes it, all in one bucket, whose earlier ops `bucket` counts.
struct ShopBucket {
    // Ops are numbered from 1 without gaps, so this is both the last op's id and the number of ops
    // in the bucket, and is sent as both.
    qint64 lastOp = 0;
    // The sum over all ops the bucket has ever received, not just the current batch, since a
    // checkpoint describes the whole bucket. The same ShopBucket must therefore be passed to
    // successive downloads of one database.
    qint64 checksum = 0;
};
void downloadRows(SyncDatabase& db, ShopBucket& bucket, const std::vector<std::tuple<QString, QString, QJsonObject>>& rows) {
    QJsonArray data;
    for (const auto& [table, id, values] : rows) {
        // Raised before use: a new bucket's first op is 1 with checksum 1001. The eight rows of
        // the first download below add up to 8036, and the two after them bring the sum to 10055
        // with a count of 10.
        const qint64 op = ++bucket.lastOp;
        bucket.checksum += 1000 + op;
        // A row with no values becomes a REMOVE, so a PUT of an empty row cannot be expressed
        // here. The op id travels as text, the checksum as a number.
        QJsonObject entry{{"op_id", QString::number(op)},
                          {"op", values.isEmpty() ? "REMOVE" : "PUT"},
                          {"object_type", table},
                          {"object_id", id},
                          {"checksum", 1000 + op}};
        // The columns go in as JSON text inside a string, not as a nested object, and a removal
        // carries no data at all.
        if (!values.isEmpty())
            entry.insert("data", QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact)));
        data.append(entry);
    }
    const QString last = QString::number(bucket.lastOp);
    // The running sum is kept whole and reduced modulo 2^32 only when sent, because bucket
    // checksums are 32-bit sums that wrap around.
    const QJsonArray buckets{QJsonObject{
        {"bucket", "shop"}, {"checksum", bucket.checksum % 4294967296LL}, {"count", bucket.lastOp}, {"priority", 3}}};
    auto writer = db.openWriter();
    // The whole exchange is one write transaction, so the downloaded rows and the figures made
    // from them are committed together.
    writer->writeTransaction([&](WriteContext& ctx) {
        auto line = [&](const QJsonObject& o) {
            ctx.query("SELECT powersync_control('line_text', ?)",
                      {QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact))});
        };
        ctx.query("SELECT powersync_control('start', ?)", {QString("{\"schema\":") + db.rawSchema() + "}"});
        // The order matters: the checkpoint first announces the bucket's count and checksum, the
        // data lines bring the ops, and the completion with the same last op id lets the client
        // check the bucket and apply it.
        line({{"checkpoint", QJsonObject{{"last_op_id", last}, {"buckets", buckets}}}});
        line({{"data", QJsonObject{{"bucket", "shop"}, {"data", data}}}});
        line({{"checkpoint_complete", QJsonObject{{"last_op_id", last}}}});
        ctx.query("SELECT powersync_control('stop', NULL)");
    });
}

TEST_F(StockFiguresTest, DownloadedRowsAndAppliesKeepThemToo) {
    // Through the sync client: puts, an update of a row already there, and a removal.
    ShopBucket shop;
    // The two p2 lines have gaps on purpose: sd3 has no quantity and pd7 no price, and both must
    // pass through the apply like any other row.
    downloadRows(*db, shop,
             {{"products", "p1", {{"business_id", "b1"}, {"unit_id", "u1"}, {"purchase_price", 5.0}}},
              {"product_opening_entry", "oe1",
               {{"business_id", "b1"}, {"product_id", "p1"}, {"quantity", 10.0}, {"created_at", 100}}},
              {"sale_details", "sd1",
               {{"business_id", "b1"}, {"product_id", "p1"}, {"unit_id", "u1"}, {"quantity", 3.0}}},
              {"sale_details", "sd2",
               {{"business_id", "b1"}, {"product_id", "p1"}, {"unit_id", "u1"}, {"quantity", 2.0}}},
              {"product_stock_summary", "ss1", {{"business_id", "b1"}, {"product_id", "p1"}, {"current_stock", 5.0}}},
              // A line sold without a quantity and one bought without a price break no apply.
              {"sale_details", "sd3", {{"business_id", "b1"}, {"product_id", "p2"}, {"unit_id", "u1"}}},
              {"purchases", "pu7", {{"business_id", "b1"}, {"created_at", 50}}},
              {"purchase_details", "pd7",
               {{"business_id", "b1"}, {"purchase_id", "pu7"}, {"product_id", "p2"}, {"unit_id", "u1"}, {"quantity", 3.0}}}});
    // Makes sure the client really applied the checkpoint. Had it applied nothing, rows and
    // figures would both be empty and would agree.
    ASSERT_EQ(count("sale_details"), 3);
    // p1 sold 3 + 2 = 5. p2's only line has no quantity, which still gives it a row, with 0.
    EXPECT_EQ(rowsOf(*db, "SELECT product_id, sale_qty FROM product_sale_totals ORDER BY 1"),
              (QStringList{"p1|5", "p2|0"}));
    EXPECT_EQ(figureMismatches(*db), "");
    // The same bucket goes on from op 9: a put for an id already present replaces that row, and
    // the empty values make sd2 a removal.
    downloadRows(*db, shop,
             {{"sale_details", "sd1",
               {{"business_id", "b1"}, {"product_id", "p1"}, {"unit_id", "u1"}, {"quantity", 4.0}}},
              {"sale_details", "sd2", {}}});
    ASSERT_EQ(count("sale_details"), 2);
    // The old 3 and the removed 2 must both come off: 5 - 3 + 4 - 2 = 4. Adding the new quantity
    // without taking off the old one would give 7.
    EXPECT_EQ(rowsOf(*db, "SELECT sale_qty FROM product_sale_totals WHERE product_id = 'p1'"), QStringList{"4"});
    EXPECT_EQ(figureMismatches(*db), "");

    // A large checkpoint's apply, with the upload-queue triggers and the figures' set aside (all
    // but those of the item-wise reports' figures, kept row by row through applies): the touched
    // figures are made once at the end and the very same triggers come back.
    const QString triggersSql = "SELECT name, sql FROM sqlite_master WHERE type = 'trigger' ORDER BY name";
    // The SQL text is taken along with the name, so a trigger that came back under its old name
    // with another body would show as a difference.
    const QStringList before = rowsOf(*db, triggersSql);
    auto writer = db->openWriter();
    writer->writeTransaction([&](WriteContext& ctx) {
        db->withoutCrudTriggers(ctx, [&] {
            // Checked inside the callback, the only time the triggers are away. In GLOB an
            // underscore is an ordinary character, unlike in LIKE, so these patterns match the
            // prefixes literally.
            EXPECT_EQ(ctx.query("SELECT COUNT(*) FROM sqlite_master WHERE name GLOB 'derived_*' AND name NOT GLOB "
                                "'derived_schema_*' AND name NOT GLOB 'derived_product_day_sales__*' AND name NOT GLOB "
                                "'derived_product_lifetime_sales__*'")
                          .rows.front()
                          .at(0)
                          .toInt(),
                      0);
            // The shop reuses the ids p1, oe1, sd1 and ss1 of the downloaded rows, so those tables
            // are emptied first. The downloaded purchase pu7 and its line pd7 share no id with it
            // and stay.
            ctx.connection().exec("DELETE FROM products; DELETE FROM product_opening_entry; DELETE FROM sale_details; "
                                  "DELETE FROM product_stock_summary");
            ctx.connection().exec(kFigureShop);
            // These rows were inserted a moment earlier in the same apply, and the figures must
            // follow their final state. For b1's p1, 10 + 20 + 2 = 32 came in and 30 + 1 went out,
            // which leaves a single returned unit at 7.5.
            ctx.connection().exec("UPDATE sale_details SET quantity = 30 WHERE id = 'sd1'; "
                                  "DELETE FROM purchase_details WHERE id = 'pd2'");
        });
    });
    EXPECT_EQ(rowsOf(*db, triggersSql), before);
    EXPECT_EQ(figureMismatches(*db), "");

    // The seeding apply, replacing every synced table.
    ASSERT_TRUE(db->applyServerChanges(
        {{ServerOp::Kind::Put, "sale_details", "sd9",
          QJsonObject{{"business_id", "b1"}, {"product_id", "p9"}, {"unit_id", "u1"}, {"quantity", 6.0}}},
         {ServerOp::Kind::Put, "purchase_details", "pd9",
          QJsonObject{{"business_id", "b1"}, {"product_id", "p9"}, {"unit_id", "u1"}, {"quantity", 10.0},
                      {"purchase_id", "pu9"}, {"price", 2.0}}},
         {ServerOp::Kind::Put, "purchases", "pu9", QJsonObject{{"business_id", "b1"}, {"created_at", 1}}}},
        SyncDatabase::ApplyMode::ReplaceSyncedData));
    EXPECT_EQ(figureMismatches(*db), "");
    // Read without a filter, so the single row also shows that no stock of the earlier shop is
    // left. 10 bought less 6 sold is 4, at 2 each worth 8; the purchase line came before its
    // purchase in the list and is joined all the same.
    EXPECT_EQ(rowsOf(*db, "SELECT product_id, current_stock, current_stock_value FROM product_fifo_stock"),
              QStringList{"p9|4|8"});
}

// Every bulk product buys 3 and sells i % 4, so the products run from nothing sold, through partly
// sold, to sold out. Deleting sd2 adds a key that only loses rows to the same apply.
TEST_F(StockFiguresTest, AnApplyTouchingVeryManyProductsMakesThemWhole) {
    exec(kFigureShop);
    auto writer = db->openWriter();
    writer->writeTransaction([&](WriteContext& ctx) {
        db->withoutCrudTriggers(ctx, [&] {
            // More products than a refresh by key takes, each bought and partly sold.
            ctx.connection().exec(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30001) "
                "INSERT INTO purchase_details (id, business_id, purchase_id, product_id, unit_id, quantity, price) "
                "SELECT 'bulk-pd' || i, 'b1', 'pu1', 'bulk' || i, 'u1', 3, 2 FROM n;"
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30001) "
                "INSERT INTO sale_details (id, business_id, sale_id, product_id, unit_id, quantity) "
                "SELECT 'bulk-sd' || i, 'b1', 's1', 'bulk' || i, 'u1', i % 4 FROM n;"
                "DELETE FROM sale_details WHERE id = 'sd2'");
        });
    });
    EXPECT_EQ(figureMismatches(*db), "");
    // The shop has five sale totals: p1 and p2 in b1, and p1, p3 and p4 in b2. Deleting sd2
    // removes b1's p2 and leaves four. Bulk products sold with quantity 0 still have a line and
    // therefore a row.
    EXPECT_EQ(count("product_sale_totals"), 30001 + 4);
}

TEST_F(StockFiguresTest, AClearEmptiesThemAndLaterWritesAreKeptAgain) {
    exec(kFigureShop);
    // Without figures to begin with, the emptiness checked after the clear would prove nothing.
    ASSERT_GT(count("product_fifo_stock"), 0);
    db->clearAllData();
    EXPECT_EQ(count("product_sale_totals") + count("product_fifo_stock") + count("product_stock_levels") +
                  count("product_unit_sales"),
              0);
    // The same ids go in a second time, which needs the source rows gone as well as the figures.
    // The figures can only follow these inserts if what maintains them outlived the clear.
    exec(kFigureShop);
    EXPECT_EQ(figureMismatches(*db), "");
    // Two empty sides would also agree, so the figures must be shown to exist again.
    EXPECT_GT(count("product_fifo_stock"), 0);
}

TEST_F(StockFiguresTest, AFileMadeBeforeTheFiguresIsFilledOnceOnOpen) {
    // The handle is released before the file is deleted, so that the next open starts from a new
    // file and not from one still in use.
    db.reset();
    QFile::remove(dbPath());
    EngineSchema without = appEngineSchema();
    // Dropping the tables that carry a derived definition gives a schema with the shop's source
    // tables but none of the kept figures.
    std::erase_if(without, [](const EngineTable& t) { return t.derived.has_value(); });
    db = open(without);
    exec(kFigureShop);
    // Confirms the starting point: the rows are in the file and no figure table is, so whatever
    // the next open shows was made from existing rows and not by the inserts.
    EXPECT_TRUE(db->getAll("SELECT 1 FROM sqlite_master WHERE name = 'product_fifo_stock'").isEmpty());
    db.reset();
    db = open(appEngineSchema());
    EXPECT_EQ(figureMismatches(*db), "");
    // The comparison above covers the contents; these counts rule out that it passed with nothing
    // on either side.
    EXPECT_GT(count("product_sale_totals"), 0);
    EXPECT_GT(count("product_fifo_stock"), 0);
    EXPECT_GT(count("product_stock_levels"), 0);
    // Opened again with the same definitions: nothing is made again (a figure set by hand stays).
    exec("UPDATE product_sale_totals SET sale_qty = -1");
    db.reset();
    db = open(appEngineSchema());
    // No sum of the shop's quantities is -1, so a figure made again on this open would show
    // another value. DISTINCT folds the rows into one, which means every row kept the mark.
    EXPECT_EQ(rowsOf(*db, "SELECT DISTINCT sale_qty FROM product_sale_totals"), QStringList{"-1"});
    // A schema change remakes the upload-queue triggers and leaves the figures' own.
    const QString derivedTriggers =
        "SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND name GLOB 'derived_*' ORDER BY name";
    const QStringList kept = rowsOf(*db, derivedTriggers);
    const QStringList queueTriggers =
        rowsOf(*db, "SELECT name FROM sqlite_master WHERE type = 'trigger' AND name GLOB 'ps_crud_schema_*'");
    db.reset();
    EngineSchema changed = appEngineSchema();
    // Taken by reference so that the column is added to this copy of the schema itself.
    // sale_details is a source of several figures, which makes it the table whose change could
    // most easily disturb their triggers.
    for (EngineTable& t : changed)
        if (t.name == "sale_details") t.columns.push_back({"added_later", ColumnType::Text});
    db = open(changed);
    // The names alone are enough here: a changed schema gives the queue's triggers other names,
    // while the figures' triggers below must keep both name and text.
    EXPECT_NE(rowsOf(*db, "SELECT name FROM sqlite_master WHERE type = 'trigger' AND name GLOB 'ps_crud_schema_*'"),
              queueTriggers);
    EXPECT_EQ(rowsOf(*db, derivedTriggers), kept);
    // p9 has no sale total yet, so its figure starts from nothing and is not mixed with the rows
    // set to -1 by hand. A result of 2 shows that the triggers left in place still work on the
    // table with its new column.
    exec("INSERT INTO sale_details (id, business_id, product_id, unit_id, quantity, added_later) "
         "VALUES ('sd-late', 'b1', 'p9', 'u1', 2, 'x')");
    EXPECT_EQ(rowsOf(*db, "SELECT sale_qty FROM product_sale_totals WHERE product_id = 'p9'"), QStringList{"2"});
    // Writes are queued for upload as before, the figures' tables never.
    EXPECT_EQ(rowsOf(*db,
                     "SELECT DISTINCT json_extract(data, '$.type') FROM ps_crud WHERE json_extract(data, "
                     "'$.type') GLOB 'product_*' ORDER BY 1"),
              (QStringList{"product_damages", "product_opening_entry", "product_stock_summary"}));
}

}  // namespace
