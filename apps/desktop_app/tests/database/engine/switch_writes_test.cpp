// A business switch on the local side: buckets the new checkpoint no longer names are removed in
// short slices as the extension would remove them, and the local writes close while the switch runs.
#include "engine_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <set>

using namespace engine_test;

namespace {

// Ops of one bucket: (table, row id) each, with checksums 1000 + their op id.
struct BucketOps {
    QString name;
    std::vector<std::pair<QString, QString>> rows;
};

qint64 checksumOf(qint64 opId) { return 1000 + opId; }

// One full sync of these buckets through the extension's own sync client (as a download makes it).
void syncBuckets(SyncDatabase& db, const std::vector<BucketOps>& buckets) {
    qint64 opId = 0;
    QJsonArray described;
    std::vector<QString> dataLines;
    for (const BucketOps& bucket : buckets) {
        QJsonArray data;
        qint64 sum = 0;
        for (const auto& [table, id] : bucket.rows) {
            ++opId;
            sum += checksumOf(opId);
            data.append(QJsonObject{{"op_id", QString::number(opId)},
                                    {"op", "PUT"},
                                    {"object_type", table},
                                    {"object_id", id},
                                    {"checksum", checksumOf(opId)},
                                    {"data", QString(R"({"name":"n-%1","invoice_no":"i-%1"})").arg(id)}});
        }
        described.append(QJsonObject{{"bucket", bucket.name},
                                     {"checksum", sum % 4294967296LL},
                                     {"count", qint64(bucket.rows.size())},
                                     {"priority", 3}});
        dataLines.push_back(QJsonDocument(QJsonObject{{"data", QJsonObject{{"bucket", bucket.name}, {"data", data}}}})
                                .toJson(QJsonDocument::Compact));
    }
    const QString last = QString::number(opId);
    auto writer = db.openWriter();
    writer->writeTransaction([&](WriteContext& ctx) {
        auto line = [&](const QString& text) { ctx.query("SELECT powersync_control('line_text', ?)", {text}); };
        ctx.query("SELECT powersync_control('start', ?)", {QString("{\"schema\":") + db.rawSchema() + "}"});
        line(QJsonDocument(QJsonObject{{"checkpoint", QJsonObject{{"last_op_id", last}, {"buckets", described}}}})
                 .toJson(QJsonDocument::Compact));
        for (const QString& data : dataLines) line(data);
        line(QString(R"({"checkpoint_complete":{"last_op_id":"%1"}})").arg(last));
        ctx.query("SELECT powersync_control('stop', NULL)");
    });
}

std::set<QString> ids(SyncDatabase& db, const QString& table) {
    std::set<QString> out;
    for (const auto& row : db.getAll(QString("SELECT id FROM %1").arg(table)).rows) out.insert(row.at(0).toString());
    return out;
}

qint64 number(SyncDatabase& db, const QString& sql) { return db.getAll(sql).rows.front().at(0).toLongLong(); }

class SwitchWritesTest : public EngineTest {
protected:
    void SetUp() override { db = openDb(); }
    std::shared_ptr<SyncDatabase> db;
};

TEST_F(SwitchWritesTest, ABucketGoesInSlicesWithTheRowsOnlyItHeldAndNothingIsQueued) {
    // The old business's bucket: 250 products, one of them also in the user's bucket, and a sale.
    BucketOps old{"business[\"a\"]", {}};
    for (int i = 0; i < 250; ++i) old.rows.emplace_back("products", QString("p%1").arg(i));
    old.rows.emplace_back("sales", "s1");
    const BucketOps kept{"user[\"u\"]", {{"products", "p7"}, {"sales", "s2"}}};
    syncBuckets(*db, {old, kept});
    ASSERT_EQ(ids(*db, "products").size(), 250u);
    ASSERT_EQ(number(*db, "SELECT COUNT(*) FROM ps_crud"), 0);

    BucketRemoval removal = db->bucketsNotIn({kept.name});
    ASSERT_EQ(removal.bucketIds.size(), 1u);
    EXPECT_EQ(removal.totalOps, 251);
    auto remover = db->openWriter();
    remover->writeAsSyncOperation();

    // A slice with no time left takes one op: its row is gone, and the bucket's checksum is that
    // of the ops it still holds, so a bucket left half removed never passes for the server's.
    remover->removeBucketsSlice(removal, std::chrono::milliseconds(0), std::chrono::milliseconds(0));
    EXPECT_FALSE(removal.done());
    EXPECT_EQ(removal.removedOps, 1);
    EXPECT_EQ(ids(*db, "products").size(), 249u);
    EXPECT_EQ(ids(*db, "products").count("p0"), 0u);
    const QString left = QString("SELECT (SELECT op_checksum FROM ps_buckets WHERE name = '%1'), "
                                 "(SELECT SUM(hash) % 4294967296 FROM ps_oplog o JOIN ps_buckets b ON o.bucket = b.id "
                                 "WHERE b.name = '%1')")
                             .arg(old.name);
    const QVariantList checksums = db->getAll(left).rows.front();
    EXPECT_EQ(checksums.at(0).toLongLong(), checksums.at(1).toLongLong());

    // While nobody waits for the lock, one slice takes the rest and the bucket itself.
    remover->removeBucketsSlice(removal, std::chrono::milliseconds(0), std::chrono::hours(1));
    EXPECT_TRUE(removal.done());
    EXPECT_EQ(removal.removedOps, 251);
    EXPECT_EQ(ids(*db, "products"), (std::set<QString>{"p7"})) << "the row another bucket holds stays";
    EXPECT_EQ(ids(*db, "sales"), (std::set<QString>{"s2"}));
    EXPECT_EQ(number(*db, "SELECT COUNT(*) FROM ps_crud"), 0) << "a removal is the sync client's, never an upload";
    EXPECT_EQ(number(*db, "SELECT COUNT(*) FROM ps_buckets WHERE name != '$local'"), 1);
    EXPECT_EQ(number(*db, "SELECT COUNT(*) FROM ps_oplog"), 2);

    // The extension then finds nothing left to remove and keeps the other bucket whole.
    syncBuckets(*db, {kept});
    EXPECT_EQ(ids(*db, "products"), (std::set<QString>{"p7"}));
    EXPECT_EQ(ids(*db, "sales"), (std::set<QString>{"s2"}));

    // The window's writer keeps queueing its own writes.
    db->execute("INSERT INTO products (id, name) VALUES ('local', 'x')");
    EXPECT_EQ(number(*db, "SELECT COUNT(*) FROM ps_crud"), 1);
}

TEST_F(SwitchWritesTest, ABucketLeftHalfRemovedIsFetchedAgainWhenTheCheckpointNamesItOnceMore) {
    BucketOps old{"business[\"a\"]", {}};
    for (int i = 0; i < 150; ++i) old.rows.emplace_back("products", QString("p%1").arg(i));
    syncBuckets(*db, {old});
    BucketRemoval removal = db->bucketsNotIn({});
    auto remover = db->openWriter();
    remover->writeAsSyncOperation();
    for (int i = 0; i < 100; ++i)
        remover->removeBucketsSlice(removal, std::chrono::milliseconds(0), std::chrono::milliseconds(0));
    ASSERT_EQ(ids(*db, "products").size(), 50u);

    // Back to that business (the switch failed): its checksum no longer matches the server's, so
    // the client drops the bucket instead of applying it, and the next download brings every row back.
    syncBuckets(*db, {old});
    EXPECT_NE(ids(*db, "products").size(), 150u);
    syncBuckets(*db, {old});
    EXPECT_EQ(ids(*db, "products").size(), 150u);
    EXPECT_EQ(number(*db, "SELECT COUNT(*) FROM ps_crud"), 0);
}

TEST_F(SwitchWritesTest, ClosedLocalWritesRefuseWhatWouldBeUploadedAndNothingElse) {
    // Closing is refused while a change waits: queued, or refused by the server and kept.
    db->execute("INSERT INTO products (id, name) VALUES ('p1', 'Rice')");
    EXPECT_FALSE(db->closeLocalWritesIfNothingWaits());
    db->nextCrudTransaction()->refuse(403, "no");
    EXPECT_FALSE(db->closeLocalWritesIfNothingWaits());
    ASSERT_TRUE(db->discardRefusedChange(db->refusedChanges().front().id));
    ASSERT_TRUE(db->closeLocalWritesIfNothingWaits());
    EXPECT_TRUE(db->localWritesClosed());

    struct Case {
        const char* sql;
        bool refused;
    };
    const Case cases[] = {
        {"INSERT INTO products (id, name) VALUES ('p2', 'Oil')", true},
        {"UPDATE products SET name = 'Rice 2' WHERE id = 'p1'", true},
        {"DELETE FROM products WHERE id = 'p1'", true},
        {"INSERT INTO attachments_queue (id, filename, state) VALUES ('a1', 'f', 0)", false},
    };
    for (const Case& c : cases) {
        bool threw = false;
        try {
            db->execute(c.sql);
        } catch (const LocalWritesClosedException& e) {
            threw = true;
            EXPECT_TRUE(e.message().contains("being switched")) << e.message().toStdString();
        }
        EXPECT_EQ(threw, c.refused) << c.sql;
    }
    EXPECT_EQ(number(*db, "SELECT COUNT(*) FROM ps_crud"), 0);
    EXPECT_EQ(ids(*db, "products"), (std::set<QString>{"p1"}));
    EXPECT_EQ(db->getAll("SELECT name FROM products").rows.front().at(0).toString(), "Rice");

    // Writes that queue nothing go on (rows written as the server's).
    ASSERT_TRUE(db->applyServerChanges({{ServerOp::Kind::Put, "products", "b1", QJsonObject{{"name", "Dal"}}}}));
    EXPECT_EQ(ids(*db, "products").count("b1"), 1u);

    db->reopenLocalWrites();
    db->execute("INSERT INTO products (id, name) VALUES ('p3', 'Salt')");
    EXPECT_EQ(number(*db, "SELECT COUNT(*) FROM ps_crud"), 1);

    // Clearing everything (a sign-out during a switch) reopens them.
    db->nextCrudTransaction()->complete();
    ASSERT_TRUE(db->closeLocalWritesIfNothingWaits());
    db->clearAllData();
    EXPECT_FALSE(db->localWritesClosed());
}

}  // namespace
