// The check before a write: required columns, nulls, kinds of values and the failure text.
#include "database/generated/schema_tables.h"
#include "database/schema/integrity.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace database;

namespace {

// The value must be of the very kind the column takes, or the check throws ColumnTypeError and
// does not return a report. That is why the integer is written as qint64 and the boolean as false.
SqlValue sampleValue(const ColumnDef& column) {
    switch (column.type) {
        case ColumnType::Text:
            return QStringLiteral("x");
        case ColumnType::Integer:
            return qint64(7);
        case ColumnType::Real:
            return 2.5;
        case ColumnType::Boolean:
            break;
    }
    return false;
}

// Every column an insert must set, with a value of its kind.
ColumnMap requiredColumns(const TableDef& table) {
    // Filled in the order of the table's columns. Columns that may be left out, such as nullable
    // ones and those with a default, are not in it.
    ColumnMap map;
    for (const auto& c : table.columns)
        if (c.required()) map.insert(QString::fromUtf8(c.name), sampleValue(c));
    return map;
}

ColumnMap without(const ColumnMap& map, std::initializer_list<const char*> drop) {
    ColumnMap out;
    for (const auto& [name, value] : map) {
        // A name in drop that is not in the map has no effect, so a misspelt one leaves the map
        // whole and shows up as a missing failure in the case.
        bool dropped = false;
        for (const char* d : drop) dropped = dropped || name == QString::fromUtf8(d);
        if (!dropped) out.insert(name, value);
    }
    return out;
}

ColumnMap with(ColumnMap map, const char* column, const SqlValue& value) {
    // The map is a copy, so the caller's stays as it was. The cases count on insert replacing the
    // value of a column that is already there.
    map.insert(QString::fromUtf8(column), value);
    return map;
}

QStringList failedFields(const VerificationReport& report) {
    QStringList out;
    for (const auto& f : report)
        out << f.field + (f.message == kRequiredMessage ? QStringLiteral("=required") : QStringLiteral("=not-null"));
    return out;
}

}  // namespace

TEST(Integrity, EveryCheckedTableAcceptsItsRequiredColumnsAndListsThemWhenMissing) {
    int checked = 0;
    for (const TableDef* t : allTables()) {
        // Tables not marked as validated are passed over. The count at the end holds the number of
        // checked tables at 65, so a table that loses its mark is noticed.
        if (!t->validated) continue;
        ++checked;
        EXPECT_TRUE(validateIntegrity(*t, requiredColumns(*t), true).empty()) << t->name;
        // An empty map on insert must bring up all required columns and nothing else.
        const auto report = validateIntegrity(*t, ColumnMap(), true);
        // Stops the test if the sizes differ, since the loop below reads the report by index.
        ASSERT_EQ(report.size(), size_t(requiredColumns(*t).size())) << t->name;
        // Moves on only at required columns, so the report is compared in column order: its first
        // entry with the first required column, and so on.
        int i = 0;
        for (const auto& c : t->columns) {
            if (c.required()) {
                EXPECT_EQ(report[i++].field, QString::fromUtf8(c.fieldName)) << t->name;
            }
        }
        // On an update a missing column means it keeps its value, so an empty map has no failures.
        EXPECT_TRUE(validateIntegrity(*t, ColumnMap(), false).empty()) << t->name;
    }
    EXPECT_EQ(checked, 65);
}

TEST(Integrity, CasesOfTheTables) {
    struct Case {
        const char* name;
        const char* table;
        // A function of the table, so a case can start from the required columns of its own table.
        // The lambdas capture nothing, which lets them convert to this plain function pointer.
        ColumnMap (*map)(const TableDef&);
        bool inserting;
        QStringList failures;
    };
    // With inserting set, a missing required column is a failure; without it, only a null in a
    // column that takes none is. The expected names are the field names of the definitions, which
    // do not always follow the column: is_collected is reported as isCredit, and content_key as
    // key in business_types but as contentKey in transaction_type.
    const Case cases[] = {
        {"type without its name",
         "expense_types",
         [](const TableDef& t) { return without(requiredColumns(t), {"name"}); },
         true,
         {"name=required"}},
        {"counter with three columns",
         "cash_counter",
         [](const TableDef&) {
             // The id is left out on purpose. The column is NOT NULL in the table, yet the check
             // does not ask for it.
             ColumnMap m;
             m.insert("created_by", "u1");
             m.insert("created_at", qint64(5));
             m.insert("business_id", "b1");
             return m;
         },
         true,
         {}},
        {"update of one column",
         "cash_counter",
         [](const TableDef&) {
             ColumnMap m;
             m.insert("updated_at", qint64(9));
             return m;
         },
         false,
         {}},
        {"insert without createdBy",
         "sales",
         [](const TableDef& t) { return without(requiredColumns(t), {"created_by"}); },
         true,
         {"createdBy=required"}},
        {"update without createdBy",
         "sales",
         [](const TableDef& t) { return without(requiredColumns(t), {"created_by"}); },
         false,
         {}},
        {"null in a required column on update",
         "sales",
         [](const TableDef&) { return with(ColumnMap(), "is_quick_sale", nullptr); },
         false,
         {"isQuickSale=not-null"}},
        {"two missing, in column order",
         "sales",
         [](const TableDef& t) {
             // Dropped in the reverse of the expected order, so the case shows that the report
             // follows the table's columns and not the order of the call.
             return without(requiredColumns(t), {"customer_id", "is_quick_sale"});
         },
         true,
         {"isQuickSale=required", "customerId=required"}},
        {"missing and null together",
         "sales",
         [](const TableDef& t) {
             // One column is absent and another holds null, so a single report carries both kinds
             // of message.
             return with(without(requiredColumns(t), {"invoice_no"}), "payment_mode_id", nullptr);
         },
         true,
         {"invoiceNo=required", "paymentModeId=not-null"}},
        {"null in a nullable column",
         "sales",
         [](const TableDef& t) { return with(requiredColumns(t), "note", nullptr); },
         true,
         {}},
        {"installment reported as isCredit",
         "sale_installment",
         [](const TableDef& t) { return without(requiredColumns(t), {"is_collected"}); },
         true,
         {"isCredit=required"}},
        {"installment null on update reported as isCredit",
         "sale_installment",
         [](const TableDef&) { return with(ColumnMap(), "is_collected", nullptr); },
         false,
         {"isCredit=not-null"}},
        {"income reported as othersTypeId",
         "others_income",
         [](const TableDef& t) { return without(requiredColumns(t), {"others_income_type_id"}); },
         true,
         {"othersTypeId=required"}},
        {"business type reported as key",
         "business_types",
         [](const TableDef& t) { return without(requiredColumns(t), {"content_key"}); },
         true,
         {"key=required"}},
        {"transaction type keeps contentKey",
         "transaction_type",
         [](const TableDef& t) {
             // is_credit has no default here and is reported when missing, unlike the boolean of
             // the same table in the next case.
             return without(requiredColumns(t), {"content_key", "is_credit"});
         },
         true,
         {"contentKey=required", "isCredit=required"}},
        {"defaulted boolean may be left out",
         "transaction_type",
         [](const TableDef& t) { return requiredColumns(t); },
         true,
         {}},
        {"return without customer", "sale_returns", [](const TableDef& t) { return requiredColumns(t); }, true, {}},
        {"warranty step date not reached yet",
         "product_warranty_details",
         [](const TableDef& t) { return without(requiredColumns(t), {"delivery_date"}); },
         true,
         {"deliveryDate=required"}},
        {"party with empty texts",
         "parties",
         [](const TableDef& t) { return with(with(requiredColumns(t), "company_name", ""), "address", ""); },
         true,
         {}},
        {"party with a null address",
         "parties",
         [](const TableDef& t) { return with(requiredColumns(t), "address", nullptr); },
         true,
         {"address=not-null"}},
        {"business with its four columns",
         "businesses",
         [](const TableDef& t) { return requiredColumns(t); },
         true,
         {}},
        {"business without its type",
         "businesses",
         [](const TableDef& t) { return without(requiredColumns(t), {"business_type_id"}); },
         true,
         {"businessTypeId=required"}},
        {"references are not looked up",
         "expenses",
         [](const TableDef& t) { return with(requiredColumns(t), "expense_type_id", "no-such-type"); },
         true,
         {}},
    };
    for (const auto& c : cases) {
        const TableDef& table = *findTable(c.table);
        // The lists are compared as a whole, so an extra failure or another order fails the case
        // as well as a missing one.
        EXPECT_EQ(failedFields(validateIntegrity(table, c.map(table), c.inserting)), c.failures) << c.name;
    }
}

TEST(Integrity, RefusedRowGivesTheExactMessage) {
    const TableDef& table = ExpenseTypeTable::definition();
    // The columns are put in out of table order and name is an explicit null. Three failures
    // follow: createdBy and createdAt are absent, and name is null. The other absent columns may
    // be left out and are not reported.
    ColumnMap map;
    map.insert("updated_by", "u2");
    map.insert("is_global", true);
    map.insert("name", nullptr);
    try {
        // The row text is made by the caller and handed in; it appears unchanged in the message.
        ensureIntegrity(table, map, true, rowTextOf(table, map));
        FAIL() << "the row passed";
    } catch (const InvalidDataException& e) {
        // The text lists all columns in table order. An absent column and a null one look the same
        // here, so it is the reason after each field name that tells them apart.
        const QString row = QStringLiteral(
            "ExpenseTypeTableData(id: null, createdBy: null, updatedBy: u2, createdAt: null, updatedAt: null, "
            "businessId: null, isGlobal: true, name: null)");
        // The layout is the row, a fixed phrase, then one bullet line for each failure with a line
        // break after it. The space before the first line break belongs to the text.
        const QString message = QStringLiteral("Sorry, ") + row +
                                QStringLiteral(" cannot be used for that because: \n") +
                                QStringLiteral("• createdBy: This value was required, but isn't present\n") +
                                QStringLiteral("• createdAt: This value was required, but isn't present\n") +
                                QStringLiteral(
                                    "• name: This column is not nullable and doesn't have a default value. Null fields "
                                    "thus can't be inserted.\n");
        EXPECT_EQ(e.message(), message);
        // text() is the message with the name of the exception in front.
        EXPECT_EQ(e.text(), QStringLiteral("InvalidDataException: ") + message);
        EXPECT_EQ(e.report().size(), 3u);
    }
}

TEST(Integrity, AGoodRowThrowsNothing) {
    const TableDef& table = SaleTable::definition();
    EXPECT_NO_THROW(ensureIntegrity(table, requiredColumns(table), true, QString()));
}

TEST(Integrity, ValuesOfTheWrongKindAreProgrammingErrors) {
    struct Case {
        const char* table;
        const char* column;
        SqlValue value;
        const char* expected;  // empty: the value fits
    };
    // The kinds are not strictly apart. An integer fits a real column, as 250 does in total_paid,
    // and the integers 0 and 1 fit a boolean one, but 2 and the text 1 do not. A boolean is not
    // taken as a number, and 1.5 is not cut to an integer. Null has no kind, so it raises no type
    // error.
    const Case cases[] = {
        {"sales", "invoice_date", QStringLiteral("today"),
         "The value of \"sales\".\"invoice_date\" (field invoiceDate) must be of type integer, not the text today"},
        {"sales", "invoice_date", 1.5,
         "The value of \"sales\".\"invoice_date\" (field invoiceDate) must be of type integer, not the real 1.5"},
        {"sales", "invoice_no", qint64(12),
         "The value of \"sales\".\"invoice_no\" (field invoiceNo) must be of type text, not the integer 12"},
        {"sales", "is_quick_sale", qint64(2),
         "The value of \"sales\".\"is_quick_sale\" (field isQuickSale) must be a boolean (0 or 1), not the integer 2"},
        {"sales", "is_quick_sale", QStringLiteral("1"),
         "The value of \"sales\".\"is_quick_sale\" (field isQuickSale) must be a boolean (0 or 1), not the text 1"},
        {"sales", "total_paid", true,
         "The value of \"sales\".\"total_paid\" (field totalPaid) must be of type real, not the boolean true"},
        {"sales", "no_such_column", qint64(1), "The table \"sales\" has no column \"no_such_column\""},
        {"sales", "is_quick_sale", qint64(1), ""},
        {"sales", "is_quick_sale", false, ""},
        {"sales", "total_paid", qint64(250), ""},
        {"sales", "total_paid", nullptr, ""},
    };
    for (const auto& c : cases) {
        const TableDef& table = *findTable(c.table);
        // All other required columns hold fitting samples, so an exception can come only from the
        // column under test.
        const ColumnMap map = with(requiredColumns(table), c.column, c.value);
        if (!*c.expected) {
            // Just the absence of an exception is tested; the report that comes back is not looked
            // at.
            EXPECT_NO_THROW(validateIntegrity(table, map, true)) << c.column;
            continue;
        }
        try {
            validateIntegrity(table, map, true);
            // Unlike FAIL, this does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << c.column << " accepted " << c.value.debugText().toStdString();
        } catch (const ColumnTypeError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.expected));
        }
    }
}

TEST(Integrity, SecretsAreMaskedInTheRowText) {
    const TableDef& users = UserTable::definition();
    // user_name is left out so that the row is refused and the message, which contains the row
    // text, gets built.
    ColumnMap map;
    map.insert("user_phone", "01700000000");
    map.insert("user_pin", "$2b$12$abcdefghijklmnopqrstuv");
    map.insert("cipher_key", "key-material");
    try {
        ensureIntegrity(users, map, true, rowTextOf(users, map));
        FAIL() << "the row passed";
    } catch (const InvalidDataException& e) {
        // The values are looked for in the whole message, not just the row text, so they must not
        // turn up among the reasons either.
        EXPECT_FALSE(e.message().contains(u"$2b$")) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(u"key-material"));
        // The mask has the same six stars for both values, although their lengths differ, so it
        // does not give the length away. The phone number is not masked.
        EXPECT_TRUE(e.message().contains(u"userPin: ******, cipherKey: ******"));
        EXPECT_TRUE(e.message().contains(u"userPhone: 01700000000"));
        EXPECT_TRUE(e.message().contains(u"• userName: This value was required, but isn't present\n"));
    }
    // A null is shown as null and not as stars, so the text still tells a column without a value
    // from one whose value is hidden.
    map.insert("user_pin", nullptr);
    EXPECT_TRUE(rowTextOf(users, map).contains(u"userPin: null"));
}
