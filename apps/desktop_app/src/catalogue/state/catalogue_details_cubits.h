#pragma once
// The state objects of the brand and category details pages: the products filed under the entry,
// a search over them, and the delete of one product with its vouchers' rows.
#include "catalogue/data/catalogue_models.h"
#include "catalogue/data/catalogue_product_queries.h"
#include "catalogue/data/filed_products.h"
#include "catalogue/state/catalogue_list_state.h"
#include "core/attachments/file_repository.h"
#include "core/foundation/cubit.h"

#include <QList>
#include <QString>

namespace catalogue {

struct CatalogueDetailsState {
    CatalogueStatus status = CatalogueStatus::initial;
    QString message{};
    QList<FiledProduct> searchResults{};
    bool isSearching = false;
    QList<FiledProduct> products{};
    const QList<FiledProduct>& shown() const { return isSearching ? searchResults : products; }
    bool operator==(const CatalogueDetailsState&) const = default;
};
using ProductBrandDetailsState = CatalogueDetailsState;
using ProductCategoryDetailsState = CatalogueDetailsState;

// What a details page needs to delete a product: the products area's delete (the product rows
// and the vouchers that refer to it) and the stored pictures.
struct ProductDeletion {
    FiledProductRemoval& products;
    core::FileRepository* files = nullptr;  // none: pictures are left alone
};

class CatalogueDetailsCubit : public core::Cubit<CatalogueDetailsState> {
    Q_OBJECT
public:
    enum class Kind { category, brand };
    CatalogueDetailsCubit(Kind kind, database::engine::DatabaseClient& database, ProductDeletion deletion,
                          QString entryId, QObject* parent = nullptr);
    ~CatalogueDetailsCubit() override;

    // A search text subscribes to the matching products; clearing it follows every product again.
    void search(const QString& text);
    // Deletes the product with the transactions that refer to it and their lines (its picture first).
    void deleteBrandProduct(const FiledProduct& product);

private:
    void subscribe(const std::optional<QString>& text);
    void finishDelete(const FiledProduct& product);
    Kind kind_;
    database::engine::DatabaseClient& database_;
    ProductDeletion deletion_;
    QString entryId_;
    database::engine::WatchSubscription watch_;
};

class ProductBrandDetailsCubit : public CatalogueDetailsCubit {
    Q_OBJECT
public:
    ProductBrandDetailsCubit(database::engine::DatabaseClient& database, ProductDeletion deletion,
                             const ProductBrand& brand, QObject* parent = nullptr)
        : CatalogueDetailsCubit(Kind::brand, database, deletion, brand.id, parent) {}
};

class ProductCategoryDetailsCubit : public CatalogueDetailsCubit {
    Q_OBJECT
public:
    ProductCategoryDetailsCubit(database::engine::DatabaseClient& database, ProductDeletion deletion,
                                const ProductCategory& category, QObject* parent = nullptr)
        : CatalogueDetailsCubit(Kind::category, database, deletion, category.id, parent) {}
};

}  // namespace catalogue
