#pragma once
// The reads of the sale line editor that only it makes: the product behind a typed or scanned
// code (barcode or serial number), and the serials a line of a stored sale may carry.
#include "core/foundation/logger.h"
#include "core/foundation/subscription.h"
#include "database/engine/database_client.h"
#include "database/engine/repository_result.h"
#include "products/data/product_models.h"
#include "products/data/product_repository.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>

namespace sales {

struct ProductCodeMatch {
    products::Product product;
    // The code is one of the product's serial numbers (not its barcode).
    bool isSerial = false;
};

struct SaleLineQuery {
    QString sql;
    QVariantList params;
};

class SaleLineReads {
public:
    using SerialsCallback = std::function<void(const QList<products::ProductSerial>&)>;
    using ErrorCallback = database::engine::DatabaseClient::ErrorCallback;

    SaleLineReads(database::engine::DatabaseClient& client, products::ProductRepository& products);

    // product_id, barcode and serial_no of the business's products whose barcode or one of whose
    // serial numbers is the code, the barcode's rows first; the code is bound, never written into
    // the statement.
    static SaleLineQuery productCodeLookupQuery(const QString& businessId, const QString& code);
    // The product serials not sold by another sale than `saleId`, unless returned after that sale.
    static SaleLineQuery serialsForSaleEditQuery(const QString& businessId, const QString& saleId,
                                                 const QString& productId);

    // "Invalid data " and the row when the row's product_id is not text or its serial_no is
    // neither text nor empty; none for a row that fits.
    static std::optional<QString> codeLookupRowProblem(const QStringList& columns, const QVariantList& row);

    // The first row decides; none when nothing matches or the product is gone. A row whose
    // product_id is not text (or serial_no neither text nor empty) fails with "Invalid data "
    // followed by the row.
    database::RepositoryResult<std::optional<ProductCodeMatch>> findProductByCode(const QString& businessId,
                                                                                  const QString& code) const;
    using CodeMatchAnswer = std::function<void(const database::RepositoryResult<std::optional<ProductCodeMatch>>&)>;
    // The same on the database's workers, answered once on the client's thread with the same
    // failure texts; nothing is answered once the subscription ends.
    core::Subscription readProductByCode(const QString& businessId, const QString& code, CodeMatchAnswer onData) const;
    [[nodiscard]] database::engine::WatchSubscription watchSerialsForSaleEdit(const QString& businessId,
                                                                              const QString& saleId,
                                                                              const QString& productId,
                                                                              SerialsCallback onData,
                                                                              ErrorCallback onError = {}) const;
    database::RepositoryResult<QList<products::ProductSerial>> readSerialsForSaleEdit(const QString& businessId,
                                                                                      const QString& saleId,
                                                                                      const QString& productId) const;

private:
    database::engine::DatabaseClient& client_;
    products::ProductRepository& products_;
    const core::Logger& logger_;
};

}  // namespace sales
