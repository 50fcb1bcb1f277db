/*
 * Checks the app's full schema on a database opened by the sync engine and then by a
 * DatabaseClient with the app's ORM migration. One test compares the type, triggers and columns of
 * each table in the sync schema with what the schema and the lists of derived figures call for.
 * The other sends typed inserts through a batch and reads the upload queue, to show that one bad
 * row stops the whole batch. The migration runs at the client's first statement, so a test has to
 * use the client before it looks for the migration's effects through db.
 */
#include "database/engine/app_database.h"
#include "database/engine/party_figures.h"
#include "database/engine/party_report_figures.h"
#include "database/engine/stock_figures.h"
#include "database/engine/voucher_figures.h"
#include "database/engine/report_figures.h"
#include "database/engine/item_figures.h"

#include "database/schema/integrity.h"
#include "database/schema/sync_schema.h"

#include "engine_fixture.h"

#include <QJsonDocument>

using namespace engine_test;

namespace {

class AppDatabaseTest : public EngineTest {
protected:
    void SetUp() override {
        db = SyncDatabase::open(dbPath(), kKey, appEngineSchema(), SyncDatabaseOptions{1});
        client = std::make_unique<DatabaseClient>(db, appOrmMigration());
    }
    std::shared_ptr<SyncDatabase> db;
    std::unique_ptr<DatabaseClient> client;
};

TEST_F(AppDatabaseTest, EveryTableOfTheSchemaIsATypedTableUnderItsOwnNameAfterTheOrmOpens) {
    // Any statement would do: the client's first one runs the migration, which stores version 1.
    client->select("SELECT 1");
    EXPECT_EQ(db->getAll("PRAGMA user_version").rows.at(0).at(0).toInt(), 1);
    for (const database::SyncTable& t : database::syncSchemaTables()) {
        const auto row = db->getAll("SELECT type FROM sqlite_master WHERE name = ?", {QString::fromUtf8(t.name)});
        EXPECT_EQ(row.value(0, "type").toString(), "table") << t.name;
        // Synced tables queue local writes through the extension's three triggers; local-only ones do not.
        const auto countTriggers = [&](const char* glob) {
            // GLOB rather than LIKE, because LIKE would let each underscore in these patterns
            // stand for any character.
            return db->getAll("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ? AND name GLOB ?",
                              {QString::fromUtf8(t.name), QString::fromLatin1(glob)})
                .rows.at(0)
                .at(0)
                .toInt();
        };
        EXPECT_EQ(countTriggers("ps_crud_*"), t.localOnly ? 0 : 3) << t.name;
        // The pickers' search indexes (products, parties, sales' invoice numbers and sold serials)
        // follow their table through three more.
        const QByteArray name(t.name);
        const bool searched =
            name == "products" || name == "parties" || name == "sales" || name == "sale_product_serial";
        // The dashboard's per-product figures follow their sources through three more each.
        int figures = 0;
        // Gathers the derived tables of all six figure lists, since one source table can feed
        // tables from several of them.
        std::vector<EngineTable> derivedTables = stockFigureTables();
        for (EngineTable& v : voucherFigureTables()) derivedTables.push_back(std::move(v));
        for (EngineTable& v : partyFigureTables()) derivedTables.push_back(std::move(v));
        for (EngineTable& v : reportFigureTables()) derivedTables.push_back(std::move(v));
        for (EngineTable& v : partyReportFigureTables()) derivedTables.push_back(std::move(v));
        for (EngineTable& v : itemFigureTables()) derivedTables.push_back(std::move(v));
        // Three triggers for each derived table that names this one as a source, so a table named
        // by two of them must have 6.
        for (const EngineTable& derived : derivedTables)
            for (const DerivedSource& source : derived.derived->sources)
                if (source.table == QString::fromUtf8(t.name)) figures += 3;
        EXPECT_EQ(countTriggers("derived_*"), figures) << t.name;
        // The total finds a trigger that fits none of the name patterns. A synced and searched
        // table that feeds one derived table must have 3 + 3 + 3 = 9.
        EXPECT_EQ(countTriggers("*"), (t.localOnly ? 0 : 3) + (searched ? 3 : 0) + figures) << t.name;
        EXPECT_EQ(countTriggers("*_search_*"), searched ? 3 : 0) << t.name;
        // "id" plus the schema's columns, in its order.
        const QStringList columns = client->tableColumns(QString::fromUtf8(t.name));
        // The schema's column list leaves out id, hence the one more.
        ASSERT_EQ(columns.size(), int(t.columns.size()) + 1) << t.name;
        EXPECT_EQ(columns.front(), "id");
    }
}

TEST_F(AppDatabaseTest, TypedBatchesAreCheckedBeforeAnythingIsWritten) {
    database::ColumnMap counter;
    counter.insert("created_by", "u1");
    counter.insert("created_at", qint64(1700000000000));
    counter.insert("business_id", "b1");
    counter.insert("counter_no", qint64(3));
    client->batch([&](Batch& b) { batchInsert(b, *database::findTable("cash_counter"), counter); });
    const auto rows = client->select("SELECT id, counter_no FROM cash_counter");
    ASSERT_EQ(rows.size(), 1);
    // A UUID written with hyphens has 32 digits and 4 hyphens.
    EXPECT_EQ(rows.value(0, "id").toString().size(), 36) << "a new UUID for the missing id";
    // The insert above is the only write so far, so the queue's first row is its entry.
    const auto entry =
        QJsonDocument::fromJson(db->getAll("SELECT data FROM ps_crud").value(0, "data").toString().toUtf8());
    EXPECT_EQ(entry["op"].toString(), "PUT");
    EXPECT_EQ(entry["type"].toString(), "cash_counter");
    EXPECT_EQ(entry["data"]["counter_no"].toInt(), 3);

    database::ColumnMap missingBusiness;
    missingBusiness.insert("created_by", "u1");
    missingBusiness.insert("created_at", qint64(1));
    // The good row goes first, so it would be the one left behind if rows were written before the
    // whole batch had passed its checks.
    EXPECT_THROW(client->batch([&](Batch& b) {
        batchInsert(b, *database::findTable("cash_counter"), counter);
        batchInsert(b, *database::findTable("cash_counter"), missingBusiness);
    }),
                 database::InvalidDataException);
    // Both counts stay at what the first batch left: one row, and one transaction waiting for
    // upload.
    EXPECT_EQ(client->select("SELECT count(*) AS n FROM cash_counter").value(0, "n").toInt(), 1);
    EXPECT_EQ(db->pendingTransactionCount(), 1);
}

}  // namespace
