#pragma once
// A damaged product: goods written off stock. Each damage is one row of "product_damages", its
// serial numbers in "damage_product_serial", and a stock voucher of the kind "product_damage"
// whose line the stock reads count as stock going out. The repository writes all of them in one
// batch, so a damage and its voucher are stored, changed or removed together.
#include "catalogue/data/record_stamps.h"
#include "books/data/voucher_ledger.h"
#include "catalogue/data/catalogue_models.h"
#include "core/foundation/logger.h"
#include "database/engine/database_client.h"
#include "database/engine/repository_result.h"
#include "database/generated/schema_tables.h"
#include "products/data/product_models.h"
#include "stock/data/damaged_serials.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace stock {

struct DamagedProduct {
    QString id;
    qint64 damageDate = 0;
    std::optional<QString> batchNo{};
    double quantity = 0;  // in the damage's unit
    double price = 0;     // of one unit of the damage's unit
    QString unitId;
    QString productId;
    QString businessId;
    database::RecordStamp stamp{};
    std::optional<products::Product> product{};
    std::optional<catalogue::Unit> unit{};
    std::optional<QList<DamagedSerialItem>> serials{};
    std::optional<QString> stockAdjustmentId{};
    bool operator==(const DamagedProduct&) const = default;
};

// The members a copy may change; the others stay.
struct DamagedProductChanges {
    std::optional<qint64> damageDate{};
    std::optional<QString> batchNo{};
    std::optional<double> quantity{};
    std::optional<double> price{};
    std::optional<QString> unitId{};
    std::optional<QString> productId{};
    std::optional<QString> updatedBy{};
    std::optional<qint64> updatedAt{};
    std::optional<QList<DamagedSerialItem>> serials{};
    std::optional<QString> stockAdjustmentId{};
};
DamagedProduct damagedProductCopyWith(const DamagedProduct& damage, const DamagedProductChanges& changes);

// "updated_by" also takes the creator. An empty id, unit, product, business or creator throws
// database::InvalidDataException ("Field is empty").
database::ProductDamageTableData damagedProductToTableData(const DamagedProduct& damage);
// One row per serial item, in order, under the given damage id.
std::vector<database::DamageProductSerialTableData> damageSerialRows(const DamagedProduct& damage,
                                                                     const QString& damageId);
DamagedSerialItem damagedSerialItemFromTableData(const database::DamageProductSerialTableData& row);
// A damage from a row of the list query (damage, product and unit parts); no serials.
// The product part carries no unit: the joined unit is the damage's.
DamagedProduct damagedProductFromRow(const database::ResultRow& row);

class DamagedProductRepository {
public:
    using DamagesCallback = std::function<void(const QList<DamagedProduct>&)>;

    explicit DamagedProductRepository(database::engine::DatabaseClient& client);

    database::RepositoryResult<> insertDamageProduct(const DamagedProduct& damage,
                                                     const books::VoucherTransaction& voucher,
                                                     const books::TransactionDetailLine& line);
    database::RepositoryResult<> updateDamageProduct(const DamagedProduct& damage,
                                                     const books::VoucherTransaction& voucher,
                                                     const books::TransactionDetailLine& line);
    database::RepositoryResult<> deleteDamagedProduct(const DamagedProduct& damage, const QStringList& detailIds,
                                                      const QStringList& transactionIds);

    // The list query: damages joined with their product and unit, newest damage date first. With a
    // business id, only that business's damages.
    static QString damagedProductsSql(bool byBusiness);
    // Damages with their product, unit and serials; re-run when damages, products or units change.
    [[nodiscard]] database::engine::WatchSubscription watchDamagedProducts(
        const QString& businessId, DamagesCallback onData,
        database::engine::DatabaseClient::ErrorCallback onError = {}) const;
    database::RepositoryResult<QList<DamagedSerialItem>> readDamageSerialItems(const QString& damageId,
                                                                               const QString& productId) const;

private:
    // The insert's or the update's one batch: the damage, its voucher and line, and its serials.
    database::RepositoryResult<> writeDamage(const DamagedProduct& damage, const books::VoucherTransaction& voucher,
                                             const books::TransactionDetailLine& line, bool inserting);
    QList<DamagedSerialItem> serialsOf(const QString& damageId, const QString& productId) const;
    database::engine::DatabaseClient& client_;
    const core::Logger& logger_;
};

}  // namespace stock
