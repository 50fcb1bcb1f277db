/*
 * Reads a product's latest purchase prices with one query and turns its row into three numbers.
 * The SQL text, the parameter list and the row reader depend on each other by position, so a
 * change to one must be matched in the others.
 */
#include "books/data/last_purchase_prices.h"

#include "core/foundation/logger.h"

namespace books {

QString lastPurchasePricesSql() {
    // The one-row subquery joined ON 1 = 1 yields a row even without a match. The creation time
    // decides between stock rows of the same transaction date.
    return QStringLiteral(
        "SELECT ?1 AS product_id, COALESCE(last.unit_price, 0) AS unit_price, "
        "COALESCE(last.mrp_price, 0) AS mrp_price, COALESCE(last.sale_price, 0) AS sale_price "
        "FROM (SELECT 1) one LEFT JOIN ("
        "SELECT td.\"unit_price\" AS unit_price, pd.\"mrp_price\" AS mrp_price, pd.\"sale_price\" AS sale_price "
        "FROM \"transaction_detail\" td "
        "JOIN \"transaction\" t ON t.\"id\" = td.\"transaction_id\" "
        "JOIN \"transaction_type\" tt ON tt.\"id\" = t.\"transaction_type_id\" "
        "LEFT JOIN \"purchase_details\" pd ON pd.\"id\" = td.\"reference_no\" "
        "WHERE td.\"product_id\" = ?1 AND t.\"business_id\" = ?2 "
        "AND tt.\"content_key\" IN ('purchase', 'product_opening_entry') "
        "ORDER BY t.\"transaction_date\" DESC, td.\"created_at\" DESC LIMIT 1) last ON 1 = 1");
}

QVariantList lastPurchasePricesParams(const QString& businessId, const QString& productId) {
    // Follows ?1 and ?2, the reverse of the argument order.
    return {productId, businessId};
}

LastPurchasePrices lastPurchasePricesFromRow(const QVariantList& row) {
    // Index 0 is the product id, so prices start at 1. A missing column reads 0, just as a null
    // does.
    auto price = [&](int i) { return i < row.size() && !row.at(i).isNull() ? row.at(i).toDouble() : 0.0; };
    return {.unitPrice = price(1), .mrpPrice = price(2), .salePrice = price(3)};
}

database::RepositoryResult<LastPurchasePrices> getLastPurchasePrices(database::engine::DatabaseClient& client,
                                                                     const QString& businessId,
                                                                     const QString& productId) {
    static const core::Logger& logger = core::Logger::get(QStringLiteral("PurchaseRepository"));
    return database::runRepositoryOperation(
        logger, QStringLiteral("get last purchase prices"), uikit::tr2(kReadLastPurchasePricesFailed), [&] {
            const auto row =
                client.getFirstOrNull(lastPurchasePricesSql(), lastPurchasePricesParams(businessId, productId));
            // No row at all also gives zeros rather than an error.
            return row ? lastPurchasePricesFromRow(*row) : LastPurchasePrices{};
        });
}

}  // namespace books
