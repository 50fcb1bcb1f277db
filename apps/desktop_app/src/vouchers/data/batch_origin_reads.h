#pragma once
// Where a product's batch came from: the purchase that bought it, or the opening entry that
// brought it into stock. The warranties of sold serials take their voucher, date and supplier
// from them. The sale line editor and the purchase repository read them; it answers the products
// area's opening batch, so it stands here, above products, rather than in the book engine.
#include "core/foundation/logger.h"
#include "database/engine/database_client.h"
#include "database/engine/repository_result.h"
#include "products/data/product_models.h"
#include "uikit/l10n.h"

#include <QString>

#include <optional>

namespace vouchers {

inline constexpr uikit::Tx kReadBatchOriginFailed{"Couldn't read the purchase of the batch!",
                                                  "ব্যাচের ক্রয় তথ্য পড়া যায়নি!"};

// The purchase members a warranty needs.
struct BatchPurchase {
    QString id;
    QString billNo;
    qint64 billDate = 0;
    QString supplierId;
    bool operator==(const BatchPurchase&) const = default;
};

class BatchOriginReads {
public:
    explicit BatchOriginReads(database::engine::DatabaseClient& client);

    // The business's first purchase (oldest, then by id) holding a line of the product whose
    // batch number is exactly the given text (empty: the lines without a batch number).
    database::RepositoryResult<std::optional<BatchPurchase>> findPurchaseOfBatch(const QString& businessId,
                                                                                 const QString& productId,
                                                                                 const QString& batchNo) const;
    // The first opening entry of the product with that batch number; with none, one without a
    // batch number.
    database::RepositoryResult<std::optional<products::OpeningBatch>> findOpeningBatch(
        const QString& businessId, const QString& productId, const std::optional<QString>& batchNo) const;

private:
    database::engine::DatabaseClient& client_;
    const core::Logger& logger_;
};

}  // namespace vouchers
