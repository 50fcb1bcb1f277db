#include "stock/data/damaged_product.h"

#include "stock/data/damaged_product_texts.h"

#include "database/engine/watch_delivery.h"
#include "catalogue/data/record_rows.h"
#include "database/engine/app_database.h"
#include "database/engine/bound_values.h"
#include "database/engine/query_rows.h"
#include "database/schema/integrity.h"
#include "database/schema/model_fields.h"
#include "uikit/l10n.h"

namespace stock {

using database::RepositoryResult;
using database::ResultRow;
using database::engine::Batch;

namespace {
using database::engine::placeholders;
using database::engine::valuesOf;

// The rows a damage entry writes: its own, its voucher's, the voucher's line and its serials.
struct DamageRows {
    database::ProductDamageTableData damage;
    database::TransactionTableData voucher;
    database::TransactionDetailsTableData line;
    std::vector<database::DamageProductSerialTableData> serials;
};

// Does all conversions in one place; the damage's conversion throws on an empty required text, so
// no set of rows is made for such a damage. The serial rows are filed under the damage's own id.
DamageRows damageRowsOf(const DamagedProduct& damage, const books::VoucherTransaction& voucher,
                        const books::TransactionDetailLine& line) {
    return DamageRows{.damage = damagedProductToTableData(damage),
                      .voucher = books::toTransactionData(voucher),
                      .line = books::toTransactionDetailsData(line),
                      .serials = damageSerialRows(damage, damage.id)};
}

// Uses a plain insert, unlike the insert-or-replace of the other rows on the insert path, so it
// relies on no stored row having the same key.
void insertSerialRows(Batch& b, const DamageRows& rows) {
    for (const auto& serial : rows.serials)
        database::engine::batchInsert(b, database::DamageProductSerialTable::definition(), serial.toColumns(false));
}

}  // namespace

// An unset change means "keep", so a copy can replace the batch number, serials or adjustment id
// but cannot clear them. With quantity 5 and price 20, a change of quantity to 3 alone gives 3 and
// still 20. The creator and creation time cannot be changed here.
DamagedProduct damagedProductCopyWith(const DamagedProduct& d, const DamagedProductChanges& c) {
    return database::fields::copyWith(
        d, c,
        std::make_tuple(MODEL_COPIED(DamagedProduct, damageDate, batchNo, quantity, price, unitId, productId),
                        MODEL_STAMP_COPIED(DamagedProduct, updatedBy, updatedAt),
                        MODEL_COPIED(DamagedProduct, serials, stockAdjustmentId)));
}

database::ProductDamageTableData damagedProductToTableData(const DamagedProduct& d) {
    database::ProductDamageTableData row({
        .id = d.id,
        .createdBy = d.stamp.createdBy,
        .updatedBy = d.stamp.createdBy,
        ROW_STAMP_COPIED(d, createdAt, updatedAt),
        ROW_COPIED(d, businessId, damageDate, batchNo, quantity, price, unitId, productId, stockAdjustmentId),
    });
    // Only the listed texts and the creator are checked. Numbers are not, so a quantity of 0
    // passes, and so does an unset batch number.
    database::requireNonEmptyFields(row.toString(), {RECORD_REQUIRED_TEXT_ENTRIES(d, id, unitId, productId, businessId),
                                                     RECORD_REQUIRED_CREATOR(d)});
    return row;
}

// The given damage id wins over the one inside each item: an item that still says "d1" is written
// under "d2" when "d2" is passed. The creation stamp is the item's own, so saving again keeps it,
// while the update stamp is left empty.
std::vector<database::DamageProductSerialTableData> damageSerialRows(const DamagedProduct& d, const QString& damageId) {
    std::vector<database::DamageProductSerialTableData> rows;
    // An unset list and an empty list both give no rows.
    if (!d.serials) return rows;
    for (const DamagedSerialItem& item : *d.serials) {
        rows.emplace_back(database::DamageProductSerialTableData::Fields{
            .id = item.id,
            .createdBy = item.stamp.createdBy,
            .updatedBy = std::nullopt,
            .createdAt = item.stamp.createdAt,
            .updatedAt = std::nullopt,
            ROW_COPIED(item, businessId, serialNo, productId),
            .damageId = damageId,
        });
    }
    return rows;
}

DamagedSerialItem damagedSerialItemFromTableData(const database::DamageProductSerialTableData& row) {
    return DamagedSerialItem{
        ROW_READ(row, id, businessId),
        .stamp = database::stampOf(row),
        ROW_READ(row, serialNo, productId, damageId),
    };
}

namespace {
// The "products" part of a row as a product, without its relations.
products::Product plainProductFromRow(const ResultRow& row) {
    return products::productFromTableData(database::ProductTable().readTable(row), std::nullopt, std::nullopt,
                                          std::nullopt, std::nullopt);
}
}  // namespace

DamagedProduct damagedProductFromRow(const ResultRow& row) {
    const auto damage = database::ProductDamageTable().readTable(row);
    const auto unit = catalogue::unitFromTableData(database::UnitTable().readTable(row));
    DamagedProduct d{
        ROW_READ(damage, id, damageDate, batchNo, quantity, price, unitId, productId, businessId),
        .stamp = {.createdBy = damage.createdBy(),
                  .updatedBy = damage.createdBy(),
                  .createdAt = damage.createdAt(),
                  .updatedAt = damage.updatedAt()},
        .product = plainProductFromRow(row),
        .unit = unit,
        .serials = std::nullopt,
        .stockAdjustmentId = damage.stockAdjustmentId(),
    };
    return d;
}

DamagedProductRepository::DamagedProductRepository(database::engine::DatabaseClient& client)
    : client_(client),
      logger_(core::Logger::get(QStringLiteral("DamagedProductRepository"))) {}

RepositoryResult<> DamagedProductRepository::insertDamageProduct(const DamagedProduct& damage,
                                                                 const books::VoucherTransaction& voucher,
                                                                 const books::TransactionDetailLine& line) {
    return writeDamage(damage, voucher, line, true);
}

RepositoryResult<> DamagedProductRepository::updateDamageProduct(const DamagedProduct& damage,
                                                                 const books::VoucherTransaction& voucher,
                                                                 const books::TransactionDetailLine& line) {
    return writeDamage(damage, voucher, line, false);
}

// Insert and update share this path so that both cover the same four tables. For an update the
// damage, voucher and line must carry the ids of the stored rows, because those ids are the only
// match. The serial list is a full replacement and not a set of changes: if three serials are
// stored and the damage arrives with two, two remain.
RepositoryResult<> DamagedProductRepository::writeDamage(const DamagedProduct& damage,
                                                         const books::VoucherTransaction& voucher,
                                                         const books::TransactionDetailLine& line, bool inserting) {
    return database::runRepositoryOperation(
        logger_, inserting ? QStringLiteral("insert Damage Product") : QStringLiteral("update Damage Product"),
        uikit::tr2(inserting ? damage_texts::insertFailed : damage_texts::updateFailed), [&] {
            // Converted before the batch is opened, so an empty required field throws before any
            // statement is queued.
            const DamageRows rows = damageRowsOf(damage, voucher, line);
            client_.batch([&](Batch& b) {
                using namespace database::engine;
                if (inserting) {
                    batchInsertOrReplace(b, database::ProductDamageTable::definition(), rows.damage.toColumns(false));
                    batchInsertOrReplace(b, database::TransactionTable::definition(), rows.voucher.toColumns(false));
                    batchInsertOrReplace(b, database::TransactionDetailsTable::definition(),
                                         rows.line.toColumns(false));
                } else {
                    const QString byId = QStringLiteral("\"id\" = ?");
                    batchUpdate(b, database::TransactionDetailsTable::definition(), rows.line.toColumns(false), byId,
                                {line.id});
                    batchUpdate(b, database::TransactionTable::definition(), rows.voucher.toColumns(false), byId,
                                {voucher.id});
                    batchUpdate(b, database::ProductDamageTable::definition(), rows.damage.toColumns(false), byId,
                                {damage.id});
                    // The old serials must go before the new ones are inserted: kept items come
                    // back with the same ids, and removed items would otherwise stay stored.
                    b.deleteWhere(QStringLiteral("damage_product_serial"), QStringLiteral("\"damage_id\" = ?"),
                                  {damage.id});
                }
                insertSerialRows(b, rows);
            });
        });
}

// The damage and its serials are found by the damage's id, but the voucher side is not looked up:
// just the lines and vouchers whose ids are passed in are removed.
RepositoryResult<> DamagedProductRepository::deleteDamagedProduct(const DamagedProduct& damage,
                                                                  const QStringList& detailIds,
                                                                  const QStringList& transactionIds) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("delete damaged product"), uikit::tr2(damage_texts::deleteFailed), [&] {
            client_.batch([&](Batch& b) {
                // An empty list queues no statement. Otherwise there is one bound placeholder per
                // id, so three ids bind three values and no id becomes part of the SQL text.
                if (!detailIds.isEmpty())
                    b.deleteWhere(QStringLiteral("transaction_detail"),
                                  QStringLiteral("\"id\" IN (%1)").arg(placeholders(detailIds.size())), valuesOf(detailIds));
                if (!transactionIds.isEmpty())
                    b.deleteWhere(QStringLiteral("transaction"),
                                  QStringLiteral("\"id\" IN (%1)").arg(placeholders(transactionIds.size())),
                                  valuesOf(transactionIds));
                b.deleteWhere(QStringLiteral("product_damages"), QStringLiteral("\"id\" = ?"), {damage.id});
                b.deleteWhere(QStringLiteral("damage_product_serial"), QStringLiteral("\"damage_id\" = ?"),
                              {damage.id});
            });
        });
}

// The inner joins drop a damage whose product or unit row does not exist. The filter adds exactly
// one placeholder, so bind one value with it and none without it. All four parts are filled in by
// a single call, so a percent sign inside a column list is not taken for a marker.
QString DamagedProductRepository::damagedProductsSql(bool byBusiness) {
    return QStringLiteral(
               "SELECT %1, %2, %3 FROM \"product_damages\" "
               "INNER JOIN \"products\" ON \"products\".\"id\" = \"product_damages\".\"product_id\" "
               "INNER JOIN \"mst_tbl_units\" ON \"mst_tbl_units\".\"id\" = \"product_damages\".\"unit_id\"%4 "
               "ORDER BY \"product_damages\".\"damage_date\" DESC")
        .arg(database::ProductDamageTable().selectColumns(), database::ProductTable().selectColumns(),
             database::UnitTable().selectColumns(),
             byBusiness ? QStringLiteral(" WHERE \"product_damages\".\"business_id\" = ?") : QString());
}

// Both ids must match, so a serial stored under another product is not returned even if its damage
// id fits. Ordering by rowid gives the order of insertion, which is the order of the list that was
// saved.
QList<DamagedSerialItem> DamagedProductRepository::serialsOf(const QString& damageId, const QString& productId) const {
    const auto result = client_.select(
        QStringLiteral("SELECT * FROM \"damage_product_serial\" WHERE \"product_id\" = ? AND \"damage_id\" = ? "
                       "ORDER BY rowid"),
        {productId, damageId});
    QList<DamagedSerialItem> items;
    for (const ResultRow& row : database::engine::toResultRows(result))
        items.append(damagedSerialItemFromTableData(database::DamageProductSerialTableData::fromRow(row)));
    return items;
}

RepositoryResult<QList<DamagedSerialItem>> DamagedProductRepository::readDamageSerialItems(
    const QString& damageId, const QString& productId) const {
    return database::runRepositoryOperation(logger_, QStringLiteral("read damage serials"),
                                            uikit::tr2(damage_texts::readFailed),
                                            [&] { return serialsOf(damageId, productId); });
}

// The row callback captures this repository, so it must outlive the subscription. Serials are
// queried once per damage: 50 damages cost 50 further queries on each delivery.
database::engine::WatchSubscription DamagedProductRepository::watchDamagedProducts(
    const QString& businessId, DamagesCallback onData, database::engine::DatabaseClient::ErrorCallback onError) const {
    auto deliver =
        database::deliverEachRow<QList<DamagedProduct>>(std::move(onData), onError, [this](const ResultRow& row) {
            DamagedProduct d = damagedProductFromRow(row);
            d.serials = serialsOf(d.id, d.productId);
            return d;
        });
    return database::startWatch(
        [&] {
            // The serial table is not among the watched ones. An edit through writeDamage is still
            // noticed, because its batch also writes the damage row. The delivery callback is
            // moved away here, so this body may run only once.
            return client_.watchTables(
                damagedProductsSql(true), {businessId},
                {QStringLiteral("product_damages"), QStringLiteral("products"), QStringLiteral("mst_tbl_units")},
                std::move(deliver), onError);
        },
        onError);
}

}  // namespace stock
