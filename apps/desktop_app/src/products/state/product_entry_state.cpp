/*
 * Makes new states of the product entry from an old one plus a set of changes, and derives figures
 * from a state without altering it. Success and failure go through the same copy function, so the
 * form's values survive both. The stock functions build on each other: the numbered batches are
 * picked, summed and taken off the opening stock. The rest computes the discount amount, generates
 * barcodes, picks the serial list in use and starts an empty opening batch.
 */
#include "products/state/product_entry_state.h"

#include "database/schema/model_fields.h"
#include "uikit/dates.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace products {

namespace {

// Every member a copy may replace: the change's value when it has one.
using ProductEntryStateChanges = ProductEntryChange;  // the name MODEL_COPIED looks for
// A new form field needs its name here as well as in both structs; otherwise a value set in a
// change does not reach the copy.
const auto kCopiedMembers = std::make_tuple(
    MODEL_COPIED(ProductEntryState, status, message, barcode, supplierId, name, strength, category, categories,
                 genericName, genericNames, brand, brands, unit, netWeight, purchasePrice, mrpPrice, units,
                 unitConversions, isManageStock, isBatchWise, isVatIncluded, openingStock, minStockLevel, salePrice,
                 discountPercentage, discountAmount, warrantyDays, hasWarranty, vat, note, imagePath, openingBatches,
                 takenKeys, hasProductSerials, hasBatchSerials, isSerialized, isEditingBatch, productSerials,
                 batchSerials, batchEntrySerials, editedBatchSerials, releasedSerialNos, product, supplier, suppliers,
                 attributes, selectedAttributeIds, attributeValues, selectedAttributeValues, variants));

}  // namespace

ProductEntryState productEntryCopyWith(const ProductEntryState& s, const ProductEntryChange& c) {
    return database::fields::copyWith(s, c, kCopiedMembers);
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

// With a stock of 100 and numbered batches of 30 and 50 this gives 20; with batches totalling 120
// it gives 0, not -20. A batch without a number takes nothing off.
double unbatchedOpeningQuantity(const ProductEntryState& state) {
    double quantity = state.openingStock;
    if (state.isBatchWise) quantity -= sumOpeningBatchQuantity(productEntryOpeningBatches(state));
    return quantity < 0 ? 0.0 : quantity;
}

// 10 percent of an MRP of 250 gives 25; 120 percent, or an MRP of 0, gives 0.
double discountAmountForMrp(double percentage, double mrp) {
    return (mrp > 0 && percentage > 0 && percentage <= 100) ? percentage / 100.0 * mrp : 0.0;
}

QString generateProductBarcode(qint64 microsSinceEpoch, int random) {
    // Integer division drops the last three digits: 1700000000123456 becomes 1700000000123000, and
    // a random 42 makes the code 1700000000123042.
    const qint64 millisPart = microsSinceEpoch / 1000 * 1000;
    return QString::number(millisPart + random);
}

QString generateProductBarcode() {
    const qint64 micros = QDateTime::currentMSecsSinceEpoch() * 1000 +
                          qint64(QRandomGenerator::global()->bounded(1000));
    // Codes made in the same millisecond differ only by this draw and can repeat, so a caller that
    // needs a unique one must compare, as newVariantRow does.
    return generateProductBarcode(micros, int(QRandomGenerator::global()->bounded(1000)));
}

// Returns a reference into `state`, so the state must outlive its use. With both switches off the
// batch-wise list is returned.
const QList<ProductSerial>& activeProductSerials(const ProductEntryState& state) {
    return state.hasProductSerials ? state.productSerials : state.batchSerials;
}

OpeningBatch newOpeningBatch(const QString& productId, const QString& businessId, const QString& userId,
                             qint64 createdAt) {
    // No batch number is set here, so productEntryOpeningBatches passes over the batch until it
    // gets one.
    return OpeningBatch{.id = uikit::generateUuid(),
                        .quantity = 0.0,
                        .productId = productId,
                        .businessId = businessId,
                        .stamp = {.createdBy = userId, .updatedBy = QString(), .createdAt = createdAt, .updatedAt = 0}};
}

}  // namespace products
