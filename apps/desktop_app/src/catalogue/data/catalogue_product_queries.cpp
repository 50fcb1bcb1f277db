/*
 * Builds the SQL and bound values that list the products of one category or one brand, and starts
 * a live watch over each. Both builders begin with the same column list and add their own joins,
 * optional search and order. The public watch functions pair a builder's statement with the set of
 * tables it reads and hand both to one helper, which turns the result rows into FiledProduct lists
 * for the callback. Values are bound by position, so a statement's text and its parameters have to
 * change together.
 */
#include "catalogue/data/catalogue_product_queries.h"

#include "database/engine/watch_delivery.h"
#include "database/engine/query_rows.h"
#include "database/engine/repository_result.h"
#include "database/schema/labelled_row.h"

namespace catalogue {

namespace {

// The category's name needs its alias because the product's own name is selected too and rows are
// read by label. The trailing space matters, as each builder appends its join straight after it.
const QString kColumns = QStringLiteral(
    "SELECT \"products\".\"id\", \"products\".\"name\", \"products\".\"category_id\", "
    "\"product_categories\".\"name\" AS \"category_name\", \"products\".\"strength\", "
    "\"products\".\"purchase_price\", \"products\".\"mrp_price\", \"products\".\"barcode\", \"products\".\"image\" "
    "FROM \"products\" ");

// "id" and "name" are required texts (else database::RowMappingError); a synced row may hold no
// price or picture.
FiledProduct filedProductOf(const database::ResultRow& row) {
    const database::LabelledRow r(row, QStringLiteral("Invalid json: "));
    return FiledProduct{
        .id = r.requiredText("id"),
        .name = r.requiredText("name"),
        .purchasePrice = r.numberOrZero("purchase_price"),
        .mrpPrice = r.numberOrZero("mrp_price"),
        .image = r.textOrEmpty("image"),
        .categoryName = r.textOrEmpty("category_name"),
    };
}

database::engine::WatchSubscription watchPicks(database::engine::DatabaseClient& database,
                                               const CatalogueProductsQuery& query, const QSet<QString>& tables,
                                               FiledProductsCallback onData, QueryErrorCallback onError) {
    // onError is passed without a move because it is needed twice more below, while onData has no
    // further use. The lambda captures locals by reference and moves deliver out, so it is good
    // for one call, made before this function returns.
    auto deliver = database::deliverEachRow<QList<FiledProduct>>(std::move(onData), onError, filedProductOf);
    return database::startWatch(
        [&] { return database.watchTables(query.sql, query.params, tables, std::move(deliver), onError); }, onError);
}

// An absent search and an empty one both mean no filter; a text of spaces alone still counts as a
// search.
bool searching(const std::optional<QString>& search) { return search && !search->isEmpty(); }

}  // namespace

CatalogueProductsQuery categoryProductsQuery(const QString& categoryId, const std::optional<QString>& search) {
    CatalogueProductsQuery q;
    q.sql = kColumns + QStringLiteral(
                           "INNER JOIN \"product_categories\" ON \"product_categories\".\"id\" = "
                           "\"products\".\"category_id\" AND \"product_categories\".\"id\" = ?");
    // Bound first because its placeholder sits in the join, ahead of the search. For category c1
    // and the search "tea" the values are c1, %tea%, %tea%.
    q.params << categoryId;
    if (searching(search)) {
        q.sql += QStringLiteral(" WHERE (\"products\".\"name\" LIKE ? OR \"products\".\"barcode\" LIKE ?)");
        const QString pattern = QLatin1Char('%') + *search + QLatin1Char('%');
        q.params << pattern << pattern;
    }
    q.sql += QStringLiteral(" ORDER BY \"products\".\"created_at\" DESC");
    return q;
}

CatalogueProductsQuery brandProductsQuery(const QString& brandId, const std::optional<QString>& search) {
    CatalogueProductsQuery q;
    q.sql = kColumns + QStringLiteral(
                           "INNER JOIN \"product_categories\" ON \"product_categories\".\"id\" = "
                           "\"products\".\"category_id\"");
    if (searching(search)) {
        // The search extends the ON clause of the category join, which for an inner join filters
        // just as a WHERE would and lets the brand join follow.
        q.sql += QStringLiteral(" AND (\"products\".\"name\" LIKE ? OR \"products\".\"barcode\" LIKE ?)");
        const QString pattern = QLatin1Char('%') + *search + QLatin1Char('%');
        q.params << pattern << pattern;
    }
    q.sql += QStringLiteral(
        " INNER JOIN \"product_brands\" ON \"product_brands\".\"id\" = \"products\".\"brand_id\" "
        "AND \"products\".\"brand_id\" = ? ORDER BY \"products\".\"created_at\" DESC");
    // Bound last, unlike the category id above, because the brand join comes after the search. For
    // brand b1 and the search "tea" the values are %tea%, %tea%, b1; without a search, b1 alone.
    q.params << brandId;
    return q;
}

QSet<QString> categoryProductsTables() { return {QStringLiteral("products"), QStringLiteral("product_categories")}; }

QSet<QString> brandProductsTables() {
    // The brand table belongs here because the statement joins it: without its brand row a product
    // drops out of the list.
    return {QStringLiteral("products"), QStringLiteral("product_categories"), QStringLiteral("product_brands")};
}

database::engine::WatchSubscription watchCategoryProducts(database::engine::DatabaseClient& database,
                                                          const QString& categoryId,
                                                          const std::optional<QString>& search,
                                                          FiledProductsCallback onData, QueryErrorCallback onError) {
    return watchPicks(database, categoryProductsQuery(categoryId, search), categoryProductsTables(), std::move(onData),
                      std::move(onError));
}

database::engine::WatchSubscription watchBrandProducts(database::engine::DatabaseClient& database,
                                                       const QString& brandId, const std::optional<QString>& search,
                                                       FiledProductsCallback onData, QueryErrorCallback onError) {
    return watchPicks(database, brandProductsQuery(brandId, search), brandProductsTables(), std::move(onData),
                      std::move(onError));
}

}  // namespace catalogue
