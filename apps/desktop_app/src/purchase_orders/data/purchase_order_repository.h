#pragma once
// The purchase order repository: every write is one batch (all or nothing); the reads are one
// joined select (orders not deleted, with supplier, brand and lines with product, variant and
// unit) folded in memory. The list and the draft quantities are scoped to the given business.
#include "core/foundation/logger.h"
#include "database/engine/database_client.h"
#include "database/engine/query_rows.h"
#include "database/engine/repository_result.h"
#include "purchase_orders/data/purchase_order_models.h"

#include <QHash>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>
#include <vector>

namespace purchase_orders {

class PurchaseOrderRepository {
public:
    using OrdersCallback = std::function<void(const std::vector<PurchaseOrder>&)>;
    using QuantitiesCallback = std::function<void(const QHash<QString, double>&)>;
    using ErrorCallback = database::engine::DatabaseClient::ErrorCallback;

    explicit PurchaseOrderRepository(database::engine::DatabaseClient& client);

    // The order row, then its lines (their order id forced to the order's).
    database::RepositoryResult<> insertPurchaseOrder(const std::vector<PurchaseOrderLine>& lines,
                                                     const PurchaseOrder& order);
    // Deletes the removed lines, inserts the added ones, replaces the changed ones (their own order
    // id kept), then updates the order row: its present columns, and "attachment" always (NULL
    // when the order has none).
    database::RepositoryResult<> updatePurchaseOrder(const PurchaseOrderLineChanges& changes,
                                                     const PurchaseOrder& order);
    // Only "status", "submitted_by" and "submitted_at" change.
    database::RepositoryResult<> submitPurchaseOrder(const PurchaseOrder& order, qint64 submittedAt,
                                                     const QString& submittedBy);
    // Only "deleted_at" = now; the rows stay.
    database::RepositoryResult<> deletePurchaseOrder(const PurchaseOrder& order);

    // The oldest draft of the business, supplier and brand, with its lines. Throws on a failed read.
    std::optional<PurchaseOrder> findDraftPurchaseOrder(const QString& businessId, const QString& supplierId,
                                                        const QString& brandId) const;
    // None for an unknown or deleted order.
    database::RepositoryResult<std::optional<PurchaseOrder>> findPurchaseOrderById(const QString& orderId) const;

    // All columns of the seven tables; WHERE "purchase_orders"."deleted_at" IS NULL. Callers
    // append " AND …" conditions and an ordering.
    static QString selectPurchaseOrdersJoined();
    // Orders in order of first appearance, lines once by id.
    static std::vector<PurchaseOrder> purchaseOrdersFromRows(const std::vector<database::ResultRow>& rows);

    // The business's orders, newest PO date first, again after every change of a table read.
    [[nodiscard]] database::engine::WatchSubscription watchPurchaseOrders(const QString& businessId,
                                                                          OrdersCallback onData,
                                                                          ErrorCallback onError = {}) const;
    // Product id → quantity on the business's draft orders, each line in the product's own unit
    // (its quantity ÷ how many of the line's unit make one of the product's).
    static QString draftOrderQuantitiesSql();
    [[nodiscard]] database::engine::WatchSubscription watchDraftOrderQuantities(const QString& businessId,
                                                                                QuantitiesCallback onData,
                                                                                ErrorCallback onError = {}) const;

private:
    // The first order of the joined select narrowed by `where`; none without one.
    std::optional<PurchaseOrder> firstOrder(const QString& where, const QVariantList& params) const;

    database::engine::DatabaseClient& client_;
    const core::Logger& logger_;
};

}  // namespace purchase_orders
