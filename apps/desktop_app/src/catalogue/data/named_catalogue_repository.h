#pragma once
// The repositories of the two name-only catalogue lists, brands ("product_brands") and generic
// names ("product_generic_names"): the watch of the business's rows and the global ones by name,
// insert-or-ignore, update, and a delete refused while a product names the row. A usage check
// that cannot run refuses the delete too.
#include "catalogue/data/catalogue_models.h"
#include "core/foundation/logger.h"
#include "database/engine/database_client.h"
#include "database/engine/repository_result.h"
#include "uikit/l10n.h"

#include <QList>
#include <QString>

#include <functional>

namespace catalogue {

struct NamedCatalogueTexts {
    uikit::Tx insertFailed, updateFailed, deleteFailed, readFailed, inUse;
    const char* insertOperation;
    const char* updateOperation;
    const char* deleteOperation;
};

template <typename Item>
class NamedCatalogueRepository {
public:
    using ListCallback = std::function<void(const QList<Item>&)>;
    using ErrorCallback = std::function<void(const QString&)>;

    // `table`: the catalogue table; `usageColumn`: the column of "products" that names its rows.
    NamedCatalogueRepository(database::engine::DatabaseClient& database, const char* table, const char* usageColumn,
                             NamedCatalogueTexts texts, const char* loggerName);
    virtual ~NamedCatalogueRepository() = default;

    // The business's rows and the global ones, by name; again after every change of the table.
    [[nodiscard]] database::engine::WatchSubscription watchEntries(const QString& businessId, ListCallback onList,
                                                                   ErrorCallback onError = {});
    // The same rows read once.
    database::RepositoryResult<QList<Item>> readEntries(const QString& businessId);
    // Insert-or-ignore: a row with the same id stays as it is and the call still succeeds.
    database::RepositoryResult<> insertEntry(const Item& item);
    database::RepositoryResult<> updateEntry(const Item& item);
    // Refused while a product names the row, and when that check cannot run.
    database::RepositoryResult<> deleteEntry(const QString& id);
    // Whether a product names the row; a failed query is a failure, never "not used".
    database::RepositoryResult<bool> entryInUse(const QString& id);

protected:
    // The insert's or the update's one batch, after the row's checks.
    database::RepositoryResult<> writeEntry(const Item& item, bool inserting);

    database::engine::DatabaseClient& database_;
    QString table_;
    QString usageColumn_;
    NamedCatalogueTexts texts_;
    const core::Logger& logger_;
};

class ProductBrandRepository : public NamedCatalogueRepository<ProductBrand> {
public:
    explicit ProductBrandRepository(database::engine::DatabaseClient& database);
    [[nodiscard]] database::engine::WatchSubscription watchProductBrands(const QString& businessId,
                                                                         ListCallback onList,
                                                                         ErrorCallback onError = {}) {
        return watchEntries(businessId, std::move(onList), std::move(onError));
    }
    database::RepositoryResult<> insertProductBrand(const ProductBrand& brand) { return insertEntry(brand); }
    database::RepositoryResult<> updateProductBrand(const ProductBrand& brand) { return updateEntry(brand); }
    database::RepositoryResult<> deleteProductBrand(const QString& id) { return deleteEntry(id); }
    database::RepositoryResult<bool> brandDeleteValidation(const QString& id) { return entryInUse(id); }
};

class GenericNameRepository : public NamedCatalogueRepository<GenericName> {
public:
    explicit GenericNameRepository(database::engine::DatabaseClient& database);
    [[nodiscard]] database::engine::WatchSubscription watchGenericNames(const QString& businessId, ListCallback onList,
                                                                        ErrorCallback onError = {}) {
        return watchEntries(businessId, std::move(onList), std::move(onError));
    }
    database::RepositoryResult<> insertGenericName(const GenericName& name) { return insertEntry(name); }
    database::RepositoryResult<> updateGenericName(const GenericName& name) { return updateEntry(name); }
    database::RepositoryResult<> deleteGenericName(const QString& id) { return deleteEntry(id); }
    database::RepositoryResult<bool> genericNameDeleteValidation(const QString& id) { return entryInUse(id); }
};

// The rows of a brand or a generic name with the same values (for writing).
database::ProductBrandTableData brandToTableData(const ProductBrand& brand);
database::ProductGenericNameTableData genericNameToTableData(const GenericName& name);
database::ProductCategoryTableData categoryToTableData(const ProductCategory& category);

// The filter of every catalogue watch: the business's rows and the global ones (one parameter).
QString catalogueBusinessFilter(const QString& tableName);

}  // namespace catalogue
