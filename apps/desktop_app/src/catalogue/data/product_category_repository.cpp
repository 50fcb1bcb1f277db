/*
 * Keeps product categories in "product_categories" through a DatabaseClient. The live watch and
 * the list read share one select and one row mapping, so both give the same rows in the same
 * order. Writes turn the record into table data first and then go to the engine's insert or update
 * helper. A delete asks the same validation query twice, once up front and once inside the write
 * transaction, and the second answer decides whether the row goes. Apart from the watch, the
 * database work runs inside runRepositoryOperation, which is given the logger, an operation label
 * and a translated failure text.
 */
#include "catalogue/data/product_category_repository.h"

#include "database/engine/watch_delivery.h"
#include "catalogue/data/catalogue_texts.h"
#include "catalogue/data/named_catalogue_repository.h"
#include "database/engine/app_database.h"
#include "database/engine/checked_insert.h"
#include "database/engine/query_rows.h"
#include "database/schema/integrity.h"
#include "database/schema/write_columns.h"
#include "uikit/dates.h"

namespace catalogue {

using database::RepositoryResult;
using database::engine::QueryResult;
using database::engine::WatchSubscription;

namespace {

const QString kTable = QStringLiteral("product_categories");

// Goes through the generated row type before the model, and keeps the order the query gave. The
// watch and both reads map their rows here, so a change of mapping reaches all three.
QList<ProductCategory> categoriesOf(const QueryResult& result) {
    QList<ProductCategory> categories;
    categories.reserve(result.size());
    for (const database::ResultRow& row : database::engine::toResultRows(result))
        categories.append(categoryFromTableData(database::ProductCategoryTableData::fromRow(row)));
    return categories;
}

}  // namespace

// The WHERE takes the category and its direct sub-categories, and the LEFT JOIN keeps a category
// that has no product, with a null product id that COUNT skips. A lone category without products
// counts 1 and 0, which gives 0. With one sub-category the distinct count is 2, with three
// products the product count is 3, and an id that matches nothing counts 0 categories; each of
// these gives 1.
QString categoryDeleteValidationQuery() {
    return QStringLiteral(
        "SELECT CASE WHEN COUNT(DISTINCT \"product_categories\".\"id\") = 1 AND COUNT(\"products\".\"id\") = 0 "
        "THEN 0 ELSE 1 END AS \"count\" FROM \"product_categories\" LEFT JOIN \"products\" "
        "ON \"products\".\"category_id\" = \"product_categories\".\"id\" "
        "WHERE \"product_categories\".\"id\" = ? OR \"product_categories\".\"parent_id\" = ?");
}

ProductCategoryRepository::ProductCategoryRepository(database::engine::DatabaseClient& database)
    : database_(database), logger_(core::Logger::get(QStringLiteral("ProductCategoryRepository"))) {}

QString ProductCategoryRepository::selectProductCategories() {
    // The filter text carries the one placeholder, so callers bind exactly the business id.
    return QStringLiteral("SELECT * FROM \"product_categories\" WHERE %1 ORDER BY \"name\" ASC")
        .arg(catalogueBusinessFilter(kTable));
}

WatchSubscription ProductCategoryRepository::watchProductCategories(const QString& businessId, ListCallback onList,
                                                                    ErrorCallback onError) {
    auto deliver = database::deliverMapped<QList<ProductCategory>>(onList, onError, categoriesOf);
    // The lambda holds the locals by reference and moves `deliver` out, so it must run before this
    // method returns, and once.
    return database::startWatch(
        [&] {
            return database_.watchTables(selectProductCategories(), {businessId}, {kTable}, std::move(deliver),
                                         onError);
        },
        onError);
}

RepositoryResult<QList<ProductCategory>> ProductCategoryRepository::readProductCategories(const QString& businessId) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("read Product Categories"), uikit::tr2(texts::readCategoryFailed),
        [&] { return categoriesOf(database_.select(selectProductCategories(), {businessId})); });
}

RepositoryResult<ProductCategory> ProductCategoryRepository::readProductCategory(const QString& id) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("read Product Category"), uikit::tr2(texts::readCategoryFailed),
        [&]() -> RepositoryResult<ProductCategory> {
            const QList<ProductCategory> found =
                categoriesOf(database_.select(QStringLiteral("SELECT * FROM \"product_categories\" WHERE \"id\" = ?"), {id}));
            // The lambda names its return type because it returns either a failure or a category.
            // Without this check front() would be called on an empty list.
            if (found.isEmpty()) return database::RepositoryFailure{uikit::tr2(texts::readCategoryFailed)};
            return found.front();
        });
}

RepositoryResult<> ProductCategoryRepository::insertProductCategory(const ProductCategory& category) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("insertProductCategory"), uikit::tr2(texts::insertCategoryFailed), [&] {
            // The conversion happens inside the operation and before the insert, so a record that
            // cannot be converted writes nothing.
            const database::ProductCategoryTableData row = categoryToTableData(category);
            const database::TableDef& table = database::ProductCategoryTableData::definition();
            database::engine::insertCheckedRow(database_, table, kTable, row, uikit::generateUuid);
        });
}

RepositoryResult<> ProductCategoryRepository::updateProductCategory(const ProductCategory& category) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("update ProductCategory"), uikit::tr2(texts::updateCategoryFailed), [&] {
            const database::ProductCategoryTableData row = categoryToTableData(category);
            const database::TableDef& table = database::ProductCategoryTableData::definition();
            // The result of the check is not used, so it can stop the update only by throwing; it
            // therefore has to come before the write. The check and the write each build their own
            // column map, with different arguments.
            database::ensureIntegrity(table, row.toColumns(true), false, row.toString());
            database::engine::updateRowById(database_, table, row.toColumns(false), category.id);
        });
}

RepositoryResult<bool> ProductCategoryRepository::categoryDeleteValidation(const QString& id) {
    logger_.info(QStringLiteral("categoryDeleteValidation: ") + id);
    return database::runRepositoryOperation(
        logger_, QStringLiteral("categoryDeleteValidation"), uikit::tr2(texts::deleteCategoryFailed), [&] {
            // The id is bound twice, for the category itself and for the parent of its
            // sub-categories. An aggregate without GROUP BY yields one row even when nothing
            // matches, so a missing category still gets an answer, which is 1.
            const std::optional<QVariantList> row = database_.getFirstOrNull(categoryDeleteValidationQuery(), {id, id});
            return row && row->value(0).toLongLong() == 1;
        });
}

RepositoryResult<> ProductCategoryRepository::deleteProductCategory(const QString& id) {
    const RepositoryResult<bool> refused = categoryDeleteValidation(id);
    // A check that could not run refuses: sub-categories or products may still name the category.
    if (!refused.ok()) return database::RepositoryFailure{uikit::tr2(texts::deleteCategoryFailed)};
    // A check that ran and said no gets the "in use" text, while one that failed got the general
    // delete failure above.
    if (refused.value()) return database::refusal(uikit::tr2(texts::categoryInUse));
    return database::runRepositoryOperation(
        logger_, QStringLiteral("delete ProductCategory"), uikit::tr2(texts::deleteCategoryFailed),
        [&]() -> RepositoryResult<> {
            // Starts as refused, so the delete counts as done only after the query inside the
            // transaction has cleared it.
            bool inUse = true;
            // Checked again inside the write, so no product or sub-category arrives in between.
            database_.transaction([&](database::engine::WriteContext& write) {
                const QueryResult answer = write.query(categoryDeleteValidationQuery(), {id, id});
                // An empty answer counts as in use, and the test for emptiness must come first
                // because front() needs a row.
                inUse = answer.isEmpty() || answer.rows.front().value(0).toLongLong() == 1;
                if (inUse) return;
                write.execute(QStringLiteral("DELETE FROM \"product_categories\" WHERE \"id\" = ?"), {id});
            });
            // Reported after the transaction call has returned; the refused path has executed no
            // DELETE.
            if (inUse) return database::refusal(uikit::tr2(texts::categoryInUse));
            return {};
        });
}

}  // namespace catalogue
