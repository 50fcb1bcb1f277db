// The columns an insert or a replace sends.
#include "database/generated/schema_tables.h"
#include "database/schema/write_columns.h"

#include "column_text.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace database;

TEST(WriteColumns, InsertFillsUuidsAndConstantDefaultsInColumnOrder) {
    int made = 0;
    // The running number shows how many ids were asked for and in which order.
    const auto makeUuid = [&made] { return QStringLiteral("uuid-%1").arg(++made); };
    ColumnMap values;
    values.insert("name", "Rice");
    values.insert("created_at", qint64(10));
    values.insert("created_by", "u1");
    // The output follows the table's order, not the map's: created_by comes before created_at
    // although it was inserted later. is_global is filled from its default, while updated_by,
    // which has neither a value nor a default, is left out.
    EXPECT_EQ(describe(insertColumns(ProductBrandTable::definition(), values, makeUuid)),
              QStringList({"id=uuid-1", "created_by=u1", "created_at=10", "is_global=false", "name=Rice"}));

    ColumnMap types;
    types.insert("name", "Shop");
    types.insert("content_key", "shop");
    // Two columns are filled with uuids here, id and source_business_id. The counter goes on from
    // the first insert, hence 2 and 3.
    EXPECT_EQ(describe(insertColumns(BusinessTypeTable::definition(), types, makeUuid)),
              QStringList({"id=uuid-2", "name=Shop", "content_key=shop", "source_business_id=uuid-3"}));
}

TEST(WriteColumns, InsertKeepsGivenValuesAndDefaultsOfTrue) {
    ColumnMap values;
    values.insert("id", "v1");
    values.insert("status", false);
    // A generator that answers "never" would show up in id if the given "v1" were replaced.
    const ColumnMap out =
        insertColumns(ProductVariantTable::definition(), values, [] { return QStringLiteral("never"); });
    EXPECT_EQ(*out.find("id"), SqlValue("v1"));
    EXPECT_EQ(*out.find("status"), SqlValue(false));
    EXPECT_EQ(*insertColumns(AttributeTable::definition(), {}, [] { return QStringLiteral("a"); }).find("is_variant"),
              SqlValue(true));
}

TEST(WriteColumns, ReplaceSetsEveryColumn) {
    ColumnMap values;
    values.insert("id", "b1");
    values.insert("name", "Acme");
    const ColumnMap out = replaceColumns(ProductBrandTable::definition(), values);
    // Unlike an insert, a replace also names columns without a value: is_global gets its default
    // false and updated_by an explicit null.
    EXPECT_EQ(out.size(), int(ProductBrandTable::definition().columns.size()));
    EXPECT_EQ(*out.find("is_global"), SqlValue(false));
    EXPECT_TRUE(out.find("updated_by")->isNull());
    EXPECT_EQ(out.entries().front().first, QStringLiteral("id"));
}
