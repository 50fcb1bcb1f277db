#pragma once
// The serialised phone the stock roads keep: of the business's own category "cat-1" and unit
// "unit-1", kept in stock, bought at 9000 and marked 12000.
#include "products/data/product_models.h"

#include <QString>

namespace stock_road {

inline products::Product serialisedPhone(const QString& id, const QString& barcode, const QString& name,
                                         const QString& business, const QString& user, qint64 now) {
    return products::Product{.id = id,
                             .barcode = barcode,
                             .name = name,
                             .purchasePrice = 9000,
                             .mrpPrice = 12000,
                             .isSerialized = true,
                             .isManageStock = true,
                             .categoryId = "cat-1",
                             .unitId = "unit-1",
                             .businessId = business,
                             .stamp = {.createdBy = user, .createdAt = now}};
}

}  // namespace stock_road
