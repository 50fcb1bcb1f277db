#pragma once
// The products filed under one category or one brand, as the catalogue's details pages list them.
#include "catalogue/data/filed_products.h"
#include "database/engine/database_client.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace catalogue {

using FiledProductsCallback = std::function<void(const QList<FiledProduct>&)>;
using QueryErrorCallback = std::function<void(const QString&)>;

// The statement and its bound values: products of the category (directly under it), newest
// first; a search keeps those whose name or barcode contains the text.
struct CatalogueProductsQuery {
    QString sql;
    QVariantList params;
};
CatalogueProductsQuery categoryProductsQuery(const QString& categoryId, const std::optional<QString>& search);
// Products of the brand that have a category, newest first.
CatalogueProductsQuery brandProductsQuery(const QString& brandId, const std::optional<QString>& search);

// Re-run on every change of "products" and "product_categories" (and "product_brands").
[[nodiscard]] database::engine::WatchSubscription watchCategoryProducts(database::engine::DatabaseClient& database,
                                                                        const QString& categoryId,
                                                                        const std::optional<QString>& search,
                                                                        FiledProductsCallback onData,
                                                                        QueryErrorCallback onError = {});
[[nodiscard]] database::engine::WatchSubscription watchBrandProducts(database::engine::DatabaseClient& database,
                                                                     const QString& brandId,
                                                                     const std::optional<QString>& search,
                                                                     FiledProductsCallback onData,
                                                                     QueryErrorCallback onError = {});

// The tables each watch declares.
QSet<QString> categoryProductsTables();
QSet<QString> brandProductsTables();

}  // namespace catalogue
