/*
 * Watches the vouchers that touch one product and delivers them grouped, lines included. One
 * joined query yields a row per voucher line; each result is folded into vouchers before the
 * callback sees it, and a result that cannot be read goes to the error callback instead.
 */
#include "products/data/product_activity.h"

#include "books/data/transaction_repository.h"
#include "books/data/transaction_type.h"
#include "core/foundation/errors.h"
#include "database/engine/bound_values.h"
#include "database/engine/query_rows.h"
#include "database/generated/schema_tables.h"

namespace products {

// The inner joins drop vouchers without a line for the product. Ordering by id after the date
// keeps the rows of one voucher together when several share a date.
QString ProductActivityRepository::productActivitySql() {
    return QStringLiteral(
               "SELECT %1, %2, %3 FROM \"transaction\" "
               "INNER JOIN \"transaction_type\" ON \"transaction_type\".\"id\" = "
               "\"transaction\".\"transaction_type_id\" "
               "INNER JOIN \"transaction_detail\" ON \"transaction_detail\".\"transaction_id\" = "
               "\"transaction\".\"id\" "
               "WHERE \"transaction_detail\".\"product_id\" = ? AND \"transaction_type\".\"content_key\" IN (%4) "
               "ORDER BY \"transaction\".\"transaction_date\" DESC, \"transaction\".\"id\"")
        .arg(database::TransactionTable().selectColumns(), database::TransactionTypeTable().selectColumns(),
             database::TransactionDetailsTable().selectColumns(),
             database::engine::placeholders(books::productHistoryKinds().size()));
}

database::engine::WatchSubscription ProductActivityRepository::watchProductActivity(
    const QString& productId, ActivityCallback onData, database::engine::DatabaseClient::ErrorCallback onError) const {
    // The order must follow the question marks in the statement: product id first, then one value
    // per kind, from the same list that sized the placeholders.
    QVariantList params{productId};
    for (const QString& key : books::productHistoryKinds()) params << key;
    // `onError` is copied into the capture because the original is moved into the watch call
    // below.
    auto deliver = [onData = std::move(onData), onError](const database::engine::QueryResult& result) {
        std::vector<books::VoucherTransaction> activity;
        try {
            activity = books::TransactionRepository::groupTransactionRows(database::engine::toResultRows(result));
        } catch (...) {
            // Returning here keeps a failed read from arriving as an empty activity.
            if (onError) onError(core::describeException(std::current_exception()).text);
            return;
        }
        if (onData) onData(activity);
    };
    return client_->watchTables(
        productActivitySql(), params,
        {QStringLiteral("transaction"), QStringLiteral("transaction_type"), QStringLiteral("transaction_detail")},
        std::move(deliver), std::move(onError));
}

}  // namespace products
