/*
 * Checks the rules of a single adjustment row without a window, then the stock query that supplies
 * such rows. The row tests build their rows by hand and ask whether a typed count differs from the
 * stock, by how much, and which message it earns. The ledger test writes stock entries to a local
 * database and waits for the query's callback to hand over the rows, which it compares by the same
 * row key the second test pins down.
 */
#include "stock/state/bulk_adjustment_rows.h"

#include "stock_state_fixture.h"

#include <gtest/gtest.h>

using namespace stock;
using stock_testing::kBusiness;
using testing_support::waitUntil;

namespace {

TEST(BulkAdjustmentRows, ATypedCountIsModifiedOnlyWhenItDiffersAfterRounding) {
    struct Case {
        double stock;
        QString typed;
        std::optional<QString> note;
        bool modified;
        std::optional<QString> error;
    };
    // Unreadable text is not a modification, as there is no number to compare, and neither is a
    // note without a count.
    const Case cases[] = {
        {3.333, "3.333", std::nullopt, true, std::nullopt},  // typed 3.33 against 3.333
        {5, "5", std::nullopt, false, std::nullopt},
        {5, "", QString("counted twice"), false, std::nullopt},
        {5, "7.5", std::nullopt, true, std::nullopt},
        {5, "abc", std::nullopt, false, QString("Invalid quantity format")},
        {5, "  ", std::nullopt, false, QString("Physical stock is required!")},
        // Readable but refused: it differs, and its error keeps Save All off.
        {5, "-2", std::nullopt, true, QString("Physical stock cannot be negative!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        BulkStockAdjustmentRow row{.ledger = {.productId = "p1", .currentStock = c.stock},
                                   .physicalStockText = c.typed,
                                   .note = c.note};
        EXPECT_EQ(isRowModified(row), c.modified);
        // Empty text is left out of the message check, so the case with only a note says nothing
        // about what validation answers to it. Two blanks are checked and count as missing.
        if (!c.typed.isEmpty()) { EXPECT_EQ(validatePhysicalStock(c.typed), c.error); }
    }
    BulkStockAdjustmentRow row{.ledger = {.productId = "p1", .currentStock = 3.333}, .physicalStockText = "3.333"};
    // The difference is the count minus the stock: 3.333 is rounded to 3.33, and 3.33 - 3.333 =
    // -0.003. The tolerance absorbs floating-point error.
    EXPECT_NEAR(rowDifference(row), -0.003, 1e-9);
}

TEST(BulkAdjustmentRows, TheKeyNamesProductAndBatch) {
    // The separator stays even without a batch, so stock outside any batch has a key of its own
    // beside the product's batches.
    EXPECT_EQ(stockLedgerRowKey({.productId = "p1"}), "p1::");
    EXPECT_EQ(stockLedgerRowKey({.productId = "p1", .batchNo = QString("B-7")}), "p1::B-7");
}

TEST(StockLedger, EachBatchIsItsOwnRowAndAProductWithoutLinesHasNoStock) {
    stock_testing::StockStateDatabase fixture;
    fixture.product("p2", "Atta");
    // This product belongs to another business and must not appear among the rows expected below.
    fixture.product("p9", "Other shop's", stock_testing::kOtherBusiness);
    fixture.writeLocally("o1", "product_opening_entry", "p1", 4);
    fixture.writeLocally("o2", "product_opening_entry", "p1", 10, QString("B2"));
    fixture.writeLocally("pu1", "purchase", "p1", 6, QString("B1"));
    fixture.writeLocally("s1", "sale", "p1", 1, QString("B1"));
    fixture.writeLocally("d1", "product_damage", "p1", 2, QString("B2"));
    StockLedgerRepository ledger(*fixture.database.client);
    std::optional<QList<StockLedgerRow>> rows;
    // The callback writes to rows by reference, so rows is declared before watch and outlives it.
    auto watch = ledger.bulkAdjustmentLedgerQuery(kBusiness, [&](const auto& list) { rows = list; });
    ASSERT_TRUE(waitUntil([&] { return rows.has_value(); }));
    QStringList seen;
    for (const auto& r : *rows) seen << stockLedgerRowKey(r) + "=" + QString::number(r.currentStock);
    // Sales and damages are taken from their own batch: B1 is 6 - 1 = 5, B2 is 10 - 2 = 8, and the
    // 4 without a batch stay apart. Atta has no entries and still gets a row, with 0.
    EXPECT_EQ(seen, (QStringList{"p2::=0", "p1::=4", "p1::B1=5", "p1::B2=8"}));
    EXPECT_EQ(rows->at(1).unitShortName, "pc");
    EXPECT_EQ(rows->at(1).brandId, QString("brand-1"));
    EXPECT_TRUE(rows->at(1).isBatchWise);
}

}  // namespace
