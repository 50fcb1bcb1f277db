// A business switch on the local side: buckets the new checkpoint no longer names are removed in
// short slices as the extension would remove them, and the local writes close while the switch runs.
#include "engine_fixture.h"

#include "database/engine/app_database.h"
#include "testing/master_rows.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <set>

using namespace engine_test;

namespace {

// Ops of one bucket: (table, row id) each, with checksums 1000 + their op id.
struct BucketOps {
    QString name;
    std::vector<std::pair<QString, QString>> rows;
    std::vector<QJsonObject> data = {};  // each row's columns; a fixed text when empty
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
        for (size_t i = 0; i < bucket.rows.size(); ++i) {
            const auto& [table, id] = bucket.rows[i];
            const QString columns =
                bucket.data.empty() ? QString(R"({"name":"n-%1","invoice_no":"i-%1"})").arg(id)
                                    : QString::fromUtf8(QJsonDocument(bucket.data[i]).toJson(QJsonDocument::Compact));
            ++opId;
            sum += checksumOf(opId);
            data.append(QJsonObject{{"op_id", QString::number(opId)},
                                    {"op", "PUT"},
                                    {"object_type", table},
                                    {"object_id", id},
                                    {"checksum", checksumOf(opId)},
                                    {"data", columns}});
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
    const QString left = QString(
                             "SELECT (SELECT op_checksum FROM ps_buckets WHERE name = '%1'), "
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

namespace {

// The server's transaction types of the shop's money rows, each id starting with `p`.
QString typesSql(const QString& p) {
    return testing_support::masterRowsInsertSql(
        "transaction_type", testing_support::transactionTypeRows({"sale", "payment_received", "purchase"}), p + "-");
}

// One business's shop, every id starting with `{p}-`: products, a party, sales with lines, a
// shop-borne charge and a return, a purchase, opening stock, a stock summary, money rows of three
// kinds (their types first) with their stock rows (one of a batch), and a sold serial.
QString shopSql(const QString& p) {
    return typesSql(p) +
           QString(
               "INSERT INTO products (id, business_id, unit_id, purchase_price, name, barcode, min_stock_level) VALUES "
               "  ('{p}-p1', '{p}', 'u1', 5, 'Rice {p}', '{p}111', 12), ('{p}-p2', '{p}', 'u1', 7, 'Oil {p}', NULL, 1);"
               "INSERT INTO parties (id, business_id, name, phone) VALUES ('{p}-c1', '{p}', 'Rahim {p}', '017{p}');"
               "INSERT INTO product_opening_entry (id, business_id, product_id, quantity, created_at) VALUES "
               "  ('{p}-oe1', '{p}', '{p}-p1', 10, 100);"
               "INSERT INTO purchases (id, business_id, created_at) VALUES ('{p}-pu1', '{p}', 200);"
               "INSERT INTO purchase_details (id, business_id, purchase_id, product_id, unit_id, quantity, price, "
               "  discount) VALUES ('{p}-pd1', '{p}', '{p}-pu1', '{p}-p1', 'u1', 20, 8, 4),"
               "  ('{p}-pd2', '{p}', '{p}-pu1', '{p}-p2', 'u1', 6, 6.5, 0);"
               "INSERT INTO sales (id, invoice_no, invoice_date, discount_amount, total_invoice_amount, is_quick_sale, "
               "  customer_id, business_id, created_by, created_at) VALUES "
               "  ('{p}-s1', 'INV-{p}1', 86400000, 3, 120, 0, '{p}-c1', '{p}', 'u', 1),"
               "  ('{p}-s2', 'INV-{p}2', 172800000, NULL, 45, 0, NULL, '{p}', 'u', 1);"
               "INSERT INTO sale_details (id, sale_id, product_id, unit_id, quantity, price, discount, purchase_price, "
               "  business_id, created_by, created_at) VALUES "
               "  ('{p}-s1-l1', '{p}-s1', '{p}-p1', 'u1', 4, 20, 1, 8, '{p}', 'u', 1),"
               "  ('{p}-s1-l2', '{p}-s1', '{p}-p2', 'u1', 2, 25, 0, 6.5, '{p}', 'u', 1),"
               "  ('{p}-s2-l1', '{p}-s2', '{p}-p1', 'u1', 3, 15, 0, 8, '{p}', 'u', 1);"
               "INSERT INTO sale_additional_charges (id, amount, additional_charge_id, sale_id, is_my_expense, "
               "  business_id, created_by, created_at) VALUES ('{p}-ch1', 6, 'ac', '{p}-s1', 1, '{p}', 'u', 1);"
               "INSERT INTO sale_returns (id, return_no, return_date, total_amount, business_id, created_by, "
               "created_at) "
               "  VALUES ('{p}-r1', 'R-{p}1', 172800000, 20, '{p}', 'u', 1);"
               "INSERT INTO sale_return_details (id, sale_return_id, sale_details_id, product_id, unit_id, quantity, "
               "  price, discount, purchase_price, business_id, created_by, created_at) VALUES "
               "  ('{p}-r1-l1', '{p}-r1', '{p}-s1-l1', '{p}-p1', 'u1', 1, 20, 0.5, 8, '{p}', 'u', 1);"
               "INSERT INTO \"transaction\" (id, business_id, transaction_type_id, transaction_date, customer_id, "
               "  supplier_id, receivable, payable, cash, total_amount, created_by, created_at) VALUES "
               "  ('{p}-t1', '{p}', '{p}-tt-sale', 86400000, '{p}-c1', NULL, 50, NULL, 70, 120, 'u', 1),"
               "  ('{p}-t2', '{p}', '{p}-tt-payment_received', 172800000, '{p}-c1', NULL, 0, NULL, 20, 20, 'u', 1),"
               "  ('{p}-t3', '{p}', '{p}-tt-purchase', 43200000, NULL, '{p}-c1', NULL, 60, 100, 160, 'u', 1);"
               "INSERT INTO transaction_detail (id, transaction_id, reference_no, product_id, batch_no, quantity, "
               "  unit_price, total_amount, business_id, created_by, created_at) VALUES "
               "  ('{p}-td1', '{p}-t1', '{p}-s1-l1', '{p}-p1', 'B1', 4, 20, 80, '{p}', 'u', 1),"
               "  ('{p}-td2', '{p}-t1', '{p}-s1-l2', '{p}-p2', NULL, 2, 25, 50, '{p}', 'u', 1),"
               "  ('{p}-td3', '{p}-t3', '{p}-pd1', '{p}-p1', 'B1', 20, 8, 160, '{p}', 'u', 1);"
               "INSERT INTO product_stock_summary (id, business_id, product_id, current_stock, stock_value, "
               "  total_purchase_qty, last_updated_at) VALUES ('{p}-ss1', '{p}', '{p}-p1', 8, 64, 25, 10);"
               "INSERT INTO sale_product_serial (id, serial_no, product_id, sale_id, business_id, created_by, "
               "  created_at) VALUES ('{p}-sn1', 'SN-{p}-1', '{p}-p1', '{p}-s1', '{p}', 'u', 1);")
               .replace("{p}", p);
}

// The synced rows of a file whose ids start with `prefix`, as one bucket's rows with their columns.
BucketOps bucketOf(SyncDatabase& db, const QString& name, const QString& prefix) {
    BucketOps bucket{name, {}};
    for (const EngineTable& table : db.schema()) {
        if (table.localOnly) continue;
        const QueryResult rows = db.getAll(
            QString("SELECT * FROM %1 WHERE id GLOB ? ORDER BY id").arg(quoteIdentifier(table.name)), {prefix + "*"});
        for (const QVariantList& row : rows.rows) {
            QJsonObject columns;
            QString id;
            for (qsizetype i = 0; i < row.size(); ++i) {
                if (rows.columns.at(i) == "id")
                    id = row.at(i).toString();
                else if (!row.at(i).isNull())
                    columns.insert(rows.columns.at(i), QJsonValue::fromVariant(row.at(i)));
            }
            bucket.rows.emplace_back(table.name, id);
            bucket.data.push_back(columns);
        }
    }
    return bucket;
}

// Every kept figure table and search index of a file, each as its sorted rows (a search entry by
// the id of its row, "null" when that row is gone).
std::map<QString, QStringList> keptFigures(SyncDatabase& db) {
    std::map<QString, QStringList> out;
    auto take = [&](const QString& name, const QString& sql) {
        QStringList rows;
        for (const QVariantList& row : db.getAll(sql).rows) {
            QStringList cells;
            for (const QVariant& v : row)
                cells << (v.isNull()                        ? QString("null")
                          : v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 6)
                                                            : v.toString());
            rows << cells.join('|');
        }
        std::sort(rows.begin(), rows.end());
        out[name] = rows;
    };
    for (const EngineTable& table : db.schema()) {
        if (table.derived) {
            QStringList names = table.derived->alsoMakes;
            names.prepend(table.name);
            for (const QString& name : names) take(name, QString("SELECT * FROM %1").arg(quoteIdentifier(name)));
        }
        if (table.searchColumns.isEmpty()) continue;
        for (const QString& index : {searchTableName(table), shortSearchTableName(table)})
            take(index, QString("SELECT t.id, s.* FROM %1 s LEFT JOIN %2 t ON t.rowid = s.rowid")
                            .arg(quoteIdentifier(index), quoteIdentifier(table.name)));
    }
    return out;
}

// The tables of `figures` that differ from `expected`, each with both; empty when all agree.
QString differences(const std::map<QString, QStringList>& figures, const std::map<QString, QStringList>& expected) {
    QStringList out;
    for (const auto& [name, rows] : expected)
        if (figures.at(name) != rows) out << name + ": " + figures.at(name).join(' ') + " instead of " + rows.join(' ');
    return out.join('\n');
}

class SwitchFiguresTest : public EngineTest {
protected:
    std::shared_ptr<SyncDatabase> open(const QString& name) {
        return SyncDatabase::open(QDir(dir.path()).filePath(name), kKey, appEngineSchema(), SyncDatabaseOptions{1});
    }
    void SetUp() override {
        // Both shops written once, to be carried by buckets as a download brings them.
        auto scratch = open("scratch.db");
        scratch->writeTransaction([&](WriteContext& ctx) { ctx.connection().exec(shopSql("a") + shopSql("b")); });
        a = bucketOf(*scratch, "business[\"a\"]", "a-");
        b = bucketOf(*scratch, "user[\"u\"]", "b-");
        ASSERT_GT(a.rows.size(), 20u);
        ASSERT_EQ(a.rows.size(), b.rows.size());
        db = open("switch.db");
        syncBuckets(*db, {a, b});
        ASSERT_EQ(number(*db, "SELECT COUNT(*) FROM ps_crud"), 0);
    }
    // B's rows alone, as a file that never held A makes its figures row by row.
    std::map<QString, QStringList> figuresOfBAlone(const QString& alsoWritten = {}) {
        auto fresh = open(QString("fresh%1.db").arg(++freshFiles));
        syncBuckets(*fresh, {b});
        if (!alsoWritten.isEmpty())
            fresh->writeTransaction([&](WriteContext& ctx) { ctx.connection().exec(alsoWritten); });
        return keptFigures(*fresh);
    }
    BucketOps a, b;
    std::shared_ptr<SyncDatabase> db;
    int freshFiles = 0;
};

TEST_F(SwitchFiguresTest, ASwitchLeavesEveryKeptFigureAndSearchIndexAsTheNewBusinessAloneHasThem) {
    const auto expected = figuresOfBAlone();
    ASSERT_FALSE(differences(keptFigures(*db), expected).isEmpty()) << "A's figures are there to go";
    QStringList empty;
    for (const auto& [name, rows] : expected)
        if (rows.isEmpty()) empty << name;
    ASSERT_TRUE(empty.isEmpty()) << "without figures of B: " << empty.join(' ').toStdString();

    ASSERT_TRUE(db->closeLocalWritesIfNothingWaits());
    BucketRemoval removal = db->bucketsNotIn({b.name});
    auto remover = db->openWriter();
    remover->writeAsSyncOperation();
    // A slice at a time, one op each: the figures stand aside, the search indexes follow every slice.
    remover->removeBucketsSlice(removal, std::chrono::milliseconds(0), std::chrono::milliseconds(0));
    EXPECT_TRUE(remover->figuresSetAside());
    int slices = 1;
    while (!removal.done()) {
        for (const auto& [name, rows] : keptFigures(*db)) {
            if (!name.endsWith("_search") && !name.endsWith("_short")) continue;
            ASSERT_TRUE(std::none_of(rows.begin(), rows.end(), [](const QString& r) { return r.startsWith("null|"); }))
                << name.toStdString() << " keeps a removed row after slice " << slices;
        }
        remover->removeBucketsSlice(removal, std::chrono::milliseconds(0), std::chrono::milliseconds(0));
        ++slices;
    }
    EXPECT_GT(slices, 20);
    EXPECT_FALSE(remover->figuresSetAside());
    EXPECT_EQ(differences(keptFigures(*db), expected), "");
    EXPECT_EQ(number(*db, "SELECT COUNT(*) FROM figures_set_aside"), 0);
    EXPECT_EQ(number(*db, "SELECT COUNT(*) FROM ps_crud"), 0);

    // After the switch every writer keeps them again: a sale of B written here...
    db->reopenLocalWrites();
    const QString sale = QString(
        "INSERT INTO sales (id, invoice_no, invoice_date, discount_amount, total_invoice_amount, is_quick_sale, "
        "customer_id, business_id, created_by, created_at) VALUES ('b-s9', 'INV-b9', 86400000, 1, 30, 0, 'b-c1', 'b', "
        "'u', 1);"
        "INSERT INTO sale_details (id, sale_id, product_id, unit_id, quantity, price, discount, purchase_price, "
        "business_id, created_by, created_at) VALUES ('b-s9-l1', 'b-s9', 'b-p2', 'u1', 1, 30, 0, 6.5, 'b', 'u', 1);"
        "INSERT INTO \"transaction\" (id, business_id, transaction_type_id, transaction_date, customer_id, receivable, "
        "cash, total_amount, created_by, created_at) VALUES ('b-t9', 'b', 'b-tt-sale', 86400000, 'b-c1', 30, 0, 30, "
        "'u', 1);");
    db->writeTransaction([&](WriteContext& ctx) { ctx.connection().exec(sale); });
    EXPECT_EQ(differences(keptFigures(*db), figuresOfBAlone(sale)), "");
    // ...and a later removal of the same connection with the local writes open, row by row.
    BucketRemoval later = db->bucketsNotIn({});
    remover->removeBucketsSlice(later, std::chrono::milliseconds(0), std::chrono::hours(1));
    ASSERT_TRUE(later.done());
    EXPECT_FALSE(remover->figuresSetAside());
    auto onlyTheSale = open("sale.db");
    onlyTheSale->writeTransaction([&](WriteContext& ctx) { ctx.connection().exec(sale); });
    EXPECT_EQ(differences(keptFigures(*db), keptFigures(*onlyTheSale)), "");
}

TEST_F(SwitchFiguresTest, AFileLeftWithItsFiguresAsideByAStoppedRemovalMakesThemOnItsNextOpen) {
    ASSERT_TRUE(db->closeLocalWritesIfNothingWaits());
    BucketRemoval removal = db->bucketsNotIn({b.name});
    {
        auto remover = db->openWriter();
        remover->writeAsSyncOperation();
        while (removal.removedOps < removal.totalOps - 3)
            remover->removeBucketsSlice(removal, std::chrono::milliseconds(0), std::chrono::milliseconds(0));
        ASSERT_TRUE(remover->figuresSetAside());
        ASSERT_FALSE(removal.done());
    }  // the process stops here
    // What is left, as a file that held only these rows has its figures.
    auto scratch = open("left.db");
    syncBuckets(*scratch, {bucketOf(*db, "all", "")});
    const auto expected = keptFigures(*scratch);
    ASSERT_FALSE(differences(keptFigures(*db), expected).isEmpty()) << "the figures are aside";
    db.reset();
    db = open("switch.db");
    EXPECT_EQ(differences(keptFigures(*db), expected), "");
    EXPECT_EQ(number(*db, "SELECT COUNT(*) FROM figures_set_aside"), 0);
}

}  // namespace
