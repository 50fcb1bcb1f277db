#pragma once
// Save All of the bulk product grid: each row to save validated again, the new barcodes checked
// with the server, then the valid rows written one by one in chunks of 20 with a turn of the
// event loop after each chunk; a failed row never stops the others.
#include "books/data/transaction_repository.h"
#include "products/data/opening_voucher.h"
#include "products/data/product_repository.h"
#include "products/state/bulk_product_rows.h"
#include "products/state/product_entry_cubit.h"

#include <QFuture>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace products {

struct BulkRowFailure {
    QString rowKey;
    QString productName;
    QString message;
    bool operator==(const BulkRowFailure&) const = default;
};

struct BulkSaveSummary {
    int saved = 0;
    int failed = 0;
    int deleted = 0;
    QList<BulkRowFailure> failures{};
    bool serverCheckFailed = false;
    bool operator==(const BulkSaveSummary&) const = default;
};

struct BulkSaveResult {
    QList<BulkRow> rows;
    BulkSaveSummary summary;
};

// Writes one row: an existing row is updated (or deleted when marked), a new or duplicated row
// inserted; opening quantities go with their opening voucher. None, or the failure text.
class BulkRowWriter {
public:
    struct Deps {
        ProductRepository& products;
        const books::TransactionRepository& transactions;
        ProductEntryFiles files;
        QString businessId;
        QString userId;
        std::function<qint64()> now;
    };
    explicit BulkRowWriter(Deps deps) : deps_(std::move(deps)) {}
    std::optional<QString> saveBulkRow(const BulkRow& row) const;

private:
    std::optional<QString> write(const BulkRow& row, const QString& image) const;
    Deps deps_;
};

class BulkProductSaver {
public:
    using SaveRow = std::function<std::optional<QString>(const BulkRow&)>;
    using ServerCheck = std::function<QFuture<QStringList>(const QStringList&)>;
    using OnDone = std::function<void(const BulkSaveResult&)>;

    // The owner's thread runs every step; nothing runs once the owner is gone.
    BulkProductSaver(QObject* owner, SaveRow saveRow, ServerCheck serverCheck, int serverTimeoutMs = 6000,
                     int chunkSize = 20);

    void saveBulkRows(const QList<BulkRow>& allRows, const QList<BulkRow>& toSave,
                      std::function<void(double)> onProgress, std::function<void(const BulkRow&)> onRowUpdated,
                      OnDone onDone);

    // The rows with the server's verdict on their barcodes, or unchanged with `failed` when the
    // server could not be asked.
    using BarcodeVerdict = std::function<void(QList<BulkRow> rows, bool failed)>;
    void validateBulkBarcodes(QList<BulkRow> rows, BarcodeVerdict onVerdict);

private:
    struct Run;
    void writeChunk(std::shared_ptr<Run> run, qsizetype from);

    QPointer<QObject> owner_;
    SaveRow saveRow_;
    ServerCheck serverCheck_;
    int serverTimeoutMs_;
    int chunkSize_;
};

}  // namespace products
