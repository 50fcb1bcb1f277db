#pragma once
// The prices a product was last bought at: the newest stock row of a purchase or an opening
// entry, with the MRP and minimum sale price of the purchase line it belongs to. The purchase
// line editor and the sale return line editor start from them.
#include "database/engine/database_client.h"
#include "database/engine/repository_result.h"
#include "uikit/l10n.h"

#include <QString>
#include <QVariantList>

namespace books {

inline constexpr uikit::Tx kReadLastPurchasePricesFailed{"Couldn't read last purchase prices!",
                                                         "সর্বশেষ ক্রয় মূল্য পড়া যায়নি!"};

struct LastPurchasePrices {
    double unitPrice = 0;  // per the product's own unit
    double mrpPrice = 0;
    double salePrice = 0;
    bool operator==(const LastPurchasePrices&) const = default;
};

// Always one row: product_id, unit_price, mrp_price, sale_price, each price 0 when the product was
// never bought or the stock row has no purchase line. The two kinds are found by their content
// keys ("purchase", "product_opening_entry"), never by fixed ids. Binds ?1 the product id and ?2
// the business id.
QString lastPurchasePricesSql();
QVariantList lastPurchasePricesParams(const QString& businessId, const QString& productId);
// Reads the row of lastPurchasePricesSql (a null price reads 0).
LastPurchasePrices lastPurchasePricesFromRow(const QVariantList& row);

// Each price that is 0 replaced by the product's own purchase price, MRP or sale price (a
// products::Product: `purchasePrice`, `mrpPrice` and an optional `salePrice`, 0 without one).
template <typename Product>
LastPurchasePrices withProductPrices(const LastPurchasePrices& prices, const Product& product) {
    return {.unitPrice = prices.unitPrice != 0 ? prices.unitPrice : product.purchasePrice,
            .mrpPrice = prices.mrpPrice != 0 ? prices.mrpPrice : product.mrpPrice,
            .salePrice = prices.salePrice != 0 ? prices.salePrice : product.salePrice.value_or(0)};
}

// Runs the query for the product of the business; 0 each when there is none.
database::RepositoryResult<LastPurchasePrices> getLastPurchasePrices(database::engine::DatabaseClient& client,
                                                                     const QString& businessId,
                                                                     const QString& productId);

}  // namespace books
