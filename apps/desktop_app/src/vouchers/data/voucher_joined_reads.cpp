/*
 * Picks the product and the unit out of one row of a joined voucher query, and builds the key that
 * groups serials. The readers look at the same row independently, and a table absent from it gives
 * none; the unit also takes its rate from joinedUnitRate, which needs three tables of that row.
 */
#include "vouchers/data/voucher_joined_reads.h"

#include "books/data/voucher_units.h"

namespace vouchers {

QString voucherProductKey(const QString& voucherId, const QString& productId) {
    return voucherId + QStringLiteral("_") + productId;
}

double joinedUnitRate(const database::ResultRow& row) {
    const auto conversion = database::UnitConversionTable().readTableOrNull(row);
    const auto product = database::ProductTable().readTableOrNull(row);
    const auto unit = database::UnitTable().readTableOrNull(row);
    // A rate of 1 leaves a quantity divided by it, or a price multiplied by it, unchanged.
    if (!conversion || !product || !unit) return 1.0;
    return books::rateThroughConversion(unit->id(), product->unitId(), conversion->primaryUnitId(),
                                        conversion->conversionRate());
}

std::optional<products::Product> joinedProduct(const database::ResultRow& row) {
    const auto product = database::ProductTable().readTableOrNull(row);
    if (!product) return std::nullopt;
    return products::productFromTableData(*product, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
}

std::optional<catalogue::Unit> joinedUnit(const database::ResultRow& row) {
    const auto unit = database::UnitTable().readTableOrNull(row);
    if (!unit) return std::nullopt;
    return catalogue::unitFromTableData(*unit, joinedUnitRate(row));
}

}  // namespace vouchers
