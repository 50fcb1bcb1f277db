#pragma once
// The categories of "product_categories": the watch of the business's rows and the global ones by
// name, one read, insert-or-ignore, update, and a delete refused while the category has a
// sub-category or a product (or does not exist); a check that cannot run refuses too.
#include "catalogue/data/catalogue_models.h"
#include "core/foundation/logger.h"
#include "database/engine/database_client.h"
#include "database/engine/repository_result.h"

#include <QList>
#include <QString>

#include <functional>

namespace catalogue {

class ProductCategoryRepository {
public:
    using ListCallback = std::function<void(const QList<ProductCategory>&)>;
    using ErrorCallback = std::function<void(const QString&)>;

    explicit ProductCategoryRepository(database::engine::DatabaseClient& database);
    virtual ~ProductCategoryRepository() = default;

    // The select of the watch, ordered by name; one parameter, the business id.
    static QString selectProductCategories();
    [[nodiscard]] database::engine::WatchSubscription watchProductCategories(const QString& businessId,
                                                                             ListCallback onList,
                                                                             ErrorCallback onError = {});
    database::RepositoryResult<QList<ProductCategory>> readProductCategories(const QString& businessId);
    // "Couldn't Read Product Category!" when no row has the id.
    database::RepositoryResult<ProductCategory> readProductCategory(const QString& id);
    database::RepositoryResult<> insertProductCategory(const ProductCategory& category);
    database::RepositoryResult<> updateProductCategory(const ProductCategory& category);
    database::RepositoryResult<> deleteProductCategory(const QString& id);
    // True when the category must not be deleted: it has a sub-category or a product, or it is
    // not there. A query that fails is a failure, never "may delete".
    virtual database::RepositoryResult<bool> categoryDeleteValidation(const QString& id);

private:
    database::engine::DatabaseClient& database_;
    const core::Logger& logger_;
};

// The query of the check: one column "count", 1 when the delete must be refused; the id twice.
QString categoryDeleteValidationQuery();

}  // namespace catalogue
