#pragma once
// The draft purchase orders as the low stock list reaches them: the quantities on drafts by
// product and "Add to Draft PO". The purchase order area provides them (core::Providers), so
// stock never includes that area; without it the list shows no drafts and no "Add to Draft PO".
#include "database/engine/database_client.h"
#include "database/engine/repository_result.h"

#include <QHash>
#include <QString>

#include <functional>

namespace stock {

// "Add to Draft PO" of one low-stock row, as the dialog filled it in.
struct LowStockDraftRequest {
    QString businessId;
    QString userId;
    QString productId;
    QString supplierId;  // empty: none chosen
    QString brandId;     // empty: none chosen
    QString quantityText;
    qint64 now = 0;
    std::function<QString()> makeId;        // a new UUID
    std::function<QString()> makePoNumber;  // a new "PO" voucher number
};

class DraftPurchaseOrders {
public:
    using QuantitiesAnswer = std::function<void(const QHash<QString, double>&)>;
    virtual ~DraftPurchaseOrders() = default;

    // Product id → quantity on the business's draft orders, again after every change.
    [[nodiscard]] virtual database::engine::WatchSubscription watchDraftQuantities(const QString& businessId,
                                                                                   QuantitiesAnswer onData) = 0;
    // Puts the request's quantity on a draft of its supplier and brand; the failure text the
    // dialog shows, or nothing after the write.
    virtual database::RepositoryResult<> addLowStockToDraft(const LowStockDraftRequest& request) = 0;
};

}  // namespace stock
