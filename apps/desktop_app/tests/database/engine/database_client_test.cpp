/*
 * Exercises DatabaseClient on top of a SyncDatabase: its opening with an ORM migration, its
 * batches, and the watches and reads that deliver answers. Writes go through the client, and many
 * are checked through db, which shows the tables and the ps_crud upload queue directly. Answers
 * arrive on the client's thread through its event loop, so a test has to turn that loop, with
 * waitUntil or settle, before it can see one. Where the order of a commit and a running query
 * matters, a WorkerGate holds the query's mapping on its worker until the test lets it go.
 */
#include "engine_fixture.h"

#include "core/foundation/errors.h"
#include "database/engine/database_client.h"

#include "testing/event_loop.h"
#include "testing/worker_gate.h"

#include <QJsonDocument>
#include <QThread>
#include <QTimer>

#include <atomic>

#include <thread>

using namespace engine_test;
using testing_support::waitUntil;

namespace {

// The engine creates products itself, so IF NOT EXISTS has to leave that table and its triggers as
// they are. Only this migration creates orm_only, whose presence therefore tells whether the
// creation ran.
OrmMigration smallMigration() {
    return {
        1,
        {"CREATE TABLE IF NOT EXISTS \"products\" (\"id\" TEXT NOT NULL, \"name\" TEXT NULL, PRIMARY KEY (\"id\"));",
         "CREATE TABLE IF NOT EXISTS \"orm_only\" (\"id\" TEXT NOT NULL, \"x\" INTEGER NULL, PRIMARY KEY (\"id\"));"}};
}

class DatabaseClientTest : public EngineTest {
protected:
    void SetUp() override {
        db = openDb();
        client = std::make_unique<DatabaseClient>(db, smallMigration());
    }
    // Asks db and not the client, whose first statement would run the migration and change the
    // very number being read.
    qint64 userVersion() { return db->getAll("PRAGMA user_version").rows.at(0).at(0).toLongLong(); }
    // Lets queued deliveries and due watch runs happen.
    static void settle() {
        // The condition never holds, so the event loop turns for the whole timeout. A check after
        // it shows that nothing arrived in that time.
        waitUntil([] { return false; }, 120);
    }
    std::shared_ptr<SyncDatabase> db;
    std::unique_ptr<DatabaseClient> client;
};

TEST_F(DatabaseClientTest, OpeningANewFileCreatesTheOrmTablesAndStoresVersionOne) {
    EXPECT_EQ(userVersion(), 0) << "nothing runs before the first statement";
    client->select("SELECT 1");
    EXPECT_EQ(userVersion(), 1);
    EXPECT_EQ(db->getAll("SELECT type FROM sqlite_master WHERE name = 'products'").value(0, "type").toString(),
              "table");
    EXPECT_EQ(db->getAll("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND tbl_name = 'products'")
                  .rows.at(0)
                  .at(0)
                  .toInt(),
              3)
        << "the engine's table is left alone, its upload-queue triggers too";
    EXPECT_EQ(db->getAll("SELECT type FROM sqlite_master WHERE name = 'orm_only'").value(0, "type").toString(),
              "table");
    QVariant foreignKeys;
    // SQLite keeps foreign_keys for each connection, off unless its build says otherwise, so it is
    // read inside a write transaction, on the connection that does the writing.
    client->transaction([&](WriteContext& ctx) { foreignKeys = ctx.query("PRAGMA foreign_keys").rows.at(0).at(0); });
    EXPECT_EQ(foreignKeys.toInt(), 1);
}

TEST_F(DatabaseClientTest, AStoredVersionIsNeverLoweredAndVersionOneSkipsCreation) {
    struct Case {
        int stored;
        int expected;
        bool created;
    };
    // Only a stored 0 counts as a new file. A version above the migration's own, such as 7, stays
    // as it is and creates nothing.
    for (const Case c : {Case{1, 1, false}, Case{2, 2, false}, Case{7, 7, false}, Case{0, 1, true}}) {
        // Takes orm_only away before each round, so that finding it afterwards means this round's
        // client made it.
        db->writeTransaction([&](WriteContext& ctx) {
            ctx.connection().exec("DROP TABLE IF EXISTS orm_only");
            ctx.connection().exec(QString("PRAGMA user_version = %1").arg(c.stored));
        });
        // A client opens the database once, at its first statement, so each stored version needs a
        // new client.
        DatabaseClient fresh(db, smallMigration());
        fresh.select("SELECT 1");
        EXPECT_EQ(userVersion(), c.expected) << c.stored;
        EXPECT_EQ(db->getAll("SELECT count(*) FROM sqlite_master WHERE name = 'orm_only'").rows.at(0).at(0).toInt(),
                  c.created ? 1 : 0)
            << c.stored;
    }
}

TEST_F(DatabaseClientTest, AFailedOpeningIsRememberedAndLeavesTheVersion) {
    // The first statement is good and the second is not, so table a shows whether the failed
    // creation was rolled back.
    DatabaseClient broken(db, OrmMigration{1, {"CREATE TABLE IF NOT EXISTS \"a\" (\"id\" TEXT);", "NOT SQL AT ALL"}});
    EXPECT_THROW(broken.select("SELECT 1"), SqlError);
    // This SQL is valid. It fails because the opening did, and the row must not get in past a
    // schema that was never completed.
    EXPECT_THROW(broken.customStatement("INSERT INTO products (id) VALUES ('p1')"), SqlError);
    EXPECT_EQ(userVersion(), 0);
    EXPECT_EQ(db->getAll("SELECT count(*) FROM sqlite_master WHERE name = 'a'").rows.at(0).at(0).toInt(), 0)
        << "the creation is one transaction";
    EXPECT_TRUE(db->getAll("SELECT * FROM products").isEmpty());
}

TEST_F(DatabaseClientTest, ABatchIsOneTransactionAndOneUploadTransaction) {
    client->batch([](Batch& b) {
        b.insert("sales", {{"id", "s1"}, {"invoice_no", "INV-1"}, {"total", 100.0}});
        b.insert("products", {{"id", "p1"}, {"name", "Soap"}});
        b.insertOrReplace("products", {{"id", "p2"}, {"name", "Oil"}});
        b.update("products", {{"name", "Soap 2"}}, "\"id\" = ?", {"p1"});
        b.deleteWhere("products", "\"id\" = ?", {"p2"});
        // This table queues nothing for upload, which is why the six writes of the batch leave
        // five entries in ps_crud.
        b.insert("attachments_queue", {{"id", "a1"}, {"filename", "a1.jpg"}});
    });
    // Entries written in one transaction share a tx_id, so one distinct value means the server
    // gets the batch as one unit.
    const auto rows = db->getAll("SELECT DISTINCT tx_id FROM ps_crud");
    EXPECT_EQ(rows.size(), 1);
    const auto ops = db->getAll(
        "SELECT json_extract(data, '$.op') AS op, json_extract(data, '$.type') AS t FROM ps_crud ORDER BY id");
    ASSERT_EQ(ops.size(), 5);
    EXPECT_EQ(ops.rows[3], (QVariantList{"PATCH", "products"}));
    EXPECT_EQ(ops.rows[4], (QVariantList{"DELETE", "products"}));
    // p2 was deleted in the batch, so p1 is the only row, with the name the update gave it.
    EXPECT_EQ(client->getFirstOrNull("SELECT name FROM products")->at(0).toString(), "Soap 2");
}

TEST_F(DatabaseClientTest, ABatchThatFailsWritesNothing) {
    // Puts p1 in place, so that the first batch below fails on its second insert, after its sale
    // has been written.
    client->customStatement("INSERT INTO products (id, name) VALUES ('p1', 'x')");
    // The insert above has queued an entry of its own, so the queue is compared with this count
    // and not with zero.
    const auto queuedBefore = db->getAll("SELECT count(*) FROM ps_crud").rows.at(0).at(0).toInt();
    EXPECT_THROW(client->batch([](Batch& b) {
        b.insert("sales", {{"id", "s1"}, {"invoice_no", "A"}});
        b.insert("products", {{"id", "p1"}, {"name", "same id"}});
    }),
                 SqlError);
    // A column or table the client does not know is a StateError, while the repeated key above is
    // an error from SQLite itself.
    EXPECT_THROW(client->batch([](Batch& b) {
        b.insert("sales", {{"id", "s2"}});
        b.insert("products", {{"id", "p9"}, {"no_such_column", 1}});
    }),
                 core::StateError);
    EXPECT_THROW(client->batch([](Batch& b) { b.insert("no_such_table", {{"id", "x"}}); }), core::StateError);
    EXPECT_TRUE(client->select("SELECT * FROM sales").isEmpty());
    EXPECT_EQ(db->getAll("SELECT count(*) FROM ps_crud").rows.at(0).at(0).toInt(), queuedBefore);
}

TEST_F(DatabaseClientTest, InsertsOfOneTableWithOtherColumnListsEachWriteTheirOwnColumns) {
    client->batch([](Batch& b) {
        b.insert("products", {{"id", "p1"}, {"name", "Soap"}});
        // The same columns in another order. Values have to follow their names, or this row would
        // be stored under the id Oil.
        b.insert("products", {{"name", "Oil"}, {"id", "p2"}});
        b.insert("products", {{"id", "p3"}});
        // Returns to the first column list after a shorter one, which would go wrong if the
        // statement of the insert before were used again.
        b.insert("products", {{"id", "p4"}, {"name", "Salt"}});
    });
    const auto rows = client->select("SELECT id, name FROM products ORDER BY id");
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows.rows[0], (QVariantList{"p1", "Soap"}));
    EXPECT_EQ(rows.rows[1], (QVariantList{"p2", "Oil"}));
    EXPECT_EQ(rows.rows[2], (QVariantList{"p3", QVariant()}));
    EXPECT_EQ(rows.rows[3], (QVariantList{"p4", "Salt"}));
    // A list written before lets no unknown column through beside its own.
    EXPECT_THROW(client->batch([](Batch& b) { b.insert("products", {{"id", "p5"}, {"nam", "x"}}); }), core::StateError);
    EXPECT_THROW(client->batch([](Batch& b) {
        b.insert("products", {{"id", "p6"}, {"name", "x"}, {"no_such_column", 1}});
    }),
                 core::StateError);
    EXPECT_EQ(client->select("SELECT id FROM products").size(), 4);
}

TEST_F(DatabaseClientTest, GetFirstOrNullTakesTheFirstRowOrNothing) {
    client->batch([](Batch& b) {
        for (const char* id : {"p1", "p2", "p3"}) b.insert("products", {{"id", id}, {"name", id}});
    });
    // No match gives nullopt, not an empty row, so callers have to test the result before they
    // read it.
    EXPECT_EQ(client->getFirstOrNull("SELECT id FROM products WHERE name = ?", {"none"}), std::nullopt);
    EXPECT_EQ(client->getFirstOrNull("SELECT id FROM products ORDER BY id")->at(0).toString(), "p1");
}

TEST_F(DatabaseClientTest, AWatchRunsAtOnceThenOncePerBurstAndNotForOtherTables) {
    std::vector<int> counts;
    auto subscription = client->watch("SELECT count(*) AS n FROM products", {},
                                      [&](const QueryResult& r) { counts.push_back(r.value(0, "n").toInt()); });
    ASSERT_TRUE(waitUntil([&] { return counts.size() == 1; }));
    EXPECT_EQ(counts[0], 0);

    // The event loop does not turn between these commits, so the watch can answer all five with
    // one run.
    for (int i = 0; i < 5; ++i)
        client->customStatement("INSERT INTO products (id) VALUES (?)", {QString("p%1").arg(i)});
    ASSERT_TRUE(waitUntil([&] { return counts.size() == 2; }));
    settle();
    ASSERT_EQ(counts.size(), 2u) << "one run for the burst";
    EXPECT_EQ(counts[1], 5);

    client->customStatement("INSERT INTO sales (id) VALUES ('s1')");
    // The first p9 does change products before the second one fails on the same id, so only the
    // rollback keeps the watch quiet.
    EXPECT_THROW(client->batch([](Batch& b) {
        b.insert("products", {{"id", "p9"}});
        b.insert("products", {{"id", "p9"}});
    }),
                 SqlError);
    settle();
    EXPECT_EQ(counts.size(), 2u) << "no run for another table or for a rollback";

    // A change applied from the server re-runs it too.
    db->nextCrudTransaction();
    // Server changes wait while local writes are queued for upload, so the queue is emptied before
    // one is applied.
    db->execute("DELETE FROM ps_crud");
    ASSERT_TRUE(
        db->applyServerChanges({{ServerOp::Kind::Put, "products", "srv", QJsonObject{{"name", "from server"}}}}));
    ASSERT_TRUE(waitUntil([&] { return counts.size() == 3; }));
    // The five rows of the burst and srv. The p9 that was rolled back is not among them.
    EXPECT_EQ(counts[2], 6);

    subscription.cancel();
    client->customStatement("INSERT INTO products (id) VALUES ('after')");
    settle();
    EXPECT_EQ(counts.size(), 3u) << "a cancelled watch hears nothing";
}

TEST_F(DatabaseClientTest, WatchResultsArriveOnTheClientsThreadForWritesOnAWorker) {
    QThread* uiThread = QThread::currentThread();
    std::vector<QThread*> deliveredOn;
    std::vector<int> counts;
    {
        auto subscription = client->watch("SELECT count(*) AS n FROM products", {}, [&](const QueryResult& r) {
            deliveredOn.push_back(QThread::currentThread());
            counts.push_back(r.value(0, "n").toInt());
        });
        ASSERT_TRUE(waitUntil([&] { return counts.size() == 1; }));
        // The commit happens on another thread, and join() keeps this one from turning its loop
        // meanwhile. The answer therefore has to be posted to the client's thread and is taken in
        // by the wait below.
        std::thread worker([&] { client->customStatement("INSERT INTO products (id) VALUES ('w1')"); });
        worker.join();
        ASSERT_TRUE(waitUntil([&] { return counts.size() == 2; }));
        EXPECT_EQ(counts[1], 1);
        for (QThread* t : deliveredOn) EXPECT_EQ(t, uiThread);
    }
    // The subscription went out of scope: nothing more arrives.
    client->customStatement("INSERT INTO products (id) VALUES ('w2')");
    settle();
    EXPECT_EQ(counts.size(), 2u);
}

// random() tells a run from a repeat: the same value means the query did not run again.
TEST_F(DatabaseClientTest, AWatchRerunsOnlyForItsRerunTablesAndRepeatsItsLastAnswerForTheOthers) {
    std::vector<std::pair<int, qint64>> answers;
    // The first set holds the tables whose commits bring an answer, the second those that make the
    // query run again. A commit to sales alone can reuse the last rows, as it cannot change a
    // count of products.
    auto subscription = client->watchTables(
        "SELECT count(*) AS n, random() AS r FROM products", {}, {"products", "sales"}, {"products"},
        [&](const QueryResult& r) { answers.emplace_back(r.value(0, "n").toInt(), r.value(0, "r").toLongLong()); });
    ASSERT_TRUE(waitUntil([&] { return answers.size() == 1; }));

    client->customStatement("INSERT INTO sales (id) VALUES ('s1')");
    ASSERT_TRUE(waitUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers[1], answers[0]) << "a commit to sales alone repeats the last answer";

    client->customStatement("INSERT INTO products (id) VALUES ('p1')");
    ASSERT_TRUE(waitUntil([&] { return answers.size() == 3; }));
    EXPECT_EQ(answers[2].first, 1);
    EXPECT_NE(answers[2].second, answers[1].second) << "a commit to products runs the query";

    client->customStatement("INSERT INTO sales (id) VALUES ('s2')");
    ASSERT_TRUE(waitUntil([&] { return answers.size() == 4; }));
    // The repeat is of the newest answer, with count 1, not of the first one.
    EXPECT_EQ(answers[3], answers[2]);
}

TEST_F(DatabaseClientTest, ThePendingCountWatchFollowsTheQueue) {
    std::vector<int> counts;
    // No statement here names ps_crud: the triggers on products fill it, and the watch has to
    // notice such writes too.
    auto subscription = client->watch("SELECT COUNT(DISTINCT tx_id) as tx_count FROM ps_crud", {},
                                      [&](const QueryResult& r) { counts.push_back(r.value(0, "tx_count").toInt()); });
    ASSERT_TRUE(waitUntil([&] { return counts.size() == 1; }));
    client->customStatement("INSERT INTO products (id) VALUES ('p1')");
    ASSERT_TRUE(waitUntil([&] { return !counts.empty() && counts.back() == 1; }));
    // Completing the transaction takes its entries off the queue, which is a change to ps_crud as
    // well, and the count goes back to 0.
    db->nextCrudTransaction()->complete();
    ASSERT_TRUE(waitUntil([&] { return counts.back() == 0; }));
}

using testing_support::WorkerGate;

TEST_F(DatabaseClientTest, AMappedWatchMapsOnAWorkerAndDeliversOnTheClientsThreadWhileTheWindowTurns) {
    QThread* uiThread = QThread::currentThread();
    // Atomic, because the worker writes it and this thread reads it.
    std::atomic<QThread*> mappedOn{nullptr};
    // Shared with the mapping, so the gate lives for as long as a worker may still be standing at
    // it.
    auto gate = std::make_shared<WorkerGate>();
    std::vector<std::pair<int, QThread*>> delivered;
    auto subscription = client->watchMapped<int>(
        "SELECT count(*) AS n FROM products", {}, {"products"},
        [&mappedOn, gate](const QueryResult& r) {
            mappedOn = QThread::currentThread();
            gate->pass();
            return r.value(0, "n").toInt();
        },
        [&](const int& n) { delivered.emplace_back(n, QThread::currentThread()); });
    // Once one is waiting, the query has run and its mapping is held on the worker.
    ASSERT_TRUE(waitUntil([&] { return gate->waiting() == 1; }));
    // The query waits on its worker; the window's timers still fire.
    bool timerFired = false;
    QTimer::singleShot(0, [&] { timerFired = true; });
    ASSERT_TRUE(waitUntil([&] { return timerFired; }));
    EXPECT_TRUE(delivered.empty());
    // Without this the worker would stand at the gate and no answer would ever come.
    gate->open();
    ASSERT_TRUE(waitUntil([&] { return delivered.size() == 1; }));
    EXPECT_EQ(delivered[0].first, 0);
    EXPECT_EQ(delivered[0].second, uiThread);
    EXPECT_NE(mappedOn.load(), uiThread);
    EXPECT_NE(mappedOn.load(), nullptr);
}

// A large answer freed on the window's thread held it for tens of milliseconds: an answer the
// subscriber does not keep is freed beside the window.
TEST_F(DatabaseClientTest, AnAnswerTheSubscriberDoesNotKeepIsFreedBesideTheWindow) {
    // Notes the thread on which it is destroyed. Copies share one freedOn, which holds null until
    // the first of them goes.
    struct Tracked {
        std::shared_ptr<std::atomic<QThread*>> freedOn = std::make_shared<std::atomic<QThread*>>(nullptr);
        int n = 0;
        Tracked() = default;
        Tracked(const Tracked&) = default;
        // Empties the source, so that the shell left by a move notes nothing when it is destroyed
        // on the way from the worker.
        Tracked(Tracked&& other) noexcept : freedOn(other.freedOn), n(other.n) { other.freedOn.reset(); }
        ~Tracked() {
            if (freedOn) freedOn->store(QThread::currentThread());
        }
    };
    QThread* uiThread = QThread::currentThread();
    std::shared_ptr<std::atomic<QThread*>> freedOn;
    bool delivered = false;
    auto dropped = client->watchMapped<Tracked>(
        "SELECT count(*) AS n FROM products", {}, {"products"},
        [](const QueryResult& r) {
            Tracked t;
            t.n = r.value(0, "n").toInt();
            return t;
        },
        [&](const Tracked& t) {
            // Keeps the shared pointer and not the answer. A copy of the answer would later be
            // destroyed on this thread and overwrite the note.
            freedOn = t.freedOn;
            delivered = true;
        });
    // freedOn is empty until the delivery, so delivered has to be tested first. The answer itself
    // may be freed some time after its callback has returned.
    ASSERT_TRUE(waitUntil([&] { return delivered && freedOn->load() != nullptr; }));
    EXPECT_NE(freedOn->load(), uiThread);
}

TEST_F(DatabaseClientTest, AWatchCancelledWhileItsQueryRunsDeliversNothing) {
    auto gate = std::make_shared<WorkerGate>();
    int delivered = 0;
    int errors = 0;
    auto subscription = client->watchMapped<int>(
        "SELECT count(*) AS n FROM products", {}, {"products"},
        [gate](const QueryResult& r) {
            gate->pass();
            return r.value(0, "n").toInt();
        },
        [&](const int&) { ++delivered; }, [&](const QString&) { ++errors; });
    ASSERT_TRUE(waitUntil([&] { return gate->waiting() == 1; }));
    // The query has already run and cannot be taken back, so the cancel has to stop its answer on
    // the way here.
    subscription.cancel();
    gate->open();
    // Lets the held run end, then gives a delivery it may have posted time to arrive. Without both
    // steps the zeros below would prove nothing.
    client->waitForWorkers();
    settle();
    EXPECT_EQ(delivered, 0);
    EXPECT_EQ(errors, 0);
}

// A watch of the products' count whose first run waits at `gate` on its worker; its answers in `counts`.
struct HeldCountWatch {
    // The callback holds this, so the object has to stay where it was built.
    HeldCountWatch(DatabaseClient& client, const QSet<QString>& tables, const QSet<QString>& rerunTables)
        : subscription(client.watchMapped<int>(
              "SELECT count(*) AS n FROM products", {}, tables, rerunTables,
              [gate = gate, holdFirst = holdFirst](const QueryResult& r) {
                  // exchange gives true once only: the first run stops at the gate, and later ones
                  // pass straight through.
                  if (holdFirst->exchange(false)) gate->pass();
                  return r.value(0, "n").toInt();
              },
              [this](const int& n) { counts.push_back(n); })) {}
    std::shared_ptr<WorkerGate> gate = std::make_shared<WorkerGate>();
    // Shared and atomic, as the mapping reads and clears it on worker threads.
    std::shared_ptr<std::atomic<bool>> holdFirst = std::make_shared<std::atomic<bool>>(true);
    std::vector<int> counts;
    // Has to come last. Members are built in this order, and its callbacks copy gate and
    // holdFirst; it is also destroyed first, while counts is still there to take an answer.
    WatchSubscription subscription;
};

// Two commits while a run is in flight: the rows it read may be older than both, so one more run
// follows it, and the last delivery holds the newest rows.
TEST_F(DatabaseClientTest, TwoQuickCommitsGiveOneOrTwoDeliveriesTheLastWithTheNewestRows) {
    HeldCountWatch watch(*client, {"products"}, {"products"});
    std::vector<int>& counts = watch.counts;
    ASSERT_TRUE(waitUntil([&] { return watch.gate->waiting() == 1; }));
    // The held run has already read its rows, with a count of 0, so neither commit can show in its
    // answer.
    client->customStatement("INSERT INTO products (id) VALUES ('a')");
    client->customStatement("INSERT INTO products (id) VALUES ('b')");
    watch.gate->open();
    // Waits for the value 2 rather than for a number of deliveries, since the held run may or may
    // not deliver its 0 first.
    ASSERT_TRUE(waitUntil([&] { return !counts.empty() && counts.back() == 2; }));
    settle();
    EXPECT_LE(counts.size(), 2u) << "the first run's answer, then one run for both commits";
    EXPECT_EQ(counts.back(), 2);
}

// A count that only some tables can change: a commit to one of them while its run is in flight
// runs it again; repeating the run's own answer would leave the count a row behind for good.
TEST_F(DatabaseClientTest, ARerunTableCommittedDuringARunRunsItAgainRatherThanRepeatingItsAnswer) {
    // Both tables bring an answer, but only products makes the query run again, so the client has
    // to tell a commit that needs a run from one that needs a repeat.
    HeldCountWatch watch(*client, {"products", "sales"}, {"products"});
    std::vector<int>& counts = watch.counts;
    ASSERT_TRUE(waitUntil([&] { return watch.gate->waiting() == 1; }));
    client->customStatement("INSERT INTO products (id) VALUES ('a')");
    watch.gate->open();
    ASSERT_TRUE(waitUntil([&] { return counts.size() >= 2; }));
    // Any further run has to be finished before the size is taken below, or its answer would pass
    // for the one sales brings.
    client->waitForWorkers();
    settle();
    EXPECT_EQ(counts.front(), 0) << "the held run read the rows before the commit";
    EXPECT_EQ(counts.back(), 1);

    client->customStatement("INSERT INTO sales (id) VALUES ('s1')");
    // Deliveries need the event loop, which has not turned since the commit, so this is still the
    // size without its answer.
    const size_t before = counts.size();
    ASSERT_TRUE(waitUntil([&] { return counts.size() == before + 1; }));
    EXPECT_EQ(counts.back(), 1) << "a commit to the other table repeats the newest answer";
}

TEST_F(DatabaseClientTest, AReadIsDeliveredOnceAndAFailingMappingReportsItsError) {
    std::vector<int> counts;
    // The handle is kept in a variable because dropping it would end the read before its answer
    // came.
    auto read = client->readMapped<int>(
        "SELECT count(*) AS n FROM products", {}, [](const QueryResult& r) { return r.value(0, "n").toInt(); },
        [&](const int& n) { counts.push_back(n); });
    ASSERT_TRUE(waitUntil([&] { return counts.size() == 1; }));
    client->customStatement("INSERT INTO products (id) VALUES ('a')");
    settle();
    EXPECT_EQ(counts, std::vector<int>{0}) << "a read does not follow commits";

    QString error;
    // The mapping throws on the worker. The message has to reach the error callback on this side
    // instead of escaping from that thread.
    auto failing = client->readMapped<int>(
        "SELECT name FROM products", {},
        [](const QueryResult&) -> int { throw core::StateError(QStringLiteral("bad row")); },
        [&](const int& n) { counts.push_back(n); }, [&](const QString& e) { error = e; });
    ASSERT_TRUE(waitUntil([&] { return !error.isEmpty(); }));
    EXPECT_TRUE(error.contains("bad row")) << error.toStdString();

    QString sqlError;
    // Here the statement itself fails, as the column does not exist, so there is nothing to map.
    // SQL errors take the same way as mapping errors.
    auto broken = client->readMapped<int>(
        "SELECT nope FROM products", {}, [](const QueryResult&) { return 1; }, [&](const int& n) { counts.push_back(n); },
        [&](const QString& e) { sqlError = e; });
    ASSERT_TRUE(waitUntil([&] { return !sqlError.isEmpty(); }));
    // Still the one answer of the first read: a read that fails reports its error and delivers no
    // value.
    EXPECT_EQ(counts.size(), 1u);
}

}  // namespace

// A watch whose callbacks own their own subscription (a one-shot wait): ending it, or the client,
// destroys the callbacks, which end the subscription again while the client is at work.
TEST_F(DatabaseClientTest, ASubscriptionOwnedByItsOwnCallbackEndsCleanly) {
    // The callback owns the Holder, and the Holder owns the subscription that keeps the callback
    // alive. Letting go of the local pointer therefore frees nothing; only a cancel or the end of
    // the client breaks the circle.
    struct Holder {
        WatchSubscription watch;
    };
    int delivered = 0;
    {
        auto holder = std::make_shared<Holder>();
        holder->watch =
            client->watch("SELECT name FROM products", {}, [holder, &delivered](const QueryResult&) { ++delivered; });
        ASSERT_TRUE(testing_support::waitUntil([&] { return delivered == 1; }));
        holder->watch.cancel();  // the client lets go of the callback, and with it the holder
    }
    // Each local holder goes at the end of its round, yet its watch stays live through its own
    // callback.
    for (int i = 0; i < 3; ++i) {
        auto holder = std::make_shared<Holder>();
        holder->watch = client->watch("SELECT name FROM products", {}, [holder](const QueryResult&) {});
    }
    // Destroying a callback here destroys its Holder, whose subscription then calls back into a
    // client that is itself being torn down. That call must neither hang nor touch what has
    // already gone.
    client.reset();  // the client goes while three such watches are live
    // Getting this far without a crash or a deadlock is the whole check.
    SUCCEED();
}
