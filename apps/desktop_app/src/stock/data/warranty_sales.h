#pragma once
// What a new warranty case reads of the sales: each sale's invoice and, per line, the product (when
// it has warranty days), the serials sold and their warranties. The sales area serves it
// (WarrantySaleSource), so the stock area never names the sale records or their repository.
#include "books/data/sale_serials.h"
#include "database/engine/database_client.h"
#include "products/data/product_models.h"
#include "stock/data/product_warranty.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace stock {

struct WarrantySaleLine {
    QString id{};
    std::optional<QString> productId{};
    std::optional<products::Product> product{};
    std::optional<std::vector<books::SaleProductSerial>> productSerials{};
    std::optional<std::vector<ProductWarranty>> warranties{};
    friend bool operator==(const WarrantySaleLine&, const WarrantySaleLine&) = default;
};

struct WarrantySale {
    QString id{};
    QString invoiceNo{};
    std::optional<std::vector<WarrantySaleLine>> lines{};
    friend bool operator==(const WarrantySale&, const WarrantySale&) = default;
};

class WarrantySaleSource {
public:
    using SalesCallback = std::function<void(const std::vector<WarrantySale>&)>;
    using ErrorCallback = database::engine::DatabaseClient::ErrorCallback;

    virtual ~WarrantySaleSource() = default;
    // The business's sales, newest first, again whenever a sale, its lines, serials or warranties change.
    [[nodiscard]] virtual database::engine::WatchSubscription watchSalesForWarranty(
        const QString& businessId, SalesCallback onData, ErrorCallback onError = {}) const = 0;
};

}  // namespace stock
