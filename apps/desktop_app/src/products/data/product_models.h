#pragma once
// The product model every voucher screen passes around, its companions (opening batches, serials,
// batch-wise stock, variants, the picker row), their copies, JSON forms and row conversions.
#include "catalogue/data/catalogue_models.h"
#include "catalogue/data/record_stamps.h"
#include "database/generated/rows.h"

#include <nlohmann/json.hpp>
#include <QList>
#include <QMetaType>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace products {

struct ProductSerial {
    QString id;
    QString businessId;
    database::RecordStamp stamp{};
    QString serialNo;
    QString productId;
    // None for a serial entered as the product's opening stock, set for one bought with a purchase.
    std::optional<QString> purchaseId{};
    std::optional<QString> batchNo{};
    std::optional<QString> productVariantId{};
    bool operator==(const ProductSerial&) const = default;
};

struct OpeningBatch {
    QString id;
    std::optional<QString> batchNo{};
    std::optional<qint64> mfgDate{};
    std::optional<qint64> expDate{};
    std::optional<double> quantity{};
    QString productId;
    std::optional<QString> supplierId{};
    QString businessId;
    database::RecordStamp stamp{};
    std::optional<QString> stockAdjustmentId{};
    bool operator==(const OpeningBatch&) const = default;
};

// One row of a product's batch-wise stock.
struct BatchStock {
    QString productId;
    QString batchNo;  // empty when the stock has no batch
    double unitPrice = 0;
    std::optional<qint64> entryDate{};
    std::optional<qint64> expiryDate{};
    double totalOpeningQuantity = 0;
    double totalPurchaseQuantity = 0;
    double totalPurchaseReturnQuantity = 0;
    double totalSaleQuantity = 0;
    double totalSaleReturnQuantity = 0;
    double totalDamageQuantity = 0;
    double currentStock = 0;
    bool operator==(const BatchStock&) const = default;
};

struct VariantAttributeValue {
    QString id;
    QString variantId;
    QString attributeId;
    QString attributeValueId;
    QString businessId;
    database::RecordStamp stamp{};
    bool operator==(const VariantAttributeValue&) const = default;
};

struct ProductVariant {
    QString id;
    QString barcode;
    QString variantName;
    std::optional<QString> slug{};
    QString productId;
    std::optional<double> quantity{};
    std::optional<double> purchasePrice{};
    std::optional<double> mrpPrice{};
    std::optional<double> salePrice{};
    std::optional<double> discountPercentage{};
    std::optional<double> discountAmount{};
    std::optional<QString> serialNo{};
    std::optional<QString> batchNo{};
    std::optional<qint64> mfgDate{};
    std::optional<qint64> expDate{};
    std::optional<QString> sku{};
    std::optional<QString> stockStatus{};
    bool status = true;
    bool isDefault = false;
    std::optional<QString> previewUrl{};
    std::optional<QString> separator{};
    QString businessId;
    database::RecordStamp stamp{};
    QList<VariantAttributeValue> attributeValues{};
    bool operator==(const ProductVariant&) const = default;
};

// The light product row of pickers and lists.
struct ProductPickItem {
    QString id;
    QString name;
    QString strength;
    double purchasePrice = 0;
    double mrpPrice = 0;
    QString barcode;
    QString image;
    QString categoryId;
    QString categoryName;
    bool operator==(const ProductPickItem&) const = default;
};

// The names and barcodes, lower-cased, that another product of the picker's list holds, and
// those barcodes as the products hold them.
struct TakenProductKeys {
    QSet<QString> names{};
    QSet<QString> barcodes{};
    QSet<QString> heldBarcodes{};
    bool operator==(const TakenProductKeys&) const = default;
};

struct Product {
    QString id;
    QString barcode;
    QString name;
    QString strength;
    double netWeight = 0;
    double purchasePrice = 0;
    double mrpPrice = 0;
    double openingStock = 0;
    double minStockLevel = 0;
    QString serialNo;
    bool isBatchWise = false;
    bool isSerialized = false;
    bool isManageStock = false;
    double discountPercentage = 0;
    double discountAmount = 0;
    double vat = 0;
    QString image;
    QString note;
    QString categoryId;
    std::optional<QString> brandId{};
    QString unitId;
    qint64 warrantyDays = 0;
    std::optional<double> salePrice{};
    std::optional<QString> genericNameId{};
    QString businessId;
    database::RecordStamp stamp{};
    // Filled only by the stock queries.
    std::optional<double> currentStock{};
    std::optional<double> currentStockValue{};
    std::optional<qint64> lastStockUpdate{};
    std::optional<catalogue::GenericName> genericName{};
    std::optional<catalogue::ProductCategory> category{};
    std::optional<catalogue::ProductBrand> brand{};
    std::optional<catalogue::Unit> unit{};
    QList<OpeningBatch> openingBatches{};
    QList<BatchStock> currentBatchStock{};
    QList<ProductSerial> productSerials{};
    bool operator==(const Product&) const = default;
};

// Copies: a value left out keeps the current one, so a copy never clears a field. The serial
// number, business and stock fields of a product are never changed by a copy.
struct ProductChange {
    std::optional<QString> id, barcode, name, strength;
    std::optional<double> netWeight, purchasePrice, mrpPrice, openingStock, minStockLevel;
    std::optional<bool> isBatchWise, isSerialized, isManageStock;
    std::optional<double> discountPercentage, discountAmount, vat;
    std::optional<QString> image, note, categoryId, brandId, unitId;
    std::optional<qint64> warrantyDays;
    std::optional<double> salePrice;
    std::optional<QString> genericNameId, createdBy, updatedBy;
    std::optional<qint64> createdAt, updatedAt;
    std::optional<catalogue::GenericName> genericName;
    std::optional<catalogue::ProductCategory> category;
    std::optional<catalogue::ProductBrand> brand;
    std::optional<catalogue::Unit> unit;
    std::optional<QList<OpeningBatch>> openingBatches;
    std::optional<QList<BatchStock>> currentBatchStock;
    std::optional<QList<ProductSerial>> productSerials;
};
Product productCopyWith(const Product& product, const ProductChange& change);

struct OpeningBatchChange {
    std::optional<QString> id, batchNo;
    std::optional<qint64> mfgDate, expDate;
    std::optional<double> quantity;
    std::optional<QString> productId, supplierId, updatedBy;
    std::optional<qint64> createdAt, updatedAt;
    std::optional<QString> stockAdjustmentId;
};
OpeningBatch openingBatchCopyWith(const OpeningBatch& batch, const OpeningBatchChange& change);

struct ProductVariantChange {
    std::optional<QString> barcode, variantName, productId;
    std::optional<double> quantity, purchasePrice, mrpPrice, salePrice, discountPercentage, discountAmount;
    std::optional<QString> batchNo;
    std::optional<qint64> mfgDate, expDate;
    std::optional<QString> stockStatus;
    std::optional<bool> status, isDefault;
    std::optional<QString> previewUrl;
    std::optional<QList<VariantAttributeValue>> attributeValues;
};
ProductVariant productVariantCopyWith(const ProductVariant& variant, const ProductVariantChange& change);

// JSON writers: keys are the field names in field order, absent values null.
nlohmann::ordered_json productToJson(const Product& product);
nlohmann::ordered_json productSerialToJson(const ProductSerial& serial);
nlohmann::ordered_json productSerialListToJson(const QList<ProductSerial>& serials);
nlohmann::ordered_json openingBatchToJson(const OpeningBatch& batch);
nlohmann::ordered_json openingBatchListToJson(const QList<OpeningBatch>& batches);
nlohmann::ordered_json batchStockToJson(const BatchStock& stock);
nlohmann::ordered_json batchStockListToJson(const QList<BatchStock>& stocks);
// The picker row under its column names ("purchase_price", "category_name", ...).
nlohmann::ordered_json productPickRowToJson(const ProductPickItem& item);

// Rows to models.
Product productFromTableData(const database::ProductTableData& row, const std::optional<catalogue::ProductBrand>& brand,
                             const std::optional<catalogue::ProductCategory>& category,
                             const std::optional<catalogue::GenericName>& genericName,
                             const std::optional<catalogue::Unit>& unit);
OpeningBatch openingBatchFromTableData(const database::ProductOpeningEntryTableData& row);
ProductSerial productSerialFromTableData(const database::ProductSerialEntryTableData& row);
VariantAttributeValue variantAttributeValueFromTableData(const database::VariantAttributeValueTableData& row);
// Fields 1-26 of the variant; its attribute values are read apart.
ProductVariant productVariantFromTableData(const database::ProductVariantTableData& row);
// The rows the products-with-relations select gave for one product (one per combination of its
// opening entries and opening serials) as one product; repeated batches and serials collapse, the
// first occurrence keeping its place. Throws database::RowMappingError on rows of another shape.
Product productFromJoinedRow(const std::vector<database::ResultRow>& rows);
// The rows of "product_variant" left-joined with "variant_attribute_values" as one variant per id,
// in the order first met, each with its attribute values.
QList<ProductVariant> variantsFromJoinedRows(const std::vector<database::ResultRow>& rows);
// A picker row from a result row: "id" and "name" required texts (else database::RowMappingError);
// null prices read 0, a null text (also "strength") the empty text.
ProductPickItem productPickRowFromMap(const database::ResultRow& row);

// Models to rows. Each refuses an empty required text with database::InvalidDataException
// ("Field is empty").
database::ProductTableData productToTableData(const Product& product);
// Opening serials: no purchase id, no updater; an empty variant id is stored as none.
std::vector<database::ProductSerialEntryTableData> productSerialsToTableData(const QList<ProductSerial>& serials);
database::ProductVariantTableData productVariantToTableData(const ProductVariant& variant);
database::VariantAttributeValueTableData variantAttributeValueToTableData(const VariantAttributeValue& value);
// With a product id, it replaces the batch's own.
database::ProductOpeningEntryTableData openingBatchToTableData(const OpeningBatch& batch,
                                                               const std::optional<QString>& productId = std::nullopt);

inline size_t qHash(const ProductSerial& s, size_t seed = 0) { return qHashMulti(seed, s.id, s.serialNo); }
inline size_t qHash(const OpeningBatch& b, size_t seed = 0) { return qHashMulti(seed, b.id, b.stamp.createdAt); }
inline size_t qHash(const Product& p, size_t seed = 0) { return qHashMulti(seed, p.id, p.stamp.createdAt); }
inline size_t qHash(const ProductVariant& v, size_t seed = 0) { return qHashMulti(seed, v.id, v.stamp.createdAt); }
inline size_t qHash(const ProductPickItem& i, size_t seed = 0) { return qHashMulti(seed, i.id, i.name); }
inline size_t qHash(const BatchStock& b, size_t seed = 0) { return qHashMulti(seed, b.productId, b.batchNo); }

}  // namespace products

// A list row carries its product (the windowed lists keep it as a value of the row).
Q_DECLARE_METATYPE(products::ProductPickItem)
