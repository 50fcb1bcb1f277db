// The generator on altered copies of the schema source: a broken rule stops it with a
// message naming the rule, and one change reaches every generated form.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct GeneratorRun {
    // Stays -1 until a run sets it, so a result that was not filled in does not pass for exit code
    // 0.
    int exitCode = -1;
    QString errors;
    QDir output;
};

// The function returns a value, so it can use EXPECT but not ASSERT. If the file does not open,
// the text is empty and run() then also reports that it cannot find its `from`.
QString schemaSource() {
    QFile file(QStringLiteral(SCHEMA_SOURCE_PATH));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll());
}

class Generator : public ::testing::Test {
protected:
    // Runs the generator on the source with its first `from` replaced by `to`.
    GeneratorRun run(const QString& from, const QString& to) {
        // Each run starts from the source as it is on disk, so edits do not add up over several
        // runs in one test.
        QString text = schemaSource();
        const auto at = text.indexOf(from);
        // A case whose `from` no longer stands in the schema source fails here, with the text it
        // looked for. After a change in the source's spacing or wording, the cases need the same
        // change.
        EXPECT_GE(at, 0) << from.toStdString();
        text.replace(at, from.size(), to);
        const QString source = dir.filePath(QStringLiteral("tables.schema"));
        QFile file(source);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        // Closing writes out what is still buffered, so the generator, a separate process, reads
        // the full text.
        file.close();
        GeneratorRun result;
        // All runs of one test write to the same directory, and the result holds its path, not its
        // contents. Read the files of one run before starting the next.
        result.output = QDir(dir.filePath(QStringLiteral("out")));
        QProcess process;
        process.start(QStringLiteral(SCHEMA_GEN_PATH), {source, result.output.path()});
        // The wait allows 60 seconds. The exit code and the error text are taken after it, when
        // the process has ended.
        EXPECT_TRUE(process.waitForFinished(60000));
        result.exitCode = process.exitCode();
        result.errors = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    static QString read(const QDir& dir, const char* name) {
        QFile file(dir.filePath(QString::fromUtf8(name)));
        // A file that cannot be opened reads as an empty text, in which nothing is found. For that
        // reason a check that some text is gone needs a check beside it that other text is there.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Removed together with the fixture, with the altered source and the output in it.
    QTemporaryDir dir;
};

}  // namespace

TEST_F(Generator, UnchangedSourceGenerates) {
    // Replacing a word by itself leaves the source as it is but still takes the path of the
    // altered runs.
    const GeneratorRun r = run(QStringLiteral("table"), QStringLiteral("table"));
    EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
    EXPECT_TRUE(read(r.output, "schema_tables.h").contains(u"class SaleTable final"));
}

TEST_F(Generator, BrokenRulesFailWithAClearMessage) {
    struct Case {
        const char* rule;
        const char* from;
        const char* to;
        const char* message;
    };
    // Each `from` must hit the intended place first, as run() changes the first match alone. Some
    // therefore end in a line break or span two lines: the last one includes the line of
    // cash_counter, since "  id " by itself would match an earlier table. The new column without
    // its count also breaks the column count, yet the expected message is the one about the sync
    // schema.
    const Case cases[] = {
        {"boolean without check", "is_global                    bool    notnull default=false check",
         "is_global                    bool    notnull default=false", "is a boolean without the 0/1 check"},
        {"sync type off the type map", "sync 58 invoice_no:text invoice_date:integer",
         "sync 58 invoice_no:text invoice_date:text",
         "\"sales\".\"invoice_date\" is integer locally, so its sync type is integer, not text"},
        {"column missing from sync", "invoice_date:integer discount_percentage:real ", "invoice_date:integer ",
         "column \"sales\".\"discount_percentage\" is missing from the sync schema"},
        {"index on no column", "index parties customer_id", "index parties customer_no",
         "index \"parties\" of \"sales\" is on \"customer_no\", which is not a column of the table"},
        {"index name taken twice in a table", "  index sales invoice_date\n",
         "  index sales invoice_date\n  index sales invoice_no\n", "index \"sales\" of \"sales\" is declared twice"},
        {"later key column of no column", "total_paid customer_id business_id", "total_paid customer_no business_id",
         "index \"payment_mode_ledger\" of \"sales\" is on \"customer_no\", which is not a column of the table"},
        {"key column named twice", "payment_mode_ledger payment_mode_id id invoice_date",
         "payment_mode_ledger payment_mode_id id invoice_date payment_mode_id",
         "index \"payment_mode_ledger\" of \"sales\" names \"payment_mode_id\" twice"},
        {"index without a column", "  index reference_type reference_no transaction_type_id\n",
         "  index reference_type\n", "index needs <name> <column> [<column> ...]"},
        {"count of indexes of several columns", "multi_column_indexes=32", "multi_column_indexes=33",
         "expected multi_column_indexes=33 but the tables give 32"},
        {"count of columns", "columns=914", "columns=915", "expected columns=915 but the tables give 914"},
        {"reference to no table", "ref=business_types", "ref=business_kinds",
         "references \"business_kinds\", which is no table"},
        {"a new column without its count", "  counter_no    integer null\n",
         "  counter_no    integer null\n  counter_name  text null\n", "is missing from the sync schema"},
        {"default on a text column", "  counter_no    integer null\n", "  counter_no    integer null default=true\n",
         "has a constant default but is not a boolean"},
        {"first column not id", "table cash_counter CashCounterTable CashCounterTableData companion\n  id ",
         "table cash_counter CashCounterTable CashCounterTableData companion\n  key ",
         "the first column of \"cash_counter\" must be"},
    };
    for (const auto& c : cases) {
        const GeneratorRun r = run(QString::fromUtf8(c.from), QString::fromUtf8(c.to));
        EXPECT_EQ(r.exitCode, 1) << c.rule;
        EXPECT_TRUE(r.errors.contains(QString::fromUtf8(c.message))) << c.rule << ": " << r.errors.toStdString();
        // The prefix must be the very start of the error output, so nothing may be printed there
        // ahead of the message.
        EXPECT_TRUE(r.errors.startsWith(u"schema_gen: error: ")) << c.rule;
    }
}

TEST_F(Generator, OneChangedColumnChangesEveryForm) {
    // Renaming the column alone must fail, because the sync line of the same table still says
    // counter_no.
    GeneratorRun r =
        run(QStringLiteral("  counter_no    integer null\n"), QStringLiteral("  counter_number integer null\n"));
    EXPECT_EQ(r.exitCode, 1) << "the sync line still names the old column";
    // The column and its sync entry are changed in one replacement that spans three lines, as
    // run() can alter just one stretch of text.
    r = run(
        QStringLiteral("  counter_no    integer null\n  deleted_at    integer null\n  sync 8 counter_no:integer"),
        QStringLiteral("  counter_number integer null\n  deleted_at    integer null\n  sync 8 counter_number:integer"));
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    const QString header = read(r.output, "schema_tables.h");
    const QString source = read(r.output, "schema_tables.cpp");
    EXPECT_TRUE(header.contains(u"counterNumber = \"counter_number\""));
    EXPECT_FALSE(header.contains(u"counter_no\""));
    // The generated file holds the SQL inside a C++ string, where quotes are escaped. The test
    // looks for the backslashes too, and so tells this form from the plain quoted names checked
    // next.
    EXPECT_TRUE(source.contains(u"\\\"counter_number\\\" INTEGER NULL, \\\"deleted_at\\\""));
    EXPECT_TRUE(source.contains(u"{\"counter_number\", \"integer\"}"));
    EXPECT_TRUE(source.contains(u"{\"counter_number\", \"counterNumber\", ColumnType::Integer, true"));
    EXPECT_FALSE(source.contains(u"\"counter_no\""));
    const QString rows = read(r.output, "rows.h");
    // A column declared as integer null becomes an optional qint64 in the row type.
    EXPECT_TRUE(rows.contains(u"std::optional<qint64> counterNumber{};"));
    EXPECT_TRUE(rows.contains(u"counterNumber() const"));
    // The new name does not contain the old one, as counterNumber parts from counterNo at the last
    // letter, so this plain search is enough.
    EXPECT_FALSE(rows.contains(u"counterNo"));
}

TEST_F(Generator, AnIndexOfSeveralColumnsKeepsItsKeyInOrder) {
    const GeneratorRun same = run(QStringLiteral("table"), QStringLiteral("table"));
    ASSERT_EQ(same.exitCode, 0) << same.errors.toStdString();
    // This reads the first run's file before the second run writes over it.
    EXPECT_TRUE(read(same.output, "schema_tables.cpp")
                    .contains(u"{\"reference_type\", {\"reference_no\", \"transaction_type_id\"}, true}"));
    // Swapping the two columns in the source must swap them in the generated key. The order counts
    // because SQLite can use such an index for a search on its first column, but not in the same
    // way for one on the second alone.
    const GeneratorRun r = run(QStringLiteral("index reference_type reference_no transaction_type_id"),
                               QStringLiteral("index reference_type transaction_type_id reference_no"));
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    const QString source = read(r.output, "schema_tables.cpp");
    EXPECT_TRUE(source.contains(u"{\"reference_type\", {\"transaction_type_id\", \"reference_no\"}, true}"));
    EXPECT_FALSE(source.contains(u"{\"reference_no\", \"transaction_type_id\"}"));
}
