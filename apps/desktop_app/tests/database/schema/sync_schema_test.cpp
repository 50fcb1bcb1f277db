// The sync schema against the local table definitions it mirrors.
#include "database/schema/schema_model.h"
#include "database/schema/sync_schema.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

using namespace database;

namespace {

// Boolean shares the "integer" answer with Integer, so a flag column is expected as a number on
// the sync side. The return after the switch gives the same answer to an enumerator without a case
// here.
const char* expectedSyncType(ColumnType type) {
    switch (type) {
        case ColumnType::Text:
            return "text";
        case ColumnType::Real:
            return "real";
        case ColumnType::Integer:
        case ColumnType::Boolean:
            break;
    }
    return "integer";
}

}  // namespace

TEST(SyncSchema, ListsEveryLocalTableAndTheSyncOnlyOne) {
    const auto& tables = syncSchemaTables();
    // ASSERT, because front() and the fixed index 57 below need the full list. The 73 are the 72
    // local tables and user_packages.
    ASSERT_EQ(tables.size(), 73u);
    std::set<std::string> names;
    for (size_t i = 0; i < tables.size(); ++i) {
        names.insert(tables[i].name);
        if (tables[i].ormTable) {
            // Positions count from 1: the table at index 0 must carry syncPosition 1. An entry
            // without a local definition has no position to compare and is passed over.
            EXPECT_EQ(tables[i].ormTable->syncPosition, int(i) + 1) << tables[i].name;
        }
    }
    // A set drops duplicates, so 73 distinct names out of 73 entries means no table is listed
    // twice.
    EXPECT_EQ(names.size(), 73u);
    for (const TableDef* t : allTables()) EXPECT_TRUE(names.count(t->name)) << t->name;
    EXPECT_STREQ(tables.front().name, "attachments_queue");
    EXPECT_STREQ(tables[57].name, "sales");
}

TEST(SyncSchema, ColumnsAreTheLocalOnesLessIdUnderTheTypeMap) {
    // Counts the comparisons made, so the test cannot pass merely because tables or columns were
    // skipped.
    int compared = 0;
    for (const auto& sync : syncSchemaTables()) {
        if (!sync.ormTable) continue;
        const TableDef& local = *sync.ormTable;
        EXPECT_STREQ(sync.name, local.name);
        // The sync side leaves out id, hence the one extra local column. Equal sizes together with
        // the lookup by name below also rule out a sync column that has no local counterpart.
        ASSERT_EQ(sync.columns.size() + 1, local.columns.size()) << sync.name;
        EXPECT_EQ(sync.column("id"), nullptr) << sync.name;
        for (const auto& c : local.columns) {
            if (std::string(c.name) == "id") continue;
            const SyncColumn* s = sync.column(c.name);
            ASSERT_NE(s, nullptr) << sync.name << "." << c.name;
            EXPECT_STREQ(s->type, expectedSyncType(c.type)) << sync.name << "." << c.name;
            ++compared;
        }
    }
    // 914 local columns less one id for each of the 72 local tables gives 842 comparisons. Adding
    // a local column means raising 914; adding a local table changes both numbers.
    EXPECT_EQ(compared, 914 - 72);
}

TEST(SyncSchema, OrderOfColumnsIsTheEnginesOwn) {
    const SyncTable* sales = findSyncTable("sales");
    ASSERT_NE(sales, nullptr);
    EXPECT_STREQ(sales->columns.front().name, "invoice_no");
    EXPECT_STREQ(sales->columns.back().name, "updated_at");
    // The local table has created_by at index 1, while the sync table starts with invoice_no. The
    // two orders differ, so columns have to be matched by name and not by position.
    EXPECT_STREQ(sales->ormTable->columns[1].name, "created_by");
}

TEST(SyncSchema, OnlyTheAttachmentQueueIsLocalAndEveryOptionIsPlain) {
    int localOnly = 0;
    for (const auto& t : syncSchemaTables()) {
        localOnly += t.localOnly ? 1 : 0;
        EXPECT_FALSE(t.insertOnly);
        EXPECT_FALSE(t.ignoreEmptyUpdates);
        EXPECT_FALSE(t.trackMetadata);
        EXPECT_EQ(t.viewName, nullptr);
    }
    EXPECT_EQ(localOnly, 1);
    EXPECT_TRUE(findSyncTable("attachments_queue")->localOnly);
    EXPECT_STREQ(findSyncTable("attachments_queue")->column("media_type")->type, "text");
    EXPECT_EQ(findTable("attachments_queue")->column("media_type")->type, ColumnType::Text);
}

TEST(SyncSchema, IndexesAreAscendingKeysOfColumnsOfTheirTable) {
    int count = 0;
    for (const auto& t : syncSchemaTables()) {
        std::set<std::string> names;
        for (const auto& ix : t.indexes) {
            ASSERT_FALSE(ix.columns.empty()) << t.name << " index " << ix.name;
            // id is accepted by name because column() does not find it in a mirrored table, though
            // an index may still use it.
            for (const char* column : ix.columns)
                EXPECT_TRUE(t.column(column) != nullptr || std::string(column) == "id")
                    << t.name << " index " << ix.name;
            EXPECT_TRUE(ix.ascending);
            // A second index of the same name would silently not be made.
            EXPECT_TRUE(names.insert(ix.name).second) << t.name << " index " << ix.name << " is named twice";
            ++count;
        }
    }
    EXPECT_EQ(count, 213);
    const SyncTable* ledger = findSyncTable("transaction");
    // The sizes are asserted before the fixed positions are read; a new index placed ahead of
    // these shifts them.
    ASSERT_EQ(ledger->indexes.size(), 9u);
    EXPECT_STREQ(ledger->indexes[2].name, "parties_customer_id");
    ASSERT_EQ(ledger->indexes[2].columns.size(), 1u);
    EXPECT_STREQ(ledger->indexes[2].columns.at(0), "customer_id");
    EXPECT_STREQ(ledger->indexes[4].name, "transaction");
    EXPECT_STREQ(ledger->indexes[4].columns.at(0), "transaction_date");
    // The voucher's own transactions and their types, read from the index alone.
    EXPECT_STREQ(ledger->indexes[5].name, "reference_type");
    ASSERT_EQ(ledger->indexes[5].columns.size(), 2u);
    EXPECT_STREQ(ledger->indexes[5].columns[0], "reference_no");
    EXPECT_STREQ(ledger->indexes[5].columns[1], "transaction_type_id");
    EXPECT_TRUE(findSyncTable("users")->indexes.empty());
}

TEST(SyncSchema, UserPackagesIsKnownOnlyToTheSyncEngine) {
    const SyncTable* packages = findSyncTable("user_packages");
    ASSERT_NE(packages, nullptr);
    EXPECT_EQ(packages->ormTable, nullptr);
    EXPECT_FALSE(packages->localOnly);
    ASSERT_NE(packages->column("business_id"), nullptr);
    EXPECT_STREQ(packages->column("business_id")->type, "text");
    EXPECT_EQ(findTable("user_packages"), nullptr);
    // With user_packages missing here, 72 local tables and that one entry make up the 73 of the
    // sync schema.
    EXPECT_EQ(allTables().size(), 72u);
}
