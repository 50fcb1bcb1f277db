/*
 * Turns rows of the stock queries into products, units, brands, batches, serials and sale lots,
 * and tells whether a batch is expired or close to it. A product is put together from one joined
 * row: its unit and brand are read from the same row and placed inside it. Single-row mappers let
 * a mapping error reach the caller, while the two price readers at the end catch it and carry on
 * with less. The expiry tests share one clock, uikit's, and treat a missing or zero date as no
 * expiry.
 */
#include "stock/data/stock_models.h"

#include "database/schema/labelled_row.h"
#include "uikit/dates.h"

#include <QDateTime>

#include <chrono>

namespace stock {

using database::LabelledRow;
using database::ResultRow;

namespace {

// Passed as the label of the row reader; product picker rows use the second one, so their errors
// can be told apart.
const QString kInvalidJson = QStringLiteral("Invalid json: ");
const QString kInvalidStockMap = QStringLiteral("Invalid StockMap: ");

qint64 nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(uikit::kitNow().time_since_epoch()).count();
}

// The first millisecond of tomorrow, local time.
qint64 endOfTodayMs() {
    // Steps by calendar date instead of adding 24 hours, so the limit stays at midnight on days
    // when the clocks change.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(nowMs());
    return QDateTime(now.date().addDays(1), QTime(0, 0)).toMSecsSinceEpoch();
}

}  // namespace

// There is no lower bound, so a batch already past its date passes as well. On 10 March the limit
// is the end of 9 April: a batch expiring on 2 April passes, one expiring on 20 April does not.
// The batch number is not looked at here, unlike in isBatchExpired.
bool isBatchExpiringSoon(const products::BatchStock& batch) {
    if (batch == emptyBatchStock || !batch.expiryDate || *batch.expiryDate == 0) return false;
    const QDateTime limit = uikit::endOfDay(QDateTime::fromMSecsSinceEpoch(nowMs()).addDays(30));
    return *batch.expiryDate < limit.toMSecsSinceEpoch();
}

// A batch counts as expired from the start of its expiry date: on 10 March one dated 10 March is
// expired, one dated 11 March at midnight is not. Stock without a batch number never expires,
// whatever date it carries.
bool isBatchExpired(const products::BatchStock& batch) {
    if (batch == emptyBatchStock || batch.batchNo.isEmpty() || !batch.expiryDate || *batch.expiryDate == 0)
        return false;
    return *batch.expiryDate < endOfTodayMs();
}

// The joined row holds several ids, names and stamps, hence the unit_ prefixes. Id, both names,
// creator and creation time are required, so a product row whose unit was not found cannot be
// mapped to a unit.
catalogue::Unit unitFromStockRow(const ResultRow& row) {
    const LabelledRow r(row, kInvalidJson);
    return catalogue::Unit{
        .id = r.requiredText("unit_id"),
        .name = r.requiredText("unit_name"),
        .shortName = r.requiredText("unit_short_name"),
        .isGlobal = r.integerOrZero("is_global") == 1,
        .businessId = r.text("business_id"),
        .stamp = {.createdBy = r.requiredText("unit_created_by"),
                  .updatedBy = r.text("unit_updated_by"),
                  .createdAt = r.requiredInteger("unit_created_at"),
                  .updatedAt = r.integer("unit_updated_at")},
    };
}

// Reads leniently where the unit is strict: a product without a brand gives a brand with an empty
// id and name, not an error.
catalogue::ProductBrand brandFromStockRow(const ResultRow& row) {
    const LabelledRow r(row, kInvalidJson);
    catalogue::ProductBrand brand;
    brand.id = r.textOrEmpty("brand_id");
    brand.name = r.textOrEmpty("brand_name");
    // The brand's own flag; a product without a brand has none.
    brand.isGlobal = r.integerOrZero("brand_is_global") == 1;
    // The row has a single business_id column, and the unit, the brand and the product all take
    // theirs from it.
    brand.businessId = r.text("business_id");
    brand.stamp.createdBy = r.textOrEmpty("brand_created_by");
    brand.stamp.updatedBy = r.text("brand_updated_by");
    brand.stamp.createdAt = r.integerOrZero("brand_created_at");
    brand.stamp.updatedAt = r.integer("brand_updated_at");
    return brand;
}

// Only id, barcode and name are required; other missing texts and numbers become empty or 0. The
// update stamp follows suit, so a product never updated carries an empty updater and time 0, where
// a unit or brand carries none.
products::Product productFromStockRow(const ResultRow& row, const std::optional<catalogue::Unit>& unit,
                                      const std::optional<catalogue::ProductBrand>& brand) {
    const LabelledRow r(row, kInvalidJson);
    return products::Product{
        .id = r.requiredText("id"),
        .barcode = r.requiredText("barcode"),
        .name = r.requiredText("name"),
        .strength = r.textOrEmpty("strength"),
        .netWeight = r.numberOrZero("net_weight"),
        .purchasePrice = r.numberOrZero("purchase_price"),
        .mrpPrice = r.numberOrZero("mrp_price"),
        .openingStock = r.numberOrZero("opening_stock"),
        .minStockLevel = r.numberOrZero("min_stock_level"),
        .serialNo = r.textOrEmpty("serial_no"),
        .isBatchWise = r.flag("is_batch_wise"),
        .isSerialized = r.flag("is_serialized"),
        .isManageStock = r.flag("is_manage_stock"),
        .discountPercentage = r.numberOrZero("discount_percentage"),
        .discountAmount = r.numberOrZero("discount_amount"),
        .vat = r.numberOrZero("vat"),
        .image = r.textOrEmpty("image"),
        .note = r.textOrEmpty("note"),
        .categoryId = r.textOrEmpty("category_id"),
        .brandId = r.text("brand_id"),
        .unitId = r.textOrEmpty("unit_id"),
        .warrantyDays = r.integerOrZero("warranty_days"),
        .salePrice = r.numberOrZero("sale_price"),
        .genericNameId = r.text("generic_name_id"),
        .businessId = r.textOrEmpty("business_id"),
        .stamp = {.createdBy = r.textOrEmpty("created_by"),
                  .updatedBy = r.textOrEmpty("updated_by"),
                  .createdAt = r.integerOrZero("created_at"),
                  .updatedAt = r.integerOrZero("updated_at")},
        .currentStock = r.numberOrZero("current_stock"),
        .currentStockValue = r.numberOrZero("current_stock_value"),
        .lastStockUpdate = r.integerOrZero("last_stock_update"),
        .brand = brand,
        .unit = unit,
    };
}

products::Product productFromCurrentStockRow(const std::optional<ResultRow>& row) {
    // A missing row raises the same exception type as a row that does not map, so a caller handles
    // both in one catch.
    if (!row) throw database::RowMappingError(QStringLiteral("Product not found"));
    // The brand is set even for a product without one; brandId, which stays none, tells the two
    // cases apart.
    return productFromStockRow(*row, unitFromStockRow(*row), brandFromStockRow(*row));
}

ProductStockItem productStockItemFromRow(const ResultRow& row) {
    const LabelledRow r(row, kInvalidStockMap);
    // These columns must be in the row although their values may be null: the reads below turn
    // null into empty text or 0, which would otherwise hide a query that forgot to select one.
    for (const char* key : {"current_stock", "current_stock_value", "unit_id", "unit_name", "unit_short_name",
                            "min_stock_level", "generic_id", "generic_name", "brand_name"})
        r.requirePresent(key);
    return ProductStockItem{
        .item = products::ProductPickItem{.id = r.requiredText("id"),
                                          .name = r.requiredText("name"),
                                          .strength = r.textOrEmpty("strength"),
                                          .purchasePrice = r.numberOrZero("purchase_price"),
                                          .mrpPrice = r.numberOrZero("mrp_price"),
                                          .barcode = r.textOrEmpty("barcode"),
                                          .image = r.textOrEmpty("image"),
                                          .categoryName = r.textOrEmpty("category_name")},
        .currentStock = r.numberOrZero("current_stock"),
        .currentStockValue = r.numberOrZero("current_stock_value"),
        .unitId = r.textOrEmpty("unit_id"),
        .unitName = r.textOrEmpty("unit_name"),
        .unitShortName = r.textOrEmpty("unit_short_name"),
        .minStockLevel = r.numberOrZero("min_stock_level"),
        .genericId = r.textOrEmpty("generic_id"),
        .genericName = r.textOrEmpty("generic_name"),
        .brandName = r.textOrEmpty("brand_name"),
    };
}

// The product id comes under the plain name id. Quantities and the unit price are required, so a
// null total is an error and not a silent 0, while the two dates may be none. The current stock is
// taken as the query gives it, not worked out again from the six totals.
products::BatchStock batchStockFromRow(const ResultRow& row) {
    const LabelledRow r(row, kInvalidJson);
    return products::BatchStock{
        .productId = r.requiredText("id"),
        .batchNo = r.textOrEmpty("batch_no"),
        .unitPrice = r.requiredNumber("unit_price"),
        .entryDate = r.integer("entry_date"),
        .expiryDate = r.integer("exp_date"),
        .totalOpeningQuantity = r.requiredNumber("total_op_qty"),
        .totalPurchaseQuantity = r.requiredNumber("total_purchase_qty"),
        .totalPurchaseReturnQuantity = r.requiredNumber("total_pr_qty"),
        .totalSaleQuantity = r.requiredNumber("total_sales_qty"),
        .totalSaleReturnQuantity = r.requiredNumber("total_sr_qty"),
        .totalDamageQuantity = r.requiredNumber("total_damage_qty"),
        .currentStock = r.requiredNumber("current_stock"),
    };
}

products::ProductSerial productSerialFromRow(const ResultRow& row) {
    const LabelledRow r(row, kInvalidJson);
    // Checks that the nullable columns were selected at all, before the reads below accept null in
    // them.
    for (const char* key : {"updated_by", "updated_at", "business_id", "serial_no", "product_id", "purchase_id",
                            "batch_no", "product_variant_id"})
        r.requirePresent(key);
    return products::ProductSerial{
        .id = r.requiredText("id"),
        .businessId = r.textOrEmpty("business_id"),
        .stamp = {.createdBy = r.requiredText("created_by"),
                  .updatedBy = r.text("updated_by"),
                  .createdAt = r.requiredInteger("created_at"),
                  .updatedAt = r.integer("updated_at")},
        .serialNo = r.textOrEmpty("serial_no"),
        .productId = r.textOrEmpty("product_id"),
        .purchaseId = r.text("purchase_id"),
        .batchNo = r.text("batch_no"),
        .productVariantId = r.text("product_variant_id"),
    };
}

// None means there were no rows; an empty list means there were rows but none could be read. Lots
// keep the order of the rows, so the query decides which lot is used first.
std::optional<QList<FifoStockLot>> fifoLotsFromRows(const std::vector<ResultRow>& rows) {
    if (rows.empty()) return std::nullopt;
    QList<FifoStockLot> lots;
    for (const ResultRow& row : rows) {
        // The try sits inside the loop so that one bad row costs only itself: of three rows, one
        // without an mrp_price, two lots remain. Other exception types still reach the caller.
        try {
            const LabelledRow r(row, kInvalidJson);
            // The lot is complete before it is appended, so a failed read leaves no half-filled
            // entry. Only the sale price may be missing.
            lots.append(FifoStockLot{.unitId = r.requiredText("unit_id"),
                                     .quantity = r.requiredNumber("quantity"),
                                     .unitPrice = r.requiredNumber("unit_price"),
                                     .mrpPrice = r.requiredNumber("mrp_price"),
                                     .salePrice = r.number("sale_price")});
        } catch (const database::RowMappingError&) {
            // A lot that does not fit is left out; the others still price the sale.
        }
    }
    return lots;
}

// Looks at the first row only, so the query must put the wanted prices first.
std::optional<BatchPrices> batchPricesFromRows(const std::vector<ResultRow>& rows) {
    if (rows.empty()) return std::nullopt;
    try {
        const LabelledRow r(rows.front(), kInvalidJson);
        return BatchPrices{.unitId = r.requiredText("unit_id"),
                           .purchasePrice = r.requiredNumber("purchase_price"),
                           .mrpPrice = r.requiredNumber("mrp_price"),
                           .salePrice = r.number("sale_price")};
    } catch (const database::RowMappingError&) {
        // Later rows are not tried, and the caller gets the same answer as for no rows at all.
        return std::nullopt;
    }
}

}  // namespace stock
