#pragma once
// Reading vouchers from joined rows (a header joined with its lines, charges, products and
// units, one result row per combination): the header's voucher made on first sight, the joined
// product, unit and charge of a row, the key a voucher's serials are grouped by, and the watch
// that folds a query's rows into items.
#include "catalogue/data/catalogue_models.h"
#include "database/engine/bound_values.h"
#include "database/engine/database_client.h"
#include "database/engine/query_rows.h"
#include "database/engine/repository_result.h"
#include "database/engine/watch_delivery.h"
#include "database/generated/schema_tables.h"
#include "products/data/product_models.h"
#include "settings/data/additional_charge.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace vouchers {

// "<voucher id>_<product id>": the key of a product's serials in one voucher.
QString voucherProductKey(const QString& voucherId, const QString& productId);

// The rate of the row's joined unit to its product's own unit (rateThroughConversion over the
// row of oneUnitConversionJoin): 1 without a conversion, a unit or a product.
double joinedUnitRate(const database::ResultRow& row);
// The row's joined product, without brand, category or stock.
std::optional<products::Product> joinedProduct(const database::ResultRow& row);
// The row's joined unit at joinedUnitRate.
std::optional<catalogue::Unit> joinedUnit(const database::ResultRow& row);

// The texts in order of first appearance, each once, leaving out empty ones.
class NonEmptyOrderedTexts {
public:
    void add(const QString& text) {
        if (!text.isEmpty()) texts_.add(text);
    }
    const QStringList& list() const { return texts_.list(); }

private:
    database::engine::OrderedTexts texts_;
};

// The select columns of these tables, in this order, separated by ", ".
template <typename... Tables>
QString selectColumnsOf() {
    return QStringList{Tables().selectColumns()...}.join(QStringLiteral(", "));
}

// An item added once: one equal to an item present is left out (the list is made first).
template <typename Item>
void addOnce(std::optional<std::vector<Item>>& list, Item item) {
    if (!list) list.emplace();
    for (const Item& present : *list)
        if (present == item) return;
    list->push_back(std::move(item));
}

// The row's joined charge of ChargeTable with its master charge, added once to the charges;
// nothing without one. fromRow makes the charge of its row.
template <typename ChargeTable, typename Charge, typename FromRow>
void addJoinedCharge(const database::ResultRow& row, std::optional<std::vector<Charge>>& charges, FromRow fromRow) {
    const auto chargeRow = ChargeTable().readTableOrNull(row);
    if (!chargeRow) return;
    Charge charge = fromRow(*chargeRow);
    if (const auto master = database::AdditionalChargeTable().readTableOrNull(row))
        charge.additionalCharge = settings::additionalChargeFromRow(*master);
    addOnce(charges, std::move(charge));
}

// The items grouped by keyOf(item), each group in the items' order.
template <typename Item, typename KeyOf>
QHash<QString, std::vector<Item>> groupBy(const std::vector<Item>& items, KeyOf keyOf) {
    QHash<QString, std::vector<Item>> groups;
    for (const Item& item : items) groups[keyOf(item)].push_back(item);
    return groups;
}

// The group of this key; nullptr when no item has it.
template <typename Item>
const std::vector<Item>* groupAt(const QHash<QString, std::vector<Item>>& groups, const QString& key) {
    const auto it = groups.constFind(key);
    return it == groups.constEnd() ? nullptr : &*it;
}

// The group of this key; empty when no item has it.
template <typename Item>
std::vector<Item> groupOf(const QHash<QString, std::vector<Item>>& groups, const QString& key) {
    const auto* group = groupAt(groups, key);
    return group ? *group : std::vector<Item>{};
}

// The rows of a voucher serial table (`table`, its voucher id in `voucherColumn`) of these
// products in these vouchers, in `order` (an " ORDER BY …" or nothing), each made by
// fromRow(row); none without products or vouchers.
template <typename Table, typename FromRow>
auto readVoucherSerials(database::engine::DatabaseClient& client, const QString& tableName,
                        const QString& voucherColumn, const QStringList& productIds, const QStringList& voucherIds,
                        const QString& order, FromRow fromRow) {
    const Table table;
    std::vector<decltype(fromRow(table.readTable(std::declval<const database::ResultRow&>())))> serials;
    if (productIds.isEmpty() || voucherIds.isEmpty()) return serials;
    const auto result = client.select(
        QStringLiteral("SELECT %1 FROM \"%2\" WHERE \"product_id\" IN (%3) AND \"%4\" IN (%5)%6")
            .arg(table.selectColumns(), tableName, database::engine::placeholders(productIds.size()), voucherColumn,
                 database::engine::placeholders(voucherIds.size()), order),
        database::engine::valuesOf(productIds) + database::engine::valuesOf(voucherIds));
    for (const database::ResultRow& row : database::engine::toResultRows(result))
        serials.push_back(fromRow(table.readTable(row)));
    return serials;
}

// Vouchers in the order their headers first appear in the rows.
template <typename Voucher>
class VoucherFolding {
public:
    // The voucher of this header id; make() gives it on first sight.
    template <typename Make>
    Voucher& voucherOf(const QString& id, Make&& make) {
        const auto it = at_.constFind(id);
        if (it != at_.constEnd()) return vouchers_[*it];
        at_.insert(id, vouchers_.size());
        vouchers_.push_back(make());
        return vouchers_.back();
    }
    std::vector<Voucher> take() { return std::move(vouchers_); }

private:
    QHash<QString, std::size_t> at_;
    std::vector<Voucher> vouchers_;
};

// The first voucher the query's rows fold into (fold(rows)); none without rows or vouchers.
template <typename Fold>
auto readFirstFolded(database::engine::DatabaseClient& client, const QString& sql, const QVariantList& params,
                     Fold fold) -> std::optional<typename decltype(fold(std::vector<database::ResultRow>{}))::value_type> {
    const auto rows = database::engine::toResultRows(client.select(sql, params));
    if (rows.empty()) return std::nullopt;
    auto found = fold(rows);
    if (found.empty()) return std::nullopt;
    return std::move(found.front());
}

// A watch's delivery: the rows folded into items, a failing fold reported to onError instead.
template <typename Item, typename Fold>
auto foldedDelivery(Fold fold, std::function<void(const std::vector<Item>&)> onData,
                    const database::engine::DatabaseClient::ErrorCallback& onError) {
    return database::deliverMapped<std::vector<Item>>(
        std::move(onData), onError, [fold = std::move(fold)](const database::engine::QueryResult& result) {
            return fold(database::engine::toResultRows(result));
        });
}

// Watches the query over these tables and delivers its rows folded into items.
template <typename Item, typename Fold>
database::engine::WatchSubscription watchFolded(database::engine::DatabaseClient& client, const QString& sql,
                                                const QVariantList& params, const QSet<QString>& tables, Fold fold,
                                                std::function<void(const std::vector<Item>&)> onData,
                                                const database::engine::DatabaseClient::ErrorCallback& onError) {
    auto deliver = foldedDelivery<Item>(std::move(fold), std::move(onData), onError);
    return database::startWatch(
        [&] { return client.watchTables(sql, params, tables, std::move(deliver), onError); }, onError);
}

}  // namespace vouchers
