/*
 * Checks the bulk stock count from two sides. The fixture tests open a grid on a test database,
 * type counts for the rows p1:: and p2::B-7, save, and read the booked adjustments, vouchers and
 * voucher lines back with SQL. The service tests hand saveRows small lambdas in place of the
 * repositories, so chunking, refusals and a closed grid can be observed by counting calls. Results
 * and ledger refreshes may arrive after the call that caused them, so a test waits on the state or
 * a callback before it reads them. Rows are addressed by ledger key, which joins product id and
 * batch number with "::".
 */
#include "stock/state/bulk_stock_adjustment_cubit.h"

#include "bulk_stock_adjustment_fixture.h"

#include "books/data/transaction_repository.h"
#include "catalogue/data/named_catalogue_repository.h"
#include "stock/data/stock_adjustment.h"
#include "stock/data/stock_repository.h"

#include "uikit/l10n.h"

#include <gtest/gtest.h>

#include <memory>

using namespace stock;
using stock_testing::kBusiness;
using testing_support::waitUntil;

namespace {

// The fixture database, the adjustments repository and deps() come from the base class; this class
// adds only the helpers for opening a grid and reading it back.
class BulkStockAdjustmentTest : public stock_testing::BulkStockAdjustmentWorld {
protected:
    // Returns only after the rows have loaded, because setPhysicalStock does nothing for a key
    // that has no row. The wait uses EXPECT since gtest's ASSERT macros return void and cannot
    // stand in a function with a return value; after a timeout the caller still gets the grid,
    // with the failure recorded.
    std::unique_ptr<BulkStockAdjustmentCubit> openGrid(bool canWrite = true) {
        core::MenuPermission permission{.isRead = true, .isWrite = canWrite};
        auto cubit = std::make_unique<BulkStockAdjustmentCubit>(deps(), permission);
        EXPECT_TRUE(waitUntil([&] { return cubit->state().status == BulkStockAdjustmentStatus::ready; }));
        return cubit;
    }
    // The row's current stock once the ledger shows it.
    bool stockShows(const BulkStockAdjustmentCubit& grid, const QString& key, double value) {
        // The row is looked up afresh at each poll, so a refresh that replaces or reorders the
        // rows does no harm. A key without a row counts as not yet shown. The exact comparison
        // suits the whole-number stocks used here.
        return waitUntil([&] {
            for (const auto& row : grid.state().rows)
                if (stockLedgerRowKey(row.ledger) == key) return row.ledger.currentStock == value;
            return false;
        });
    }
    // Gives nullopt when the query finds nothing, so asserting the result also proves that each
    // join in the query matched.
    std::optional<QVariantList> row(const QString& sql) { return fixture.database.client->getFirstOrNull(sql); }
};

// Both rows start at a stock of 10. Counting 12 is an increase and must become an opening entry;
// counting 7 is a decrease and must become a damage.
TEST_F(BulkStockAdjustmentTest, ACountUpBooksAnOpeningEntryAndACountDownADamage) {
    auto grid = openGrid();
    grid->setPhysicalStock("p1::", "12");
    grid->setPhysicalStock("p2::B-7", "7");
    ASSERT_TRUE(grid->state().canSaveAll());
    grid->saveAll();
    // saveResult is empty until the whole run has ended, which makes it the signal that the
    // database can be read.
    ASSERT_TRUE(waitUntil([&] { return grid->state().saveResult.has_value(); }));
    EXPECT_EQ(bulkSaveSummaryText(*grid->state().saveResult), "2 adjustment(s) saved successfully");
    EXPECT_DOUBLE_EQ(grid->state().saveProgress, 1);

    // Follows the booking chain from the adjustment to its opening entry, on to the voucher that
    // names the entry in reference_no, and to the voucher's line. If one link or the voucher type
    // were wrong, no row would come back.
    const auto up = row(
        "SELECT a.adjustment_qty, a.current_stock_qty, a.physical_stock_qty, a.unit_cost, a.adjustment_value, "
        "o.quantity, t.total_amount, t.reference_no = o.id, d.quantity, d.unit_price, d.total_amount "
        "FROM product_stock_adjustments a JOIN product_opening_entry o ON o.stock_adjustment_id = a.id "
        "JOIN \"transaction\" t ON t.reference_no = o.id JOIN transaction_detail d ON d.transaction_id = t.id "
        "JOIN transaction_type tt ON tt.id = t.transaction_type_id AND tt.content_key = 'product_opening_entry' "
        "WHERE a.product_id = 'p1'");
    ASSERT_TRUE(up);
    // In the order of the selected columns: 12 counted against 10 gives 2, and 2 at a cost of 20
    // is worth 40. The opening entry and the voucher repeat the 2 and the 40, the 1 is SQL's true
    // for the reference comparison, and the line holds 2 x 20 = 40.
    const QList<double> upFigures{2, 10, 12, 20, 40, 2, 40, 1, 2, 20, 40};
    for (int i = 0; i < upFigures.size(); ++i) EXPECT_DOUBLE_EQ(up->at(i).toDouble(), upFigures[i]) << i;

    // The same chain for a decrease, through product_damages. The batch number is read from both
    // the adjustment and the damage, since the stock has to leave the batch that was counted.
    const auto down = row(
        "SELECT a.adjustment_qty, a.adjustment_value, a.batch_no, g.quantity, g.price, g.batch_no, t.total_amount, "
        "d.quantity FROM product_stock_adjustments a JOIN product_damages g ON g.stock_adjustment_id = a.id "
        "JOIN \"transaction\" t ON t.reference_no = g.id JOIN transaction_detail d ON d.transaction_id = t.id "
        "JOIN transaction_type tt ON tt.id = t.transaction_type_id AND tt.content_key = 'product_damage' "
        "WHERE a.product_id = 'p2'");
    ASSERT_TRUE(down);
    // 7 counted against 10 gives -3, worth -60 at a price of 20. Only the adjustment carries the
    // sign; the damage, its voucher and its line hold the positive 3 and 60.
    EXPECT_DOUBLE_EQ(down->at(0).toDouble(), -3);
    EXPECT_DOUBLE_EQ(down->at(1).toDouble(), -60);
    EXPECT_EQ(down->at(2).toString(), "B-7");
    EXPECT_DOUBLE_EQ(down->at(3).toDouble(), 3);
    EXPECT_DOUBLE_EQ(down->at(4).toDouble(), 20);  // no purchase of the batch: the product's price
    EXPECT_EQ(down->at(5).toString(), "B-7");
    EXPECT_DOUBLE_EQ(down->at(6).toDouble(), 60);
    EXPECT_DOUBLE_EQ(down->at(7).toDouble(), 3);

    // The saved rows are clean again and show the new ledger stock.
    EXPECT_TRUE(stockShows(*grid, "p1::", 12));
    EXPECT_TRUE(stockShows(*grid, "p2::B-7", 7));
    for (const auto& r : grid->state().rows) {
        EXPECT_TRUE(r.physicalStockText.isEmpty());
        EXPECT_EQ(r.saveStatus, BulkStockAdjustmentSaveStatus::clean);
    }
    EXPECT_FALSE(grid->state().hasModifiedRows());
}

TEST_F(BulkStockAdjustmentTest, EditsSurviveLedgerRefreshesAndFiltersCountEveryRow) {
    auto grid = openGrid(false);
    grid->setPhysicalStock("p1::", "15");
    grid->setRowNote("p2::B-7", "shelf 3");
    // A sale made elsewhere refreshes the stock under the typed count.
    fixture.writeLocally("s1", "sale", "p1", 4);
    // 10 in stock less the 4 sold leaves 6.
    ASSERT_TRUE(stockShows(*grid, "p1::", 6));
    const auto& rows = grid->state().rows;
    ASSERT_EQ(rows.size(), 2);
    // Index 1 is p1:: and index 0 is p2::B-7, so the rows do not stand in the order in which they
    // were edited.
    EXPECT_EQ(rows[1].physicalStockText, "15");
    // The difference follows the refreshed ledger: 15 - 6 = 9, where it was 15 - 10 = 5 when the
    // count was typed.
    EXPECT_DOUBLE_EQ(rowDifference(rows[1]), 9);
    EXPECT_EQ(grid->state().modifiedRows().size(), 1);  // the note alone is no change
    // Without the write right counts can be typed, never saved.
    EXPECT_FALSE(grid->state().canSaveAll());

    // The search drops the surrounding blanks, ignores case and matches the batch number. It
    // narrows visibleRows() only; rows keeps both entries, so edits on hidden rows are not lost.
    grid->setSearchText("  b-7 ");
    ASSERT_EQ(grid->state().visibleRows().size(), 1);
    EXPECT_EQ(grid->state().visibleRows().front().ledger.productName, "Atta");
    EXPECT_EQ(grid->state().rows.size(), 2);
    grid->setSearchText("");
    grid->selectBrand(catalogue::ProductBrand{{.id = "other-brand"}});
    EXPECT_TRUE(grid->state().visibleRows().isEmpty());
    // A default-constructed brand lifts the brand filter again.
    grid->selectBrand({});
    EXPECT_EQ(grid->state().visibleRows().size(), 2);

    // Text that is not a number marks the row as an error instead of being dropped.
    grid->setPhysicalStock("p2::B-7", "x");
    EXPECT_EQ(grid->state().errorRowCount(), 1);
    grid->setPhysicalStock("p2::B-7", "");
    // Clearing a count that had been typed leaves the row with a validation error; it does not
    // return to the untouched state.
    EXPECT_EQ(grid->state().rows[0].validationError, QString("Physical stock is required!"));
    grid->setPhysicalStock("missing::", "3");  // no such row: nothing happens
    EXPECT_EQ(grid->state().rows.size(), 2);
}

TEST_F(BulkStockAdjustmentTest, WithoutTheDamageTypeDecreasesFailAndIncreasesSave) {
    // A decrease needs the product_damage voucher type, while an increase books under
    // product_opening_entry. Removing the one type therefore makes exactly one of the two rows
    // fail.
    fixture.database.sql("DELETE FROM transaction_type WHERE content_key = 'product_damage'");
    auto grid = openGrid();
    grid->setPhysicalStock("p1::", "12");
    grid->setPhysicalStock("p2::B-7", "7");
    grid->saveAll();
    // A second Save All while one runs does nothing.
    grid->saveAll();
    ASSERT_TRUE(waitUntil([&] { return grid->state().saveResult.has_value(); }));
    const BulkSaveSummary summary = *grid->state().saveResult;
    EXPECT_EQ(summary.saved, 1);
    EXPECT_EQ(summary.failed, 1);
    ASSERT_EQ(summary.failures.size(), 1);
    EXPECT_TRUE(summary.failures[0].error.startsWith("Exception: ")) << summary.failures[0].error.toStdString();
    EXPECT_TRUE(summary.failures[0].error.contains("product_damage")) << summary.failures[0].error.toStdString();
    EXPECT_EQ(bulkSaveSummaryText(summary), "1 saved, 1 failed: " + summary.failures[0].error);
    // The language is set for the whole process, so it has to go back to English before later
    // checks read texts. The lines in between use EXPECT, which carries on after a mismatch and so
    // still reaches the reset. In Bangla the counts are written in Bangla digits, while the row's
    // error is appended as it is.
    uikit::setCurrentLanguage(uikit::Language::bengali);
    EXPECT_EQ(bulkSaveSummaryText(summary), "১টি সংরক্ষিত, ১টি ব্যর্থ: " + summary.failures[0].error);
    EXPECT_EQ(bulkSaveSummaryText(BulkSaveSummary{.saved = 12}), "১২টি সমন্বয় সফলভাবে সংরক্ষিত হয়েছে");
    uikit::setCurrentLanguage(uikit::Language::english);
    // One adjustment and one opening entry show that the second saveAll() did not book the
    // increase twice. The missing damage shows that the failed decrease left nothing behind.
    EXPECT_EQ(fixture.database.count("product_stock_adjustments"), 1);
    EXPECT_EQ(fixture.database.count("product_damages"), 0);
    EXPECT_EQ(fixture.database.count("product_opening_entry"), 1);
    // The failed row keeps its count and its error; it can be saved again.
    const auto failed = grid->state().rows[0];
    EXPECT_EQ(failed.physicalStockText, "7");
    EXPECT_EQ(failed.saveStatus, BulkStockAdjustmentSaveStatus::failed);
    EXPECT_EQ(failed.saveError, summary.failures[0].error);
    // The failed row still holds a valid count, so it is enough on its own to make Save All
    // available again.
    EXPECT_TRUE(grid->state().canSaveAll());
}

TEST_F(BulkStockAdjustmentTest, DeletingAnAdjustmentTakesItsBookingOutOfTheStock) {
    auto grid = openGrid();
    grid->setPhysicalStock("p1::", "12");
    grid->setPhysicalStock("p2::B-7", "7");
    grid->saveAll();
    ASSERT_TRUE(waitUntil([&] { return grid->state().saveResult.has_value(); }));
    std::optional<QList<StockAdjustment>> listed;
    // The callback writes to listed, which is declared before the handle and is therefore
    // destroyed after it.
    auto watch = adjustments.watchStockAdjustments(kBusiness, [&](const auto& list) { listed = list; });
    ASSERT_TRUE(waitUntil([&] { return listed && listed->size() == 2; }));
    ASSERT_TRUE(listed->front().product.has_value());
    EXPECT_EQ(listed->front().unit->shortName, "pc");
    // Taken as a starting figure, so that vouchers booked by the fixture itself do not matter;
    // only the drop of two is checked.
    const int vouchersBefore = fixture.database.count("transaction");
    for (const StockAdjustment& a : *listed) ASSERT_TRUE(adjustments.deleteStockAdjustment(a).ok());
    // Both rows return to 10: the increase is taken back as 12 - 2 and the decrease as 7 + 3.
    EXPECT_TRUE(stockShows(*grid, "p1::", 10));
    EXPECT_TRUE(stockShows(*grid, "p2::B-7", 10));
    EXPECT_EQ(fixture.database.count("transaction"), vouchersBefore - 2);
    EXPECT_EQ(fixture.database.count("product_opening_entry"), 0);
    EXPECT_EQ(fixture.database.count("product_damages"), 0);
    EXPECT_TRUE(waitUntil([&] { return listed && listed->isEmpty(); }));

    // One without a booking goes alone; no voucher is touched.
    const StockAdjustment lone = stock_testing::loneAdjustment();
    // Inserted without a booking argument, so the delete that follows has no voucher to look for
    // and must still succeed.
    ASSERT_TRUE(adjustments.insertStockAdjustment(lone).ok());
    const int vouchers = fixture.database.count("transaction");
    ASSERT_TRUE(adjustments.deleteStockAdjustment(lone).ok());
    EXPECT_EQ(fixture.database.count("transaction"), vouchers);
    EXPECT_EQ(fixture.database.count("product_stock_adjustments"), 0);
}

TEST_F(BulkStockAdjustmentTest, ARefusedAdjustmentWritesNoRowAtAll) {
    // No unitId is set here, while the opening batch, voucher and line are passed along with the
    // adjustment. The insert must be refused as a whole: a batch stored without its adjustment
    // would add stock that nothing explains.
    StockAdjustment noUnit{.id = "a1", .productId = "p1", .businessId = kBusiness, .stamp = {.createdBy = "user-1"}};
    const auto result = adjustments.insertStockAdjustment(
        noUnit, {.openingBatch =
                     products::OpeningBatch{
                         .id = "o9", .productId = "p1", .businessId = kBusiness, .stamp = {.createdBy = "user-1"}},
                 .openingVoucher = books::VoucherTransaction{.id = "v9",
                                                             .transactionTypeId = "tt-product_opening_entry",
                                                             .businessId = kBusiness,
                                                             .stamp = {.createdBy = "user-1"}},
                 .openingLine = books::TransactionDetailLine{
                     .id = "l9", .transactionId = "v9", .businessId = kBusiness, .stamp = {.createdBy = "user-1"}}});
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.failure().text, "Couldn't Insert Stock Adjustment!");
    EXPECT_EQ(fixture.database.count("product_stock_adjustments"), 0);
    EXPECT_EQ(fixture.database.count("product_opening_entry"), 0);
}

// The save's walk over rows, without a database.
struct FakeSave {
    int inserts = 0;
    QList<int> refuse;  // 1-based insert numbers the repository refuses
    // Every type request gets the same id and no batch has a price of its own. The insert lambda
    // captures this, so a FakeSave has to stay where it was created; a copy would go on counting
    // in the first object.
    BulkStockAdjustmentService service{
        kBusiness,
        "user-1",
        {.requireType =
             [](books::TransactionType) {
                 return database::RepositoryResult<books::TransactionTypeModel>(
                     books::TransactionTypeModel{.id = "tt"});
             },
         .readBatchPrices =
             [](const QString&, const QString&) {
                 return database::RepositoryResult<std::optional<BatchPrices>>(std::optional<BatchPrices>{});
             },
         .insertStockAdjustment =
             [this](const StockAdjustment&, const StockAdjustmentBooking&) {
                 // Counted before the check, so refused inserts take a number too: with refuse =
                 // {2, 4}, the second and fourth calls fail.
                 ++inserts;
                 if (refuse.contains(inserts))
                     return database::RepositoryResult<>(
                         database::RepositoryFailure{QStringLiteral("Couldn't Insert Stock Adjustment!")});
                 return database::RepositoryResult<>();
             }}};
};

// Each row has 5 in stock and 6 counted, an increase of 1, so it is a modified row that takes the
// opening entry path. Product ids run from p0 to p(n-1), which keeps the rows distinct.
QList<BulkStockAdjustmentRow> countedRows(int n) {
    QList<BulkStockAdjustmentRow> rows;
    for (int i = 0; i < n; ++i)
        rows.append({.ledger = {.productId = QString("p%1").arg(i), .unitId = "u", .currentStock = 5},
                     .physicalStockText = "6"});
    return rows;
}

TEST(BulkStockAdjustmentService, FortyFiveRowsGoInChunksOfTwentyTwentyAndFive) {
    FakeSave fake;
    QObject context;
    QList<int> chunks;
    int running = 0;
    QList<double> progress;
    std::optional<BulkSaveResult> result;
    fake.service.saveRows(
        countedRows(45), [&](double p) { progress.append(p); },
        [&](const BulkStockAdjustmentRow& row) {
            // A chunk reports all its rows as saving before the first of them gets a result. The
            // first other status therefore closes the run and records its length; the chunk's
            // remaining results find running at 0 and are ignored. For 45 rows this yields 20, 20
            // and 5.
            if (row.saveStatus == BulkStockAdjustmentSaveStatus::saving) {
                ++running;
            } else if (running > 0) {
                chunks.append(running);
                running = 0;
            }
        },
        [&](const BulkSaveResult& r) { result = r; }, &context);
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(chunks, (QList<int>{20, 20, 5}));
    // Progress is reported once for each row, not once for each chunk, and ends at exactly 1.
    ASSERT_EQ(progress.size(), 45);
    EXPECT_DOUBLE_EQ(progress.back(), 1);
    EXPECT_EQ(result->summary.saved, 45);
    EXPECT_EQ(result->rows.size(), 45);
}

TEST(BulkStockAdjustmentService, RefusedRowsAreNamedInTheSummaryAndTheOthersGoOn) {
    FakeSave fake;
    fake.refuse = {2, 4};
    QObject context;
    std::optional<BulkSaveResult> result;
    // The progress and row callbacks may be left empty; only the final result is needed here.
    fake.service.saveRows(countedRows(5), {}, {}, [&](const BulkSaveResult& r) { result = r; }, &context);
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    // The error of each refused row is listed, even when the texts are identical.
    EXPECT_EQ(bulkSaveSummaryText(result->summary),
              "3 saved, 2 failed: Exception: Couldn't Insert Stock Adjustment!, "
              "Exception: Couldn't Insert Stock Adjustment!");
    // Insert number 2 is the row at index 1. The row after it is saved, so a refusal does not end
    // the chunk.
    EXPECT_EQ(result->rows[1].saveStatus, BulkStockAdjustmentSaveStatus::failed);
    EXPECT_EQ(result->rows[2].saveStatus, BulkStockAdjustmentSaveStatus::saved);
}

TEST(BulkStockAdjustmentService, AClosedGridStopsTheSaveAtTheNextChunk) {
    FakeSave fake;
    auto context = std::make_unique<QObject>();
    bool done = false;
    fake.service.saveRows(countedRows(45), {}, {}, [&](const BulkSaveResult&) { done = true; }, context.get());
    // Read without a wait: the first chunk has already run inside the call to saveRows.
    EXPECT_EQ(fake.inserts, 20);
    // Destroying the context object is what ends the run. Rows already inserted stay inserted, and
    // the final callback is not called.
    context.reset();
    (void)waitUntil([] { return false; }, 50);
    // The wait before this has a condition that is never true, so it lasts its full time and gives
    // a second chunk the chance to run if one were still due.
    EXPECT_EQ(fake.inserts, 20);
    EXPECT_FALSE(done);
}

}  // namespace
