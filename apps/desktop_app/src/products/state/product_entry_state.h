#pragma once
// The immutable state of the product entry page: every value of its form, the master lists it
// chooses from, the opening stock with its batches and serial numbers, and the variants.
#include "catalogue/data/catalogue_models.h"
#include "catalogue/data/unit_models.h"
#include "parties/data/party_models.h"
#include "products/data/attribute_models.h"
#include "products/data/product_models.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace products {

enum class ProductEntryStatus { initial, loading, success, failure };

// One variant row of the Variations tab.
struct ProductEntryVariantRow {
    QString id;
    ProductVariant variant;
    std::optional<ProductVariant> storedVariant{};
    QList<AttributeValue> values{};
    QList<VariantAttributeValue> storedValueRows{};
    bool removed = false;
    bool expanded = false;
    QMap<QString, QString> errors{};
    bool operator==(const ProductEntryVariantRow&) const = default;
};

struct ProductEntryState {
    ProductEntryStatus status = ProductEntryStatus::loading;
    QString message{};
    QString barcode{};
    std::optional<QString> supplierId{};
    QString name{};
    QString strength{};
    std::optional<catalogue::ProductCategory> category{};
    QList<catalogue::ProductCategory> categories{};
    std::optional<catalogue::GenericName> genericName{};
    QList<catalogue::GenericName> genericNames{};
    std::optional<catalogue::ProductBrand> brand{};
    QList<catalogue::ProductBrand> brands{};
    std::optional<catalogue::Unit> unit{};
    double netWeight = 0;
    double purchasePrice = 0;
    double mrpPrice = 0;
    QList<catalogue::Unit> units{};
    QList<catalogue::UnitConversion> unitConversions{};
    bool isManageStock = false;
    bool isBatchWise = false;
    bool isVatIncluded = true;
    double openingStock = 0;
    double minStockLevel = 0;
    double salePrice = 0;
    double discountPercentage = 0;
    double discountAmount = 0;
    qint64 warrantyDays = 0;
    bool hasWarranty = false;
    double vat = 0;
    QString note{};
    QString imagePath{};
    QList<OpeningBatch> openingBatches{};
    // What the database answered of the typed names and barcodes: those another product holds.
    TakenProductKeys takenKeys{};
    bool hasProductSerials = false;
    bool hasBatchSerials = false;
    bool isSerialized = false;
    bool isEditingBatch = false;
    QList<ProductSerial> productSerials{};
    QList<ProductSerial> batchSerials{};
    QList<ProductSerial> batchEntrySerials{};
    QList<ProductSerial> editedBatchSerials{};
    // Stored serial numbers this entry took away: they may be given again.
    QStringList releasedSerialNos{};
    std::optional<Product> product{};
    std::optional<parties::Party> supplier{};
    QList<parties::Party> suppliers{};
    QList<Attribute> attributes{};
    QStringList selectedAttributeIds{};
    QMap<QString, QList<AttributeValue>> attributeValues{};
    QMap<QString, QList<AttributeValue>> selectedAttributeValues{};
    QList<ProductEntryVariantRow> variants{};
    bool operator==(const ProductEntryState&) const = default;
};

// A copy's values: an absent one keeps the current value, so a copy never clears a field.
struct ProductEntryChange {
    std::optional<ProductEntryStatus> status;
    std::optional<QString> message, barcode, supplierId, name, strength;
    std::optional<catalogue::ProductCategory> category;
    std::optional<QList<catalogue::ProductCategory>> categories;
    std::optional<catalogue::GenericName> genericName;
    std::optional<QList<catalogue::GenericName>> genericNames;
    std::optional<catalogue::ProductBrand> brand;
    std::optional<QList<catalogue::ProductBrand>> brands;
    std::optional<catalogue::Unit> unit;
    std::optional<double> netWeight, purchasePrice, mrpPrice;
    std::optional<QList<catalogue::Unit>> units;
    std::optional<QList<catalogue::UnitConversion>> unitConversions;
    std::optional<bool> isManageStock, isBatchWise, isVatIncluded;
    std::optional<double> openingStock, minStockLevel, salePrice, discountPercentage, discountAmount;
    std::optional<qint64> warrantyDays;
    std::optional<bool> hasWarranty;
    std::optional<double> vat;
    std::optional<QString> note, imagePath;
    std::optional<QList<OpeningBatch>> openingBatches;
    std::optional<TakenProductKeys> takenKeys;
    std::optional<bool> hasProductSerials, hasBatchSerials, isSerialized, isEditingBatch;
    std::optional<QList<ProductSerial>> productSerials, batchSerials, batchEntrySerials, editedBatchSerials;
    std::optional<QStringList> releasedSerialNos;
    std::optional<Product> product;
    std::optional<parties::Party> supplier;
    std::optional<QList<parties::Party>> suppliers;
    std::optional<QList<Attribute>> attributes;
    std::optional<QStringList> selectedAttributeIds;
    std::optional<QMap<QString, QList<AttributeValue>>> attributeValues, selectedAttributeValues;
    std::optional<QList<ProductEntryVariantRow>> variants;
};
ProductEntryState productEntryCopyWith(const ProductEntryState& state, const ProductEntryChange& change);
ProductEntryState productEntryFailure(const ProductEntryState& state, const QString& message);
ProductEntryState productEntrySuccess(const ProductEntryState& state, const QString& message);

// The opening batches that carry a batch number (blanks count as one), in list order.
QList<OpeningBatch> productEntryOpeningBatches(const ProductEntryState& state);
// An absent quantity counts as 0.
double sumOpeningBatchQuantity(const QList<OpeningBatch>& batches);
// The opening stock no numbered batch covers (the batches count only with batch-wise stock); never below 0.
double unbatchedOpeningQuantity(const ProductEntryState& state);
// A new opening batch with none counted yet: a fresh id, created by `userId` at `createdAt`.
OpeningBatch newOpeningBatch(const QString& productId, const QString& businessId, const QString& userId,
                             qint64 createdAt);
inline bool hasUnbatchedOpeningStock(const ProductEntryState& state) { return unbatchedOpeningQuantity(state) > 0; }

// The discount pair when the MRP changes: the amount follows the percentage (0 out of range).
double discountAmountForMrp(double percentage, double mrp);

// Milliseconds rounded down to whole thousands of microseconds, plus `random` (0..999).
QString generateProductBarcode(qint64 microsSinceEpoch, int random);
QString generateProductBarcode();

// The serial list the save counts: per product when that switch is on, else the batch-wise one.
const QList<ProductSerial>& activeProductSerials(const ProductEntryState& state);

}  // namespace products
