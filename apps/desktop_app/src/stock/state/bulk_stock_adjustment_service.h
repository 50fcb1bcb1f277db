#pragma once
// Save All of the stock-taking grid: every modified row becomes a stock adjustment, an increase
// booked as an opening entry and a decrease as a damage, each row its own batch. Rows go in
// chunks of 20; the event loop runs between chunks so the grid shows the progress.
#include "books/data/voucher_ledger.h"
#include "database/engine/repository_result.h"
#include "stock/data/stock_adjustment.h"
#include "books/data/transaction_repository.h"
#include "stock/data/stock_models.h"
#include "stock/data/stock_repository.h"
#include "stock/state/bulk_adjustment_rows.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace stock {

struct BulkSaveFailure {
    QString error;
    bool operator==(const BulkSaveFailure&) const = default;
};

struct BulkSaveSummary {
    int saved = 0;
    int failed = 0;
    QList<BulkSaveFailure> failures{};
    bool operator==(const BulkSaveSummary&) const = default;
};

struct BulkSaveResult {
    QList<BulkStockAdjustmentRow> rows;
    BulkSaveSummary summary;
};

// "3 adjustment(s) saved successfully" or "3 saved, 2 failed: <error>, <error>".
QString bulkSaveSummaryText(const BulkSaveSummary& summary);

class BulkStockAdjustmentService {
public:
    struct Operations {
        std::function<database::RepositoryResult<books::TransactionTypeModel>(books::TransactionType)> requireType;
        std::function<database::RepositoryResult<std::optional<BatchPrices>>(const QString& productId,
                                                                             const QString& batchNo)>
            readBatchPrices;
        std::function<database::RepositoryResult<>(const StockAdjustment&, const StockAdjustmentBooking&)>
            insertStockAdjustment;
    };
    using Progress = std::function<void(double)>;
    using RowChanged = std::function<void(const BulkStockAdjustmentRow&)>;
    using Done = std::function<void(const BulkSaveResult&)>;

    BulkStockAdjustmentService(QString businessId, QString userId, Operations operations);

    static constexpr int chunkSize = 20;
    // Saves the rows chunk by chunk, yielding between chunks; `done` runs after the last one.
    // Nothing more runs once `context` is gone.
    void saveRows(const QList<BulkStockAdjustmentRow>& rows, Progress progress, RowChanged rowChanged, Done done,
                  QObject* context);
    // Writes one row's adjustment; the error text ("Exception: <failure>") or none.
    std::optional<QString> saveRow(const BulkStockAdjustmentRow& row);
    // The batch's purchase price, else the product's; an error of the lookup is the failure text.
    database::RepositoryResult<double> unitCostOf(const StockLedgerRow& ledger);

private:
    struct CachedType {
        QString id;       // empty: the type row is missing
        QString failure;  // the text a save without it fails with
    };
    CachedType typeOf(books::TransactionType kind, std::optional<CachedType>& cache);
    // The voucher kinds of a decrease (a damage) and an increase (an opening entry).
    CachedType damageTypeId();
    CachedType openingEntryTypeId();
    struct Run;
    void runChunk(std::shared_ptr<Run> run, QObject* context);

    QString businessId_;
    QString userId_;
    Operations ops_;
    std::optional<CachedType> damageType_;
    std::optional<CachedType> openingType_;
};

// The operations over the application's repositories, for the business.
BulkStockAdjustmentService::Operations bulkSaveOperations(StockAdjustmentRepository& adjustments,
                                                          StockRepository& stock,
                                                          books::TransactionRepository& transactions,
                                                          const QString& businessId);

}  // namespace stock
