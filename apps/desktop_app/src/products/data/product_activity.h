#pragma once
// A product's activity: the opening entries, purchases, purchase returns, sales and sale returns
// that moved its stock, newest first, each with its kind and only this product's lines.
#include "books/data/voucher_ledger.h"
#include "database/engine/database_client.h"

#include <QString>

#include <functional>
#include <vector>

namespace products {

class ProductActivityRepository {
public:
    using ActivityCallback = std::function<void(const std::vector<books::VoucherTransaction>&)>;

    explicit ProductActivityRepository(database::engine::DatabaseClient& client) : client_(&client) {}

    // Re-run on every change of "transaction", "transaction_type" or "transaction_detail".
    [[nodiscard]] database::engine::WatchSubscription watchProductActivity(
        const QString& productId, ActivityCallback onData,
        database::engine::DatabaseClient::ErrorCallback onError = {}) const;

    // The statement of watchProductActivity; its values are the product id, then the kinds.
    static QString productActivitySql();

private:
    database::engine::DatabaseClient* client_;
};

}  // namespace products
