/*
 * Checks how an edit of a voucher is carried over to its stored detail lines. The old and new
 * voucher lines are first compared by key, and diffTransactionDetailLines then turns that
 * comparison into lines to insert, lines to update and ids to delete. Two callbacks supply the
 * content: one builds a new detail line, the other updates a stored one or declines the pair. Most
 * tests look at this result in memory, while the last one writes it to a temporary database in a
 * batch and reads it back.
 */
#include "books/data/voucher_ledger.h"

#include "database/schema/integrity.h"

#include "ledger_fixture.h"

using namespace books;
using ledger_test::line;

namespace {

// A voucher line as a sale or purchase holds it.
struct VoucherLine {
    QString id;
    double quantity = 1.0;
};

// The key need not be unique within a voucher; one test below holds "a" twice.
QString keyOf(const VoucherLine& l) { return l.id; }

// The prefix shows in the results which lines were created: voucher line "d" gives detail line
// "new-d" with reference "d".
TransactionDetailLine newLineFor(const VoucherLine& l) { return line("new-" + l.id, "t-1", l.id, l.quantity); }

// Returning nullopt says that the stored line does not belong to this voucher line, so the match
// rests on referenceNo. The amount uses the fixture's unit price of 10, so quantity 4 gives 40.
std::optional<TransactionDetailLine> updateLineFor(const VoucherLine& l, const TransactionDetailLine& old) {
    if (old.referenceNo != l.id) return std::nullopt;
    return transactionDetailLineCopyWith(old,
                                         {.totalAmount = l.quantity * 10, .quantity = l.quantity, .updatedBy = "u-2"});
}

TransactionDetailLineDiff diff(const std::vector<VoucherLine>& oldLines, const std::vector<VoucherLine>& newLines,
                               const std::vector<TransactionDetailLine>& oldDetails) {
    // diffListsByKey takes the new list first and the old one second, the reverse of this helper's
    // own parameters.
    return diffTransactionDetailLines(oldDetails, uikit::diffListsByKey(newLines, keyOf, std::optional(oldLines)),
                                      newLineFor, updateLineFor);
}

QStringList idsOf(const std::vector<TransactionDetailLine>& lines) {
    QStringList ids;
    for (const auto& l : lines) ids << l.id;
    return ids;
}

TEST(DetailDiffTest, AddedKeptAndRemovedVoucherLinesBecomeNewUpdatedAndDeletedDetailLines) {
    const std::vector<TransactionDetailLine> stored{line("d-a", "t-1", "a"), line("d-b", "t-1", "b"),
                                                    line("d-c", "t-1", "c")};
    // "b" is missing from the new list, so d-b is deleted; "d" is only in the new list, so new-d
    // is created. "c" and "a" are in both, and as "c" comes first in the new list, d-c leads the
    // updates with quantity 4.
    const auto result = diff({{"a"}, {"b"}, {"c"}}, {{"c", 4.0}, {"d", 2.0}, {"a", 3.0}}, stored);
    EXPECT_EQ(idsOf(result.newDetailLines), QStringList({"new-d"}));
    EXPECT_EQ(result.newDetailLines.front().quantity, 2.0);
    EXPECT_EQ(idsOf(result.updatedDetailLines), QStringList({"d-c", "d-a"}))
        << "in the order of the kept voucher lines";
    EXPECT_EQ(result.updatedDetailLines.front().quantity, 4.0);
    EXPECT_EQ(result.updatedDetailLines.front().stamp.createdBy, "u-1");
    EXPECT_EQ(result.updatedDetailLines.front().stamp.updatedBy, "u-2");
    EXPECT_EQ(result.removedDetailIds, QStringList({"d-b"}));
}

TEST(DetailDiffTest, OfTwoStoredLinesWithOneReferenceOnlyTheFirstIsUpdatedOrDeleted) {
    const std::vector<TransactionDetailLine> stored{line("d-1", "t-1", "a"), line("d-2", "t-1", "a"),
                                                    line("d-3", "t-1", "b"), line("d-4", "t-1", "b")};
    // "a" is kept and matches both d-1 and d-2, but only d-1 is updated. "b" is removed and
    // matches d-3 and d-4, but only d-3 is deleted.
    const auto result = diff({{"a"}, {"b"}}, {{"a", 7.0}}, stored);
    EXPECT_EQ(idsOf(result.updatedDetailLines), QStringList({"d-1"}));
    EXPECT_EQ(result.removedDetailIds, QStringList({"d-3"})) << "d-4 is left untouched";
    EXPECT_TRUE(result.newDetailLines.empty());
}

TEST(DetailDiffTest, TwoVoucherLinesMatchingOneStoredLineUpdateItOnce) {
    const std::vector<TransactionDetailLine> stored{line("d-1", "t-1", "a")};
    // The voucher held "a" twice; both are kept, but only one stock row mirrors them.
    const auto result = diff({{"a"}, {"a"}}, {{"a", 2.0}, {"a", 5.0}}, stored);
    // An ASSERT, because front() on an empty vector is undefined.
    ASSERT_EQ(result.updatedDetailLines.size(), 1u);
    EXPECT_EQ(result.updatedDetailLines.front().quantity, 2.0) << "the first voucher line wins";
    EXPECT_TRUE(result.removedDetailIds.isEmpty());
}

TEST(DetailDiffTest, ATransactionWithoutLinesGetsAllLinesAsNewAndLosesNone) {
    // With no stored lines, the kept "a" has nothing to update and the removed "b" has no id to
    // delete. A kept line is not created afresh either, so only "c" becomes new.
    const auto result = diff({{"a"}, {"b"}}, {{"a"}, {"c"}}, {});
    EXPECT_EQ(idsOf(result.newDetailLines), QStringList({"new-c"}));
    EXPECT_TRUE(result.updatedDetailLines.empty());
    EXPECT_TRUE(result.removedDetailIds.isEmpty());

    // Here there is no old voucher list at all, which is not the same as an unchanged one: "a" and
    // "b" both count as added and get detail lines.
    const auto firstEdit = diffTransactionDetailLines(
        {},
        uikit::diffListsByKey(std::vector<VoucherLine>{{"a"}, {"b"}}, keyOf, std::optional<std::vector<VoucherLine>>()),
        newLineFor, updateLineFor);
    EXPECT_EQ(idsOf(firstEdit.newDetailLines), QStringList({"new-a", "new-b"}));
}

TEST(DetailDiffTest, ALineWithoutReferenceIsNeverMatched) {
    TransactionDetailLine orphan = line("d-0", "t-1", "a");
    // The voucher drops "a", yet without a reference the stored line cannot be tied to it and its
    // id is not listed for deletion.
    orphan.referenceNo.reset();
    const auto result = diff({{"a"}}, {}, {orphan});
    EXPECT_TRUE(result.removedDetailIds.isEmpty());
}

class DetailDiffBatchTest : public ledger_test::LedgerDatabaseTest {};

TEST_F(DetailDiffBatchTest, TheBatchDeletesInsertsAndReplacesAndARefusedLineWritesNothing) {
    insertTypes({"sale"});
    VoucherTransaction sale = ledger_test::transaction("t-1", "tt-sale", 100, "sale-1");
    sale.details = {line("d-a", "t-1", "a"), line("d-b", "t-1", "b")};
    write(sale);

    // The diff works on lines read back from the database, so their ids are those of real rows.
    const auto stored = repository->readTransactionsByReference("sale-1").value();
    ASSERT_EQ(stored.size(), 1u);
    const auto result = diff({{"a"}, {"b"}}, {{"a", 9.0}, {"c", 1.0}}, stored.front().details);
    client->batch([&](database::engine::Batch& b) { batchWriteDetailLineDiff(b, result); });

    const auto after = repository->readTransactionsByReference("sale-1").value();
    ASSERT_EQ(after.size(), 1u);
    // Lines are looked up by id, so the test does not depend on the order in which they are read.
    std::map<QString, TransactionDetailLine> byId;
    for (const auto& l : after.front().details) byId.emplace(l.id, l);
    ASSERT_EQ(byId.size(), 2u);
    EXPECT_EQ(byId.at("d-a").quantity, 9.0);
    EXPECT_EQ(byId.at("d-a").stamp.updatedBy, "u-2");
    EXPECT_EQ(byId.at("new-c").referenceNo, "c");
    EXPECT_FALSE(byId.contains("d-b"));

    const qint64 queued = db->pendingTransactionCount();
    // The stored lines are now d-a and new-c, and both voucher lines go away, so this batch holds
    // two deletes besides the insert of new-d. Emptying the transaction id makes that insert
    // invalid. Were the deletes kept when it is refused, the count below would no longer be 2.
    TransactionDetailLineDiff refused = diff({{"a"}, {"c"}}, {{"d"}}, after.front().details);
    refused.newDetailLines.front().transactionId.clear();
    EXPECT_THROW(client->batch([&](database::engine::Batch& b) { batchWriteDetailLineDiff(b, refused); }),
                 database::InvalidDataException);
    EXPECT_EQ(count("transaction_detail"), 2) << "the deletes of the refused batch did not run either";
    EXPECT_EQ(db->pendingTransactionCount(), queued);
}

}  // namespace
