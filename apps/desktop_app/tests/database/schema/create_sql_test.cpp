// The generated CREATE TABLE texts, run on a schema-only database with foreign keys on.
#include "database/generated/schema_tables.h"
#include "database/schema/schema_model.h"
#include "test_db.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <map>

using namespace database;
using database_test::TestDb;

namespace {

// Inserts rows with bound values, making the parent rows their required references need.
class RowMaker {
public:
    explicit RowMaker(TestDb& db) : db_(db) {}

    // Answers the new row's id, or throws with SQLite's error text.
    QString insert(const TableDef& table, const std::map<QString, QVariant>& values = {}) {
        // A value from the caller wins over all the other choices, then come the id, a new parent
        // row and a sample. Because of that order a test can hand in a reference to a row that
        // does not exist, and no parent is made for it.
        QStringList names;
        std::vector<QVariant> bound;
        // The number is taken before any parent is made and the count runs on across tables. The
        // first insert into attribute_values gets attribute_values-1, and the parents made on its
        // way get 2 and up.
        const QString id = QStringLiteral("%1-%2").arg(QString::fromUtf8(table.name)).arg(++counter_);
        // The required() test stands before the reference test. Columns that are not required are
        // left out, references among them, so SQLite fills in their default or NULL. The recursion
        // therefore follows required references alone, and it ends as long as these form no cycle.
        // The references of a table must name tables findTable knows.
        for (const auto& c : table.columns) {
            const QString name = QString::fromUtf8(c.name);
            QVariant value;
            if (auto it = values.find(name); it != values.end())
                value = it->second;
            else if (name == u"id")
                value = id;
            else if (!c.required())
                continue;
            else if (c.hasReference())
                value = insert(*findTable(c.references));
            else
                value = sampleValue(c.type);
            // The names are quoted for the sake of those that are SQL keywords, as the table
            // "transaction" is. names and bound grow together, so the n-th name belongs to the
            // n-th value.
            names << QStringLiteral("\"%1\"").arg(name);
            bound.push_back(value);
        }
        // For cash_counter without given values this is INSERT INTO "cash_counter" ("id",
        // "created_by", "created_at", "business_id") VALUES (?, ?, ?, ?).
        const QString sql = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                .arg(QString::fromUtf8(table.name), names.join(u", "),
                                     QStringList(qsizetype(bound.size()), QStringLiteral("?")).join(u", "));
        sqlite3_stmt* stmt = nullptr;
        const QByteArray utf8 = sql.toUtf8();
        // A failed prepare leaves stmt null, so there is nothing to finalize before the throw.
        if (sqlite3_prepare_v2(db_.handle(), utf8.constData(), -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_.handle()));
        for (size_t i = 0; i < bound.size(); ++i) {
            const QVariant& v = bound[i];
            // SQLite counts parameters from 1, the vector from 0.
            const int at = int(i) + 1;
            // Null is asked first, as an empty QVariant has no type for the later branches to go
            // by. Booleans and integers both end in the int64 branch.
            if (v.isNull())
                sqlite3_bind_null(stmt, at);
            else if (v.typeId() == QMetaType::QString)
                sqlite3_bind_text(stmt, at, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
            else if (v.typeId() == QMetaType::Double)
                sqlite3_bind_double(stmt, at, v.toDouble());
            else
                sqlite3_bind_int64(stmt, at, v.toLongLong());
        }
        const int rc = sqlite3_step(stmt);
        // The statement is released before the throw, so a refused row leaves none open.
        // sqlite3_finalize repeats the error of a failed step, which keeps sqlite3_errmsg telling
        // the right reason.
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_.handle()));
        // A caller who set the id gets that one back, not the one made above, so the answer can be
        // used as a reference in a child row.
        return values.count(QStringLiteral("id")) ? values.at(QStringLiteral("id")).toString() : id;
    }

private:
    static QVariant sampleValue(ColumnType type) {
        switch (type) {
            case ColumnType::Text:
                return QStringLiteral("x");
            case ColumnType::Real:
                return 1.5;
            case ColumnType::Integer:
                return qint64(7);
            case ColumnType::Boolean:
                break;
        }
        // A boolean column is stored as an integer with a 0/1 check, so its sample has to be 0 or
        // 1. The 7 used for integers would be refused.
        return qint64(0);
    }

    TestDb& db_;
    int counter_ = 0;
};

// GoogleTest builds a new fixture for each test, so rows and id numbers do not carry over from one
// test to the next.
class SchemaOnlyDb : public ::testing::Test {
protected:
    void SetUp() override {
        // SQLite does not enforce foreign keys on a connection unless told to. Without this line
        // the tests that expect a refused reference would see the rows accepted.
        ASSERT_EQ(db.exec(QStringLiteral("PRAGMA foreign_keys = ON;")), QString());
        // The order of the tables does not matter here, because SQLite accepts a REFERENCES to a
        // table that is not created yet.
        for (const TableDef* t : allTables()) ASSERT_EQ(db.exec(QString::fromUtf8(t->createSql)), QString()) << t->name;
    }

    QString insertError(const char* table, const std::map<QString, QVariant>& values) {
        try {
            // Parent rows are made inside this call too, so an error can also come from one of
            // them. An empty answer means the row and its parents went in.
            rows.insert(*findTable(table), values);
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }

    TestDb db;
    // Declared after db, which it holds by reference and which must be built first and destroyed
    // last.
    RowMaker rows{db};
};

}  // namespace

TEST(CreateSql, CashCounterStatementIsExact) {
    EXPECT_STREQ(CashCounterTable::definition().createSql,
                 "CREATE TABLE IF NOT EXISTS \"cash_counter\" (\"id\" TEXT NOT NULL, \"created_by\" TEXT NOT NULL, "
                 "\"updated_by\" TEXT NULL, \"created_at\" INTEGER NOT NULL, \"updated_at\" INTEGER NULL, "
                 "\"business_id\" TEXT NOT NULL, \"counter_no\" INTEGER NULL, \"deleted_at\" INTEGER NULL, "
                 "PRIMARY KEY (\"id\"));");
}

TEST(CreateSql, ColumnDefinitionsCarryDefaultsThenConstraints) {
    // A piece is a stretch of the statement, so it also fixes the order of its parts: type, null
    // rule, default, then check or reference.
    struct Case {
        const char* table;
        const char* piece;
    };
    const Case cases[] = {
        {"expense_types", "\"is_global\" INTEGER NOT NULL DEFAULT 0 CHECK (\"is_global\" IN (0, 1))"},
        {"attributes", "\"is_variant\" INTEGER NOT NULL DEFAULT 1 CHECK (\"is_variant\" IN (0, 1))"},
        {"cash_register", "\"status\" INTEGER NULL CHECK (\"status\" IN (0, 1))"},
        {"transaction_detail", "\"transaction_id\" TEXT NOT NULL REFERENCES \"transaction\" (id)"},
        {"mst_tbl_unit_conversions", "\"business_id\" TEXT NULL REFERENCES businesses (id)"},
        {"business_types", "\"source_business_id\" TEXT NULL, PRIMARY KEY (\"id\"));"},
        {"transaction", "CREATE TABLE IF NOT EXISTS \"transaction\" (\"id\" TEXT NOT NULL, "},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(QString::fromUtf8(findTable(c.table)->createSql).contains(QString::fromUtf8(c.piece)))
            << c.table << ": " << findTable(c.table)->createSql;
}

TEST_F(SchemaOnlyDb, EveryTableIsCreatedAsDescribed) {
    // The first count is of the definitions, the next of the tables SQLite holds. Two definitions
    // of one name would pass unnoticed through IF NOT EXISTS, but the second count would fall
    // short.
    ASSERT_EQ(allTables().size(), 72u);
    EXPECT_EQ(db.column(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'")).at(0).toInt(), 72);
    int columns = 0;
    for (const TableDef* t : allTables()) {
        // cid is the place of the column in the table, so entry i of all three lists belongs to
        // columns[i].
        const auto names =
            db.column(QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(t->name));
        const auto notNull =
            db.column(QStringLiteral("SELECT \"notnull\" FROM pragma_table_info('%1') ORDER BY cid").arg(t->name));
        const auto types =
            db.column(QStringLiteral("SELECT type FROM pragma_table_info('%1') ORDER BY cid").arg(t->name));
        // This has to stop the test on a mismatch, since the loop below indexes the definitions by
        // the number of names.
        ASSERT_EQ(names.size(), t->columns.size()) << t->name;
        for (size_t i = 0; i < names.size(); ++i) {
            const ColumnDef& c = t->columns[i];
            EXPECT_EQ(names[i].toString(), QString::fromUtf8(c.name)) << t->name;
            EXPECT_EQ(notNull[i].toInt() == 1, !c.nullable) << t->name << "." << c.name;
            EXPECT_EQ(types[i].toString(), QString::fromUtf8(sqlTypeName(c.type))) << t->name << "." << c.name;
            ++columns;
        }
        // The foreign keys SQLite sees are the declared references.
        const auto targets = db.column(
            QStringLiteral("SELECT \"table\" FROM pragma_foreign_key_list('%1') ORDER BY id DESC").arg(t->name));
        // SQLite lists one entry for each single-column foreign key, so the number of entries must
        // equal the number of columns with a reference.
        int references = 0;
        for (const auto& c : t->columns) references += c.hasReference() ? 1 : 0;
        EXPECT_EQ(int(targets.size()), references) << t->name;
    }
    EXPECT_EQ(columns, 914);
}

// The row put in first shows that the second run neither fails nor replaces a table: IF NOT EXISTS
// leaves both table and row alone.
TEST_F(SchemaOnlyDb, CreatingAgainChangesNothing) {
    rows.insert(*findTable("roles"));
    for (const TableDef* t : allTables()) ASSERT_EQ(db.exec(QString::fromUtf8(t->createSql)), QString()) << t->name;
    EXPECT_EQ(db.column(QStringLiteral("SELECT count(*) FROM roles")).at(0).toInt(), 1);
}

TEST_F(SchemaOnlyDb, OmittedBooleansTakeTheirDefaults) {
    const QString brand = rows.insert(*findTable("product_brands"));
    EXPECT_EQ(
        db.column(QStringLiteral("SELECT is_global FROM product_brands WHERE id = '%1'").arg(brand)).at(0).toInt(), 0);
    const QString attribute = rows.insert(*findTable("attributes"));
    // The three values are joined to one text: is_variant 1, status 1 and is_required 0 give 110.
    // A NULL among them would make the whole text NULL.
    EXPECT_EQ(db.column(QStringLiteral("SELECT is_variant || status || is_required FROM attributes WHERE id = '%1'")
                            .arg(attribute))
                  .at(0)
                  .toString(),
              QStringLiteral("110"));
}

TEST_F(SchemaOnlyDb, ChecksAndNotNullRefuseBadValues) {
    EXPECT_TRUE(
        insertError("product_brands", {{QStringLiteral("is_global"), qint64(2)}}).contains(u"CHECK constraint failed"));
    EXPECT_TRUE(
        insertError("cash_register", {{QStringLiteral("status"), qint64(-1)}}).contains(u"CHECK constraint failed"));
    // The column is given here, so NULL is really bound and not just left out. A check that comes
    // out as NULL counts as passed in SQLite, so the IN (0, 1) lets it through.
    EXPECT_EQ(insertError("cash_register", {{QStringLiteral("status"), QVariant()}}), QString());
    EXPECT_TRUE(
        insertError("expense_types", {{QStringLiteral("name"), QVariant()}}).contains(u"NOT NULL constraint failed"));
}

TEST_F(SchemaOnlyDb, ReferencesAreEnforcedOnlyWhereDeclared) {
    struct Case {
        const char* table;
        const char* column;
        bool refused;
    };
    // The same column name can differ by table: business_id is a plain text in attributes and a
    // reference in attribute_values. The accepted cases pin columns that look like references but
    // declare none.
    const Case cases[] = {
        {"attributes", "business_id", false},
        {"attribute_values", "business_id", true},
        {"mst_tbl_unit_conversions", "primary_unit_id", true},
        {"mst_tbl_unit_conversions", "conversion_unit_id", false},
        {"cash_register", "cash_counter_id", true},
        {"expenses", "expense_type_id", true},
        {"expenses", "payment_mode_id", true},
        {"expenses", "business_id", true},
        {"expenses", "additional_charge_id", true},
        {"others_income", "others_income_type_id", true},
        {"transaction_detail", "transaction_id", true},
        {"sale_product_serial", "sale_id", false},
        {"product_warranty_details", "warranty_voucher_no", true},
    };
    for (const auto& c : cases) {
        const QString error = insertError(c.table, {{QString::fromUtf8(c.column), QStringLiteral("no-such-row")}});
        if (c.refused) {
            EXPECT_TRUE(error.contains(u"FOREIGN KEY constraint failed"))
                << c.table << "." << c.column << ": " << error.toStdString();
        } else {
            EXPECT_EQ(error, QString()) << c.table << "." << c.column;
        }
    }
}

TEST_F(SchemaOnlyDb, ARowStillNamedByAnotherCannotBeDeleted) {
    const QString variant = rows.insert(*findTable("product_variant"));
    // With variant_id given, no second variant is made, so the row deleted below is the one this
    // row points to.
    rows.insert(*findTable("variant_attribute_values"), {{QStringLiteral("variant_id"), variant}});
    EXPECT_TRUE(db.exec(QStringLiteral("DELETE FROM product_variant WHERE id = '%1'").arg(variant))
                    .contains(u"FOREIGN KEY constraint failed"));
}
