/*
 * Saves the changed rows of the bulk grid. BulkProductSaver validates the rows, asks the server
 * about new barcodes, then writes the error-free rows in chunks through the saveRow_ callback,
 * reporting row states and progress as it goes. BulkRowWriter writes one row: a delete, an insert
 * or an update with its picture, opening rows and voucher. Failures travel as optional texts,
 * where none means success. A shared Run carries the state across the asynchronous steps, and
 * owner_ is the context of their timers, which do not fire once it is destroyed.
 */
#include "products/state/bulk_product_saver.h"

#include "core/foundation/errors.h"
#include "core/foundation/future_steps.h"

#include <QDateTime>

#include <QTimer>

namespace products {

// ---------------------------------------------------------------- one row

std::optional<QString> BulkRowWriter::saveBulkRow(const BulkRow& row) const {
    // A row that was never stored has nothing to delete, so dropping it is a success without a
    // write.
    if (row.kind != BulkRowKind::existing && row.markedForDeletion) return std::nullopt;
    if (row.markedForDeletion) return deps_.products.deleteProduct(row.product.id).failureOrNone();
    if (!row.pickedImagePath) return write(row, row.product.image);
    if (!deps_.files.storeAttachmentChange) return QStringLiteral("Couldn't save the file.");
    // The picture goes beside the stored one: the row never names a file that is gone.
    core::AttachmentChangeResult stored;
    // result() blocks until the file is stored and rethrows an exception of the task, which
    // becomes the failure text here.
    try {
        stored = deps_.files.storeAttachmentChange(QString(), *row.pickedImagePath).result();
    } catch (...) {
        stored.failure = core::describeException(std::current_exception()).text;
    }
    if (stored.failure) return stored.failure;
    // The old picture may go only after the product write succeeded, as until then the stored
    // product still names it. When the write fails, the new file is removed instead and the old
    // one stays.
    const std::optional<QString> failure = write(row, stored.id);
    if (failure) {
        if (deps_.files.deleteAttachmentFile) deps_.files.deleteAttachmentFile(stored.id);
        return failure;
    }
    if (!row.product.image.isEmpty() && row.product.image != stored.id && deps_.files.deleteAttachmentFile)
        deps_.files.deleteAttachmentFile(row.product.image);
    return std::nullopt;
}

std::optional<QString> BulkRowWriter::write(const BulkRow& row, const QString& image) const {
    const qint64 now = deps_.now ? deps_.now() : QDateTime::currentMSecsSinceEpoch();
    const OpeningVoucherAuthor who{deps_.businessId, deps_.userId};
    Product product = row.product;
    product.image = image;
    // All opening rows after the edit, not just the one in the grid, since the stock and the
    // voucher depend on the whole list.
    QList<OpeningBatch> rows = bulkOpeningRows(row);
    for (OpeningBatch& batch : rows) batch.productId = product.id;
    const double quantity = openingRowsQuantity(rows);
    // An opening quantity is managed stock; its voucher and serials follow as product entry writes them.
    if (quantity > 0) product.isManageStock = true;
    // For managed stock this also writes 0 when the opening rows are gone; an unmanaged product
    // keeps its opening stock value.
    if (product.isManageStock) product.openingStock = quantity;
    product.openingBatches = rows;

    if (row.kind != BulkRowKind::existing) {
        // The insert takes a copy of the product, so changes to `product` have to come before this
        // line. The voucher is added before the repository call, and a failure there returns with
        // the product unwritten.
        ProductInsert insert{.product = product, .openingBatches = rows};
        if (auto failure = addOpeningVoucherToInsert(insert, deps_.transactions, who)) return failure;
        const auto result = deps_.products.insertProduct(insert);
        return result.failureOrNone();
    }
    product.stamp.updatedBy = deps_.userId;
    product.stamp.updatedAt = now;
    ProductUpdate update{.product = product, .openingBatchDiff = bulkOpeningBatchChanges(row)};
    // The diff is built from the grid row, not from `rows`, so its batches need the product id set
    // again.
    for (OpeningBatch& batch : update.openingBatchDiff.keptItems) batch.productId = product.id;
    for (OpeningBatch& batch : update.openingBatchDiff.insertedItems) batch.productId = product.id;
    // Gets the full list beside the update, because the diff holds only the row's own batch.
    if (auto failure = addOpeningVoucherToUpdate(update, rows, deps_.transactions, who)) return failure;
    return deps_.products.updateProduct(update).failureOrNone();
}

// ---------------------------------------------------------------- the run

struct BulkProductSaver::Run {
    QList<BulkRow> rows;  // the rows to save, in order, in their latest form
    // Indexes into `rows` of those without errors, filled once after the checks. Chunks and
    // progress count along this list, not along `rows`.
    QList<qsizetype> valid;
    BulkSaveSummary summary;
    std::function<void(double)> onProgress;
    std::function<void(const BulkRow&)> onRowUpdated;
    OnDone onDone;
};

// Pending steps capture `this`, so the saver has to stay alive while a run is open and the owner
// exists. The chunk size has to be at least 1, because each step moves on by that many rows.
BulkProductSaver::BulkProductSaver(QObject* owner, SaveRow saveRow, ServerCheck serverCheck, int serverTimeoutMs,
                                   int chunkSize)
    : owner_(owner),
      saveRow_(std::move(saveRow)),
      serverCheck_(std::move(serverCheck)),
      serverTimeoutMs_(serverTimeoutMs),
      chunkSize_(chunkSize) {}

namespace {
QString serverBarcodeKey(const QString& barcode) { return barcode.trimmed().toLower(); }
}  // namespace

// Calls onVerdict with the rows and whether the server check failed. A failed check adds no
// errors, so the rows still go on to be saved and only the flag tells of it.
void BulkProductSaver::validateBulkBarcodes(QList<BulkRow> rows, BarcodeVerdict onVerdict) {
    QStringList candidates;
    for (const BulkRow& row : rows) {
        const QString barcode = row.product.barcode.trimmed();
        if (rowHasErrors(row) || row.markedForDeletion || barcode.isEmpty()) continue;
        // A stored product that keeps its barcode would be found as its own duplicate, so only
        // changed barcodes are asked about.
        if (row.kind == BulkRowKind::existing && serverBarcodeKey(barcode) == serverBarcodeKey(row.loadedProduct.barcode)) continue;
        candidates.append(barcode);
    }
    // With nothing to ask, or no check given, the verdict comes at once, before this method
    // returns, and does not count as failed.
    if (candidates.isEmpty() || !serverCheck_) return onVerdict(std::move(rows), false);
    QFuture<QStringList> asked;
    try {
        asked = serverCheck_(candidates);
    } catch (...) {
        return onVerdict(std::move(rows), true);
    }
    // The first of the answer and the time limit decides; the other is ignored.
    auto settled = std::make_shared<bool>(false);
    // Shared because the timer and the answer both need the rows and the callback, and both
    // outlive this call.
    auto shared = std::make_shared<QList<BulkRow>>(std::move(rows));
    auto verdict = std::make_shared<BarcodeVerdict>(std::move(onVerdict));
    QTimer::singleShot(serverTimeoutMs_, owner_, [settled, shared, verdict] {
        if (*settled) return;
        *settled = true;
        (*verdict)(*shared, true);
    });
    core::whenFinished(owner_, asked, [settled, shared, verdict](QFuture<QStringList> done) {
        if (*settled) return;
        *settled = true;
        QStringList duplicates;
        // An exception from the check arrives here and counts as a failed check, like the time
        // limit.
        try {
            duplicates = done.result();
        } catch (...) {
            return (*verdict)(*shared, true);
        }
        QSet<QString> taken;
        for (const QString& barcode : duplicates) taken.insert(barcode.toLower());
        QList<BulkRow> out = *shared;
        // A row that already has a barcode error keeps that one message.
        if (!taken.isEmpty())
            for (BulkRow& row : out)
                if (taken.contains(serverBarcodeKey(row.product.barcode)) && !bulkRowError(row.errors, "barcode"))
                    row.errors.emplace_back(QStringLiteral("barcode"),
                                            QStringLiteral("Barcode already exists for this business"));
        (*verdict)(std::move(out), false);
    });
}

// Validates against all rows of the grid, as a barcode may clash with a row that is not being
// saved. Errors from an earlier run are replaced.
void BulkProductSaver::saveBulkRows(const QList<BulkRow>& allRows, const QList<BulkRow>& toSave,
                                    std::function<void(double)> onProgress,
                                    std::function<void(const BulkRow&)> onRowUpdated, OnDone onDone) {
    QList<BulkRow> rows = toSave;
    for (BulkRow& row : rows) row.errors = validateBulkRow(row, allRows);
    auto run = std::make_shared<Run>();
    run->onProgress = std::move(onProgress);
    run->onRowUpdated = std::move(onRowUpdated);
    run->onDone = std::move(onDone);
    // The callbacks may run before saveBulkRows returns: without barcodes to ask about, the
    // verdict and the first chunk follow directly.
    validateBulkBarcodes(std::move(rows), [this, run](QList<BulkRow> checked, bool failed) {
        run->rows = std::move(checked);
        run->summary.serverCheckFailed = failed;
        for (qsizetype i = 0; i < run->rows.size(); ++i) {
            BulkRow& row = run->rows[i];
            if (!rowHasErrors(row)) {
                run->valid.append(i);
                continue;
            }
            // Rows with errors are settled before any write. They do not stop the valid rows.
            const QString message = row.errors.front().second;
            run->summary.failures.append({row.key, row.product.name, message});
            ++run->summary.failed;
            row.saveStatus = BulkRowSaveStatus::failed;
            row.saveError = message;
            if (run->onRowUpdated) run->onRowUpdated(row);
        }
        // Progress is otherwise reported only after a written row, so the full bar has to be sent
        // here.
        if (run->valid.isEmpty()) {
            if (run->onProgress) run->onProgress(1.0);
            if (run->onDone) run->onDone({run->rows, run->summary});
            return;
        }
        writeChunk(run, 0);
    });
}

// Five valid rows with a chunk size of 2 run as 0 to 2, 2 to 4 and 4 to 5; the end is exclusive
// and becomes the next start.
void BulkProductSaver::writeChunk(std::shared_ptr<Run> run, qsizetype from) {
    const qsizetype to = std::min<qsizetype>(from + chunkSize_, run->valid.size());
    for (qsizetype k = from; k < to; ++k) {
        BulkRow& row = run->rows[run->valid[k]];
        row.saveStatus = BulkRowSaveStatus::saving;
        if (run->onRowUpdated) run->onRowUpdated(row);
    }
    for (qsizetype k = from; k < to; ++k) {
        BulkRow& row = run->rows[run->valid[k]];
        std::optional<QString> failure;
        // An exception is turned into this row's failure, so the rest of the chunk still runs.
        try {
            failure = saveRow_ ? saveRow_(row) : std::optional<QString>(QStringLiteral("Nothing can be saved"));
        } catch (...) {
            failure = core::describeException(std::current_exception()).text;
        }
        if (!failure) {
            row.loadedProduct = row.product;
            row.saveStatus = BulkRowSaveStatus::saved;
            row.saveError.reset();
            // New rows that were dropped without a write are counted as deleted too.
            if (row.markedForDeletion) ++run->summary.deleted;
            else ++run->summary.saved;
        } else {
            const QString message = QStringLiteral("Exception: ") + *failure;
            run->summary.failures.append({row.key, row.product.name, message});
            ++run->summary.failed;
            row.saveStatus = BulkRowSaveStatus::failed;
            row.saveError = message;
        }
        if (run->onRowUpdated) run->onRowUpdated(row);
        // Failed rows count as progress as well: after the second of five valid rows it is 0.4.
        if (run->onProgress) run->onProgress(double(k + 1) / double(run->valid.size()));
    }
    // One turn of the event loop after each chunk, so that the screen redraws.
    QTimer::singleShot(0, owner_, [this, run, to] {
        // The end is reported from this later turn too, so the last row's update can be drawn
        // before onDone runs.
        if (to < run->valid.size()) return writeChunk(run, to);
        if (run->onDone) run->onDone({run->rows, run->summary});
    });
}

}  // namespace products
