/*
 * Runs the sync engine against real database files and checks what local writes, downloads,
 * restarts and failures leave behind. Most tests write through SyncDatabase or a SyncWriter and
 * then read the effect back with plain SQL: the rows, the upload queue in ps_crud, the triggers
 * and indexes in sqlite_master, or the sizes of the files. Table and status listeners collect
 * notifications in vectors, so a test also checks how many came and what they named. Restarts are
 * played by dropping the database handle and opening the same path again. The last tests catch the
 * printed status log through a replaced print sink.
 */
#include "engine_fixture.h"

#include "core/foundation/log_console.h"
#include "database/engine/powersync_extension.h"
#include "testing/event_loop.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <atomic>
#include <thread>

using namespace engine_test;

namespace {

// One ps_crud row with its JSON text already parsed, so that comparisons depend on keys and values
// and not on spacing or key order.
struct QueueRow {
    qint64 txId;
    QJsonObject data;
};

// Reads the whole upload queue in id order, which is the order the writes were queued in. Text
// that isn't valid JSON becomes an empty object, so it shows up as a failed comparison and not as
// a crash.
std::vector<QueueRow> queue(SyncDatabase& db) {
    std::vector<QueueRow> out;
    for (const auto& row : db.getAll("SELECT tx_id, data FROM ps_crud ORDER BY id").rows) {
        out.push_back({row.at(0).toLongLong(), QJsonDocument::fromJson(row.at(1).toString().toUtf8()).object()});
    }
    return out;
}

// Parses a JSON object literal. A typing mistake in the literal gives an empty object without an
// error, so check the text first when an expectation fails oddly.
QJsonObject json(const char* text) { return QJsonDocument::fromJson(text).object(); }

// One complete (empty) sync through the extension's own sync client, as a download records it.
void completeEmptySync(SyncDatabase& db) {
    auto writer = db.openWriter();
    writer->writeTransaction([&](WriteContext& ctx) {
        // The extension is fed a minimal session inside one transaction: start with the schema, a
        // checkpoint that has no buckets, its completion with the same last_op_id of 0, then stop.
        // With no buckets there is no data to wait for between the two lines.
        ctx.query("SELECT powersync_control('start', ?)", {QString("{\"schema\":") + db.rawSchema() + "}"});
        ctx.query("SELECT powersync_control('line_text', ?)", {R"({"checkpoint":{"last_op_id":"0","buckets":[]}})"});
        ctx.query("SELECT powersync_control('line_text', ?)", {R"({"checkpoint_complete":{"last_op_id":"0"}})"});
        ctx.query("SELECT powersync_control('stop', NULL)");
    });
    // Called once the transaction has returned, so the time is taken after the checkpoint is
    // written. Tests that bracket lastSyncedAt between two clock readings rely on it being the
    // current time.
    db.markSynced(QDateTime::currentDateTime());
}

// Gives each test an open database in db. The pointer is shared and not const so that a test can
// reset it and open the same file again, which is how a restart is played. Tests that need their
// own schema derive from EngineTest directly and open the file themselves.
class SyncEngineTest : public EngineTest {
protected:
    void SetUp() override { db = openDb(); }
    std::shared_ptr<SyncDatabase> db;
};

TEST_F(SyncEngineTest, EachLocalWriteQueuesTheEngineEntry) {
    struct Case {
        const char* name;
        const char* setup;  // run first, queue entries dropped
        const char* write;
        const char* expected;  // the queue entries as a JSON array, or "" for none
    };
    const Case cases[] = {
        {"insert", "", "INSERT INTO products (id, name, sale_price) VALUES ('p1', 'Soap', 25.5)",
         R"([{"op":"PUT","type":"products","id":"p1","data":{"name":"Soap","sale_price":25.5}}])"},
        {"update one column", "INSERT INTO products (id, name, sale_price) VALUES ('p1', 'Soap', 25.5)",
         "UPDATE products SET sale_price = 30 WHERE id = 'p1'",
         R"([{"op":"PATCH","type":"products","id":"p1","data":{"sale_price":30}}])"},
        {"update to null", "INSERT INTO products (id, name) VALUES ('p1', 'Soap')",
         "UPDATE products SET name = NULL WHERE id = 'p1'",
         R"([{"op":"PATCH","type":"products","id":"p1","data":{"name":null}}])"},
        {"update without change", "INSERT INTO products (id, name) VALUES ('p1', 'Soap')",
         "UPDATE products SET name = 'Soap' WHERE id = 'p1'",
         R"([{"op":"PATCH","type":"products","id":"p1","data":{}}])"},
        {"delete", "INSERT INTO products (id, name) VALUES ('p1', 'Soap')", "DELETE FROM products WHERE id = 'p1'",
         R"([{"op":"DELETE","type":"products","id":"p1"}])"},
        {"insert or replace", "INSERT INTO products (id, name, sale_price) VALUES ('p1', 'Soap', 1)",
         "INSERT OR REPLACE INTO products (id, name) VALUES ('p1', 'Soap 2')",
         // With recursive triggers, SQLite's REPLACE removes the old row first (Batch uses an upsert).
         R"([{"op":"DELETE","type":"products","id":"p1"},{"op":"PUT","type":"products","id":"p1","data":{"name":"Soap 2"}}])"},
        {"insert or ignore of an existing id", "INSERT INTO products (id, name) VALUES ('p1', 'Soap')",
         "INSERT OR IGNORE INTO products (id, name) VALUES ('p1', 'Other')", ""},
        {"insert or ignore of a new id", "", "INSERT OR IGNORE INTO products (id, name) VALUES ('p1', 'Soap')",
         R"([{"op":"PUT","type":"products","id":"p1","data":{"name":"Soap"}}])"},
        {"quoted table name", "", "INSERT INTO \"transaction\" (id, note) VALUES ('t1', 'n')",
         R"([{"op":"PUT","type":"transaction","id":"t1","data":{"note":"n"}}])"},
        {"local-only table", "", "INSERT INTO attachments_queue (id, filename, state) VALUES ('a1', 'a1.jpg', 0)", ""},
        {"local-only update", "INSERT INTO attachments_queue (id, filename, state) VALUES ('a1', 'a1.jpg', 0)",
         "UPDATE attachments_queue SET state = 3 WHERE id = 'a1'", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases reuse the ids p1, t1 and a1, so the rows of the case before have to go or the
        // next insert would hit a duplicate id.
        db->clearAllData();
        if (*c.setup) db->execute(c.setup);
        // The setup goes through the same triggers as the write under test. For "update one
        // column" it queues a PUT, which must be dropped or the array would hold two entries where
        // one PATCH is expected.
        db->execute("DELETE FROM ps_crud");
        db->execute(c.write);
        const auto rows = queue(*db);
        if (!*c.expected) {
            EXPECT_TRUE(rows.empty());
            continue;
        }
        // The entries are compared as one array, so their number and order count too: "insert or
        // replace" passes just when the DELETE stands before the PUT.
        QJsonArray entries;
        for (const QueueRow& row : rows) entries.append(row.data);
        EXPECT_EQ(entries, QJsonDocument::fromJson(c.expected).array())
            << QJsonDocument(entries).toJson().toStdString();
    }
    // Feature SQL reads the entry with the JSON functions.
    db->execute("INSERT INTO sales (id, total) VALUES ('s1', 5)");
    // The sale is the newest entry, so the highest id finds it whatever the loop left in the
    // queue.
    EXPECT_EQ(db->getAll("SELECT json_extract(data, '$.type') AS t, json_extract(data, '$.id') AS i FROM ps_crud "
                         "ORDER BY id DESC LIMIT 1")
                  .rows.at(0),
              (QVariantList{"sales", "s1"}));
}

TEST_F(SyncEngineTest, AFileOfTheEarlierLayoutKeepsItsQueueClientIdAndUnsentRows) {
    // The database that SetUp opened has to be closed before its file is deleted and a file of
    // another layout is built at the same path.
    db.reset();
    QFile::remove(dbPath());
    {
        // The earlier engine's layout: internal tables behind views, its own queue and counters.
        auto old = Connection::open(dbPath(), kKey, ConnectionRole::Writer);
        // Two products are stored but just 'unsent' has a queue entry, in transaction 7; the
        // counters stand at 7 and 8, and has_synced is 1. This lets the checks below tell carried
        // rows from dropped ones.
        old->exec(
            "CREATE TABLE ps_crud (id INTEGER PRIMARY KEY AUTOINCREMENT, tx_id INTEGER NOT NULL, data TEXT NOT NULL);"
            "CREATE TABLE ps_tx (id INTEGER PRIMARY KEY CHECK (id = 1), current_tx INTEGER NOT NULL, next_tx INTEGER "
            "NOT NULL);"
            "INSERT INTO ps_tx VALUES (1, 7, 8);"
            "CREATE TABLE ps_kv (key TEXT PRIMARY KEY NOT NULL, value TEXT);"
            "INSERT INTO ps_kv VALUES ('client_id', 'earlier-client'), ('has_synced', '1');"
            "CREATE TABLE ps_data__products (id TEXT PRIMARY KEY NOT NULL, name TEXT, sale_price REAL, is_active "
            "INTEGER, business_id TEXT);"
            "CREATE INDEX ps_data__products__businesses ON ps_data__products (business_id);"
            "CREATE VIEW products AS SELECT * FROM ps_data__products;"
            "CREATE TABLE ps_data_local__attachments_queue (id TEXT PRIMARY KEY NOT NULL, filename TEXT, state "
            "INTEGER);"
            "CREATE VIEW attachments_queue AS SELECT * FROM ps_data_local__attachments_queue;"
            "INSERT INTO ps_data__products VALUES ('synced', 'Rice', 60, 1, 'b1'), ('unsent', 'Oil', 90, 1, 'b1');"
            "INSERT INTO ps_data_local__attachments_queue VALUES ('a1', 'a1.jpg', 0);"
            "INSERT INTO ps_crud (tx_id, data) VALUES (7, "
            "'{\"op\":\"PUT\",\"type\":\"products\",\"id\":\"unsent\",\"data\":{\"name\":\"Oil\"}}');");
    }
    // The old connection has gone out of scope by now. Opening the file with the current engine is
    // the step that converts it; the test calls nothing else for that.
    db = openDb();
    // The old file had products as a view over ps_data__products. The name must now belong to a
    // real table.
    EXPECT_EQ(db->getAll("SELECT type FROM sqlite_master WHERE name = 'products'").value(0, "type").toString(),
              "table");
    EXPECT_EQ(db->clientId(), "earlier-client");
    const auto carried = queue(*db);
    ASSERT_EQ(carried.size(), 1u);
    EXPECT_EQ(carried[0].txId, 7);
    EXPECT_EQ(carried[0].data, json(R"({"op":"PUT","type":"products","id":"unsent","data":{"name":"Oil"}})"));
    EXPECT_EQ(db->getAll("SELECT id FROM products").rows, (std::vector<QVariantList>{{"unsent"}}))
        << "rows without unsent changes come back with the next download";
    EXPECT_EQ(db->getAll("SELECT filename FROM attachments_queue").rows, (std::vector<QVariantList>{{"a1.jpg"}}));
    // The old file said has_synced = 1, but the row 'synced' was dropped in the conversion, so the
    // flag has to start as false until a full download has brought such rows back.
    EXPECT_FALSE(db->currentStatus().hasSynced);
    // Neither the tables and index of the old layout nor any helper table used to carry rows over
    // may remain in the file.
    EXPECT_TRUE(
        db->getAll("SELECT name FROM sqlite_master WHERE name LIKE 'ps_data%' OR name LIKE 'ps_carried%'").isEmpty());

    // New writes queue after the carried ones, through the extension's triggers.
    db->execute("INSERT INTO products (id, name) VALUES ('new', 'Salt')");
    const auto after = queue(*db);
    ASSERT_EQ(after.size(), 2u);
    // The carried entry keeps its id 7, so new transaction ids must start above it. A lower or
    // equal one would mix the new write into the old transaction or put it first.
    EXPECT_GT(after[1].txId, 7);
    EXPECT_EQ(db->nextCrudTransaction()->entries.front().id, "unsent") << "the carried transaction goes first";
    // Downloads wait until the carried queue is sent.
    EXPECT_EQ(
        db->getAll("SELECT value FROM ps_kv WHERE key = 'target_checkpoint_request_id'").rows.at(0).at(0).toLongLong(),
        9223372036854775807LL);
}

TEST_F(SyncEngineTest, WritesOfOneTransactionShareATransactionIdThatGrowsAcrossRestarts) {
    // Three writes to two tables in one transaction, then one write by itself: four entries under
    // two transaction ids. The ids follow the transaction and not the table or the row.
    db->writeTransaction([](WriteContext& ctx) {
        ctx.execute("INSERT INTO sales (id, invoice_no) VALUES ('s1', 'A')");
        ctx.execute("INSERT INTO products (id, name) VALUES ('p1', 'x')");
        ctx.execute("UPDATE products SET name = 'y' WHERE id = 'p1'");
    });
    db->execute("INSERT INTO sales (id, invoice_no) VALUES ('s2', 'B')");
    auto rows = queue(*db);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].txId, rows[1].txId);
    EXPECT_EQ(rows[1].txId, rows[2].txId);
    EXPECT_LT(rows[2].txId, rows[3].txId);
    EXPECT_EQ(db->pendingTransactionCount(), 2);

    // The highest id so far is kept over the restart. If the counter began again from the start,
    // the entry for 's3' could share an id with one that is still waiting, and the two would be
    // uploaded as one transaction.
    const qint64 last = rows[3].txId;
    db.reset();
    db = openDb();
    db->execute("INSERT INTO sales (id, invoice_no) VALUES ('s3', 'C')");
    EXPECT_GT(queue(*db).back().txId, last);
}

TEST_F(SyncEngineTest, ABatchThatFailsHalfWayLeavesNoRowNoEntryAndNoNotification) {
    std::vector<QSet<QString>> notified;
    auto listener = db->addTableListener([&](const QSet<QString>& t) { notified.push_back(t); });
    db->execute("INSERT INTO products (id, name) VALUES ('p1', 'x')");
    // The insert of 'p1' was notified too. Clearing here means that whatever is in the vector
    // later comes from the failed batch or from what follows it.
    notified.clear();
    // The sales insert succeeds first and the second insert fails on the existing id 'p1'. This
    // order matters: there must be a finished write, with its queue entry, for the rollback to
    // undo.
    EXPECT_THROW(db->writeTransaction([](WriteContext& ctx) {
        ctx.execute("INSERT INTO sales (id, invoice_no) VALUES ('s1', 'A')");
        ctx.execute("INSERT INTO products (id, name) VALUES ('p1', 'duplicate id')");
    }),
                 SqlError);
    EXPECT_TRUE(db->getAll("SELECT id FROM sales").isEmpty());
    EXPECT_EQ(db->getAll("SELECT name FROM products").value(0, "name").toString(), "x");
    EXPECT_EQ(queue(*db).size(), 1u) << "only the earlier insert";
    EXPECT_TRUE(notified.empty());
    // The next transaction works and is notified.
    db->execute("INSERT INTO sales (id, invoice_no) VALUES ('s1', 'A')");
    // The sales row reuses the id 's1' of the rolled back insert, so its success also shows that
    // nothing of that row was left.
    ASSERT_EQ(notified.size(), 1u);
    // ps_kv: the local write holds the downloads again (the gate that Sync Info follows).
    EXPECT_EQ(notified[0], (QSet<QString>{"sales", "ps_crud", "ps_kv"}));
}

TEST_F(SyncEngineTest, AWriteAnswersTheRowsItChangedThroughTheView) {
    struct Case {
        const char* sql;
        qint64 rows;
    };
    // The cases run in order on the same data, with no clearing between them: three products are
    // inserted, none is added or lost by the next four statements, and so the DELETE answers 3.
    // Moving or adding a case changes the counts after it.
    const Case cases[] = {
        {"INSERT INTO products (id, name) VALUES ('p1', 'a'), ('p2', 'b'), ('p3', 'c')", 3},
        {"UPDATE products SET name = 'x' WHERE id IN ('p1', 'p2')", 2},
        {"UPDATE products SET name = 'x' WHERE id = 'none'", 0},
        {"INSERT OR IGNORE INTO products (id, name) VALUES ('p1', 'y')", 0},
        {"INSERT OR REPLACE INTO products (id, name) VALUES ('p1', 'y')", 1},
        {"DELETE FROM products", 3},
        {"INSERT INTO attachments_queue (id) VALUES ('a1')", 1},
    };
    // INSERT OR REPLACE answers 1 although it queues a DELETE and a PUT: the count is of the rows
    // the statement wrote, without the work of the triggers or the row that was replaced.
    for (const Case& c : cases) EXPECT_EQ(db->execute(c.sql), c.rows) << c.sql;
}

TEST_F(SyncEngineTest, RefusesAMissingOrChangedId) {
    EXPECT_THROW(db->execute("INSERT INTO products (name) VALUES ('x')"), SqlError);
    db->execute("INSERT INTO products (id, name) VALUES ('p1', 'x')");
    EXPECT_THROW(db->execute("UPDATE products SET id = 'p2' WHERE id = 'p1'"), SqlError);
    // The one entry is from the valid insert. Both refused statements must leave nothing in the
    // queue, or an upload would carry a change that the table never took.
    EXPECT_EQ(queue(*db).size(), 1u);
}

TEST_F(SyncEngineTest, CompleteRemovesExactlyTheOldestTransaction) {
    // An empty queue answers nullopt, not a transaction without entries, so a caller can use it as
    // the end of its upload loop.
    EXPECT_EQ(db->nextCrudTransaction(), std::nullopt);
    db->writeTransaction([](WriteContext& ctx) {
        ctx.execute("INSERT INTO sales (id, invoice_no) VALUES ('s1', 'A')");
        ctx.execute("DELETE FROM sales WHERE id = 's1'");
    });
    db->execute("INSERT INTO products (id, name) VALUES ('p1', 'x')");
    auto first = db->nextCrudTransaction();
    ASSERT_TRUE(first);
    ASSERT_EQ(first->entries.size(), 2u);
    EXPECT_EQ(first->entries[0].op, "PUT");
    EXPECT_EQ(first->entries[0].table, "sales");
    EXPECT_EQ(first->entries[0].id, "s1");
    EXPECT_EQ(first->entries[0].opData->value("invoice_no").toString(), "A");
    EXPECT_EQ(first->entries[1].op, "DELETE");
    // A delete carries no column data at all, which is different from an empty object: an update
    // that changes nothing does queue an empty one.
    EXPECT_FALSE(first->entries[1].opData.has_value());
    // Within a transaction the entries keep the order of the writes, here PUT before DELETE. In
    // the other order the server would end up with a row that was deleted locally.
    EXPECT_LT(first->entries[0].clientId, first->entries[1].clientId);

    // Nothing leaves the queue when a transaction is read; complete() removes it. The next call
    // then answers the products insert, so complete() took both entries of the first transaction
    // and none of the second.
    first->complete();
    auto second = db->nextCrudTransaction();
    ASSERT_TRUE(second);
    ASSERT_EQ(second->entries.size(), 1u);
    EXPECT_EQ(second->entries[0].table, "products");
    EXPECT_GT(second->transactionId, first->transactionId);
    second->complete();
    EXPECT_EQ(db->nextCrudTransaction(), std::nullopt);
}

TEST_F(SyncEngineTest, DownloadsWriteTheTablesWithoutQueueingAndAreHeldWhileUploadsWait) {
    std::vector<QSet<QString>> notified;
    auto listener = db->addTableListener([&](const QSet<QString>& t) { notified.push_back(t); });
    // Four kinds of input: a row with typed values, a row that leaves columns out, a row for a
    // local-only table, and a row for a table the schema doesn't have. The last two must be passed
    // over without failing the whole apply.
    const std::vector<ServerOp> ops{
        {ServerOp::Kind::Put, "products", "p1", json(R"({"name":"Rice","sale_price":60,"is_active":true})")},
        {ServerOp::Kind::Put, "products", "p2", json(R"({"name":"Oil"})")},
        {ServerOp::Kind::Put, "attachments_queue", "a1", json(R"({"filename":"x"})")},
        {ServerOp::Kind::Put, "unknown_table", "u1", json("{}")},
    };
    ASSERT_TRUE(db->applyServerChanges(ops));
    EXPECT_TRUE(queue(*db).empty());
    const auto rows = db->getAll("SELECT id, name, sale_price, is_active FROM products ORDER BY id");
    ASSERT_EQ(rows.size(), 2);
    // JSON values take the type of the column: 60 comes back as a real number and true as the
    // integer 1. Columns missing from the object, as in the row 'p2', are null.
    EXPECT_EQ(rows.rows[0], (QVariantList{"p1", "Rice", 60.0, qint64(1)}));
    EXPECT_EQ(rows.rows[1], (QVariantList{"p2", "Oil", QVariant(), QVariant()}));
    EXPECT_TRUE(db->getAll("SELECT * FROM attachments_queue").isEmpty()) << "local-only rows never arrive";
    ASSERT_EQ(notified.size(), 1u);
    // Just products was changed, so the operations that were passed over must not wake listeners
    // for attachments_queue or unknown_table.
    EXPECT_EQ(notified[0], QSet<QString>{"products"});

    // A local change waits for upload: the next checkpoint is held back.
    db->execute("UPDATE products SET name = 'Rice (local)' WHERE id = 'p1'");
    // False means that nothing was applied, which is no error. The removal would otherwise delete
    // a row whose local change hasn't been sent, and the user's edit would be lost.
    EXPECT_FALSE(db->applyServerChanges({{ServerOp::Kind::Remove, "products", "p1", {}}}));
    EXPECT_EQ(db->getAll("SELECT name FROM products WHERE id = 'p1'").value(0, "name").toString(), "Rice (local)");
    // Completing the waiting transaction empties the queue, and the very same removal then goes
    // through. The caller has to offer the held changes again, as this test does.
    db->nextCrudTransaction()->complete();
    EXPECT_TRUE(db->applyServerChanges({{ServerOp::Kind::Remove, "products", "p1", {}}}));
    EXPECT_TRUE(db->getAll("SELECT * FROM products WHERE id = 'p1'").isEmpty());
    EXPECT_TRUE(queue(*db).empty());
}

// Takes the SQL text along with the names, so that comparing two results also finds a trigger that
// came back under its old name with a different body. The fixed order makes the results
// comparable.
QueryResult triggers(SyncDatabase& db) {
    return db.getAll("SELECT name, tbl_name, sql FROM sqlite_master WHERE type = 'trigger' ORDER BY name");
}

TEST_F(SyncEngineTest, AnApplyWithoutTheQueueTriggersPutsBackTheSameTriggersAndRollsBackWithThem) {
    const QueryResult before = triggers(*db);
    // Guards the later comparisons: if the schema had no triggers, before and after would be equal
    // without proving anything.
    ASSERT_GT(before.size(), 3);
    auto writer = db->openWriter();
    // Left empty until the callback runs. If withoutCrudTriggers never called it, the comparison
    // with 0 would fail, where a plain int set to 0 would pass.
    std::optional<int> inside;
    writer->writeTransaction([&](WriteContext& ctx) {
        // The callback's writes must use the ctx of the same transaction, as the triggers are
        // dropped there. SQLite makes DROP TRIGGER and CREATE TRIGGER part of the transaction,
        // which is what lets a failure undo them together with the rows.
        db->withoutCrudTriggers(ctx, [&] {
            inside = ctx.query("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND tbl_name = 'products'")
                         .rows.front()
                         .at(0)
                         .toInt();
            ctx.execute("INSERT INTO products (id, name) VALUES ('p1', 'Rice')");
        });
    });
    EXPECT_EQ(inside, 0);
    EXPECT_EQ(triggers(*db), before) << "the very same trigger texts are back";
    EXPECT_TRUE(queue(*db).empty()) << "the write made meanwhile is not queued";
    db->execute("UPDATE products SET name = 'Rice (local)' WHERE id = 'p1'");
    ASSERT_EQ(queue(*db).size(), 1u) << "later local writes are queued again";
    EXPECT_EQ(queue(*db)[0].data.value("op").toString(), "PATCH");

    // A failure inside rolls the row and the dropped triggers back together.
    EXPECT_THROW(writer->writeTransaction([&](WriteContext& ctx) {
        db->withoutCrudTriggers(ctx, [&] {
            ctx.execute("INSERT INTO products (id, name) VALUES ('p2', 'Oil')");
            // The duplicate 'p2' throws while the triggers are dropped, so the step that puts them
            // back can't be relied on. The rollback has to restore them, or later local edits
            // would never be queued.
            ctx.execute("INSERT INTO products (id, name) VALUES ('p2', 'Oil again')");
        });
    }),
                 SqlError);
    EXPECT_EQ(triggers(*db), before);
    EXPECT_TRUE(db->getAll("SELECT * FROM products WHERE id = 'p2'").isEmpty());
}

// The search index's rows as "rowid|name|code".
QStringList searchRows(SyncDatabase& db) {
    QStringList rows;
    // A null name or code becomes an empty part between the bars, so the row 'e' of the test below
    // ends in "|Red Lentil|".
    for (const QVariantList& row : db.getAll("SELECT rowid, name, code FROM products_search ORDER BY rowid").rows)
        rows << QString("%1|%2|%3").arg(row.at(0).toString(), row.at(1).toString(), row.at(2).toString());
    return rows;
}

TEST_F(EngineTest, AnApplyWithoutTheTriggersLeavesTheSearchIndexAsTheTriggersWouldHave) {
    EngineSchema schema = smallSchema();
    // Element 1 of the schema is products. The copy gets a second searched column so that the test
    // covers an index over more than one column, one of them null.
    schema[1].columns.push_back({"code", ColumnType::Text});
    schema[1].searchColumns = {"name", "code"};
    auto db = SyncDatabase::open(dbPath(), kKey, schema, SyncDatabaseOptions{1});
    const char* setup[] = {
        "INSERT INTO products (id, name, code) VALUES ('a', 'Rice', 'R1'), ('b', 'Sugar', 'S1'), ('c', 'Salt', 'S2'), "
        "('d', 'Tea', 'T1')",
    };
    // Inserts, an update of a searched column, an update of another column, a delete, an upsert
    // of an existing row, and a row deleted and written again.
    const char* writes[] = {
        "INSERT INTO products (id, name, code) VALUES ('e', 'Lentil', 'L1')",
        "UPDATE products SET name = 'Brown Sugar' WHERE id = 'b'",
        "UPDATE products SET sale_price = 5 WHERE id = 'a'",
        "DELETE FROM products WHERE id = 'c'",
        "INSERT INTO products (id, name, code) VALUES ('d', 'Green Tea', 'T2') ON CONFLICT (id) DO UPDATE SET "
        "name = excluded.name, code = excluded.code",
        "DELETE FROM products WHERE id = 'e'",
        "INSERT INTO products (id, name, code) VALUES ('e', 'Red Lentil', NULL)",
    };
    // Declared outside run so that it outlives the call: the checks for temporary objects have to
    // look at the very connection that did the apply.
    std::unique_ptr<SyncWriter> writer;
    // Runs the same setup and the same writes on either database, and just the last step differs:
    // with the triggers in place or without them. What the first leaves in the index is the
    // expected result for the second, so no index content is written out here.
    auto run = [&](SyncDatabase& target, bool deferred) {
        for (const char* sql : setup) target.execute(sql);
        writer = target.openWriter();
        writer->writeTransaction([&](WriteContext& ctx) {
            auto write = [&] {
                for (const char* sql : writes) ctx.execute(sql);
            };
            if (deferred) target.withoutCrudTriggers(ctx, write);
            else write();
        });
    };
    // Temporary objects live on the connection that made them: the sync writer's.
    auto temporaries = [](SyncWriter& writer) {
        // Stays at -1 if the callback doesn't run, which can't be mistaken for a count of 0.
        int count = -1;
        writer.writeTransaction([&](WriteContext& ctx) {
            count = ctx.query("SELECT count(*) FROM temp.sqlite_master").rows.front().at(0).toInt();
        });
        return count;
    };
    QTemporaryDir other;
    auto plain = SyncDatabase::open(QDir(other.path()).filePath("plain.db"), kKey, schema, SyncDatabaseOptions{1});
    // The order of these two calls matters. The second replaces writer with the one of db, and the
    // checks of temporaries and the failing transaction further down need that one.
    run(*plain, false);
    run(*db, true);
    EXPECT_EQ(searchRows(*db), searchRows(*plain));
    // Four rows start, 'e' is added, 'c' is deleted, and 'e' is deleted and written again: a, b, d
    // and e are left. Since SQLite gives a new row one more than the highest rowid, 'e' gets its
    // freed number back, and the index must hold just its new text.
    EXPECT_EQ(searchRows(*db).size(), 4);
    EXPECT_EQ(temporaries(*writer), 0) << "nothing temporary is left";
    // Words of three letters or more, as a trigram index needs. They cover a changed name (sugar,
    // green), a row written again (lentil), a deleted one (salt) and an untouched text (rice). The
    // double quotes make the search take the term as one string.
    for (const char* term : {"sugar", "green", "lentil", "salt", "rice", "tea"}) {
        const QString sql = "SELECT p.id FROM products_search s JOIN products p ON p.rowid = s.rowid "
                            "WHERE products_search MATCH ? ORDER BY p.id";
        EXPECT_EQ(db->getAll(sql, {QString("\"%1\"").arg(term)}).rows, plain->getAll(sql, {QString("\"%1\"").arg(term)}).rows)
            << term;
    }
    // The short texts' index too.
    for (const char* part : {"u", "ug", "gr", "e", "l", "t1", "2", "s"}) {
        const QString sql = "SELECT rowid FROM products_short WHERE products_short MATCH ? ORDER BY rowid";
        EXPECT_EQ(db->getAll(sql, {QString("\"%1\"").arg(part)}).rows, plain->getAll(sql, {QString("\"%1\"").arg(part)}).rows)
            << part;
    }
    // The triggers are back: a later write is indexed at once.
    db->execute("UPDATE products SET name = 'Basmati' WHERE id = 'a'");
    EXPECT_EQ(db->getAll("SELECT rowid FROM products_search WHERE products_search MATCH '\"basmati\"'").size(), 1);

    // A failure inside rolls the dropped triggers and the noted rows back with the transaction.
    const QueryResult before = triggers(*db);
    EXPECT_THROW(writer->writeTransaction([&](WriteContext& ctx) {
        db->withoutCrudTriggers(ctx, [&] {
            ctx.execute("INSERT INTO products (id, name) VALUES ('f', 'Oil')");
            ctx.execute("INSERT INTO products (id, name) VALUES ('f', 'Oil again')");
        });
    }),
                 SqlError);
    // The rollback must give back the search triggers too, not just those that fill the queue. The
    // insert of 'g' then proves that they work and don't merely exist.
    EXPECT_EQ(triggers(*db), before);
    EXPECT_EQ(temporaries(*writer), 0);
    db->execute("INSERT INTO products (id, name) VALUES ('g', 'Ghee')");
    EXPECT_EQ(db->getAll("SELECT rowid FROM products_search WHERE products_search MATCH '\"ghee\"'").size(), 1);
}

// The rowids the short texts' index finds for a part of one or two characters of the name or code.
QList<qint64> shortRows(SyncDatabase& db, const QString& part) {
    QList<qint64> rows;
    // The part is put in double quotes so that the search reads it as text and not as query
    // syntax.
    for (const QVariantList& row :
         db.getAll("SELECT rowid FROM products_short WHERE products_short MATCH ? ORDER BY rowid", {"\"" + part + "\""}).rows)
        rows << row.at(0).toLongLong();
    return rows;
}

TEST_F(EngineTest, AFileMadeBeforeTheShortTextsIndexGetsItFilledAndItsTriggersWriteItFromThenOn) {
    EngineSchema schema = smallSchema();
    schema[1].columns.push_back({"code", ColumnType::Text});
    schema[1].searchColumns = {"name", "code"};
    {
        auto db = SyncDatabase::open(dbPath(), kKey, schema, SyncDatabaseOptions{1});
        db->execute("INSERT INTO products (id, name, code) VALUES ('a', 'Rice', 'R1'), ('b', 'চাল', 'C-2')");
        // As such a file was: no short index, and search triggers that write the trigram index alone.
        db->execute("DROP TABLE products_short");
        for (const char* suffix : {"_insert", "_update", "_delete"})
            db->execute(QString("DROP TRIGGER products_search%1").arg(suffix));
        // No update trigger is made, and these two write nothing to a short index. The row 'c'
        // added next is therefore in the trigram index alone, which means that the next open must
        // fill the short index from the table's rows.
        db->execute("CREATE TRIGGER products_search_insert AFTER INSERT ON products BEGIN INSERT INTO products_search "
                    "(rowid, name, code) VALUES (new.rowid, new.name, new.code); END");
        db->execute("CREATE TRIGGER products_search_delete AFTER DELETE ON products BEGIN DELETE FROM products_search "
                    "WHERE rowid = old.rowid; END");
        db->execute("INSERT INTO products (id, name, code) VALUES ('c', 'Oil', 'O3')");
    }
    auto db = SyncDatabase::open(dbPath(), kKey, schema, SyncDatabaseOptions{1});
    // The index answers rowids, so the expected ones are looked up by id and not written as fixed
    // numbers. The row has to exist, as front() is called on the result.
    auto rowid = [&](const char* id) {
        return db->getAll("SELECT rowid FROM products WHERE id = ?", {id}).rows.front().at(0).toLongLong();
    };
    // The three rows are found by a part of a name in Latin script, a part of a name in Bengali
    // script and a whole code. "o3" finding 'O3' shows that capitals don't matter.
    EXPECT_EQ(shortRows(*db, "ic"), QList<qint64>{rowid("a")});
    EXPECT_EQ(shortRows(*db, "চা"), QList<qint64>{rowid("b")});
    EXPECT_EQ(shortRows(*db, "o3"), QList<qint64>{rowid("c")});
    EXPECT_EQ(shortRows(*db, "r"), QList<qint64>{rowid("a")}) << "lowered as lower() lowers";
    db->execute("INSERT INTO products (id, name, code) VALUES ('d', 'Ghee', 'G4')");
    // The file had no update trigger when it was reopened, so finding "ow" afterwards shows that
    // opening made the full set of triggers anew and didn't just add to the old ones.
    db->execute("UPDATE products SET name = 'Brown Rice' WHERE id = 'a'");
    // Accents are kept apart: "hé" doesn't find 'Ghee', while "he" does.
    EXPECT_EQ(shortRows(*db, "hé"), QList<qint64>{});
    EXPECT_EQ(shortRows(*db, "he"), QList<qint64>{rowid("d")});
    EXPECT_EQ(shortRows(*db, "ow"), QList<qint64>{rowid("a")});
    db->execute("DELETE FROM products WHERE id = 'c'");
    EXPECT_EQ(shortRows(*db, "oi"), QList<qint64>{});
}

TEST_F(SyncEngineTest, ASyncWriterSeesAWaitingWriterAndCheckpointsItsLargeCommitsItself) {
    auto writer = db->openWriter();
    EXPECT_FALSE(writer->othersWaiting());
    // Set on the other thread. It is read after the join, when the local write has surely ended.
    std::atomic<bool> written{false};
    std::thread local;
    bool seen = false;
    writer->writeTransaction([&](WriteContext& ctx) {
        ctx.execute("INSERT INTO products (id, name) VALUES ('w1', 'held')");
        // The thread starts after the first insert, when this transaction already holds the write
        // lock. Started earlier, the local write could get in first and there would be no waiting
        // writer to see.
        local = std::thread([&] {
            db->execute("INSERT INTO products (id, name) VALUES ('w2', 'local')");
            written = true;
        });
        // The long transaction learns that the local write waits, and ends.
        seen = testing_support::waitUntil([&] { return writer->othersWaiting(); }, 10000);
    });
    // The join has to stand outside the transaction. Inside it, this thread would wait for the
    // local write while that write waits for this transaction to end.
    local.join();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(written);
    EXPECT_FALSE(writer->othersWaiting());

    // A commit of well over 1,000 pages is folded back into the file by the writer itself.
    const qint64 fileBefore = QFileInfo(db->path()).size();
    writer->writeTransaction([&](WriteContext& ctx) {
        // 3,000 rows of 2,000 characters are 6,000,000 bytes of text, well above the 4,096,000
        // bytes of growth that the check asks for. The size is taken from the main file, which
        // grows when the log is folded back and not by the commit alone.
        const QString filler(2000, QChar('x'));
        for (int i = 0; i < 3000; ++i)
            ctx.execute("INSERT INTO products (id, name) VALUES (?, ?)", {QString("big-%1").arg(i), filler});
    });
    EXPECT_GT(QFileInfo(db->path()).size(), fileBefore + 1000 * 4096) << "the pages reached the database file";
}

TEST_F(SyncEngineTest, TheWriteConnectionsLogIsFoldedBackBesideItsCommitsAndStaysBounded) {
    const QString filler(2000, QChar('x'));
    // The number n goes into the ids, so repeated commits insert new rows and never fail on a
    // duplicate.
    auto bigCommit = [&](int n) {
        db->writeTransaction([&](WriteContext& ctx) {
            for (int i = 0; i < 2500; ++i)
                ctx.execute("INSERT INTO products (id, name) VALUES (?, ?)", {QString("big-%1-%2").arg(n).arg(i), filler});
        });
    };
    // One commit of about 1,300 pages (under the 4,000 at which the committing thread folds back
    // itself): the worker beside it folds them into the file.
    const qint64 fileBefore = QFileInfo(db->path()).size();
    bigCommit(0);
    // The worker runs on its own, so the commit can return before the file has grown. The size is
    // compared after its counter has moved, with ten seconds as the limit.
    ASSERT_TRUE(testing_support::waitUntil([&] { return db->checkpointsBeside() >= 1; }, 10000));
    EXPECT_GT(QFileInfo(db->path()).size(), fileBefore + 1000 * 4096) << "the pages reached the database file";

    // Commits back to back, never leaving the worker a gap to finish before the next: the log
    // still stays within the ceiling and one commit.
    const qint64 frame = 4096 + 24;
    qint64 largestLog = 0;
    for (int n = 1; n <= 12; ++n) {
        bigCommit(n);
        // Measured after each commit and kept as a maximum, since the size at the end alone would
        // miss a log that grew too large in between.
        largestLog = std::max(largestLog, QFileInfo(db->path() + "-wal").size());
    }
    // 4,000 pages of ceiling plus 1,500 for one more commit, times 4,120, gives a limit of
    // 22,660,000 bytes. A changed ceiling or a larger bigCommit needs this sum changed too.
    EXPECT_LT(largestLog, (4000 + 1500) * frame);
    // Commit 0 and commits 1 to 12 make 13 times 2,500, so 32,500 rows: folding the log back
    // beside the commits has lost none.
    EXPECT_EQ(db->getAll("SELECT COUNT(*) FROM products WHERE id GLOB 'big-*'").rows.at(0).at(0).toInt(), 13 * 2500);
}

TEST_F(SyncEngineTest, AReplacingCheckpointDropsRowsOutsideTheNewScopeButKeepsLocalOnlyRows) {
    ASSERT_TRUE(db->applyServerChanges({{ServerOp::Kind::Put, "products", "old", json(R"({"business_id":"b1"})")},
                                        {ServerOp::Kind::Put, "sales", "old-sale", json(R"({"business_id":"b1"})")}}));
    // A write to a local-only table queues nothing, so it doesn't hold back the replacing apply
    // that follows.
    db->execute("INSERT INTO attachments_queue (id, filename) VALUES ('a1', 'x')");
    std::vector<QSet<QString>> notified;
    auto listener = db->addTableListener([&](const QSet<QString>& t) { notified.push_back(t); });
    // The new data has one product and says nothing of sales. In this mode what isn't sent is
    // removed, so the old sale must go as well as the old product, where an ordinary apply would
    // have left both.
    ASSERT_TRUE(db->applyServerChanges({{ServerOp::Kind::Put, "products", "new", json(R"({"business_id":"b2"})")}},
                                       SyncDatabase::ApplyMode::ReplaceSyncedData));
    EXPECT_EQ(db->getAll("SELECT id FROM products").rows, (std::vector<QVariantList>{{"new"}}));
    EXPECT_TRUE(db->getAll("SELECT id FROM sales").isEmpty());
    EXPECT_EQ(db->getAll("SELECT count(*) FROM attachments_queue").rows.at(0).at(0).toInt(), 1);
    ASSERT_EQ(notified.size(), 1u);
    // No operation named sales, yet its rows were removed, so views that show it have to be told.
    // The local-only table was left alone and isn't named.
    EXPECT_TRUE(notified[0].contains("sales"));
    EXPECT_FALSE(notified[0].contains("attachments_queue"));
    EXPECT_TRUE(queue(*db).empty());
}

TEST_F(SyncEngineTest, ClearingEmptiesEveryTableAndTheQueueAndResetsTheSyncFlags) {
    db->execute("INSERT INTO products (id, name) VALUES ('p1', 'x')");
    db->execute("INSERT INTO attachments_queue (id, filename) VALUES ('a1', 'x')");
    db->execute("INSERT INTO \"transaction\" (id) VALUES ('t1')");
    completeEmptySync(*db);
    EXPECT_TRUE(db->currentStatus().hasSynced);
    // Taken before the clearing, to compare with afterwards. The id is in ps_kv in the older
    // layout, and ps_kv is among the tables reported as changed here, so it is worth checking that
    // it stays.
    const QString clientId = db->clientId();

    std::vector<QSet<QString>> notified;
    auto listener = db->addTableListener([&](const QSet<QString>& t) { notified.push_back(t); });
    db->clearAllData();
    for (const char* table : {"products", "sales", "attachments_queue", "\"transaction\"", "ps_crud"}) {
        EXPECT_EQ(db->getAll(QString("SELECT count(*) FROM %1").arg(table)).rows.at(0).at(0).toInt(), 0) << table;
    }
    // The clearing of all tables comes as a single notification, so a listener reloads once. It
    // also names sales, which was empty before, and gives transaction without its SQL quotes.
    ASSERT_EQ(notified.size(), 1u);
    EXPECT_EQ(notified[0],
              (QSet<QString>{"products", "sales", "attachments_queue", "transaction", "ps_crud", "ps_kv"}));
    EXPECT_FALSE(db->currentStatus().hasSynced);
    EXPECT_FALSE(db->currentStatus().lastSyncedAt.has_value());
    EXPECT_EQ(db->getAll("SELECT count(*) FROM ps_sync_state").rows.at(0).at(0).toInt(), 0);
    EXPECT_EQ(db->clientId(), clientId) << "the client keeps its id";

    // The flag was read from the open database so far. Opening the file again shows that the reset
    // was stored.
    db.reset();
    db = openDb();
    EXPECT_FALSE(db->currentStatus().hasSynced) << "the flag is kept in the file";
}

TEST_F(SyncEngineTest, SyncedFlagSurvivesARestartAndUserVersionIsNeverTouched) {
    // One millisecond of room on each side of the sync, so that the bounds hold when the clock
    // doesn't move between the calls.
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1);
    completeEmptySync(*db);
    const QDateTime after = QDateTime::currentDateTime().addMSecs(1);
    // A local write after the sync must not take the synced flag away again, though it does hold
    // back downloads.
    db->execute("INSERT INTO products (id) VALUES ('p1')");
    db.reset();
    db = openDb();
    EXPECT_TRUE(db->currentStatus().hasSynced);
    ASSERT_TRUE(db->currentStatus().lastSyncedAt);
    EXPECT_GE(*db->currentStatus().lastSyncedAt, before);
    EXPECT_LE(*db->currentStatus().lastSyncedAt, after);
    // A new SQLite file has user_version 0, and it is still 0 after two opens, a sync and a write.
    // The engine has to keep its own version marks elsewhere.
    EXPECT_EQ(db->getAll("PRAGMA user_version").rows.at(0).at(0).toInt(), 0);
}

TEST_F(SyncEngineTest, TheOrmsCreateStatementFindsTheNameTaken) {
    // IF NOT EXISTS makes the statement do nothing when the name is taken. It lists just id and
    // name, so the sale_price column found below proves that the engine's table wasn't replaced.
    db->execute(
        "CREATE TABLE IF NOT EXISTS \"products\" (\"id\" TEXT NOT NULL, \"name\" TEXT NULL, PRIMARY KEY (\"id\"));");
    EXPECT_EQ(db->getAll("SELECT type FROM sqlite_master WHERE name = 'products'").value(0, "type").toString(),
              "table");
    EXPECT_FALSE(db->getAll("SELECT 1 FROM pragma_table_info('products') WHERE name = 'sale_price'").isEmpty())
        << "the engine's typed table is kept as it is";
}

TEST_F(SyncEngineTest, ReportsTheTablesAQueryReadsUnderTheirOwnNames) {
    // The alias names p and s don't appear in the answer: a query watcher can match it directly
    // with the names in table notifications. Engine tables such as ps_crud are reported in the
    // same way.
    EXPECT_EQ(db->tablesRead("SELECT p.name FROM products p JOIN sales s ON s.business_id = p.business_id"),
              (QSet<QString>{"products", "sales"}));
    EXPECT_EQ(db->tablesRead("SELECT COUNT(DISTINCT tx_id) as tx_count FROM ps_crud"), QSet<QString>{"ps_crud"});
}

TEST_F(SyncEngineTest, EveryConnectionHasTheSyncEnginesExtension) {
    // Plain reads and write transactions use different connections, and an SQLite extension's
    // functions belong to the connection, so both are asked. The version is fixed in the check and
    // has to be changed along with the library.
    const auto onReader = db->getAll("SELECT powersync_rs_version()");
    ASSERT_EQ(onReader.size(), 1);
    EXPECT_TRUE(onReader.rows[0].at(0).toString().startsWith(QStringLiteral("0.5.3/")))
        << onReader.rows[0].at(0).toString().toStdString();
    QString onWriter;
    db->writeTransaction(
        [&](WriteContext& ctx) { onWriter = ctx.query("SELECT powersync_rs_version()").rows.at(0).at(0).toString(); });
    EXPECT_EQ(onWriter, onReader.rows[0].at(0).toString());
    EXPECT_TRUE(database::engine::powersyncLibraryPath().endsWith(QStringLiteral(BRIVANO_POWERSYNC_LIBRARY_NAME)));
}

TEST_F(SyncEngineTest, StatusListenersHearOnlyDistinctStatuses) {
    std::vector<SyncStatus> seen;
    // A new listener is told the current status at once, so seen[0] is from before the first
    // update. The second update sets what is already set and adds nothing.
    auto listener = db->addStatusListener([&](const SyncStatus& s) { seen.push_back(s); });
    db->updateStatus([](SyncStatus& s) { s.connecting = true; });
    db->updateStatus([](SyncStatus& s) { s.connecting = true; });
    // Two fields change in one call, and the listener hears of it once. It never sees the state
    // between them, in which neither would be set.
    db->updateStatus([](SyncStatus& s) {
        s.connecting = false;
        s.connected = true;
    });
    ASSERT_EQ(seen.size(), 3u) << "the current one, then two changes";
    EXPECT_TRUE(seen[1].connecting);
    EXPECT_TRUE(seen[2].connected);
}

TEST_F(SyncEngineTest, AnIndexWhoseKeyChangedOrThatWentIsRemadeOnOpen) {
    db->execute("CREATE INDEX own_price ON products (sale_price)");  // not one of the schema's: stays
    db.reset();
    EngineSchema changed = smallSchema();
    // Element 1 is products, whose index gets a longer key under the same name; element 2 is
    // sales, which loses its index. Comparing names alone would miss the first change.
    changed[1].indexes = {{"businesses", {"business_id", "name"}}};
    changed[2].indexes = {};
    db = SyncDatabase::open(dbPath(), kKey, changed, SyncDatabaseOptions{1});
    // Lists the columns of an index in key order. An index that doesn't exist gives an empty list,
    // which is how the dropped one is checked.
    auto key = [&](const QString& index) {
        QStringList columns;
        for (const auto& row : db->getAll("SELECT name FROM pragma_index_info(?) ORDER BY seqno", {index}).rows)
            columns << row.at(0).toString();
        return columns;
    };
    EXPECT_EQ(key("products__businesses"), QStringList({"business_id", "name"}));
    EXPECT_TRUE(key("sales__businesses").isEmpty()) << "the schema has it no more";
    EXPECT_EQ(key("own_price"), QStringList{"sale_price"});
    // Opening again with the same schema changes nothing of it (no index is made again).
    const QVariant before = db->getAll("PRAGMA schema_version").rows.at(0).at(0);
    db.reset();
    db = SyncDatabase::open(dbPath(), kKey, changed, SyncDatabaseOptions{1});
    EXPECT_EQ(db->getAll("PRAGMA schema_version").rows.at(0).at(0), before);
}

// Held outside the tests because the sink is a plain function without captures. The lines of an
// earlier test would still be here, so a test clears it before it installs the sink.
QStringList g_printed;
void capturePrint(const QString& line) { g_printed << line; }

TEST_F(SyncEngineTest, TheStatusLogPrintsOneLinePerDistinctStatus) {
    g_printed.clear();
    const core::PrintSink previous = core::setPrintSink(capturePrint);
    {
        // Printing lasts as long as this object: the update made after the block changes the
        // status but prints nothing. The current status is printed at once, which is the first of
        // the two lines.
        auto log = logSyncStatus(*db);
        db->updateStatus([](SyncStatus& s) { s.uploading = false; });  // unchanged
        db->updateStatus([](SyncStatus& s) { s.connecting = true; });
        db->updateStatus([](SyncStatus& s) { s.connecting = true; });
    }
    db->updateStatus([](SyncStatus& s) { s.connecting = false; });  // after the log ended
    // Put back before the ASSERT, which leaves the test when it fails and would otherwise leave
    // capturePrint in place for the tests after it.
    core::setPrintSink(previous);
    ASSERT_EQ(g_printed.size(), 2);
    for (const QString& line : g_printed) EXPECT_TRUE(line.contains("[P.SyncState] status: ")) << line.toStdString();
    EXPECT_TRUE(g_printed[0].contains("not-connected"));
    EXPECT_TRUE(g_printed[1].contains("connecting"));
}

TEST_F(SyncEngineTest, TheStatusLogPrintsNoLineForADownloadProgressStep) {
    g_printed.clear();
    const core::PrintSink previous = core::setPrintSink(capturePrint);
    {
        auto log = logSyncStatus(*db);
        db->updateStatus([](SyncStatus& s) { s.downloading = true; });
        // These 501 updates are all distinct statuses, since the progress differs each time, and
        // listeners may hear them. The log prints a line when its text changes, and progress isn't
        // part of that text.
        for (qint64 done = 0; done <= 500; ++done)
            db->updateStatus([done](SyncStatus& s) { s.downloadProgress = DownloadProgress{done, 500}; });
        // Progress and the downloading flag are cleared together, so the end of a download gives
        // one line.
        db->updateStatus([](SyncStatus& s) {
            s.downloading = false;
            s.downloadProgress.reset();
        });
    }
    core::setPrintSink(previous);
    ASSERT_EQ(g_printed.size(), 3) << "the first state, downloading, and done; no line per step";
    EXPECT_TRUE(g_printed[1].contains("downloading: \033[36mtrue\033[0m")) << g_printed[1].toStdString();
    EXPECT_TRUE(g_printed[2].contains("downloading: \033[32mfalse\033[0m")) << g_printed[2].toStdString();
}

TEST(SyncStatusLine, ShowsEachFieldInItsColour) {
    SyncStatus offline;
    // A status with nothing set: red for not connected and never synced, green for the two
    // activities at rest.
    EXPECT_EQ(syncStatusLogText(offline),
              "status: \033[31mnot-connected\033[0m | lastSynced: \033[31mfalse\033[0m | uploading: "
              "\033[32mfalse\033[0m | downloading: \033[32mfalse\033[0m");
    SyncStatus busy;
    busy.connected = true;
    busy.uploading = true;
    // A download error takes the place of the true or false of downloading and is shown in red.
    busy.downloadError = "stream closed";
    busy.hasSynced = true;
    // The time is printed to the second, so the 890 milliseconds are cut off and 05:06:07 isn't
    // rounded up.
    busy.lastSyncedAt = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 890));
    EXPECT_EQ(syncStatusLogText(busy),
              "status: \033[32mconnected\033[0m | lastSynced: \033[32mat 2026-03-04 05:06:07\033[0m | uploading: "
              "\033[36mtrue\033[0m | downloading: \033[31mstream closed\033[0m");
    SyncStatus connecting;
    connecting.connecting = true;
    // Both flags are set on purpose: connecting is shown before connected.
    connecting.connected = true;
    EXPECT_TRUE(syncStatusLogText(connecting).startsWith("status: \033[36mconnecting\033[0m"));
}

}  // namespace
