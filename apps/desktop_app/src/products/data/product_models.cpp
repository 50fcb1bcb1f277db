#include "products/data/product_models.h"

#include "catalogue/data/record_stamps.h"
#include "database/schema/model_values.h"

#include "database/generated/schema_tables.h"
#include "database/schema/integrity.h"
#include "database/schema/labelled_row.h"

namespace products {

using database::jsonOf;
using database::replaceIfGiven;

namespace {

template <typename Item, typename Writer>
nlohmann::ordered_json listToJson(const QList<Item>& items, Writer writer) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Item& item : items) list.push_back(writer(item));
    return list;
}

template <typename Model, typename Writer>
nlohmann::ordered_json optionalToJson(const std::optional<Model>& model, Writer writer) {
    return model ? writer(*model) : nlohmann::ordered_json(nullptr);
}

std::optional<QString> noneWhenEmpty(const std::optional<QString>& text) {
    if (text && text->isEmpty()) return std::nullopt;
    return text;
}

}  // namespace

Product productCopyWith(const Product& p, const ProductChange& c) {
    Product copy = p;
    replaceIfGiven(copy.id, c.id);
    replaceIfGiven(copy.barcode, c.barcode);
    replaceIfGiven(copy.name, c.name);
    replaceIfGiven(copy.strength, c.strength);
    replaceIfGiven(copy.netWeight, c.netWeight);
    replaceIfGiven(copy.purchasePrice, c.purchasePrice);
    replaceIfGiven(copy.mrpPrice, c.mrpPrice);
    replaceIfGiven(copy.openingStock, c.openingStock);
    replaceIfGiven(copy.minStockLevel, c.minStockLevel);
    replaceIfGiven(copy.isBatchWise, c.isBatchWise);
    replaceIfGiven(copy.isSerialized, c.isSerialized);
    replaceIfGiven(copy.isManageStock, c.isManageStock);
    replaceIfGiven(copy.discountPercentage, c.discountPercentage);
    replaceIfGiven(copy.discountAmount, c.discountAmount);
    replaceIfGiven(copy.vat, c.vat);
    replaceIfGiven(copy.image, c.image);
    replaceIfGiven(copy.note, c.note);
    replaceIfGiven(copy.categoryId, c.categoryId);
    replaceIfGiven(copy.brandId, c.brandId);
    replaceIfGiven(copy.unitId, c.unitId);
    replaceIfGiven(copy.warrantyDays, c.warrantyDays);
    replaceIfGiven(copy.salePrice, c.salePrice);
    replaceIfGiven(copy.genericNameId, c.genericNameId);
    replaceIfGiven(copy.createdBy, c.createdBy);
    replaceIfGiven(copy.updatedBy, c.updatedBy);
    replaceIfGiven(copy.createdAt, c.createdAt);
    replaceIfGiven(copy.updatedAt, c.updatedAt);
    replaceIfGiven(copy.genericName, c.genericName);
    replaceIfGiven(copy.category, c.category);
    replaceIfGiven(copy.brand, c.brand);
    replaceIfGiven(copy.unit, c.unit);
    replaceIfGiven(copy.openingBatches, c.openingBatches);
    replaceIfGiven(copy.currentBatchStock, c.currentBatchStock);
    replaceIfGiven(copy.productSerials, c.productSerials);
    return copy;
}

OpeningBatch openingBatchCopyWith(const OpeningBatch& b, const OpeningBatchChange& c) {
    OpeningBatch copy = b;
    replaceIfGiven(copy.id, c.id);
    replaceIfGiven(copy.batchNo, c.batchNo);
    replaceIfGiven(copy.mfgDate, c.mfgDate);
    replaceIfGiven(copy.expDate, c.expDate);
    replaceIfGiven(copy.quantity, c.quantity);
    replaceIfGiven(copy.productId, c.productId);
    replaceIfGiven(copy.supplierId, c.supplierId);
    replaceIfGiven(copy.updatedBy, c.updatedBy);
    replaceIfGiven(copy.createdAt, c.createdAt);
    replaceIfGiven(copy.updatedAt, c.updatedAt);
    replaceIfGiven(copy.stockAdjustmentId, c.stockAdjustmentId);
    return copy;
}

ProductVariant productVariantCopyWith(const ProductVariant& v, const ProductVariantChange& c) {
    ProductVariant copy = v;
    replaceIfGiven(copy.barcode, c.barcode);
    replaceIfGiven(copy.variantName, c.variantName);
    replaceIfGiven(copy.productId, c.productId);
    replaceIfGiven(copy.quantity, c.quantity);
    replaceIfGiven(copy.purchasePrice, c.purchasePrice);
    replaceIfGiven(copy.mrpPrice, c.mrpPrice);
    replaceIfGiven(copy.salePrice, c.salePrice);
    replaceIfGiven(copy.discountPercentage, c.discountPercentage);
    replaceIfGiven(copy.discountAmount, c.discountAmount);
    replaceIfGiven(copy.batchNo, c.batchNo);
    replaceIfGiven(copy.mfgDate, c.mfgDate);
    replaceIfGiven(copy.expDate, c.expDate);
    replaceIfGiven(copy.stockStatus, c.stockStatus);
    replaceIfGiven(copy.status, c.status);
    replaceIfGiven(copy.isDefault, c.isDefault);
    replaceIfGiven(copy.previewUrl, c.previewUrl);
    replaceIfGiven(copy.attributeValues, c.attributeValues);
    return copy;
}

nlohmann::ordered_json productSerialToJson(const ProductSerial& s) {
    nlohmann::ordered_json json;
    json["id"] = jsonOf(s.id);
    json["createdBy"] = jsonOf(s.createdBy);
    json["updatedBy"] = jsonOf(s.updatedBy);
    json["createdAt"] = s.createdAt;
    json["updatedAt"] = jsonOf(s.updatedAt);
    json["businessId"] = jsonOf(s.businessId);
    json["serialNo"] = jsonOf(s.serialNo);
    json["productId"] = jsonOf(s.productId);
    json["purchaseId"] = jsonOf(s.purchaseId);
    json["batchNo"] = jsonOf(s.batchNo);
    json["productVariantId"] = jsonOf(s.productVariantId);
    return json;
}

nlohmann::ordered_json productSerialListToJson(const QList<ProductSerial>& serials) {
    return listToJson(serials, productSerialToJson);
}

nlohmann::ordered_json openingBatchToJson(const OpeningBatch& b) {
    nlohmann::ordered_json json;
    json["id"] = jsonOf(b.id);
    json["batchNo"] = jsonOf(b.batchNo);
    json["mfgDate"] = jsonOf(b.mfgDate);
    json["expDate"] = jsonOf(b.expDate);
    json["quantity"] = jsonOf(b.quantity);
    json["productId"] = jsonOf(b.productId);
    json["supplierId"] = jsonOf(b.supplierId);
    catalogue::writeStampsJson(json, b);
    json["stockAdjustmentId"] = jsonOf(b.stockAdjustmentId);
    return json;
}

nlohmann::ordered_json openingBatchListToJson(const QList<OpeningBatch>& batches) {
    return listToJson(batches, openingBatchToJson);
}

nlohmann::ordered_json batchStockToJson(const BatchStock& b) {
    nlohmann::ordered_json json;
    json["productId"] = jsonOf(b.productId);
    json["batchNo"] = jsonOf(b.batchNo);
    json["unitPrice"] = b.unitPrice;
    json["entryDate"] = jsonOf(b.entryDate);
    json["expiryDate"] = jsonOf(b.expiryDate);
    json["totalOpeningQuantity"] = b.totalOpeningQuantity;
    json["totalPurchaseQuantity"] = b.totalPurchaseQuantity;
    json["totalPurchaseReturnQuantity"] = b.totalPurchaseReturnQuantity;
    json["totalSaleQuantity"] = b.totalSaleQuantity;
    json["totalSaleReturnQuantity"] = b.totalSaleReturnQuantity;
    json["totalDamageQuantity"] = b.totalDamageQuantity;
    json["currentStock"] = b.currentStock;
    return json;
}

nlohmann::ordered_json batchStockListToJson(const QList<BatchStock>& stocks) {
    return listToJson(stocks, batchStockToJson);
}

nlohmann::ordered_json productToJson(const Product& p) {
    nlohmann::ordered_json json;
    json["id"] = jsonOf(p.id);
    json["barcode"] = jsonOf(p.barcode);
    json["name"] = jsonOf(p.name);
    json["strength"] = jsonOf(p.strength);
    json["netWeight"] = p.netWeight;
    json["purchasePrice"] = p.purchasePrice;
    json["mrpPrice"] = p.mrpPrice;
    json["openingStock"] = p.openingStock;
    json["minStockLevel"] = p.minStockLevel;
    json["serialNo"] = jsonOf(p.serialNo);
    json["isBatchWise"] = p.isBatchWise;
    json["isSerialized"] = p.isSerialized;
    json["isManageStock"] = p.isManageStock;
    json["discountPercentage"] = p.discountPercentage;
    json["discountAmount"] = p.discountAmount;
    json["vat"] = p.vat;
    json["image"] = jsonOf(p.image);
    json["note"] = jsonOf(p.note);
    json["categoryId"] = jsonOf(p.categoryId);
    json["brandId"] = jsonOf(p.brandId);
    json["unitId"] = jsonOf(p.unitId);
    json["warrantyDays"] = p.warrantyDays;
    json["salePrice"] = jsonOf(p.salePrice);
    json["genericNameId"] = jsonOf(p.genericNameId);
    catalogue::writeStampsJson(json, p);
    json["currentStock"] = jsonOf(p.currentStock);
    json["currentStockValue"] = jsonOf(p.currentStockValue);
    json["lastStockUpdate"] = jsonOf(p.lastStockUpdate);
    json["genericName"] = optionalToJson(p.genericName, catalogue::namedEntityToJson);
    json["category"] = optionalToJson(p.category, catalogue::productCategoryToJson);
    json["brand"] = optionalToJson(p.brand, catalogue::namedEntityToJson);
    json["unit"] = optionalToJson(p.unit, catalogue::unitToJson);
    json["openingBatches"] = openingBatchListToJson(p.openingBatches);
    json["currentBatchStock"] = batchStockListToJson(p.currentBatchStock);
    json["productSerials"] = productSerialListToJson(p.productSerials);
    return json;
}

nlohmann::ordered_json productPickRowToJson(const ProductPickItem& i) {
    nlohmann::ordered_json json;
    json["id"] = jsonOf(i.id);
    json["name"] = jsonOf(i.name);
    json["strength"] = jsonOf(i.strength);
    json["purchase_price"] = i.purchasePrice;
    json["mrp_price"] = i.mrpPrice;
    json["image"] = jsonOf(i.image);
    json["category_id"] = jsonOf(i.categoryId);
    json["category_name"] = jsonOf(i.categoryName);
    json["barcode"] = jsonOf(i.barcode);
    return json;
}

Product productFromTableData(const database::ProductTableData& row, const std::optional<catalogue::ProductBrand>& brand,
                             const std::optional<catalogue::ProductCategory>& category,
                             const std::optional<catalogue::GenericName>& genericName,
                             const std::optional<catalogue::Unit>& unit) {
    return Product{
        .id = row.id(),
        .barcode = row.barcode(),
        .name = row.name(),
        .strength = row.strength().value_or(QString()),
        .netWeight = row.netWeight().value_or(0),
        .purchasePrice = row.purchasePrice().value_or(0),
        .mrpPrice = row.mrpPrice().value_or(0),
        .openingStock = row.openingStock().value_or(0),
        .minStockLevel = row.minStockLevel().value_or(0),
        .serialNo = row.serialNo().value_or(QString()),
        .isBatchWise = row.isBatchWise(),
        .isSerialized = row.isSerialized(),
        .isManageStock = row.isManageStock(),
        .discountPercentage = row.discountPercentage().value_or(0),
        .discountAmount = row.discountAmount().value_or(0),
        .vat = row.vat().value_or(0),
        .image = row.image().value_or(QString()),
        .note = row.note().value_or(QString()),
        .categoryId = row.categoryId(),
        .brandId = row.brandId(),
        .unitId = row.unitId(),
        .warrantyDays = row.warrantyDays().value_or(0),
        .salePrice = row.salePrice(),
        .genericNameId = row.genericNameId(),
        .businessId = row.businessId(),
        .createdBy = row.createdBy(),
        .updatedBy = row.updatedBy(),
        .createdAt = row.createdAt(),
        .updatedAt = row.updatedAt(),
        .genericName = genericName,
        .category = category,
        .brand = brand,
        .unit = unit,
    };
}

OpeningBatch openingBatchFromTableData(const database::ProductOpeningEntryTableData& row) {
    return OpeningBatch{
        .id = row.id(),
        .batchNo = row.batchNo(),
        .mfgDate = row.mfgDate(),
        .expDate = row.expDate(),
        .quantity = row.quantity(),
        .productId = row.productId(),
        .supplierId = row.supplierId(),
        .businessId = row.businessId(),
        .createdBy = row.createdBy(),
        .updatedBy = row.updatedBy(),
        .createdAt = row.createdAt(),
        .updatedAt = row.updatedAt(),
        .stockAdjustmentId = row.stockAdjustmentId(),
    };
}

ProductSerial productSerialFromTableData(const database::ProductSerialEntryTableData& row) {
    return ProductSerial{
        .id = row.id(),
        .createdBy = row.createdBy(),
        .updatedBy = row.updatedBy(),
        .createdAt = row.createdAt(),
        .updatedAt = row.updatedAt(),
        .businessId = row.businessId(),
        .serialNo = row.serialNo(),
        .productId = row.productId(),
        .purchaseId = row.purchaseId(),
        .batchNo = row.batchNo(),
        .productVariantId = row.productVariantId(),
    };
}

VariantAttributeValue variantAttributeValueFromTableData(const database::VariantAttributeValueTableData& row) {
    return VariantAttributeValue{
        .id = row.id(),
        .variantId = row.variantId(),
        .attributeId = row.attributeId(),
        .attributeValueId = row.attributeValueId(),
        .businessId = row.businessId(),
        .createdBy = row.createdBy(),
        .updatedBy = row.updatedBy(),
        .createdAt = row.createdAt(),
        .updatedAt = row.updatedAt(),
    };
}

ProductVariant productVariantFromTableData(const database::ProductVariantTableData& row) {
    return ProductVariant{
        .id = row.id(),
        .barcode = row.barcode(),
        .variantName = row.variantName(),
        .slug = row.slug(),
        .productId = row.productId(),
        .quantity = row.quantity(),
        .purchasePrice = row.purchasePrice(),
        .mrpPrice = row.mrpPrice(),
        .salePrice = row.salePrice(),
        .discountPercentage = row.discountPercentage(),
        .discountAmount = row.discountAmount(),
        .serialNo = row.serialNo(),
        .batchNo = row.batchNo(),
        .mfgDate = row.mfgDate(),
        .expDate = row.expDate(),
        .sku = row.sku(),
        .stockStatus = row.stockStatus(),
        .status = row.status(),
        .isDefault = row.isDefault(),
        .previewUrl = row.previewUrl(),
        .separator = row.separator(),
        .businessId = row.businessId(),
        .createdBy = row.createdBy(),
        .updatedBy = row.updatedBy(),
        .createdAt = row.createdAt(),
        .updatedAt = row.updatedAt(),
    };
}

Product productFromJoinedRow(const std::vector<database::ResultRow>& rows) {
    if (rows.empty()) throw database::RowMappingError(QStringLiteral("No row of a product"));
    const database::ResultRow& first = rows.front();
    const database::ProductCategoryTable categories;
    const database::ProductBrandTable brands;
    const database::ProductGenericNameTable genericNames;
    const database::UnitTable units;
    const database::ProductOpeningEntryTable openingEntries;
    const database::ProductSerialEntryTable serials;

    std::optional<catalogue::ProductBrand> brand;
    if (auto row = brands.readTableOrNull(first)) brand = catalogue::brandFromTableData(*row);
    std::optional<catalogue::GenericName> genericName;
    if (auto row = genericNames.readTableOrNull(first)) genericName = catalogue::genericNameFromTableData(*row);
    Product product = productFromTableData(database::ProductTable().readTable(first), brand,
                                           catalogue::categoryFromTableData(categories.readTable(first)), genericName,
                                           catalogue::unitFromTableData(units.readTable(first)));

    for (const database::ResultRow& row : rows) {
        if (auto entry = openingEntries.readTableOrNull(row)) {
            OpeningBatch batch = openingBatchFromTableData(*entry);
            if (!product.openingBatches.contains(batch)) product.openingBatches.append(std::move(batch));
        }
        if (auto serialRow = serials.readTableOrNull(row)) {
            ProductSerial serial = productSerialFromTableData(*serialRow);
            if (!product.productSerials.contains(serial)) product.productSerials.append(std::move(serial));
        }
    }
    return product;
}

ProductPickItem productPickRowFromMap(const database::ResultRow& row) {
    const database::LabelledRow r(row, QStringLiteral("Invalid json: "));
    return ProductPickItem{
        .id = r.requiredText("id"),
        .name = r.requiredText("name"),
        // A synced row may hold no strength; one such row must not fail a whole picker stream.
        .strength = r.textOrEmpty("strength"),
        .purchasePrice = r.numberOrZero("purchase_price"),
        .mrpPrice = r.numberOrZero("mrp_price"),
        .barcode = r.textOrEmpty("barcode"),
        .image = r.textOrEmpty("image"),
        .categoryId = r.textOrEmpty("category_id"),
        .categoryName = r.textOrEmpty("category_name"),
    };
}

database::ProductTableData productToTableData(const Product& p) {
    database::ProductTableData row({
        .id = p.id,
        .createdBy = p.createdBy,
        .updatedBy = p.updatedBy,
        .createdAt = p.createdAt,
        .updatedAt = p.updatedAt,
        .businessId = p.businessId,
        .image = p.image,
        .note = p.note,
        .barcode = p.barcode,
        .name = p.name,
        .strength = p.strength,
        .netWeight = p.netWeight,
        .purchasePrice = p.purchasePrice,
        .mrpPrice = p.mrpPrice,
        .openingStock = p.openingStock,
        .minStockLevel = p.minStockLevel,
        .serialNo = p.serialNo,
        .discountPercentage = p.discountPercentage,
        .discountAmount = p.discountAmount,
        .vat = p.vat,
        .isBatchWise = p.isBatchWise,
        .isManageStock = p.isManageStock,
        .categoryId = p.categoryId,
        .brandId = p.brandId,
        .unitId = p.unitId,
        .warrantyDays = p.warrantyDays,
        .genericNameId = p.genericNameId,
        .salePrice = p.salePrice,
        .isSerialized = p.isSerialized,
    });
    database::requireNonEmptyFields(row.toString(), {{"id", &p.id},
                                                     {"createdBy", &p.createdBy},
                                                     {"businessId", &p.businessId},
                                                     {"categoryId", &p.categoryId},
                                                     {"unitId", &p.unitId},
                                                     {"barcode", &p.barcode},
                                                     {"name", &p.name}});
    return row;
}

std::vector<database::ProductSerialEntryTableData> productSerialsToTableData(const QList<ProductSerial>& serials) {
    std::vector<database::ProductSerialEntryTableData> rows;
    rows.reserve(size_t(serials.size()));
    for (const ProductSerial& s : serials) {
        rows.emplace_back(database::ProductSerialEntryTableData::Fields{
            .id = s.id,
            .createdBy = s.createdBy,
            .createdAt = s.createdAt,
            .businessId = s.businessId,
            .serialNo = s.serialNo,
            .productId = s.productId,
            .batchNo = s.batchNo,
            .productVariantId = noneWhenEmpty(s.productVariantId),
        });
    }
    return rows;
}

database::ProductVariantTableData productVariantToTableData(const ProductVariant& v) {
    database::ProductVariantTableData row({
        .id = v.id,
        .createdBy = v.createdBy,
        .updatedBy = v.updatedBy,
        .createdAt = v.createdAt,
        .updatedAt = v.updatedAt,
        .businessId = v.businessId,
        .barcode = v.barcode,
        .variantName = v.variantName,
        .slug = v.slug,
        .productId = v.productId,
        .quantity = v.quantity,
        .purchasePrice = v.purchasePrice,
        .mrpPrice = v.mrpPrice,
        .salePrice = v.salePrice,
        .discountPercentage = v.discountPercentage,
        .discountAmount = v.discountAmount,
        .serialNo = v.serialNo,
        .batchNo = v.batchNo,
        .mfgDate = v.mfgDate,
        .expDate = v.expDate,
        .sku = v.sku,
        .stockStatus = v.stockStatus,
        .status = v.status,
        .isDefault = v.isDefault,
        .previewUrl = v.previewUrl,
        .separator = v.separator,
    });
    database::requireNonEmptyFields(row.toString(), {{"id", &v.id},
                                                     {"barcode", &v.barcode},
                                                     {"variantName", &v.variantName},
                                                     {"productId", &v.productId},
                                                     {"businessId", &v.businessId},
                                                     {"createdBy", &v.createdBy}});
    return row;
}

database::VariantAttributeValueTableData variantAttributeValueToTableData(const VariantAttributeValue& v) {
    database::VariantAttributeValueTableData row({
        .id = v.id,
        .createdBy = v.createdBy,
        .updatedBy = v.updatedBy,
        .createdAt = v.createdAt,
        .updatedAt = v.updatedAt,
        .businessId = v.businessId,
        .variantId = v.variantId,
        .attributeId = v.attributeId,
        .attributeValueId = v.attributeValueId,
    });
    database::requireNonEmptyFields(row.toString(), {{"id", &v.id},
                                                     {"variantId", &v.variantId},
                                                     {"attributeId", &v.attributeId},
                                                     {"attributeValueId", &v.attributeValueId},
                                                     {"businessId", &v.businessId},
                                                     {"createdBy", &v.createdBy}});
    return row;
}

database::ProductOpeningEntryTableData openingBatchToTableData(const OpeningBatch& b,
                                                               const std::optional<QString>& productId) {
    const QString owner = productId.value_or(b.productId);
    database::ProductOpeningEntryTableData row({
        .id = b.id,
        .createdBy = b.createdBy,
        // The entry's creator also stands as its updater.
        .updatedBy = b.createdBy,
        .createdAt = b.createdAt,
        .updatedAt = b.updatedAt,
        .businessId = b.businessId,
        .batchNo = b.batchNo,
        .mfgDate = b.mfgDate,
        .expDate = b.expDate,
        .quantity = b.quantity,
        .productId = owner,
        .supplierId = b.supplierId,
        .stockAdjustmentId = b.stockAdjustmentId,
    });
    database::requireNonEmptyFields(
        row.toString(),
        {{"id", &b.id}, {"productId", &owner}, {"businessId", &b.businessId}, {"createdBy", &b.createdBy}});
    return row;
}

}  // namespace products
