/*
 * Stores, reads and watches purchase orders in the local database. Each write gathers its steps in
 * one batch, with the rows converted and checked by the model functions. Full reads share one
 * joined SELECT, which returns a row per order line; purchaseOrdersFromRows folds these rows back
 * into orders with their lines, supplier and brand. Deleting only marks the order, and the reads
 * here leave marked orders out. The draft quantities have their own grouped query, since they need
 * sums per product and not whole orders.
 */
#include "purchase_orders/data/purchase_order_repository.h"

#include "database/engine/app_database.h"
#include "database/engine/bound_values.h"
#include "database/generated/schema_tables.h"
#include "purchase_orders/data/purchase_order_texts.h"
#include "vouchers/data/voucher_batch_steps.h"
#include "vouchers/data/voucher_joined_reads.h"
#include "vouchers/data/voucher_repository_names.h"
#include "books/data/voucher_units.h"

#include <QDateTime>
#include <QSet>

#include <algorithm>

namespace purchase_orders {

using namespace vouchers::repository_names;

namespace {

// The tables that selectPurchaseOrdersJoined reads. The two must be kept in step: without
// "parties" here, for example, the order watch wouldn't name the supplier table among those it
// depends on.
const QSet<QString> kOrderTables{QStringLiteral("purchase_orders"), QStringLiteral("parties"),
                                 QStringLiteral("product_brands"),  QStringLiteral("purchase_order_details"),
                                 QStringLiteral("products"),        QStringLiteral("product_variant"),
                                 QStringLiteral("mst_tbl_units")};

// Builds one line from a joined row. Variant and unit come from outer joins, so their columns may
// hold no record; the line then simply goes without them.
PurchaseOrderLine lineOfRow(const ResultRow& row, const database::PurchaseOrderDetailsTableData& detail) {
    PurchaseOrderLine line = purchaseOrderLineFromTableData(detail);
    line.product = vouchers::joinedProduct(row);
    if (const auto variant = database::ProductVariantTable().readTableOrNull(row))
        line.variant = products::productVariantFromTableData(*variant);
    if (const auto unit = database::UnitTable().readTableOrNull(row)) line.unit = catalogue::unitFromTableData(*unit, 1.0);
    return line;
}

}  // namespace

PurchaseOrderRepository::PurchaseOrderRepository(database::engine::DatabaseClient& client)
    : client_(client), logger_(core::Logger::get(QStringLiteral("PurchaseOrderRepository"))) {}

RepositoryResult<> PurchaseOrderRepository::insertPurchaseOrder(const std::vector<PurchaseOrderLine>& lines,
                                                                const PurchaseOrder& order) {
    return vouchers::runBatchWrite(
        client_, logger_, QStringLiteral("insert PurchaseOrder"), uikit::tr2(texts::createFailed), [&](Batch& b) {
            using namespace database::engine;
            // Every row is made (and checked) before anything is written.
            const auto header = toPurchaseOrderTableData(order);
            std::vector<database::PurchaseOrderDetailsTableData> rows;
            rows.reserve(lines.size());
            // Passing order.id puts each line under this order, whatever order id the line carries
            // itself.
            for (const PurchaseOrderLine& line : lines) rows.push_back(toPurchaseOrderDetailsTableData(line, order.id));
            // The header goes in ahead of the lines that refer to it by id.
            batchInsert(b, database::PurchaseOrderTable::definition(), header.toColumns(false));
            for (const auto& row : rows)
                batchInsert(b, database::PurchaseOrderDetailsTable::definition(), row.toColumns(false));
        });
}

RepositoryResult<> PurchaseOrderRepository::updatePurchaseOrder(const PurchaseOrderLineChanges& changes,
                                                                const PurchaseOrder& order) {
    return vouchers::runBatchWrite(
        client_, logger_, QStringLiteral("update PurchaseOrder"), uikit::tr2(texts::updateFailed), [&](Batch& b) {
            using namespace database::engine;
            // As in the insert, line rows are made before the first step is added, so an empty
            // required text stops the update before it has put anything in the batch.
            std::vector<database::PurchaseOrderDetailsTableData> added;
            for (const PurchaseOrderLine& line : changes.addedLines)
                added.push_back(toPurchaseOrderDetailsTableData(line, order.id));
            std::vector<database::PurchaseOrderDetailsTableData> changed;
            // No order id is passed here, unlike for the added lines: a changed line keeps its own
            // purchaseOrderId, which must therefore be filled in.
            for (const PurchaseOrderLine& line : changes.changedLines)
                changed.push_back(toPurchaseOrderDetailsTableData(line));
            // Absent optional columns stay as stored; the attachment is written in every case.
            database::ColumnMap header = toPurchaseOrderTableData(order).toColumns(true);
            // An attachment that was removed must reach the database as NULL. Put in explicitly,
            // it is written even when absent, whereas other absent optional values leave their
            // columns alone.
            header.insert(QStringLiteral("attachment"), database::SqlValue(order.attachment));
            const auto& lineTable = database::PurchaseOrderDetailsTable::definition();
            // Skipped when nothing was removed, so no IN list without entries is built. Otherwise
            // there is one placeholder per id: three ids need three placeholders and three values.
            if (!changes.removedLineIds.isEmpty())
                b.deleteWhere(QStringLiteral("purchase_order_details"),
                              QStringLiteral("\"id\" IN (%1)").arg(placeholders(changes.removedLineIds.size())),
                              valuesOf(changes.removedLineIds));
            for (const auto& row : added) batchInsert(b, lineTable, row.toColumns(false));
            // A changed line is replaced as a whole row, with its absent optional values included,
            // so clearing its description or SKU takes effect. The header above works the other
            // way round.
            for (const auto& row : changed) batchReplace(b, lineTable, row.toColumns(false));
            // The header update changes only the order's own row; lines that appear in none of the
            // three lists of changes stay as stored.
            batchUpdate(b, database::PurchaseOrderTable::definition(), header, kById, {order.id});
        });
}

RepositoryResult<> PurchaseOrderRepository::submitPurchaseOrder(const PurchaseOrder& order, qint64 submittedAt,
                                                                const QString& submittedBy) {
    return vouchers::runBatchWrite(client_, logger_, QStringLiteral("submit PurchaseOrder"),
                                   uikit::tr2(texts::updateFailed), [&](Batch& b) {
                                       // Only these three columns are set. Of the order passed in,
                                       // just the id is used, so unsaved edits to its other fields
                                       // or its lines aren't stored by submitting it.
                                       const database::PurchaseOrderTableCompanion values(
                                           {.status = purchaseOrderStatusName(PurchaseOrderStatus::submitted),
                                            .submittedBy = std::optional<QString>(submittedBy),
                                            .submittedAt = std::optional<qint64>(submittedAt)});
                                       database::engine::batchUpdate(b, database::PurchaseOrderTable::definition(),
                                                                     values.toColumns(), kById, {order.id});
                                   });
}

RepositoryResult<> PurchaseOrderRepository::deletePurchaseOrder(const PurchaseOrder& order) {
    return vouchers::runBatchWrite(client_, logger_, QStringLiteral("delete PurchaseOrder"),
                                   uikit::tr2(texts::deleteFailed), [&](Batch& b) {
                                       // Sets a deletion time instead of removing the row, and
                                       // leaves the line rows untouched. The order disappears from
                                       // the reads because they ask for a NULL "deleted_at".
                                       const database::PurchaseOrderTableCompanion values(
                                           {.deletedAt = std::optional<qint64>(QDateTime::currentMSecsSinceEpoch())});
                                       database::engine::batchUpdate(b, database::PurchaseOrderTable::definition(),
                                                                     values.toColumns(), kById, {order.id});
                                   });
}

// Outer joins keep an order that has no lines, supplier or brand; an inner join would drop it. An
// order with three lines comes back as three rows that repeat its header. The text ends inside the
// WHERE clause, so callers must append conditions that start with " AND", and any ORDER BY after
// those.
QString PurchaseOrderRepository::selectPurchaseOrdersJoined() {
    return QStringLiteral(
               "SELECT %1 FROM \"purchase_orders\" "
               "LEFT OUTER JOIN \"parties\" ON \"parties\".\"id\" = \"purchase_orders\".\"supplier_id\" "
               "LEFT OUTER JOIN \"product_brands\" ON \"product_brands\".\"id\" = \"purchase_orders\".\"brand_id\" "
               "LEFT OUTER JOIN \"purchase_order_details\" ON \"purchase_order_details\".\"purchase_order_id\" = "
               "\"purchase_orders\".\"id\" "
               "LEFT OUTER JOIN \"products\" ON \"products\".\"id\" = \"purchase_order_details\".\"product_id\" "
               "LEFT OUTER JOIN \"product_variant\" ON \"product_variant\".\"id\" = "
               "\"purchase_order_details\".\"product_variant_id\" "
               "LEFT OUTER JOIN \"mst_tbl_units\" ON \"mst_tbl_units\".\"id\" = \"purchase_order_details\".\"uom_id\" "
               "WHERE \"purchase_orders\".\"deleted_at\" IS NULL")
        .arg(vouchers::selectColumnsOf<database::PurchaseOrderTable, database::PartyTable, database::ProductBrandTable,
                                       database::PurchaseOrderDetailsTable, database::ProductTable,
                                       database::ProductVariantTable, database::UnitTable>());
}

// Folds the joined rows into one order per header id. The header, supplier and brand columns are
// the same on each row of an order, so they are needed only when the order is made; each row then
// adds at most one line.
std::vector<PurchaseOrder> PurchaseOrderRepository::purchaseOrdersFromRows(const std::vector<ResultRow>& rows) {
    vouchers::VoucherFolding<PurchaseOrder> folding;
    for (const ResultRow& row : rows) {
        const auto header = database::PurchaseOrderTable().readTable(row);
        PurchaseOrder& order = folding.voucherOf(header.id(), [&] {
            PurchaseOrder made = purchaseOrderFromTableData(header);
            if (const auto party = database::PartyTable().readTableOrNull(row))
                made.supplier = parties::partyFromTableData(*party);
            if (const auto brand = database::ProductBrandTable().readTableOrNull(row))
                made.brand = catalogue::brandFromTableData(*brand);
            return made;
        });
        const auto detail = database::PurchaseOrderDetailsTable().readTableOrNull(row);
        // An order without lines still has one row, with empty detail columns. Its list stays
        // absent, which lineList treats as empty.
        if (!detail) continue;
        if (!order.lines) order.lines.emplace();
        PurchaseOrderLine line = lineOfRow(row, *detail);
        auto& lines = *order.lines;
        // A line that turns up again replaces its earlier copy and moves to the end, so each id
        // appears once: rows with lines A, B, A give B, A. Without this, a repeated join row would
        // count the line twice.
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [&](const PurchaseOrderLine& l) { return l.id == line.id; }),
                    lines.end());
        lines.push_back(std::move(line));
    }
    return folding.take();
}

// Appends `where` to the shared SELECT, so it must begin with " AND". A LIMIT 1 in it would cut
// off rows, and with them all but one line of the order; the first order is therefore picked after
// folding.
std::optional<PurchaseOrder> PurchaseOrderRepository::firstOrder(const QString& where,
                                                                 const QVariantList& params) const {
    return vouchers::readFirstFolded(client_, selectPurchaseOrdersJoined() + where, params, purchaseOrdersFromRows);
}

// Takes the oldest match, through the ascending creation time. The brand is compared with "=", so
// an order whose brand is NULL doesn't match. There is no runRepositoryOperation around this read,
// so a database exception reaches the caller, which has to catch it.
std::optional<PurchaseOrder> PurchaseOrderRepository::findDraftPurchaseOrder(const QString& businessId,
                                                                             const QString& supplierId,
                                                                             const QString& brandId) const {
    return firstOrder(
        QStringLiteral(" AND \"purchase_orders\".\"business_id\" = ? AND \"purchase_orders\".\"supplier_id\" = ? "
                       "AND \"purchase_orders\".\"brand_id\" = ? AND \"purchase_orders\".\"status\" = ? "
                       "ORDER BY \"purchase_orders\".\"created_at\" ASC"),
        {businessId, supplierId, brandId, purchaseOrderStatusName(PurchaseOrderStatus::draft)});
}

// A failed read comes back as a failure, while an id that is unknown or marked as deleted is a
// success with an empty optional. Callers must tell the two apart.
RepositoryResult<std::optional<PurchaseOrder>> PurchaseOrderRepository::findPurchaseOrderById(
    const QString& orderId) const {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("findPurchaseOrderById"), uikit::tr2(texts::readFailed),
        [&]() -> std::optional<PurchaseOrder> {
            return firstOrder(QStringLiteral(" AND \"purchase_orders\".\"id\" = ?"), {orderId});
        });
}

WatchSubscription PurchaseOrderRepository::watchPurchaseOrders(const QString& businessId, OrdersCallback onData,
                                                               ErrorCallback onError) const {
    // Newest order date first. The folding works on the whole result each time, so onData gets
    // complete orders and not just the changed ones.
    const QString sql = selectPurchaseOrdersJoined() +
                        QStringLiteral(" AND \"purchase_orders\".\"business_id\" = ? "
                                       "ORDER BY \"purchase_orders\".\"po_date\" DESC");
    return vouchers::watchFolded<PurchaseOrder>(client_, sql, {businessId}, kOrderTables, purchaseOrdersFromRows,
                                                std::move(onData), onError);
}

// Gives one row per product: its id and the sum over the lines of undeleted drafts. Each quantity
// is divided by the rate between the line's unit and the product's own before summing, so lines in
// different units can be added: with a rate of 12, a quantity of 24 counts as 2. The left join
// keeps lines whose product row is missing. The placeholders take the status first, then the
// business.
QString PurchaseOrderRepository::draftOrderQuantitiesSql() {
    return QStringLiteral(
               "SELECT d.\"product_id\", SUM(d.\"quantity\" / %1) FROM \"purchase_orders\" o "
               "INNER JOIN \"purchase_order_details\" d ON d.\"purchase_order_id\" = o.\"id\" "
               "LEFT JOIN \"products\" p ON p.\"id\" = d.\"product_id\" "
               "WHERE o.\"deleted_at\" IS NULL AND o.\"status\" = ? AND o.\"business_id\" = ? "
               "GROUP BY d.\"product_id\"")
        .arg(books::unitRateSql(QStringLiteral("d.\"uom_id\""), QStringLiteral("p.\"unit_id\"")));
}

WatchSubscription PurchaseOrderRepository::watchDraftOrderQuantities(const QString& businessId,
                                                                     QuantitiesCallback onData,
                                                                     ErrorCallback onError) const {
    // Owns the callback by move, because it runs later, when results arrive. The grouping gives
    // each product a single row, so insert doesn't overwrite an earlier sum; a NULL sum reads as
    // 0. A product without draft lines is missing from the hash.
    auto deliver = [onData = std::move(onData)](const database::engine::QueryResult& result) {
        QHash<QString, double> quantities;
        for (const QVariantList& row : result.rows) quantities.insert(row.value(0).toString(), row.value(1).toDouble());
        if (onData) onData(quantities);
    };
    return database::startWatch(
        [&] {
            // The values follow the order of the placeholders: status, then business. The
            // conversion table is watched too, since a changed rate changes the sums without any
            // order being touched. `deliver` is moved out here, so this lambda can serve only one
            // start of the watch.
            return client_.watchTables(
                draftOrderQuantitiesSql(), {purchaseOrderStatusName(PurchaseOrderStatus::draft), businessId},
                {QStringLiteral("purchase_orders"), QStringLiteral("purchase_order_details"),
                 QStringLiteral("products"), QStringLiteral("mst_tbl_unit_conversions")},
                std::move(deliver), onError);
        },
        onError);
}

}  // namespace purchase_orders
