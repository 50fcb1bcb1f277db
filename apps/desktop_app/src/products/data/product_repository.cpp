/*
 * Builds the SQL for products and their related rows, runs or watches it through a database
 * client, and writes products in batches. Query builders return text with parameter marks, and the
 * methods that bind values must supply them in the order of those marks. Joined reads give several
 * rows for one product, which are folded back into one object before they reach the caller. Text
 * search works in two steps: a light query picks the ids of a page, then a second read loads those
 * products in full. Writes convert their objects to table rows first and then send them in one
 * batch, whose order follows the parent and child tables. Results travel back as a
 * RepositoryResult or through data and error callbacks.
 */
#include "products/data/product_repository.h"

#include "database/engine/watch_delivery.h"
#include "database/engine/bound_values.h"
#include "database/schema/labelled_row.h"

#include "database/engine/app_database.h"
#include "database/engine/picker_search.h"
#include "database/engine/query_rows.h"
#include "database/generated/schema_tables.h"
#include "products/data/product_texts.h"

#include <QHash>
#include <QSet>

namespace products {

using database::RepositoryResult;
using database::ResultRow;
using database::engine::Batch;
using database::engine::WatchSubscription;

namespace {
using database::engine::placeholders;

// Names no table, because updateProduct uses it for both the product row and the voucher row.
const QString kById = QStringLiteral("\"id\" = ?");

// Global catalogue rows carry no business; a product always does.
const QString kProductOfBusiness = QStringLiteral("\"products\".\"business_id\" = ?");

// The rows of one select grouped by product id, in order of first appearance.
QList<Product> productsOfRows(const std::vector<ResultRow>& rows) {
    // A product with two opening batches and three serials arrives as 2 x 3 = 6 joined rows. All
    // six carry the same product id, so they end up in one group and yield one Product.
    const database::ProductTable products;
    QHash<QString, qsizetype> positionById;
    std::vector<std::vector<ResultRow>> grouped;
    for (const ResultRow& row : rows) {
        const database::SqlValue* id = row.find(products.aliasedTableName() + QStringLiteral(".id"));
        // A row whose id is absent or not text gets the empty key, so such rows share one group
        // instead of stopping the read.
        const QString key = id && id->kind() == database::SqlValue::Kind::Text ? id->toText() : QString();
        const auto found = positionById.constFind(key);
        if (found == positionById.constEnd()) {
            // The position is taken before the push, when the size still equals the index the new
            // group is about to get.
            positionById.insert(key, qsizetype(grouped.size()));
            grouped.push_back({row});
        } else {
            grouped[size_t(*found)].push_back(row);
        }
    }
    QList<Product> list;
    list.reserve(qsizetype(grouped.size()));
    for (const auto& productRows : grouped) list.append(productFromJoinedRow(productRows));
    return list;
}

// Takes the first column of each row, so a query read through here must select the id first, as
// productSearchQuery does.
QStringList idsOf(const database::engine::QueryResult& result) {
    QStringList ids;
    ids.reserve(qsizetype(result.rows.size()));
    for (const QVariantList& row : result.rows) ids << row.value(0).toString();
    return ids;
}

}  // namespace

ProductRepository::ProductRepository(database::engine::DatabaseClient& client)
    : client_(client),
      logger_(core::Logger::get(QStringLiteral("ProductRepository"))) {}

// Stops before any WHERE, so callers append their own test and bind its values. The inner joins
// leave out a product whose category or unit row does not exist, while a missing brand, generic
// name, opening entry or serial only leaves those columns null. The purchase_id test sits in the
// ON clause on purpose: in a WHERE it would drop a product whose serials all came with purchases,
// here the product stays and just has no serial columns.
QString ProductRepository::productsWithRelationsSelect() {
    // The seven column lists go in with one arg call, which replaces all marks in a single pass,
    // so text inside one list is never taken for a mark.
    return QStringLiteral(
               "SELECT DISTINCT %1, %2, %3, %4, %5, %6, %7 FROM \"products\" "
               "LEFT OUTER JOIN \"product_opening_entry\" ON \"product_opening_entry\".\"product_id\" = "
               "\"products\".\"id\" "
               "LEFT OUTER JOIN \"product_generic_names\" "
               "ON \"product_generic_names\".\"id\" = \"products\".\"generic_name_id\" "
               "INNER JOIN \"product_categories\" ON \"product_categories\".\"id\" = \"products\".\"category_id\" "
               "LEFT OUTER JOIN \"product_brands\" ON \"product_brands\".\"id\" = \"products\".\"brand_id\" "
               "LEFT OUTER JOIN \"product_serial\" ON \"product_serial\".\"product_id\" = \"products\".\"id\" "
               "AND \"product_serial\".\"purchase_id\" IS NULL "
               "INNER JOIN \"mst_tbl_units\" ON \"mst_tbl_units\".\"id\" = \"products\".\"unit_id\"")
        .arg(database::ProductTable().selectColumns(), database::ProductOpeningEntryTable().selectColumns(),
             database::ProductGenericNameTable().selectColumns(), database::ProductCategoryTable().selectColumns(),
             database::ProductBrandTable().selectColumns(), database::ProductSerialEntryTable().selectColumns(),
             database::UnitTable().selectColumns());
}

// Marks come in this order: business, category, brand, six text patterns, limit, offset. The flags
// decide which of the middle groups are present, and the caller has to bind exactly the groups it
// switched on.
QString ProductRepository::productSearchQuery(bool byCategory, bool byBrand, bool byText) {
    // Brand and generic name are one row each; batches and serials are tested with EXISTS, so a
    // product comes once without DISTINCT and the scan in creation order stops at the page's end.
    QString sql = QStringLiteral(
        "SELECT \"products\".\"id\", \"products\".\"created_at\" FROM \"products\" "
        "LEFT OUTER JOIN \"product_brands\" ON \"product_brands\".\"id\" = \"products\".\"brand_id\" "
        "LEFT OUTER JOIN \"product_generic_names\" ON \"product_generic_names\".\"id\" = "
        "\"products\".\"generic_name_id\" "
        "WHERE ");
    // "+" keeps the business index out: nearly every product is the business's, and walking the
    // creation-time index lets the scan stop once the page is full instead of sorting them all.
    sql += QStringLiteral("+") + kProductOfBusiness;
    if (byCategory) sql += QStringLiteral(" AND \"products\".\"category_id\" = ?");
    if (byBrand) sql += QStringLiteral(" AND \"products\".\"brand_id\" = ?");
    if (byText) {
        // Holds six marks, all meant for the same pattern. A product without a brand or generic
        // name has null there, and null LIKE anything is null, so the OR still lets the other
        // tests match it.
        sql += QStringLiteral(
            " AND (\"products\".\"name\" LIKE ? OR \"products\".\"barcode\" LIKE ? OR \"product_brands\".\"name\" LIKE "
            "? "
            "OR \"product_generic_names\".\"name\" LIKE ? "
            "OR EXISTS (SELECT 1 FROM \"product_opening_entry\" WHERE \"product_opening_entry\".\"product_id\" = "
            "\"products\".\"id\" AND \"product_opening_entry\".\"batch_no\" LIKE ?) "
            "OR EXISTS (SELECT 1 FROM \"product_serial\" WHERE \"product_serial\".\"product_id\" = \"products\".\"id\" "
            "AND \"product_serial\".\"serial_no\" LIKE ?))");
    }
    // Limit is bound before offset: 20 and 40 return the 41st to the 60th newest match.
    sql += QStringLiteral(" ORDER BY \"products\".\"created_at\" DESC LIMIT ? OFFSET ?");
    return sql;
}

namespace {

// Ends in a space because FROM or another clause is glued straight on. It names products and
// product_categories without aliases, so a query that uses it must join both under their own
// names.
const QString kPickColumns = QStringLiteral(
    "SELECT \"products\".\"id\" AS \"id\", \"products\".\"name\" AS \"name\", \"products\".\"category_id\" AS "
    "\"category_id\", \"product_categories\".\"name\" AS \"category_name\", \"products\".\"strength\" AS "
    "\"strength\", \"products\".\"purchase_price\" AS \"purchase_price\", \"products\".\"mrp_price\" AS "
    "\"mrp_price\", \"products\".\"barcode\" AS \"barcode\", \"products\".\"image\" AS \"image\" ");

// The FROM and WHERE of the picker's products, with their parameters.
SqlQuery pickedProducts(const QString& businessId, const ProductPickerFilter& filter) {
    // Each condition is appended together with its value, which keeps marks and parameters in step
    // whichever filters are set. A new condition has to add both at the same point.
    SqlQuery query;
    query.sql = QStringLiteral(
        "FROM \"products\" INNER JOIN \"product_categories\" "
        "ON \"product_categories\".\"id\" = \"products\".\"category_id\"");
    // Joined only for a brand filter. As an inner join it also demands that the brand row itself
    // exists, beyond the product naming its id.
    if (filter.brandId)
        query.sql +=
            QStringLiteral(" INNER JOIN \"product_brands\" ON \"product_brands\".\"id\" = \"products\".\"brand_id\"");
    query.sql += QStringLiteral(" WHERE ") + kProductOfBusiness;
    query.params << businessId;
    if (filter.brandId) {
        query.sql += QStringLiteral(" AND \"products\".\"brand_id\" = ?");
        query.params << *filter.brandId;
    }
    if (filter.search) {
        query.sql += QStringLiteral(" AND (\"products\".\"name\" LIKE ? OR \"products\".\"barcode\" LIKE ?)");
        // One pattern is bound twice, for name and barcode. A search of "am" becomes "%am%" and
        // finds "Cream" as well as "Amber", since LIKE ignores case for ASCII letters by default.
        const QString pattern = QLatin1Char('%') + *filter.search + QLatin1Char('%');
        query.params << pattern << pattern;
    }
    if (filter.categoryId) {
        query.sql += QStringLiteral(" AND \"products\".\"category_id\" = ?");
        query.params << *filter.categoryId;
    }
    return query;
}

}  // namespace

// Returns the whole filtered list, newest first and without a limit.
SqlQuery ProductRepository::productPickerQuery(const QString& businessId, const ProductPickerFilter& filter) {
    SqlQuery query = pickedProducts(businessId, filter);
    // The select list and the ORDER BY hold no marks, so the parameters gathered for the middle
    // part still line up.
    query.sql = kPickColumns + query.sql + QStringLiteral(" ORDER BY \"products\".\"created_at\" DESC");
    return query;
}

database::engine::PagedQuerySpec ProductRepository::productListQuery(const QString& businessId,
                                                                     const ProductPickerFilter& filter) {
    // The count and the rows share this one FROM and WHERE and the same parameters, so the total
    // agrees with the rows that can be paged through. A filter added to only one of them would
    // break that.
    const SqlQuery products = pickedProducts(businessId, filter);
    database::engine::PagedQuerySpec spec;
    spec.countSql = QStringLiteral("SELECT COUNT(*) ") + products.sql;
    // Newest first, the rowid settling equal times: the order of the business's index by creation
    // time walked backwards, so a page reads its rows without sorting the business's products.
    spec.rowsSql = kPickColumns + products.sql +
                   QStringLiteral(" ORDER BY \"products\".\"created_at\" DESC, \"products\".\"rowid\" DESC");
    spec.params = products.params;
    return spec;
}

// Ranks matches in a common table expression and then joins the real tables to fetch the picker
// columns. Every value goes through params.add, which returns the text that stands for it in the
// SQL, so the values must be read out only after the last add.
SqlQuery ProductRepository::productPickSearchQuery(const QString& businessId, const QString& text,
                                                   ProductPickSearch how) {
    database::engine::SqlParams params;
    const QString business = params.add(businessId);
    // The EXISTS on the category mirrors the inner join of the outer select. Without it a product
    // that the join later drops could use up one of the places the limit allows, and the list
    // would come out short. An empty second column means that the search looks at the name alone.
    database::engine::PickerSearch search{
        .table = QStringLiteral("products"),
        .alias = QStringLiteral("pp"),
        .display = QStringLiteral("name"),
        .second = how.byBarcode ? QStringLiteral("barcode") : QString(),
        // The business test stays off its index: the search indexes choose the rows.
        .keep = QStringLiteral("+pp.\"business_id\" = %1 AND EXISTS (SELECT 1 FROM \"product_categories\" pc "
                               "WHERE pc.\"id\" = pp.\"category_id\")")
                    .arg(business),
        .order = QStringLiteral("pp.\"created_at\" DESC, pp.rowid DESC"),
        .limit = how.limit,
    };
    // The expression must be called ranked and offer the columns rid and tier, since the outer
    // select joins and sorts by them.
    const QString ranked =
        database::engine::pickerSearchCte(search, database::engine::PickerRanking::dropdown, text, params);
    // The order is stated again because a join does not promise to keep the order of the ranked
    // rows. Tier comes first, and within a tier the newest product leads, with the rowid settling
    // equal times.
    return {QStringLiteral("WITH ") + ranked + QLatin1Char(' ') + kPickColumns +
                QStringLiteral("FROM ranked r INNER JOIN \"products\" ON \"products\".rowid = r.rid INNER JOIN "
                               "\"product_categories\" ON \"product_categories\".\"id\" = \"products\".\"category_id\" "
                               "ORDER BY r.tier, \"products\".\"created_at\" DESC, \"products\".rowid DESC"),
            params.values()};
}

namespace {

// Above this many spellings a barcode's candidates come from its search index instead.
constexpr int kBarcodeSpellings = 64;

// Every spelling of the text that lower-cases to it (each letter in either case); none above the cap.
std::optional<QStringList> caseSpellings(const QString& text, int cap) {
    // Starts from one empty spelling so the first character has something to extend. For "a1b" the
    // list grows to a, A, then a1, A1, then a1b, a1B, A1b, A1B: letters double it, digits do not.
    QStringList spellings{QString()};
    for (const QChar c : text) {
        const QChar lower = c.toLower(), upper = c.toUpper();
        QStringList next;
        for (const QString& start : spellings) {
            next << start + lower;
            if (upper != lower) next << start + upper;
        }
        // Checked after every character, so the list never gets past twice the cap. With a cap of
        // 64, six letters give exactly 64 spellings and pass, while a seventh gives 128 and ends
        // the attempt.
        if (next.size() > cap) return std::nullopt;
        spellings = std::move(next);
    }
    return spellings;
}

}  // namespace

// Collects candidate rowids from one small select for each name and barcode, then filters them by
// business, by the product being edited and by an existing category. The names must come in lower
// case, because the stored name is lowered and the parameter is not. The result may hold more than
// real clashes, and readTakenProductKeys does the exact comparison.
SqlQuery ProductRepository::takenProductKeysQuery(const QString& businessId, const QString& exceptId,
                                                  const QStringList& names, const QStringList& barcodes) {
    database::engine::SqlParams params;
    QStringList candidates;
    for (const QString& name : names)
        candidates << QStringLiteral("SELECT rowid FROM \"products\" WHERE lower(\"name\") = %1").arg(params.add(name));
    for (const QString& barcode : barcodes) {
        // An empty barcode adds no candidates, so two products without a barcode do not clash over
        // it.
        if (barcode.isEmpty()) continue;
        // Listing the spellings lets the barcode column be compared bare, without lower() around
        // it. "ab1" turns into IN with ab1, aB1, Ab1 and AB1.
        if (const std::optional<QStringList> spellings = caseSpellings(barcode, kBarcodeSpellings)) {
            QStringList each;
            for (const QString& spelling : *spellings) each << params.add(spelling);
            candidates << QStringLiteral("SELECT rowid FROM \"products\" WHERE \"barcode\" IN (%1)")
                              .arg(each.join(QStringLiteral(", ")));
        } else {
            // Seven letters or more: the trigram index finds the few rows that hold the text.
            QString phrase = barcode;
            // Inside a quoted full-text phrase a quote is written twice, so a"b is sent as "a""b".
            // Left single, it would end the phrase early and the rest would be read as query
            // syntax.
            phrase.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            candidates << QStringLiteral("SELECT rowid FROM \"products_search\" WHERE \"products_search\" MATCH %1")
                              .arg(params.add(QStringLiteral("{barcode} : \"%1\"").arg(phrase)));
        }
    }
    // With nothing to look for, the IN list becomes a select of NULL. No rowid equals NULL, so the
    // statement stays valid and returns no rows.
    if (candidates.isEmpty()) candidates << QStringLiteral("SELECT NULL");
    const QString business = params.add(businessId);
    // Compared with IS NOT, which is still true when this value is bound as NULL. A plain <> would
    // then yield NULL and filter out every row.
    const QString except = params.add(exceptId);
    return {
        QStringLiteral("SELECT p.\"name\" AS \"name\", p.\"barcode\" AS \"barcode\" FROM \"products\" p WHERE p.rowid "
                       "IN (%1) AND p.\"business_id\" = %2 AND p.\"id\" IS NOT %3 AND EXISTS (SELECT 1 FROM "
                       "\"product_categories\" pc WHERE pc.\"id\" = p.\"category_id\")")
            .arg(candidates.join(QStringLiteral(" UNION ALL ")), business, except),
        params.values()};
}

// Tells which of the given names and barcodes other products of the business already hold. Both
// lists have to be in lower case, since the stored values are lowered before they are looked up in
// them.
WatchSubscription ProductRepository::readTakenProductKeys(const QString& businessId, const QString& exceptId,
                                                          const QStringList& names, const QStringList& barcodes,
                                                          std::function<void(const TakenProductKeys&)> onData,
                                                          ErrorCallback onError) const {
    const SqlQuery query = takenProductKeysQuery(businessId, exceptId, names, barcodes);
    // Copies of the two lists go into the lambda, so the mapping can run after this method has
    // returned.
    auto map = [names, barcodes](const database::engine::QueryResult& result) {
        TakenProductKeys taken;
        for (const ResultRow& row : database::engine::toResultRows(result)) {
            const database::LabelledRow labelled(row, QStringLiteral("Invalid json: "));
            const QString name = labelled.textOrEmpty("name").toLower();
            const QString held = labelled.textOrEmpty("barcode");
            const QString barcode = held.toLower();
            // A row is here because its name or its barcode matched, not necessarily both, so each
            // key is tested by itself. A product found by barcode "x1" must not mark its name as
            // taken unless that name was asked for too. The test also drops longer barcodes that
            // the full-text search found because they merely contain the text.
            if (names.contains(name)) taken.names.insert(name);
            if (!barcode.isEmpty() && barcodes.contains(barcode)) {
                taken.barcodes.insert(barcode);
                // Keeps the barcode as stored beside the lowered one: a held "AbC1" puts "abc1"
                // into barcodes and "AbC1" into heldBarcodes.
                taken.heldBarcodes.insert(held);
            }
        }
        return taken;
    };
    return database::startWatch(
        [&] {
            // The map and the data callback are moved out here, so this lambda can do its work
            // only once. The error callback is copied because startWatch takes it as well.
            return client_.readMapped<TakenProductKeys>(query.sql, query.params, std::move(map), std::move(onData),
                                                        onError);
        },
        onError);
}

// Expects rows with the picker columns, as the rowsSql of productListQuery selects them. Using the
// same row mapper as watchPickItems keeps paged and watched items alike.
std::vector<ProductPickItem> ProductRepository::pickItemsOfPage(const database::engine::QueryResult& page) {
    return database::engine::readRows<std::vector>(page, &productPickRowFromMap);
}

// Always gives one row holding 1 or 0, and the EXISTS can stop at the first matching line however
// many there are.
QString ProductRepository::productHasTransactionsQuery() {
    return QStringLiteral(
        "SELECT EXISTS (SELECT 1 FROM \"transaction_detail\" WHERE \"transaction_detail\".\"product_id\" = ?) AS "
        "count");
}

std::vector<ResultRow> ProductRepository::selectRows(const QString& sql, const QVariantList& params) const {
    return database::engine::toResultRows(client_.select(sql, params));
}

// An unknown id is a success holding no product, not a failure, so callers must test both. The
// lookup goes by id alone, whereas watchProductById also checks the business.
RepositoryResult<std::optional<Product>> ProductRepository::readProductDetails(const QString& productId) const {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("read product details"), uikit::tr2(texts::readProductsFailed),
        [&]() -> std::optional<Product> {
            const std::vector<ResultRow> rows = selectRows(
                productsWithRelationsSelect() + QStringLiteral(" WHERE \"products\".\"id\" = ?"), {productId});
            if (rows.empty()) return std::nullopt;
            return productFromJoinedRow(rows);
        });
}

// Returns the products in the order of the given ids. An id without a row is skipped, so the list
// can be shorter than the request, and an id given twice yields its product twice.
RepositoryResult<QList<Product>> ProductRepository::readProductsByIds(const QStringList& ids) const {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("read products by ids"), uikit::tr2(texts::readProductsFailed), [&] {
            if (ids.isEmpty()) return QList<Product>();
            QVariantList params;
            for (const QString& id : ids) params << id;
            const QList<Product> found = productsOfRows(
                selectRows(productsWithRelationsSelect() +
                               QStringLiteral(" WHERE \"products\".\"id\" IN (%1)").arg(placeholders(ids.size())),
                           params));
            // IN promises no order, so the found products are put back in the order asked for.
            // With ids c, a, x and found a, c, the positions are a=0 and c=1, and the result is c,
            // a. The search relies on this to keep its newest-first page.
            QHash<QString, qsizetype> positionById;
            for (qsizetype i = 0; i < found.size(); ++i) positionById.insert(found[i].id, i);
            QList<Product> ordered;
            ordered.reserve(ids.size());
            for (const QString& id : ids) {
                const auto position = positionById.constFind(id);
                if (position != positionById.constEnd()) ordered.append(found[*position]);
            }
            return ordered;
        });
}

WatchSubscription ProductRepository::watchProductById(const QString& businessId, const QString& productId,
                                                      ProductCallback onData, ErrorCallback onError) const {
    auto deliver = database::deliverMapped<std::optional<Product>>(
        std::move(onData), onError, [](const database::engine::QueryResult& result) {
            std::optional<Product> product;
            const std::vector<ResultRow> rows = database::engine::toResultRows(result);
            // With no rows the optional stays empty and is still delivered, which is how a watcher
            // learns that the product was deleted or does not belong to this business.
            if (!rows.empty()) product = productFromJoinedRow(rows);
            return product;
        });
    return database::startWatch(
        [&] {
            // The set names every table the select joins, so a change to a unit or brand name
            // counts as well as one to the product. A join added to productsWithRelationsSelect
            // needs its table added here.
            return client_.watchTables(
                productsWithRelationsSelect() + QStringLiteral(" WHERE \"products\".\"id\" = ? AND ") +
                    kProductOfBusiness,
                {productId, businessId},
                {QStringLiteral("products"), QStringLiteral("product_opening_entry"),
                 QStringLiteral("product_generic_names"), QStringLiteral("product_categories"),
                 QStringLiteral("product_brands"), QStringLiteral("product_serial"), QStringLiteral("mst_tbl_units")},
                std::move(deliver), onError);
        },
        onError);
}

// Watches only the ids of the page and loads the full products each time a result arrives.
WatchSubscription ProductRepository::watchProductSearch(const QString& businessId, const QString& text, int limit,
                                                        int offset, ProductsCallback onData,
                                                        ErrorCallback onError) const {
    const QString trimmed = text.trimmed();
    // Text of nothing but spaces counts as no text: the LIKE tests are left out and the page shows
    // the newest products.
    const bool byText = !trimmed.isEmpty();
    QVariantList params{businessId};
    if (byText) {
        const QString pattern = QLatin1Char('%') + trimmed + QLatin1Char('%');
        // One copy for each of the six LIKE marks in productSearchQuery. The two numbers must
        // change together, or the limit and offset would land on the wrong marks.
        for (int i = 0; i < 6; ++i) params << pattern;
    }
    params << limit << offset;
    // Captures this for the second read, so the repository has to outlive the subscription.
    auto deliver = [this, onData = std::move(onData), onError](const database::engine::QueryResult& result) {
        // The page query yields only ids and times, so the products are read here in page order.
        // If this read fails, its text goes to onError and no data is delivered for that change.
        const RepositoryResult<QList<Product>> products = readProductsByIds(idsOf(result));
        if (products.ok()) {
            if (onData) onData(products.value());
        } else if (onError) {
            onError(products.failureText());
        }
    };
    return database::startWatch(
        [&] {
            return client_.watchTables(
                productSearchQuery(false, false, byText), params,
                {QStringLiteral("products"), QStringLiteral("product_brands"), QStringLiteral("product_generic_names"),
                 QStringLiteral("product_serial"), QStringLiteral("product_opening_entry")},
                std::move(deliver), onError);
        },
        onError);
}

WatchSubscription ProductRepository::watchProductsForPicker(const QString& businessId,
                                                            const ProductPickerFilter& filter, PickItemsCallback onData,
                                                            ErrorCallback onError) const {
    return watchPickItems(
        productPickerQuery(businessId, filter),
        {QStringLiteral("products"), QStringLiteral("product_categories"), QStringLiteral("product_brands")},
        std::move(onData), std::move(onError));
}

// Shared by the plain picker and the ranked search, whose queries both select the picker columns.
// Each row becomes one item, with no grouping, because these queries join neither batches nor
// serials.
WatchSubscription ProductRepository::watchPickItems(const SqlQuery& query, const QSet<QString>& tables,
                                                    PickItemsCallback onData, ErrorCallback onError) const {
    auto deliver = database::deliverEachRow<QList<ProductPickItem>>(std::move(onData), onError,
                                                                     &productPickRowFromMap);
    return database::startWatch(
        [&] { return client_.watchTables(query.sql, query.params, tables, std::move(deliver), onError); }, onError);
}

WatchSubscription ProductRepository::watchProductPickSearch(const QString& businessId, const QString& text,
                                                            PickItemsCallback onData, ProductPickSearch how,
                                                            ErrorCallback onError) const {
    QSet<QString> tables;
    // When changes are not followed the set stays empty, so it names no table whose change could
    // bring a new result.
    if (how.followChanges) tables = {QStringLiteral("products"), QStringLiteral("product_categories")};
    return watchPickItems(productPickSearchQuery(businessId, text, how), tables, std::move(onData), std::move(onError));
}

// Despite the name, true means that transaction lines name the product and it must not be deleted.
// False means it is unused.
RepositoryResult<bool> ProductRepository::productDeleteValidation(const QString& productId) const {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("product delete validation"), uikit::tr2(texts::deleteProductFailed), [&] {
            const std::optional<QVariantList> row = client_.getFirstOrNull(productHasTransactionsQuery(), {productId});
            // No row at all also counts as unused. A query that fails is different: it comes back
            // as a failed result, and deleteProduct then refuses.
            return row && row->value(0).toLongLong() == 1;
        });
}

RepositoryResult<std::optional<SerialHistoryEntry>> ProductRepository::readSerialHistory(
    const QString& serialNo) const {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("read serial history"), uikit::tr2(texts::readProductsFailed),
        [&]() -> std::optional<SerialHistoryEntry> {
            QVariantList params;
            // The history query tests the same serial number in several places, so it is bound
            // once for each mark. The count constant has to match the marks in serialHistoryQuery.
            for (int i = 0; i < kSerialHistoryParameterCount; ++i) params << serialNo;
            const std::vector<ResultRow> rows = selectRows(serialHistoryQuery(), params);
            if (rows.empty()) return std::nullopt;
            // Only the first row is used, so the order of serialHistoryQuery decides which entry
            // is reported.
            return serialHistoryEntryFromJson(rows.front());
        });
}

// True only when an entry exists and says sold. A number without history gives false, and a failed
// read is passed on as a failure instead of looking like "not sold".
RepositoryResult<bool> ProductRepository::checkProductSerialHistory(const QString& serialNo) const {
    const RepositoryResult<std::optional<SerialHistoryEntry>> entry = readSerialHistory(serialNo);
    if (!entry.ok()) return entry.failure();
    return entry.value().has_value() && entry.value()->isSold();
}

// The count sets how many marks the IN list gets and must equal the number of values bound. The
// search covers the serials of all products.
QString ProductRepository::storedSerialNosQuery(qsizetype count) {
    return QStringLiteral("SELECT DISTINCT \"serial_no\" FROM \"product_serial\" WHERE \"serial_no\" IN (%1)")
        .arg(placeholders(count));
}

RepositoryResult<QStringList> ProductRepository::readStoredSerialNos(const QStringList& numbers) const {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("read stored serial numbers"), uikit::tr2(texts::readProductsFailed), [&] {
            // In slices: a statement binds a bounded number of parameters.
            constexpr qsizetype kSlice = 500;
            QStringList stored;
            // 1200 numbers run as slices of 500, 500 and 200, and an empty list runs no query.
            // DISTINCT works within one slice only, so a number repeated in two slices can appear
            // twice in the result. The order within a slice is up to the database.
            for (qsizetype from = 0; from < numbers.size(); from += kSlice) {
                const QStringList slice = numbers.mid(from, kSlice);
                QVariantList params;
                for (const QString& number : slice) params << number;
                for (const ResultRow& row : selectRows(storedSerialNosQuery(slice.size()), params))
                    stored.append(database::LabelledRow(row, QStringLiteral("Invalid json: ")).textOrEmpty("serial_no"));
            }
            return stored;
        });
}

// Writes a new product with its opening batches, variants, attribute values, serials and, if there
// is one, the voucher that books its opening stock.
RepositoryResult<> ProductRepository::insertProduct(const ProductInsert& insert) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("insert product"), uikit::tr2(texts::insertProductFailed), [&] {
            const QString& productId = insert.product.id;
            // Every row is converted (and checked) before the batch runs: a refused one writes nothing.
            const auto productRow = productToTableData(insert.product);
            std::vector<database::ProductOpeningEntryTableData> openingRows;
            for (const OpeningBatch& batch : insert.openingBatches)
                openingRows.push_back(openingBatchToTableData(batch, productId));
            std::vector<database::ProductVariantTableData> variantRows;
            for (const ProductVariant& variant : insert.variants)
                variantRows.push_back(productVariantToTableData(variant));
            std::vector<database::VariantAttributeValueTableData> valueRows;
            for (const VariantAttributeValue& value : insert.attributeValues)
                valueRows.push_back(variantAttributeValueToTableData(value));
            const auto serialRows = productSerialsToTableData(insert.serials);
            // Detail lines are converted and written only along with a voucher. Lines given
            // without one are left out, so no line is stored without its transaction row.
            std::optional<database::TransactionTableData> voucherRow;
            if (insert.voucher) voucherRow = books::toTransactionData(*insert.voucher);
            std::vector<database::TransactionDetailsTableData> lineRows;
            if (insert.voucher)
                for (const auto& line : insert.detailLines) lineRows.push_back(books::toTransactionDetailsData(line));

            // Parents go in before the rows that name them: product before batches, variants and
            // serials, variants before their attribute values, voucher before its lines.
            client_.batch([&](Batch& b) {
                using namespace database::engine;
                // The product and the voucher may replace a row with the same id, while their
                // child rows are plain inserts.
                batchInsertOrReplace(b, database::ProductTable::definition(), productRow.toColumns(false));
                for (const auto& row : openingRows)
                    batchInsert(b, database::ProductOpeningEntryTable::definition(), row.toColumns(false));
                for (const auto& row : variantRows)
                    batchInsert(b, database::ProductVariantTable::definition(), row.toColumns(false));
                for (const auto& row : valueRows)
                    batchInsert(b, database::VariantAttributeValueTable::definition(), row.toColumns(false));
                for (const auto& row : serialRows)
                    batchInsert(b, database::ProductSerialEntryTable::definition(), row.toColumns(false));
                if (voucherRow) {
                    batchInsertOrReplace(b, database::TransactionTable::definition(), voucherRow->toColumns(false));
                    for (const auto& row : lineRows)
                        batchInsert(b, database::TransactionDetailsTable::definition(), row.toColumns(false));
                }
            });
        });
}

// Applies an edit from differences worked out beforehand. With stored variants A, B, C edited to
// B, D, the removed keys are A and C, B is kept and rewritten, and D is inserted.
RepositoryResult<> ProductRepository::updateProduct(const ProductUpdate& u) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("update product"), uikit::tr2(texts::updateProductFailed), [&] {
            const Product& product = u.product;
            const auto productRow = productToTableData(product);
            std::vector<database::ProductOpeningEntryTableData> newOpening, keptOpening;
            for (const OpeningBatch& batch : u.openingBatchDiff.insertedItems)
                newOpening.push_back(openingBatchToTableData(batch, product.id));
            for (const OpeningBatch& batch : u.openingBatchDiff.keptItems)
                keptOpening.push_back(openingBatchToTableData(batch));
            std::vector<database::ProductVariantTableData> newVariants, keptVariants;
            // An absent difference means that those rows stay untouched, which is not the same as
            // an empty one or a list of removals. The opening batches have no such choice, their
            // difference is always applied.
            if (u.variantDiff) {
                for (const ProductVariant& v : u.variantDiff->insertedItems)
                    newVariants.push_back(productVariantToTableData(v));
                for (const ProductVariant& v : u.variantDiff->keptItems)
                    keptVariants.push_back(productVariantToTableData(v));
            }
            std::vector<database::VariantAttributeValueTableData> newValues, keptValues;
            if (u.attributeValueDiff) {
                for (const auto& v : u.attributeValueDiff->insertedItems)
                    newValues.push_back(variantAttributeValueToTableData(v));
                for (const auto& v : u.attributeValueDiff->keptItems)
                    keptValues.push_back(variantAttributeValueToTableData(v));
            }
            // Serials come as the complete list, not as a difference. A serial missing from
            // product.productSerials is gone after the update, unless it belongs to a purchase.
            const auto serialRows = productSerialsToTableData(product.productSerials);
            std::optional<database::TransactionTableData> voucherRow;
            if (u.voucher) voucherRow = books::toTransactionData(*u.voucher);
            std::vector<database::TransactionDetailsTableData> newLines, keptLines;
            if (u.detailLineDiff) {
                for (const auto& line : u.detailLineDiff->newDetailLines)
                    newLines.push_back(books::toTransactionDetailsData(line));
                for (const auto& line : u.detailLineDiff->updatedDetailLines)
                    keptLines.push_back(books::toTransactionDetailsData(line));
            }

            client_.batch([&](Batch& b) {
                using namespace database::engine;
                // Children go before their parents, so no step leaves a row naming a missing one.
                if (u.attributeValueDiff)
                    for (const QString& id : u.attributeValueDiff->removedKeys)
                        batchDeleteById(b, database::VariantAttributeValueTable::definition(), id);
                // Clears the serials that did not come with a purchase, the same ones
                // productsWithRelationsSelect reads, so that the full list can be inserted again
                // below. Serials tied to a purchase stay as they are.
                b.deleteWhere(QStringLiteral("product_serial"),
                              QStringLiteral("\"product_id\" = ? AND \"purchase_id\" IS NULL"), {product.id});
                if (u.variantDiff)
                    for (const QString& id : u.variantDiff->removedKeys)
                        batchDeleteById(b, database::ProductVariantTable::definition(), id);
                if (u.detailLineDiff)
                    for (const QString& id : u.detailLineDiff->removedDetailIds)
                        batchDeleteById(b, database::TransactionDetailsTable::definition(), id);
                if (u.transactionToDelete) {
                    // Removes all lines of the transaction by its id, since the detail line
                    // difference may name only some of them. They go first because they refer to
                    // the transaction row deleted next.
                    b.deleteWhere(QStringLiteral("transaction_detail"), QStringLiteral("\"transaction_id\" = ?"),
                                  {*u.transactionToDelete});
                    batchDeleteById(b, database::TransactionTable::definition(), *u.transactionToDelete);
                }
                for (const QString& id : u.openingBatchDiff.removedKeys)
                    batchDeleteById(b, database::ProductOpeningEntryTable::definition(), id);

                // Then the writes, parents first.
                batchUpdate(b, database::ProductTable::definition(), productRow.toColumns(false), kById, {product.id});
                // New rows are inserted and kept rows replaced whole, so a kept item must carry
                // all its values and not just the edited ones. The same pairing follows for
                // variants, attribute values and detail lines.
                for (const auto& row : newOpening)
                    batchInsert(b, database::ProductOpeningEntryTable::definition(), row.toColumns(false));
                for (const auto& row : keptOpening)
                    batchReplace(b, database::ProductOpeningEntryTable::definition(), row.toColumns(false));
                for (const auto& row : newVariants)
                    batchInsert(b, database::ProductVariantTable::definition(), row.toColumns(false));
                for (const auto& row : keptVariants)
                    batchReplace(b, database::ProductVariantTable::definition(), row.toColumns(false));
                for (const auto& row : newValues)
                    batchInsert(b, database::VariantAttributeValueTable::definition(), row.toColumns(false));
                for (const auto& row : keptValues)
                    batchReplace(b, database::VariantAttributeValueTable::definition(), row.toColumns(false));
                for (const auto& row : serialRows)
                    batchInsert(b, database::ProductSerialEntryTable::definition(), row.toColumns(false));
                // transactionExists is decided by the caller and picks between update and insert.
                // The voucher is written ahead of the lines below, so a new line finds its
                // transaction in place.
                if (voucherRow) {
                    if (u.transactionExists)
                        batchUpdate(b, database::TransactionTable::definition(), voucherRow->toColumns(false), kById,
                                    {u.voucher->id});
                    else
                        batchInsert(b, database::TransactionTable::definition(), voucherRow->toColumns(false));
                }
                // Not tied to voucherRow, unlike in insertProduct: a line difference is applied
                // even when the update carries no voucher.
                for (const auto& row : newLines)
                    batchInsert(b, database::TransactionDetailsTable::definition(), row.toColumns(false));
                for (const auto& row : keptLines)
                    batchReplace(b, database::TransactionDetailsTable::definition(), row.toColumns(false));
            });
        });
}

// Checks for use, reads the stored product, then deletes everything in one batch. The checks run
// before the batch and nothing is written if one of them stops the call.
RepositoryResult<> ProductRepository::deleteProduct(const QString& productId, const QStringList& detailLineIds,
                                                    const QStringList& transactionIds) {
    const RepositoryResult<bool> used = productDeleteValidation(productId);
    // A check that could not run refuses: voucher lines may still name the product.
    if (!used.ok()) return used.failure();
    // A product in use is turned down with its own message, apart from the general failure text,
    // so the user can be told the reason.
    if (used.value()) return database::refusal(uikit::tr2(texts::productHasTransactions));
    const RepositoryResult<std::optional<Product>> stored = readProductDetails(productId);
    // A failed read and a missing product end the same way. The read goes through the joined
    // select, so a product whose category or unit row is gone also counts as missing here.
    if (!stored.ok() || !stored.value()) return database::RepositoryFailure{uikit::tr2(texts::deleteProductFailed)};
    // Refers into stored, which lives until the method returns, so the batch below can still read
    // the opening batches from it.
    const Product& product = *stored.value();
    return database::runRepositoryOperation(
        logger_, QStringLiteral("delete product"), uikit::tr2(texts::deleteProductFailed), [&] {
            client_.batch([&](Batch& b) {
                using namespace database::engine;
                for (const QString& id : detailLineIds)
                    batchDeleteById(b, database::TransactionDetailsTable::definition(), id);
                for (const QString& id : transactionIds)
                    batchDeleteById(b, database::TransactionTable::definition(), id);
                // Attribute values carry no product id and are found through their variants. This
                // has to run before the variants are deleted, otherwise the inner select would
                // find none and the values would be left behind.
                b.deleteWhere(QStringLiteral("variant_attribute_values"),
                              QStringLiteral("\"variant_id\" IN (SELECT \"id\" FROM \"product_variant\" "
                                             "WHERE \"product_id\" = ?)"),
                              {productId});
                // Takes every serial of the product, those from purchases included, whereas
                // updateProduct spares them.
                b.deleteWhere(QStringLiteral("product_serial"), QStringLiteral("\"product_id\" = ?"), {productId});
                b.deleteWhere(QStringLiteral("product_variant"), QStringLiteral("\"product_id\" = ?"), {productId});
                // Goes by the batch ids of the product read above, so it covers the opening
                // entries known at that moment.
                for (const OpeningBatch& batch : product.openingBatches)
                    batchDeleteById(b, database::ProductOpeningEntryTable::definition(), batch.id);
                batchDeleteById(b, database::ProductTable::definition(), productId);
            });
        });
}

// Watches the variants of one product whose status is 1, each with its attribute values. A variant
// with any other status is not delivered.
WatchSubscription ProductVariantRepository::watchProductVariants(
    const QString& productId, VariantsCallback onData, database::engine::DatabaseClient::ErrorCallback onError) const {
    // The left join keeps a variant that has no attribute values. One with three values comes as
    // three rows, which variantsFromJoinedRows takes together. No order is asked for, so callers
    // should not rely on one.
    const QString sql = QStringLiteral(
                            "SELECT %1, %2 FROM \"product_variant\" LEFT OUTER JOIN \"variant_attribute_values\" "
                            "ON \"variant_attribute_values\".\"variant_id\" = \"product_variant\".\"id\" "
                            "WHERE \"product_variant\".\"product_id\" = ? AND \"product_variant\".\"status\" = 1")
                            .arg(database::ProductVariantTable().selectColumns(),
                                 database::VariantAttributeValueTable().selectColumns());
    auto deliver = database::deliverMapped<QList<ProductVariant>>(
        std::move(onData), onError, [](const database::engine::QueryResult& result) {
            return variantsFromJoinedRows(database::engine::toResultRows(result));
        });
    return database::startWatch(
        [&] {
            // Both tables are named because an edit can change attribute values without touching
            // the variant row.
            return client_.watchTables(sql, {productId},
                                       {QStringLiteral("product_variant"), QStringLiteral("variant_attribute_values")},
                                       std::move(deliver), onError);
        },
        onError);
}

}  // namespace products
