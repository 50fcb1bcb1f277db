/*
 * Writes a stock adjustment together with the damage or opening entry and the vouchers booked for
 * it, deletes them together, and watches the list of adjustments. The entry carries the
 * adjustment's id, and the vouchers are found through the entry's id as their reference. Deletion
 * depends on that chain: adjustment to entry, entry to vouchers, vouchers to their lines. Both
 * operations prepare everything first and touch the tables in a single batch at the end.
 */
#include "stock/data/stock_adjustment.h"

#include "database/engine/watch_delivery.h"
#include "catalogue/data/record_rows.h"
#include "database/engine/app_database.h"
#include "database/engine/bound_values.h"
#include "database/engine/query_rows.h"
#include "database/schema/integrity.h"

namespace stock {

using database::RepositoryResult;
using database::ResultRow;
using database::engine::Batch;

database::ProductStockAdjustmentTableData stockAdjustmentToTableData(const StockAdjustment& a) {
    database::ProductStockAdjustmentTableData row({
        ROW_STAMP(a),
        ROW_COPIED(a, adjustmentDate, productId, unitId, batchNo, currentStockQty, physicalStockQty,
                          adjustmentQty, unitCost, adjustmentValue, note),
    });
    // Only these texts and the creator must be filled. The batch number and note are not checked,
    // and neither are the quantities, so an adjustment of 0 passes.
    database::requireNonEmptyFields(row.toString(), {RECORD_REQUIRED_TEXT_ENTRIES(a, id, productId, unitId, businessId),
                                                     RECORD_REQUIRED_CREATOR(a)});
    return row;
}

StockAdjustment stockAdjustmentFromRow(const ResultRow& row) {
    const auto a = database::ProductStockAdjustmentTable().readTable(row);
    // Adjustment, product and unit are read from one joined row, so the row has to come from a
    // select with the columns of all three tables, as stockAdjustmentsSql builds it.
    return StockAdjustment{
        ROW_READ(a, id, adjustmentDate, productId, unitId, batchNo, currentStockQty, physicalStockQty, adjustmentQty,
                 unitCost, adjustmentValue, note, businessId),
        .stamp = database::stampOf(a),
        .product = products::productFromTableData(database::ProductTable().readTable(row), std::nullopt, std::nullopt,
                                                  std::nullopt, std::nullopt),
        .unit = catalogue::unitFromTableData(database::UnitTable().readTable(row)),
    };
}

StockAdjustmentRepository::StockAdjustmentRepository(database::engine::DatabaseClient& client,
                                                     books::TransactionRepository& transactions)
    : client_(client),
      transactions_(transactions),
      logger_(core::Logger::get(QStringLiteral("StockAdjustmentRepository"))) {}

RepositoryResult<> StockAdjustmentRepository::insertStockAdjustment(const StockAdjustment& adjustment,
                                                                    const StockAdjustmentBooking& booking) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("insert Stock Adjustment"), adjustment_texts::insertFailed, [&] {
            // Every row is converted (and checked) before the batch, so a refusal writes nothing.
            const auto adjustmentRow = stockAdjustmentToTableData(adjustment);
            // These stay empty when the booking has no complete group; the batch then writes the
            // adjustment row alone.
            std::optional<database::ProductDamageTableData> damageRow;
            std::optional<database::ProductOpeningEntryTableData> openingRow;
            std::vector<database::TransactionTableData> voucherRows;
            std::vector<database::TransactionDetailsTableData> lineRows;
            // Entry, voucher and line count only as a group. If one of the three is absent, none
            // of them is written, while the adjustment still is.
            if (booking.damage && booking.damageVoucher && booking.damageLine) {
                // The adjustment's id is put on a copy, so the caller need not set it.
                // deleteStockAdjustment finds the entry by this column; without it the entry and
                // its vouchers would stay behind.
                damageRow = damagedProductToTableData(
                    damagedProductCopyWith(*booking.damage, {.stockAdjustmentId = adjustment.id}));
                voucherRows.push_back(books::toTransactionData(*booking.damageVoucher));
                lineRows.push_back(books::toTransactionDetailsData(*booking.damageLine));
            }
            // Same rule as for the damage: all three or nothing, and the entry is tied to the
            // adjustment by its id.
            if (booking.openingBatch && booking.openingVoucher && booking.openingLine) {
                openingRow = products::openingBatchToTableData(
                    products::openingBatchCopyWith(*booking.openingBatch, {.stockAdjustmentId = adjustment.id}));
                voucherRows.push_back(books::toTransactionData(*booking.openingVoucher));
                lineRows.push_back(books::toTransactionDetailsData(*booking.openingLine));
            }
            client_.batch([&](Batch& b) {
                using namespace database::engine;
                // Rows go in after the ones they refer to: the adjustment before its entry, the
                // vouchers before their lines. Being insert-or-replace, a second call with the
                // same ids overwrites the rows instead of failing on them.
                batchInsertOrReplace(b, database::ProductStockAdjustmentTable::definition(),
                                     adjustmentRow.toColumns(false));
                if (damageRow)
                    batchInsertOrReplace(b, database::ProductDamageTable::definition(), damageRow->toColumns(false));
                if (openingRow)
                    batchInsertOrReplace(b, database::ProductOpeningEntryTable::definition(),
                                         openingRow->toColumns(false));
                for (const auto& voucher : voucherRows)
                    batchInsertOrReplace(b, database::TransactionTable::definition(), voucher.toColumns(false));
                for (const auto& line : lineRows)
                    batchInsertOrReplace(b, database::TransactionDetailsTable::definition(), line.toColumns(false));
            });
        });
}

RepositoryResult<> StockAdjustmentRepository::deleteStockAdjustment(const StockAdjustment& adjustment) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("delete stock adjustment"), adjustment_texts::deleteFailed,
        [&]() -> RepositoryResult<> {
            // Finds the entry that carries this adjustment's id. The table name is put into the
            // text because SQL cannot bind an identifier; the callers below pass fixed names only.
            const auto idOf = [&](const QString& table) -> std::optional<QString> {
                const auto row = client_.getFirstOrNull(
                    QStringLiteral("SELECT \"id\" FROM \"%1\" WHERE \"stock_adjustment_id\" = ?").arg(table),
                    {adjustment.id});
                if (!row || row->isEmpty()) return std::nullopt;
                return row->front().toString();
            };
            const std::optional<QString> damageId = idOf(QStringLiteral("product_damages"));
            // Opening entries are searched only when no damage was found, so an adjustment is
            // taken to have one entry at most.
            const std::optional<QString> openingId =
                damageId ? std::nullopt : idOf(QStringLiteral("product_opening_entry"));
            const std::optional<QString> reference = damageId ? damageId : openingId;
            QStringList voucherIds;
            QStringList detailIds;
            // An adjustment that booked nothing has no reference; both id lists stay empty and
            // only its own row is deleted.
            if (reference) {
                const auto vouchers = transactions_.readTransactionsByReference(*reference);
                // Stops before the batch. Going on would delete the entry while its vouchers
                // remained, with nothing left to find them by.
                if (!vouchers.ok()) return database::refusal(adjustment_texts::deleteFailed);
                for (const auto& voucher : vouchers.value()) voucherIds.append(voucher.id);
                // The line ids are taken from the vouchers just read, as the deletes below go by
                // id and not by voucher.
                detailIds = books::transactionDetailIds(vouchers.value());
            }
            // Deletes run against the order of the insert, lines, vouchers, entry, then the
            // adjustment, so that no row goes before those that refer to it.
            client_.batch([&](Batch& b) {
                using database::engine::placeholders;
                using database::engine::valuesOf;
                // An empty list would leave an IN clause with nothing between its brackets, so the
                // statement is left out. The number of placeholders must equal the number of bound
                // ids, hence both come from the same list.
                if (!detailIds.isEmpty())
                    b.deleteWhere(QStringLiteral("transaction_detail"),
                                  QStringLiteral("\"id\" IN (%1)").arg(placeholders(detailIds.size())),
                                  valuesOf(detailIds));
                if (!voucherIds.isEmpty())
                    b.deleteWhere(QStringLiteral("transaction"),
                                  QStringLiteral("\"id\" IN (%1)").arg(placeholders(voucherIds.size())),
                                  valuesOf(voucherIds));
                // At most one of this and the next delete runs, because openingId is looked up
                // only without a damage.
                if (damageId) b.deleteWhere(QStringLiteral("product_damages"), QStringLiteral("\"id\" = ?"), {*damageId});
                if (openingId)
                    b.deleteWhere(QStringLiteral("product_opening_entry"), QStringLiteral("\"id\" = ?"), {*openingId});
                b.deleteWhere(QStringLiteral("product_stock_adjustments"), QStringLiteral("\"id\" = ?"),
                              {adjustment.id});
            });
            return {};
        });
}

QString StockAdjustmentRepository::stockAdjustmentsSql() {
    // The inner joins leave out an adjustment whose product or unit row does not exist. The single
    // placeholder is the business id, which watchStockAdjustments binds.
    return QStringLiteral(
               "SELECT %1, %2, %3 FROM \"product_stock_adjustments\" "
               "INNER JOIN \"products\" ON \"products\".\"id\" = \"product_stock_adjustments\".\"product_id\" "
               "INNER JOIN \"mst_tbl_units\" ON \"mst_tbl_units\".\"id\" = \"product_stock_adjustments\".\"unit_id\" "
               "WHERE \"product_stock_adjustments\".\"business_id\" = ? "
               "ORDER BY \"product_stock_adjustments\".\"adjustment_date\" DESC")
        .arg(database::ProductStockAdjustmentTable().selectColumns(), database::ProductTable().selectColumns(),
             database::UnitTable().selectColumns());
}

database::engine::WatchSubscription StockAdjustmentRepository::watchStockAdjustments(
    const QString& businessId, AdjustmentsCallback onData, database::engine::DatabaseClient::ErrorCallback onError) const {
    auto deliver = database::deliverEachRow<QList<StockAdjustment>>(std::move(onData), onError, stockAdjustmentFromRow);
    return database::startWatch(
        [&] {
            // All three joined tables are named, so a renamed product or unit refreshes the list
            // as a new adjustment does. A table added to the select has to be added here too.
            return client_.watchTables(stockAdjustmentsSql(), {businessId},
                                       {QStringLiteral("product_stock_adjustments"), QStringLiteral("products"),
                                        QStringLiteral("mst_tbl_units")},
                                       std::move(deliver), onError);
        },
        onError);
}

}  // namespace stock
