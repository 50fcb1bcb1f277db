/*
 * Saves the counted rows of the stock-taking grid, each as a stock adjustment plus the booking
 * that moves the stock. saveRows filters the rows into a shared Run, and runChunk works through it
 * a chunk at a time, returning to the event loop between chunks. For each row saveRow finds the
 * unit cost and the voucher kind, then hands the adjustment and its booking to the injected
 * operations in one call. A surplus is booked as an opening batch and a shortage as damaged goods.
 * A failing row is recorded and the run goes on, so the final summary can hold both saved and
 * failed rows.
 */
#include "stock/state/bulk_stock_adjustment_service.h"

#include "uikit/dates.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"

#include <QDateTime>
#include <QTimer>

#include <map>

namespace stock {

namespace {
QString asError(const QString& failure) { return QStringLiteral("Exception: ") + failure; }

// A booked record's stamps: made by the user at `now`, not changed since.
template <typename Record>
Record bookedWithStamps(Record record, const QString& businessId, const QString& userId, qint64 now) {
    record.businessId = businessId;
    record.stamp.createdBy = userId;
    record.stamp.updatedBy = QString();
    record.stamp.createdAt = now;
    record.stamp.updatedAt = 0;
    return record;
}
}  // namespace

// With 3 saved and 2 failed the English text is "3 saved, 2 failed: " followed by both errors.
// Errors are listed per failed row, so the same text can appear more than once.
QString bulkSaveSummaryText(const BulkSaveSummary& s) {
    constexpr uikit::Tx savedAll{" adjustment(s) saved successfully", "টি সমন্বয় সফলভাবে সংরক্ষিত হয়েছে"};
    constexpr uikit::Tx savedSome{" saved, ", "টি সংরক্ষিত, "};
    constexpr uikit::Tx failedSome{" failed: ", "টি ব্যর্থ: "};
    if (s.failed == 0) return uikit::formatCountOnScreen(s.saved) + uikit::tr2(savedAll);
    QStringList errors;
    for (const BulkSaveFailure& f : s.failures) errors.append(f.error);
    return uikit::formatCountOnScreen(s.saved) + uikit::tr2(savedSome) + uikit::formatCountOnScreen(s.failed) +
           uikit::tr2(failedSome) + errors.join(QStringLiteral(", "));
}

BulkStockAdjustmentService::BulkStockAdjustmentService(QString businessId, QString userId, Operations operations)
    : businessId_(std::move(businessId)), userId_(std::move(userId)), ops_(std::move(operations)) {}

// State of one save, held by a shared pointer so that it survives from one timer turn to the next.
// `next` is the index of the first row not yet handled; it moves only when a whole chunk is
// finished.
struct BulkStockAdjustmentService::Run {
    QList<BulkStockAdjustmentRow> rows;
    Progress progress;
    RowChanged rowChanged;
    Done done;
    qsizetype next = 0;
    BulkSaveSummary summary;
};

// The first chunk is saved before this call returns; later chunks and `done` come from the event
// loop. Each callback may be empty.
void BulkStockAdjustmentService::saveRows(const QList<BulkStockAdjustmentRow>& rows, Progress progress,
                                          RowChanged rowChanged, Done done, QObject* context) {
    auto run = std::make_shared<Run>();
    // One row per key, the later one in the earlier one's place; unreadable or unchanged rows are skipped.
    std::map<QString, qsizetype> at;
    for (const BulkStockAdjustmentRow& row : rows) {
        // Rows with keys A, B, A and counts 5, 3, 7 become A = 7, B = 3. The skip comes before the
        // key lookup, so a later row that is unreadable or unchanged does not replace an earlier
        // one with the same key.
        if (!physicalStockOf(row) || rowDifference(row) == 0) continue;
        const QString key = stockLedgerRowKey(row.ledger);
        if (const auto found = at.find(key); found != at.end()) {
            run->rows[found->second] = row;
        } else {
            at.emplace(key, run->rows.size());
            run->rows.append(row);
        }
    }
    run->progress = std::move(progress);
    run->rowChanged = std::move(rowChanged);
    run->done = std::move(done);
    // With nothing to save, progress jumps to 1, which also avoids a division by zero rows, and
    // `done` is called before this function returns.
    if (run->rows.isEmpty()) {
        if (run->progress) run->progress(1);
        if (run->done) run->done({run->rows, run->summary});
        return;
    }
    runChunk(std::move(run), context);
}

// Saves the rows from run->next up to chunkSize further, then schedules itself for the rest. The
// timer's callback keeps the Run alive but holds only a plain pointer to the service, so the
// service must live as long as `context` can still receive the callback.
void BulkStockAdjustmentService::runChunk(std::shared_ptr<Run> run, QObject* context) {
    const qsizetype n = run->rows.size();
    const qsizetype end = std::min(n, run->next + chunkSize);
    // The whole chunk is marked as saving before its first write, so the listener hears of every
    // row in it before any result.
    for (qsizetype i = run->next; i < end; ++i) {
        run->rows[i].saveStatus = BulkStockAdjustmentSaveStatus::saving;
        if (run->rowChanged) run->rowChanged(run->rows[i]);
    }
    for (qsizetype i = run->next; i < end; ++i) {
        BulkStockAdjustmentRow& row = run->rows[i];
        if (const auto error = saveRow(row)) {
            row.saveStatus = BulkStockAdjustmentSaveStatus::failed;
            row.saveError = error;
            // The failure is kept on the row, for the grid, and in the summary, for the closing
            // text. Rows saved earlier stay saved.
            run->summary.failures.append({*error});
            ++run->summary.failed;
        } else {
            row.saveStatus = BulkStockAdjustmentSaveStatus::saved;
            row.saveError.reset();
            ++run->summary.saved;
        }
        if (run->rowChanged) run->rowChanged(row);
        // Failed rows count as progress too: after the third of 8 rows this reports 0.375, and the
        // last row always gives 1.
        if (run->progress) run->progress(double(i + 1) / double(n));
    }
    run->next = end;
    // The screen repaints between chunks; a closed grid stops here.
    QTimer::singleShot(0, context, [this, run, context] {
        // `done` is also reached through the timer, after the last chunk. If `context` is
        // destroyed first, Qt drops the callback: the remaining rows are not saved and `done` is
        // not called.
        if (run->next < run->rows.size()) {
            runChunk(run, context);
        } else if (run->done) {
            run->done({run->rows, run->summary});
        }
    });
}

// Looks up the id of a voucher kind, asking the database only while the cache is empty. A failure
// comes back as an empty id with the failure text, so callers must test the id before using it.
BulkStockAdjustmentService::CachedType BulkStockAdjustmentService::typeOf(books::TransactionType kind,
                                                                          std::optional<CachedType>& cache) {
    if (cache) return *cache;
    const auto type = ops_.requireType(kind);
    if (type.ok()) return cache.emplace(CachedType{type.value().id, {}});
    const CachedType missing{QString(), type.failure().text};
    // A missing row is kept for the rest of the save; a failed read is asked again next time.
    if (type.failure().refusedData()) cache = missing;
    return missing;
}

BulkStockAdjustmentService::CachedType BulkStockAdjustmentService::damageTypeId() {
    return typeOf(books::TransactionType::productDamage, damageType_);
}

BulkStockAdjustmentService::CachedType BulkStockAdjustmentService::openingEntryTypeId() {
    return typeOf(books::TransactionType::productOpeningEntry, openingType_);
}

// A row without a batch number costs the ledger's purchase price, and so does a batch for which no
// prices are found. A failed read is passed on and not replaced by the ledger price, since the
// cost goes into the booked amounts.
database::RepositoryResult<double> BulkStockAdjustmentService::unitCostOf(const StockLedgerRow& ledger) {
    if (!ledger.batchNo || ledger.batchNo->isEmpty()) return ledger.purchasePrice;
    const auto prices = ops_.readBatchPrices(ledger.productId, *ledger.batchNo);
    if (!prices.ok()) return prices.failure();
    return prices.value() ? prices.value()->purchasePrice : ledger.purchasePrice;
}

// Returns none on success and otherwise the error text. Every lookup that can fail comes before
// the single insert, so an early return leaves nothing written for the row.
std::optional<QString> BulkStockAdjustmentService::saveRow(const BulkStockAdjustmentRow& row) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const StockLedgerRow& ledger = row.ledger;
    const double physical = physicalStockOf(row).value_or(ledger.currentStock);
    const double difference = rowDifference(row);
    if (difference == 0) return std::nullopt;
    const auto costRead = unitCostOf(ledger);
    if (!costRead.ok()) return asError(costRead.failure().text);
    const double cost = costRead.value();

    const StockAdjustment adjustment{.id = uikit::generateUuid(),
                                     .adjustmentDate = now,
                                     .productId = ledger.productId,
                                     .unitId = ledger.unitId,
                                     .batchNo = ledger.batchNo,
                                     .currentStockQty = ledger.currentStock,
                                     .physicalStockQty = physical,
                                     .adjustmentQty = difference,
                                     .unitCost = cost,
                                     .adjustmentValue = cost * difference,
                                     .note = row.note,
                                     .businessId = businessId_,
                                     .stamp = {.createdBy = userId_, .createdAt = now}};
    // The adjustment keeps the sign, while the booking takes the size and shows the direction by
    // its kind. With 10 in the ledger, 7 counted and a cost of 20, the adjustment has quantity -3
    // and value -60; the damage booking has quantity 3 and total 60. A count of 12 would book an
    // opening batch of 2.
    const bool increase = difference > 0;
    const double q = increase ? difference : -difference;
    const CachedType type = increase ? openingEntryTypeId() : damageTypeId();
    // Without its voucher kind the booking would never reach the stock: nothing is written.
    if (type.id.isEmpty()) return asError(type.failure);

    // Two ids tie the booking together: voucherId links the line to its voucher, and bookedId is
    // both the id of the opening batch or damage record and the reference number on voucher and
    // line.
    const QString voucherId = uikit::generateUuid();
    const QString bookedId = uikit::generateUuid();
    // The booked records take an empty text when there is no batch, while the adjustment above
    // keeps the optional as it is.
    const QString batch = ledger.batchNo.value_or(QString());
    const books::VoucherTransaction voucher{.id = voucherId,
                                            .transactionTypeId = type.id,
                                            .transactionDate = now,
                                            .referenceNo = bookedId,
                                            .note = QString(),
                                            .totalAmount = cost * q,
                                            .businessId = businessId_,
                                            .stamp = {.createdBy = userId_, .createdAt = now}};
    const books::TransactionDetailLine line{.id = uikit::generateUuid(),
                                            .transactionId = voucherId,
                                            .referenceNo = bookedId,
                                            .productId = ledger.productId,
                                            .batchNo = batch,
                                            .totalAmount = cost * q,
                                            .quantity = q,
                                            .unitPrice = cost,
                                            .businessId = businessId_,
                                            .stamp = {.createdBy = userId_, .updatedBy = userId_, .createdAt = now}};
    // Only one side is filled, opening or damage, and its voucher must be of the same kind as
    // `type`, which was chosen by the same `increase` flag.
    StockAdjustmentBooking booking;
    if (increase) {
        booking.openingBatch = bookedWithStamps(
            products::OpeningBatch{.id = bookedId, .batchNo = batch, .quantity = q, .productId = ledger.productId},
            businessId_, userId_, now);
        booking.openingVoucher = voucher;
        booking.openingLine = line;
    } else {
        booking.damage = bookedWithStamps(DamagedProduct{.id = bookedId,
                                                         .damageDate = now,
                                                         .batchNo = batch,
                                                         .quantity = q,
                                                         .price = cost,
                                                         .unitId = ledger.unitId,
                                                         .productId = ledger.productId},
                                          businessId_, userId_, now);
        booking.damageVoucher = voucher;
        booking.damageLine = line;
    }
    const auto result = ops_.insertStockAdjustment(adjustment, booking);
    if (!result.ok()) return asError(result.failure().text);
    return std::nullopt;
}

// Ties the service's operations to the real repositories. The functions hold the repositories by
// reference, so these must outlive the returned operations; the business id is copied.
BulkStockAdjustmentService::Operations bulkSaveOperations(StockAdjustmentRepository& adjustments,
                                                          StockRepository& stock,
                                                          books::TransactionRepository& transactions,
                                                          const QString& businessId) {
    return {
        .requireType =
            [&transactions](books::TransactionType kind) { return transactions.requireTransactionType(kind); },
        .readBatchPrices =
            [&stock, businessId](const QString& productId, const QString& batchNo) {
                // The repository takes the batch number before the product id, the reverse of this
                // function's own parameters. Both are QString, so a swap would still compile.
                return stock.readBatchPrices(businessId, batchNo, productId);
            },
        .insertStockAdjustment =
            [&adjustments](const StockAdjustment& adjustment, const StockAdjustmentBooking& booking) {
                return adjustments.insertStockAdjustment(adjustment, booking);
            },
    };
}

}  // namespace stock
