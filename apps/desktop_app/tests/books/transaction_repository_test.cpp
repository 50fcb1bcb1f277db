/*
 * Checks how money rows and their lines are written to a test database and come back through the
 * repository. Several tests build transactions in memory, store them with the fixture's write, and
 * compare what a read or a watch returns with what was built. The type rows put in before each
 * test decide which kinds can be found, and transactions point at them by ids made of "tt-" and
 * the content key. Failures show in two forms: an exception that stops a whole batch, and a failed
 * result or error callback that reaches the reader.
 */
#include "books/data/transaction_repository.h"

#include "books/data/ledger_fields.h"
#include "database/engine/query_rows.h"
#include "database/schema/integrity.h"

#include "ledger_fixture.h"
#include "testing/event_loop.h"
#include "testing/master_rows.h"

#include <QSet>

using namespace books;
using database::engine::toResultRows;
using ledger_test::line;
using ledger_test::transaction;
using testing_support::waitUntil;

namespace {

class TransactionRepositoryTest : public ledger_test::LedgerDatabaseTest {
protected:
    void SetUp() override {
        LedgerDatabaseTest::SetUp();
        // There is no sale_return row among these. The tests of a missing type use that kind, so
        // adding it here would make their look-ups succeed.
        insertTypes({"sale", "purchase", "cash_in", "payment_received", "expense", "product_damage"});
    }

    // A money row of a kind with its cash.
    VoucherTransaction money(const QString& id, const QString& typeId, qint64 date, std::optional<double> cash) {
        // The reference is built from the id, so each money row stands for a voucher of its own.
        VoucherTransaction t = transaction(id, typeId, date, "v-" + id);
        t.cash = cash;
        // Without cash the total is 0, but the cash itself stays null. The cash watch is thus
        // tried with both a null and a stored zero.
        t.totalAmount = cash.value_or(0.0);
        return t;
    }

    // Keeps the order of the list, so a comparison with it checks the sorting as well as the
    // content.
    static QStringList idsOf(const std::vector<VoucherTransaction>& list) {
        QStringList ids;
        for (const auto& t : list) ids << t.id;
        return ids;
    }
};

// A kind without a type row is a successful look-up with an empty optional, not a failure. This is
// why the tests call value() first and then ask whether it holds anything.
TEST_F(TransactionRepositoryTest, TheTypeOfAKindIsFoundByItsContentKeyAndAMissingOneIsNothing) {
    const auto sale = repository->getTransactionType(TransactionType::sale).value();
    ASSERT_TRUE(sale);
    EXPECT_EQ(*sale,
              (TransactionTypeModel{
                  .id = "tt-sale", .name = "Sale", .contentKey = "sale", .isStockChange = true, .isCredit = true}));
    EXPECT_EQ(repository->getTransactionType(TransactionType::expense).value()->isCredit, false);
    EXPECT_FALSE(repository->getTransactionType(TransactionType::saleReturn).value().has_value());
    // The requiring look-up gives the type itself rather than an optional, because a missing row
    // is a failure there.
    EXPECT_EQ(repository->requireTransactionType(TransactionType::purchase).value().id, "tt-purchase");
    EXPECT_EQ(repository->getTransactionType(QStringLiteral("cash_in")).value()->id, "tt-cash_in");
    // "Sale" is the stored name of the type. The look-up goes by the content key "sale" and is
    // case-sensitive, so the name finds nothing.
    EXPECT_FALSE(repository->getTransactionType(QStringLiteral("Sale")).value().has_value());
}

TEST_F(TransactionRepositoryTest, AVoucherWhoseTypeRowIsMissingIsRefusedAndNothingIsWritten) {
    // The queue is measured before the batch and compared afterwards, so the test does not depend
    // on what the set-up may have queued.
    const qint64 queued = db->pendingTransactionCount();
    std::optional<database::RepositoryFailure> refused;
    try {
        client->batch([&](database::engine::Batch& b) {
            // The voucher's own row comes first in its batch, its money row after it.
            database::engine::batchInsert(b, database::OwnerCashInTable::definition(),
                                          database::OwnerCashInTableData({.id = "oc-1",
                                                                          .createdBy = ledger_test::kUser,
                                                                          .createdAt = 1,
                                                                          .businessId = ledger_test::kBusiness,
                                                                          .date = 1,
                                                                          .amount = 10.0,
                                                                          .paymentModeId = "pm-cash"})
                                              .toColumns(false));
            // A saver's refusal throws out of its batch, so that the batch writes nothing.
            const auto type = repository->requireTransactionType(TransactionType::saleReturn);
            if (!type) {
                // The failure is copied out before the throw, since the exception carries only a
                // plain text and the checks below need the failure's kind and message.
                refused = type.failure();
                throw std::runtime_error("refused");
            }
            // Reached only when the type is found. In a passing run the throw above leaves the
            // batch before this insert.
            database::engine::batchInsert(
                b, database::TransactionTable::definition(),
                toTransactionData(transaction("t-1", type.value().id, 1, "oc-1")).toColumns(false));
        });
        // Reached only if the batch returns normally, which means that the refusal did not get out
        // of it.
        FAIL() << "a voucher without its type was saved";
    } catch (const std::runtime_error&) {}
    // The catch above takes any runtime_error. A filled failure proves that the batch stopped at
    // the missing type and not for some other reason.
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->refusedData());
    EXPECT_TRUE(refused->text.contains("\"sale_return\"")) << refused->text.toStdString();
    EXPECT_EQ(count("transaction"), 0);
    // The cash-in row was already inserted in the batch when the refusal came, so a count of 0
    // shows that earlier writes are undone too.
    EXPECT_EQ(count("transaction_cash_in"), 0);
    EXPECT_EQ(db->pendingTransactionCount(), queued);
}

TEST_F(TransactionRepositoryTest, AnEmptyKeyInsideABatchFailsTheWholeBatch) {
    VoucherTransaction sale = transaction("t-1", "tt-sale", 1, "sale-1");
    // The money row and d-1 are valid and d-2 has no transaction id. The one bad line must take
    // the valid rows down with it.
    sale.details = {line("d-1", "t-1", "l-1"), line("d-2", "", "l-2")};
    EXPECT_THROW(write(sale), database::InvalidDataException);
    // Here the money row itself is at fault, with an empty type id and no lines.
    VoucherTransaction noType = transaction("t-2", "", 1, "sale-2");
    EXPECT_THROW(write(noType), database::InvalidDataException);
    EXPECT_EQ(count("transaction"), 0);
    EXPECT_EQ(count("transaction_detail"), 0);
    // Changes waiting for upload are part of the batch as well: neither refused write may leave
    // one behind.
    EXPECT_EQ(db->pendingTransactionCount(), 0);
}

TEST_F(TransactionRepositoryTest, ReadingByReferenceGivesEachTransactionWithItsOwnLines) {
    // An unknown reference is a successful read with an empty list.
    EXPECT_TRUE(repository->readTransactionsByReference("nothing").value().empty());

    // Two transactions share the reference sale-1, with three lines and one line. A read that
    // mixed up the lines of one reference would show in these counts. The other two rows cover a
    // transaction without lines and one under another reference.
    VoucherTransaction first = transaction("t-1", "tt-sale", 10, "sale-1");
    first.cash = 100.0;
    first.stamp.updatedBy = "u-2";
    first.stamp.updatedAt = 11;
    first.details = {line("d-1", "t-1", "l-1", 1), line("d-2", "t-1", "l-2", 2), line("d-3", "t-1", "l-3", 3)};
    VoucherTransaction second = transaction("t-2", "tt-sale", 12, "sale-1");
    second.details = {line("d-4", "t-2", "l-4")};
    VoucherTransaction bare = transaction("t-3", "tt-cash_in", 13, "cash-in-1");
    VoucherTransaction other = transaction("t-4", "tt-sale", 14, "sale-2");
    other.details = {line("d-5", "t-4", "l-5")};
    for (const auto& t : {first, second, bare, other}) write(t);

    const auto read = repository->readTransactionsByReference("sale-1").value();
    ASSERT_EQ(read.size(), 2u);
    // Looked up by id, because the test does not rely on an order between transactions of the same
    // reference.
    std::map<QString, VoucherTransaction> byId;
    for (const auto& t : read) byId.emplace(t.id, t);
    ASSERT_TRUE(byId.contains("t-1") && byId.contains("t-2"));
    const auto& one = byId.at("t-1");
    // Compared as sets, since the order of the lines is left open as well. Access through at()
    // throws if fewer than three lines came back.
    EXPECT_EQ(QSet<QString>({"d-1", "d-2", "d-3"}),
              QSet<QString>({one.details.at(0).id, one.details.at(1).id, one.details.at(2).id}));
    // A read by reference does not join the type, so the field stays empty even though the tt-sale
    // row exists.
    EXPECT_FALSE(one.transactionType.has_value());
    EXPECT_EQ(byId.at("t-2").details.size(), 1u);

    // Written and read back unchanged, updated_by and updated_at included.
    EXPECT_EQ(toTransactionData(one), toTransactionData(first));
    // The row comparison above covers the money columns only. The lines are compared one by one,
    // each paired with the written line of the same id.
    for (const auto& l : one.details) {
        const auto& written =
            *std::find_if(first.details.begin(), first.details.end(), [&](const auto& w) { return w.id == l.id; });
        EXPECT_EQ(l, written);
    }

    const auto noLines = repository->readTransactionsByReference("cash-in-1").value();
    ASSERT_EQ(noLines.size(), 1u);
    EXPECT_TRUE(noLines.front().details.empty());
    EXPECT_EQ(toTransactionData(noLines.front()), toTransactionData(bare));
    EXPECT_TRUE(TransactionRepository::transactionDetailIds(noLines).isEmpty());
    EXPECT_EQ(TransactionRepository::transactionDetailIds(repository->readTransactionsByReference("sale-2").value()),
              QStringList({"d-5"}));
}

// Joined result rows as a caller's own query gives them (with the type, as product history does).
database::engine::QueryResult joinedRows(
    const std::vector<std::pair<VoucherTransaction, std::optional<TransactionDetailLine>>>& rows) {
    // Column names are listed once and values are added row by row, so both must follow the same
    // sequence: transaction, type, line. Changing one side alone would put values under the wrong
    // names.
    database::engine::QueryResult result;
    // Each name gets its table as a prefix, since columns such as id and created_by occur in more
    // than one of the joined tables.
    auto addColumns = [&](const QString& prefix, const database::ColumnMap& map) {
        for (const auto& [column, value] : map) result.columns << prefix + "." + column;
    };
    const auto [typeId, type] = testing_support::transactionTypeRows({"sale"}).front();
    const database::TransactionTypeTableData typeRow({.id = typeId,
                                                      .name = type["name"].toString(),
                                                      .contentKey = type["content_key"].toString(),
                                                      .isCredit = type["is_credit"].toInt() == 1,
                                                      .isStockChange = type["is_stock_change"].toInt() == 1});
    // The names come from the first pair, so the caller must pass at least one row.
    addColumns("transaction", toTransactionData(rows.front().first).toColumns(false));
    addColumns("transaction_type", typeRow.toColumns(false));
    // This line only lends its column names. They are therefore present even when no row of the
    // result has a line.
    addColumns("transaction_detail", toTransactionDetailsData(line("x", "x", "x")).toColumns(false));
    for (const auto& [t, l] : rows) {
        QVariantList row;
        for (const auto& [name, value] : database::engine::toRowValues(toTransactionData(t).toColumns(false)))
            row << value;
        for (const auto& [name, value] : database::engine::toRowValues(typeRow.toColumns(false))) row << value;
        if (l) {
            for (const auto& [name, value] :
                 database::engine::toRowValues(toTransactionDetailsData(*l).toColumns(false)))
                row << value;
        } else {
            // Sixteen nulls fill the place of the sixteen line columns, as a left join gives for a
            // transaction without lines. The number must change with the columns of the line
            // table, or the row no longer matches the names.
            for (int i = 0; i < 16; ++i) row << QVariant();
        }
        result.rows.push_back(row);
    }
    return result;
}

// The rows of t-b are split by the row of t-a, so grouping must go by id and not by neighbouring
// rows. t-b comes first although t-a has the lower id and the earlier date, and its lines stay as
// they arrived: d-1, d-3, d-2.
TEST_F(TransactionRepositoryTest, GroupingFoldsJoinedRowsInOrderOfFirstAppearance) {
    const VoucherTransaction a = transaction("t-a", "tt-sale", 1, "s");
    const VoucherTransaction b = transaction("t-b", "tt-sale", 2, "s");
    const auto grouped = TransactionRepository::groupTransactionRows(toResultRows(joinedRows({
        {b, line("d-1", "t-b", "l-1")},
        {a, std::nullopt},
        {b, line("d-3", "t-b", "l-3")},
        {b, line("d-2", "t-b", "l-2")},
    })));
    ASSERT_EQ(grouped.size(), 2u);
    EXPECT_EQ(grouped[0].id, "t-b");
    ASSERT_EQ(grouped[0].details.size(), 3u);
    EXPECT_EQ(grouped[0].details[0].id, "d-1");
    EXPECT_EQ(grouped[0].details[1].id, "d-3");
    EXPECT_EQ(grouped[0].details[2].id, "d-2");
    // Unlike a read by reference, these rows carry type columns, and the grouping fills the type
    // from them.
    ASSERT_TRUE(grouped[0].transactionType.has_value());
    EXPECT_EQ(grouped[0].transactionType->contentKey, "sale");
    EXPECT_EQ(grouped[1].id, "t-a");
    // All line columns are null for t-a. That must give no line at all, not one with empty fields.
    EXPECT_TRUE(grouped[1].details.empty());
}

TEST_F(TransactionRepositoryTest, CashMovementsAreTheKindSetWithCashNewestFirstWithinInclusiveBounds) {
    for (const auto& t : {
             money("in-sale", "tt-sale", 100, 50.0),
             money("in-sale-zero", "tt-sale", 150, 0.0),
             money("in-sale-null", "tt-sale", 160, std::nullopt),
             money("in-cash-in", "tt-cash_in", 200, 20.0),
             money("in-payment", "tt-payment_received", 300, 30.0),
             money("out-purchase", "tt-purchase", 250, 70.0),
             money("out-expense", "tt-expense", 90, 5.0),
             money("damage", "tt-product_damage", 120, 9.0),
         }) {
        write(t);
    }

    // The callbacks write to these variables by reference. They are declared before the
    // subscription and so outlive it when the test ends.
    std::vector<VoucherTransaction> all;
    int deliveries = 0;
    auto subscription = repository->watchCashMovements(true, std::nullopt, std::nullopt,
                                                       [&](const std::vector<VoucherTransaction>& list) {
                                                           all = list;
                                                           ++deliveries;
                                                       });
    ASSERT_TRUE(waitUntil([&] { return deliveries == 1; }));
    // Dates 300, 200 and 100 give this order. The sales with zero and null cash are left out, and
    // so are the purchase, the expense and the damage, whose kinds are not money in.
    EXPECT_EQ(idsOf(all), QStringList({"in-payment", "in-cash-in", "in-sale"}));
    ASSERT_TRUE(all.front().transactionType.has_value());
    EXPECT_EQ(all.front().transactionType->contentKey, "payment_received");
    EXPECT_TRUE(all.front().details.empty());

    std::vector<VoucherTransaction> bounded;
    bool boundedDelivered = false;
    // From 100 to 200 keeps the sale at 100 and the cash-in at 200 and drops the payment at 300.
    // The sales at 150 and 160 lie inside the range but have no cash to show.
    auto boundedSubscription = repository->watchCashMovements(true, 100, 200, [&](const auto& list) {
        bounded = list;
        boundedDelivered = true;
    });
    ASSERT_TRUE(waitUntil([&] { return boundedDelivered; }));
    EXPECT_EQ(idsOf(bounded), QStringList({"in-cash-in", "in-sale"})) << "rows dated exactly at from and at to count";

    std::vector<VoucherTransaction> out;
    bool outDelivered = false;
    // With an upper bound of 249 the purchase dated 250 falls just outside, which leaves the
    // expense at 90.
    auto outSubscription = repository->watchCashMovements(false, std::nullopt, 249, [&](const auto& list) {
        out = list;
        outDelivered = true;
    });
    ASSERT_TRUE(waitUntil([&] { return outDelivered; }));
    EXPECT_EQ(idsOf(out), QStringList({"out-expense"}));

    // A new money row re-runs the watch.
    write(money("in-late", "tt-sale", 400, 1.0));
    // The count must be exactly 2: one delivery for the start and one for the new row.
    ASSERT_TRUE(waitUntil([&] { return deliveries == 2; }));
    EXPECT_EQ(idsOf(all).front(), "in-late");

    // Assigning an empty handle lets go of the old one, and that cancels the watch.
    subscription = {};
    write(money("in-later", "tt-sale", 500, 1.0));
    // The condition is never true, so the wait runs its full time and a late delivery would have a
    // chance to arrive before the count is checked.
    waitUntil([] { return false; }, 150);
    EXPECT_EQ(deliveries, 2) << "a cancelled watch hears nothing";
}

}  // namespace

namespace {

TEST_F(TransactionRepositoryTest, AStoredRowThatCannotBeReadReachesTheWatchersErrorNotItsList) {
    // A server row without its creator: the row class cannot hold it.
    const QJsonObject broken{
        {"transaction_type_id", "tt-sale"},      {"transaction_date", 5}, {"cash", 10.0},
        {"business_id", ledger_test::kBusiness}, {"created_at", 5},       {"reference_no", "v-broken"}};
    // The row is put in as a server change because the local write path refuses a row without a
    // creator. Its type and cash match the watch below, so the watch has to meet it.
    ASSERT_TRUE(db->applyServerChanges({{database::engine::ServerOp::Kind::Put, "transaction", "t-broken", broken}}));
    bool delivered = false;
    QString error;
    auto subscription = repository->watchCashMovements(
        true, std::nullopt, std::nullopt, [&](const auto&) { delivered = true; },
        [&](const QString& text) { error = text; });
    ASSERT_TRUE(waitUntil([&] { return !error.isEmpty(); }));
    // The list callback must stay silent: an empty or shortened list would look like a valid
    // answer.
    EXPECT_FALSE(delivered);
    EXPECT_TRUE(error.contains("created_by")) << error.toStdString();
    // A row that cannot be read is a failure, never "no rows".
    const auto read = repository->readTransactionsByReference("v-broken");
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.failure().kind, database::FailureKind::error);
}

}  // namespace
