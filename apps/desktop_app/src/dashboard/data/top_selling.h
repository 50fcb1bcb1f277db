#pragma once
// The business's best-selling products over all time: the summed quantity of their sale lines
// (returns are not taken off), largest first.
#include "database/engine/database_client.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

namespace dashboard {

struct TopSellingProduct {
    QString productId;
    QString productName;
    QString categoryName;
    std::optional<QString> brandName{};
    double saleQty = 0.0;
    friend bool operator==(const TopSellingProduct&, const TopSellingProduct&) = default;
};

inline constexpr int kTopSellingLimit = 5;

struct TopSellingQuery {
    QString sql;
    QVariantList params;
};
// ?1 the business, ?2 the number of products; a product without sale lines is never listed.
TopSellingQuery topSellingProductsSql(const QString& businessId, int limit = kTopSellingLimit);
// The first three columns must be texts, the brand a text or absent, the quantity a number;
// any other row fails with "Invalid data: " and the row.
QList<TopSellingProduct> topSellingProductsFromRows(const database::engine::QueryResult& rows);

}  // namespace dashboard
