// Result rows to typed rows: prefixes, the type mapping, missing values and joins.
#include "database/generated/schema_tables.h"
#include "test_db.h"

#include <gtest/gtest.h>

using namespace database;
using database_test::TestDb;

namespace {

// The prefix goes in front of each column name as it stands, so the caller supplies the dot: "s."
// gives "s.id", "" gives a bare "id" and "." gives ".id".
ResultRow partyTypeRow(const QString& prefix, const SqlValue& id, const SqlValue& name, const SqlValue& key) {
    return ResultRow::of({{prefix + QStringLiteral("id"), id},
                          {prefix + QStringLiteral("name"), name},
                          {prefix + QStringLiteral("content_key"), key}});
}

// Runs a query and gives its rows as result rows labelled as SQLite names the columns.
std::vector<ResultRow> query(TestDb& db, const QString& sql) {
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    std::vector<ResultRow> rows;
    // A failed prepare leaves stmt null, so the early return has nothing to finalize. The failure
    // is recorded as non-fatal and the caller gets an empty list, which is why callers assert the
    // row count before they index.
    if (sqlite3_prepare_v2(db.handle(), utf8.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db.handle());
        return rows;
    }
    QStringList labels;
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) labels << QString::fromUtf8(sqlite3_column_name(stmt, i));
    // The labels are the same for the whole result, so every row shares this one object instead of
    // holding its own list.
    const auto shared = std::make_shared<const ResultLabels>(labels);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::vector<SqlValue> values;
        for (int i = 0; i < labels.size(); ++i) {
            // SQLite types each value, not each column, so the type is asked anew for every cell.
            // It is read before any text access, because such an access may convert the value.
            switch (sqlite3_column_type(stmt, i)) {
                case SQLITE_INTEGER:
                    values.emplace_back(qint64(sqlite3_column_int64(stmt, i)));
                    break;
                case SQLITE_FLOAT:
                    values.emplace_back(sqlite3_column_double(stmt, i));
                    break;
                case SQLITE_NULL:
                    // A default-built SqlValue is null, so the cell keeps its place and the values
                    // stay aligned with the labels.
                    values.emplace_back();
                    break;
                default:
                    // Text and blobs both end up here. SQLite owns the returned bytes only until
                    // the next step or finalize, so they are copied into a QString at once.
                    values.emplace_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i))));
            }
        }
        rows.emplace_back(shared, std::move(values));
    }
    sqlite3_finalize(stmt);
    return rows;
}

}  // namespace

// An omitted prefix and an empty one are different requests. Without a prefix mapRow looks for
// "id", with "s" for "s.id", and with QString() for ".id", so the dot is added whenever a prefix
// is passed.
TEST(RowMapping, PrefixesChooseTheLabels) {
    const PartyTypeTable table;
    const PartyTypeTableData expected({.id = "p1", .name = "Customer", .key = "customer"});
    EXPECT_EQ(table.mapRow(partyTypeRow("", "p1", "Customer", "customer")), expected);
    EXPECT_EQ(table.mapRow(partyTypeRow("s.", "p1", "Customer", "customer"), QStringLiteral("s")), expected);
    EXPECT_EQ(table.mapRow(partyTypeRow(".", "p1", "Customer", "customer"), QString()), expected);
    // The row holds only "s.id" and its siblings, so a lookup of the bare "id" finds nothing, and
    // a required column without a value throws.
    EXPECT_THROW(table.mapRow(partyTypeRow("s.", "p1", "Customer", "customer")), RowMappingError);
    EXPECT_THROW(table.mapRow(partyTypeRow("", "p1", "Customer", "customer"), QString()), RowMappingError);

    // With a prefix a bare label of the same column is ignored.
    const auto mixed = ResultRow::of({{"id", "bare"}, {"s.id", "p1"}, {"s.name", "Customer"}});
    // A fallback to the bare label would give "bare" here.
    EXPECT_EQ(table.mapRow(mixed, QStringLiteral("s")).id(), QStringLiteral("p1"));
    EXPECT_EQ(table.mapRow(mixed, QStringLiteral("s")).key(), std::nullopt) << "a missing optional label reads as null";
}

// Numbers read as integers are cut towards zero (3.9 gives 3, -3.9 gives -3), and numeric text is
// parsed. A real column takes an integer but refuses text, even "7". For a boolean only a numeric
// zero is false, so the text "0" reads as true.
TEST(RowMapping, TypeMappingOfEachKind) {
    struct Case {
        const char* column;
        SqlValue raw;
        SqlValue expected;  // null with `fails` set: the read fails
        bool fails = false;
    };
    // Columns of "sale_installment": serial_no integer, amount real, name text, is_collected boolean.
    const Case cases[] = {
        {"serial_no", 7.0, qint64(7)},
        {"serial_no", 3.9, qint64(3)},
        {"serial_no", -3.9, qint64(-3)},
        {"serial_no", "12", qint64(12)},
        {"serial_no", "twelve", SqlValue(), true},
        {"amount", qint64(7), 7.0},
        {"amount", "7", SqlValue(), true},
        {"name", qint64(42), "42"},
        {"name", 2.5, "2.5"},
        {"is_collected", qint64(0), false},
        {"is_collected", qint64(1), true},
        {"is_collected", qint64(2), true},
        {"is_collected", qint64(-1), true},
        {"is_collected", 0.0, false},
        {"is_collected", "0", true},
    };
    const SaleInstallmentTable table;
    for (const auto& c : cases) {
        QStringList labels;
        std::vector<SqlValue> values;
        for (const auto& col : table.columnList()) {
            labels << QString::fromUtf8(col.name);
            // Every other column gets a filler its type accepts: "t" for text, and 1 for the rest,
            // which reads as an integer, a real or a boolean. Only the column under test can then
            // make the read fail.
            SqlValue v = col.type == ColumnType::Text ? SqlValue("t") : SqlValue(qint64(1));
            // The views compare the characters; comparing the two C strings directly would compare
            // addresses.
            if (QByteArrayView(col.name) == QByteArrayView(c.column)) v = c.raw;
            values.push_back(v);
        }
        const ResultRow row(std::make_shared<const ResultLabels>(labels), values);
        if (c.fails) {
            EXPECT_THROW(table.mapRow(row), RowMappingError) << c.column << " " << c.raw.debugText().toStdString();
            continue;
        }
        const auto mapped = table.mapRow(row);
        // Reading the value back through the column map gives an SqlValue whatever the field's
        // type, so one loop can check integers, reals, text and booleans.
        EXPECT_EQ(*mapped.toColumns(false).find(QString::fromUtf8(c.column)), c.expected)
            << c.column << " " << c.raw.debugText().toStdString();
    }
}

TEST(RowMapping, MissingRequiredValueIsACatchableErrorNamingTableAndColumn) {
    const PartyTypeTable table;
    try {
        // The label "name" is there but its value is null, which counts as missing for a required
        // column. The absent content_key is optional and raises nothing.
        table.mapRow(ResultRow::of({{"id", "p1"}, {"name", nullptr}}));
        // Reached only if mapRow did not throw. FAIL records the failure and returns from the
        // test, so the handler below never sees it.
        FAIL();
    } catch (const RowMappingError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Column \"party_types\".\"name\" (label \"name\") is required but the result "
                                 "row holds no value for it"));
    }
    // This time the labels of both required columns, id and name, are absent altogether, and the
    // error is the same kind as for a null value.
    try {
        // Several bad columns: the first in column order decides.
        table.mapRow(ResultRow::of({{"content_key", "k"}}));
        FAIL();
    } catch (const RowMappingError& e) {
        EXPECT_TRUE(e.message().startsWith(u"Column \"party_types\".\"id\"")) << e.message().toStdString();
    }
}

// The summaries the engine fills in: a row of only the required columns reads every figure as null.
TEST(RowMapping, SummaryRowWithOnlyItsRequiredColumnsReadsItsFiguresAsNull) {
    const auto balance = PartyBalanceSummaryTable().mapRow(ResultRow::of(
        {{"id", "s1"}, {"created_by", "u1"}, {"created_at", qint64(1)}, {"business_id", "b1"}, {"party_id", "p1"}}));
    EXPECT_EQ(balance.partyId(), QStringLiteral("p1"));
    // The figures stay optional so that null can be told from zero: a default of 0.0 would not
    // equal nullopt and would fail the loop below.
    const std::optional<double> balanceFigures[] = {
        balance.totalReceivable(),         balance.totalPayable(),
        balance.totalAdvancePay(),         balance.totalAdvanceReceive(),
        balance.totalPartyPaymentCash(),   balance.totalPartyPaymentDiscount(),
        balance.totalPaymentReceiveCash(), balance.totalPaymentReceiveDiscount(),
        balance.netReceivable(),           balance.netPayable()};
    for (const auto& figure : balanceFigures) EXPECT_EQ(figure, std::nullopt);
    EXPECT_EQ(balance.lastUpdatedAt(), std::nullopt);

    const auto stock = ProductStockSummaryTable().mapRow(ResultRow::of(
        {{"id", "s2"}, {"created_by", "u1"}, {"created_at", qint64(1)}, {"business_id", "b1"}, {"product_id", "pr1"}}));
    EXPECT_EQ(stock.productId(), QStringLiteral("pr1"));
    const std::optional<double> stockFigures[] = {
        stock.currentStock(),  stock.stockUnitPrice(),      stock.stockValue(),         stock.totalOpQty(),
        stock.totalOpPrice(),  stock.totalPurchaseQty(),    stock.totalPurchasePrice(), stock.totalPurchaseReturnQty(),
        stock.totalSalesQty(), stock.totalSalesReturnQty(), stock.totalDamageQty()};
    for (const auto& figure : stockFigures) EXPECT_EQ(figure, std::nullopt);
    EXPECT_EQ(stock.lastUpdatedAt(), std::nullopt);
    // Stock kept for a product without a variant has no product_variant_id, and this must read as
    // null, not as an empty id.
    EXPECT_EQ(stock.productVariantId(), std::nullopt);
}

TEST(RowMapping, PrimaryKeyIsANewListOfTheIdColumn) {
    const ContraTable table;
    const auto a = table.primaryKeyColumns();
    const auto b = table.primaryKeyColumns();
    ASSERT_EQ(a.size(), 1u);
    // The lists hold pointers to column definitions, so they are equal only if both calls point at
    // the same definitions.
    EXPECT_EQ(a, b);
    EXPECT_NE(&a, &b);
    EXPECT_STREQ(a[0]->name, "id");
    // The entry points into the table's shared definition and is not a copy of the column.
    EXPECT_EQ(a[0], &ContraTable::definition().columns[0]);
}

// Identity is made of the table and its alias together. Two aliases of one table differ, the same
// alias on two tables differs, and equal objects must hash alike to work as hash keys.
TEST(TableObjects, AliasesAndIdentity) {
    const PayModeTable payModes;
    const auto from = payModes.createAlias(QStringLiteral("from"));
    EXPECT_NE(payModes, from);
    EXPECT_EQ(from, payModes.createAlias(QStringLiteral("from")));
    EXPECT_EQ(qHash(from), qHash(payModes.createAlias(QStringLiteral("from"))));
    EXPECT_NE(from, payModes.createAlias(QStringLiteral("to")));
    EXPECT_EQ(from.aliasedTableName(), QStringLiteral("from"));
    // An alias changes the name used in queries, while tableName still gives the real table.
    EXPECT_EQ(from.tableName(), QStringLiteral("mst_tbl_payment_mode"));
    EXPECT_EQ(payModes.aliasedTableName(), QStringLiteral("mst_tbl_payment_mode"));
    EXPECT_NE(PartyTable().createAlias("s"), UnitTable().createAlias("s"));
    EXPECT_EQ(qHash(SaleTable()), qHash(SaleTable()));
    // Both parts are quoted, which lets an SQL keyword such as from serve as an alias.
    EXPECT_EQ(from.qualifiedColumn(from.columnList()[0]), QStringLiteral("\"from\".\"id\""));
    // Each column is labelled alias, dot, column name. That is the label mapRow looks up when the
    // alias is its prefix, so the two must stay in step.
    EXPECT_TRUE(from.selectColumns().startsWith(
        u"\"from\".\"id\" AS \"from.id\", \"from\".\"created_by\" AS \"from.created_by\""));
}

// GoogleTest builds a new fixture for each test, so each one starts with its own database holding
// just these rows.
class JoinedRows : public ::testing::Test {
protected:
    void SetUp() override {
        // exec returns the error text, so an empty string means success. A fatal failure in SetUp
        // keeps the test body from running.
        for (const TableDef* t : allTables()) ASSERT_EQ(db.exec(QString::fromUtf8(t->createSql)), QString());
        // Referenced rows go in before the rows that point to them. No party_balance_summary row
        // is added, and the outer join test depends on that gap.
        ASSERT_EQ(
            db.exec(QStringLiteral(
                "INSERT INTO mst_tbl_payment_mode (id, created_by, created_at, is_global, name) VALUES "
                "('cash', 'u', 1, 1, 'Cash'), ('bank', 'u', 1, 0, 'Bank');"
                "INSERT INTO contra (id, created_by, created_at, business_id, date, from_payment_mode_id, "
                "to_payment_mode_id, amount) VALUES ('c1', 'u', 1, 'b', 2, 'cash', 'bank', 500);"
                "INSERT INTO party_types (id, name) VALUES ('t1', 'Customer');"
                "INSERT INTO parties (id, created_by, created_at, business_id, name, company_name, phone, address, "
                "party_type_id) VALUES ('p1', 'u', 1, 'b', 'Walk-in', '', 'N/A', '', 't1');")),
            QString());
    }
    TestDb db;
};

// One table is joined twice, so its columns would clash under bare names. The labels "from.name"
// and "to.name" keep them apart, and each alias object reads its own set from the same row.
TEST_F(JoinedRows, FundTransferReadsBothPayModesUnderTheirAliases) {
    const ContraTable contra;
    const PayModeTable payModes;
    const auto from = payModes.createAlias(QStringLiteral("from"));
    const auto to = payModes.createAlias(QStringLiteral("to"));
    const auto rows = query(
        db, QStringLiteral("SELECT %1, %2, %3 FROM contra INNER JOIN mst_tbl_payment_mode AS \"from\" ON \"from\".id = "
                           "contra.from_payment_mode_id INNER JOIN mst_tbl_payment_mode AS \"to\" ON \"to\".id = "
                           "contra.to_payment_mode_id")
                .arg(contra.selectColumns(), from.selectColumns(), to.selectColumns()));
    ASSERT_EQ(rows.size(), 1u);
    const auto transfer = contra.readTable(rows[0]);
    EXPECT_EQ(transfer.amount(), 500.0);
    EXPECT_EQ(from.readTable(rows[0]).name(), QStringLiteral("Cash"));
    EXPECT_TRUE(from.readTable(rows[0]).isGlobal());
    EXPECT_EQ(to.readTable(rows[0]).name(), QStringLiteral("Bank"));
}

// The party has no balance row, so the left join fills all balance columns with null. The labels
// are still present; it is the missing values that mark the side as absent.
TEST_F(JoinedRows, MissingSideOfAnOuterJoinYieldsNoRow) {
    const PartyTable parties;
    const PartyTypeTable types;
    const PartyBalanceSummaryTable balances;
    const auto rows =
        query(db, QStringLiteral(
                      "SELECT %1, %2, %3 FROM parties INNER JOIN party_types ON party_types.id = parties.party_type_id "
                      "LEFT OUTER JOIN party_balance_summary ON party_balance_summary.party_id = parties.id")
                      .arg(parties.selectColumns(), types.selectColumns(), balances.selectColumns()));
    ASSERT_EQ(rows.size(), 1u);
    const auto party = parties.readTable(rows[0]);
    EXPECT_EQ(party.companyName(), QString()) << "an empty required text stays empty";
    EXPECT_EQ(party.phone(), QStringLiteral("N/A"));
    EXPECT_EQ(types.readTable(rows[0]).name(), QStringLiteral("Customer"));
    // The two readers differ only in how they report the absent side: this one returns an empty
    // optional, while readTable below throws.
    EXPECT_FALSE(balances.readTableOrNull(rows[0]).has_value());
    try {
        balances.readTable(rows[0]);
        FAIL();
    } catch (const RowMappingError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral(
                      "The result row holds no row of \"party_balance_summary\" (table \"party_balance_summary\")"));
    }
}

TEST_F(JoinedRows, PlainQueryMapsWithoutPrefix) {
    const auto rows = query(db, QStringLiteral("SELECT * FROM mst_tbl_payment_mode ORDER BY name"));
    ASSERT_EQ(rows.size(), 2u);
    const PayModeTable payModes;
    // "Bank" sorts before "Cash", so the first row is bank and the second is cash. SELECT * yields
    // bare column names, which mapRow finds without a prefix.
    EXPECT_EQ(payModes.mapRow(rows[0]).id(), QStringLiteral("bank"));
    EXPECT_FALSE(payModes.mapRow(rows[0]).isGlobal());
    EXPECT_EQ(payModes.mapRow(rows[1]).openingBalanceDate(), std::nullopt);
}
