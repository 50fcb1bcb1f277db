#include "products/state/product_entry_state.h"

#include "uikit/dates.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace products {

ProductEntryState productEntryCopyWith(const ProductEntryState& s, const ProductEntryChange& c) {
    ProductEntryState n = s;
    auto take = [](auto& field, const auto& value) {
        if (value) field = *value;
    };
    take(n.status, c.status);
    take(n.message, c.message);
    take(n.barcode, c.barcode);
    if (c.supplierId) n.supplierId = c.supplierId;
    take(n.name, c.name);
    take(n.strength, c.strength);
    if (c.category) n.category = c.category;
    take(n.categories, c.categories);
    if (c.genericName) n.genericName = c.genericName;
    take(n.genericNames, c.genericNames);
    if (c.brand) n.brand = c.brand;
    take(n.brands, c.brands);
    if (c.unit) n.unit = c.unit;
    take(n.netWeight, c.netWeight);
    take(n.purchasePrice, c.purchasePrice);
    take(n.mrpPrice, c.mrpPrice);
    take(n.units, c.units);
    take(n.unitConversions, c.unitConversions);
    take(n.isManageStock, c.isManageStock);
    take(n.isBatchWise, c.isBatchWise);
    take(n.isVatIncluded, c.isVatIncluded);
    take(n.openingStock, c.openingStock);
    take(n.minStockLevel, c.minStockLevel);
    take(n.salePrice, c.salePrice);
    take(n.discountPercentage, c.discountPercentage);
    take(n.discountAmount, c.discountAmount);
    take(n.warrantyDays, c.warrantyDays);
    take(n.hasWarranty, c.hasWarranty);
    take(n.vat, c.vat);
    take(n.note, c.note);
    take(n.imagePath, c.imagePath);
    take(n.openingBatches, c.openingBatches);
    take(n.otherProducts, c.otherProducts);
    take(n.hasProductSerials, c.hasProductSerials);
    take(n.hasBatchSerials, c.hasBatchSerials);
    take(n.isSerialized, c.isSerialized);
    take(n.isEditingBatch, c.isEditingBatch);
    take(n.productSerials, c.productSerials);
    take(n.batchSerials, c.batchSerials);
    take(n.batchEntrySerials, c.batchEntrySerials);
    take(n.editedBatchSerials, c.editedBatchSerials);
    take(n.knownSerialNos, c.knownSerialNos);
    if (c.product) n.product = c.product;
    if (c.supplier) n.supplier = c.supplier;
    take(n.suppliers, c.suppliers);
    take(n.attributes, c.attributes);
    take(n.selectedAttributeIds, c.selectedAttributeIds);
    take(n.attributeValues, c.attributeValues);
    take(n.selectedAttributeValues, c.selectedAttributeValues);
    take(n.variants, c.variants);
    return n;
}

ProductEntryState productEntryFailure(const ProductEntryState& state, const QString& message) {
    return productEntryCopyWith(state, {.status = ProductEntryStatus::failure, .message = message});
}

ProductEntryState productEntrySuccess(const ProductEntryState& state, const QString& message) {
    return productEntryCopyWith(state, {.status = ProductEntryStatus::success, .message = message});
}

QList<OpeningBatch> productEntryOpeningBatches(const ProductEntryState& state) {
    QList<OpeningBatch> numbered;
    for (const OpeningBatch& batch : state.openingBatches)
        if (batch.batchNo && !batch.batchNo->isEmpty()) numbered.append(batch);
    return numbered;
}

double sumOpeningBatchQuantity(const QList<OpeningBatch>& batches) {
    double sum = 0.0;
    for (const OpeningBatch& batch : batches) sum += batch.quantity.value_or(0.0);
    return sum;
}

double unbatchedOpeningQuantity(const ProductEntryState& state) {
    double quantity = state.openingStock;
    if (state.isBatchWise) quantity -= sumOpeningBatchQuantity(productEntryOpeningBatches(state));
    return quantity < 0 ? 0.0 : quantity;
}

double discountAmountForMrp(double percentage, double mrp) {
    return (mrp > 0 && percentage > 0 && percentage <= 100) ? percentage / 100.0 * mrp : 0.0;
}

QString generateProductBarcode(qint64 microsSinceEpoch, int random) {
    const qint64 millisPart = microsSinceEpoch / 1000 * 1000;
    return QString::number(millisPart + random);
}

QString generateProductBarcode() {
    const qint64 micros = QDateTime::currentMSecsSinceEpoch() * 1000 +
                          qint64(QRandomGenerator::global()->bounded(1000));
    return generateProductBarcode(micros, int(QRandomGenerator::global()->bounded(1000)));
}

const QList<ProductSerial>& activeProductSerials(const ProductEntryState& state) {
    return state.hasProductSerials ? state.productSerials : state.batchSerials;
}

OpeningBatch newOpeningBatch(const QString& productId, const QString& businessId, const QString& userId,
                             qint64 createdAt) {
    return OpeningBatch{.id = uikit::generateUuid(),
                        .quantity = 0.0,
                        .productId = productId,
                        .businessId = businessId,
                        .createdBy = userId,
                        .updatedBy = QString(),
                        .createdAt = createdAt,
                        .updatedAt = 0};
}

}  // namespace products
