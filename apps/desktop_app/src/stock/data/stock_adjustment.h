#pragma once
// A stock adjustment: a counted stock set against the ledger's. It never changes stock figures
// itself; an increase is booked as an opening entry and a decrease as a damage, each with its
// voucher, all carrying the adjustment's id, and written with the adjustment in one batch.
#include "catalogue/data/record_stamps.h"
#include "books/data/transaction_repository.h"
#include "books/data/voucher_ledger.h"
#include "catalogue/data/catalogue_models.h"
#include "core/foundation/logger.h"
#include "database/engine/database_client.h"
#include "database/engine/repository_result.h"
#include "database/generated/schema_tables.h"
#include "products/data/product_models.h"
#include "stock/data/damaged_product.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace stock {

struct StockAdjustment {
    QString id;
    qint64 adjustmentDate = 0;
    QString productId;
    QString unitId;
    std::optional<QString> batchNo{};  // none: stock without batch
    double currentStockQty = 0;
    double physicalStockQty = 0;
    double adjustmentQty = 0;  // signed: physical less current
    std::optional<double> unitCost{};
    std::optional<double> adjustmentValue{};
    std::optional<QString> note{};
    QString businessId;
    database::RecordStamp stamp{};
    std::optional<products::Product> product{};  // only when read for the list
    std::optional<catalogue::Unit> unit{};
    bool operator==(const StockAdjustment&) const = default;
};

// An empty id, product, unit, business or creator throws database::InvalidDataException.
database::ProductStockAdjustmentTableData stockAdjustmentToTableData(const StockAdjustment& adjustment);
// A row of the list query (adjustment, product and unit parts).
StockAdjustment stockAdjustmentFromRow(const database::ResultRow& row);

// What an adjustment books besides itself: a damage or an opening entry, each with its voucher
// and stock line. A part left incomplete is not written.
struct StockAdjustmentBooking {
    std::optional<DamagedProduct> damage{};
    std::optional<books::VoucherTransaction> damageVoucher{};
    std::optional<books::TransactionDetailLine> damageLine{};
    std::optional<products::OpeningBatch> openingBatch{};
    std::optional<books::VoucherTransaction> openingVoucher{};
    std::optional<books::TransactionDetailLine> openingLine{};
};

namespace adjustment_texts {
inline const QString insertFailed = QStringLiteral("Couldn't Insert Stock Adjustment!");
inline const QString deleteFailed = QStringLiteral("Couldn't Delete Stock Adjustment!");
}  // namespace adjustment_texts

class StockAdjustmentRepository {
public:
    using AdjustmentsCallback = std::function<void(const QList<StockAdjustment>&)>;
    StockAdjustmentRepository(database::engine::DatabaseClient& client, books::TransactionRepository& transactions);

    // One batch: the adjustment and what it books; a refused row writes nothing.
    database::RepositoryResult<> insertStockAdjustment(const StockAdjustment& adjustment,
                                                       const StockAdjustmentBooking& booking = {});
    // The adjustment, its damage or opening entry, and their vouchers with their lines, in one batch.
    database::RepositoryResult<> deleteStockAdjustment(const StockAdjustment& adjustment);
    // The business's adjustments with their product and unit, newest adjustment date first.
    [[nodiscard]] database::engine::WatchSubscription watchStockAdjustments(
        const QString& businessId, AdjustmentsCallback onData,
        database::engine::DatabaseClient::ErrorCallback onError = {}) const;
    static QString stockAdjustmentsSql();

private:
    database::engine::DatabaseClient& client_;
    books::TransactionRepository& transactions_;
    const core::Logger& logger_;
};

}  // namespace stock
