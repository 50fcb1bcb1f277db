/*
 * Converts the product models between table rows, JSON and edited copies. One constexpr field
 * table per model drives the generic fromRow, toJson and copyWith, and the kind of each entry
 * decides which of the three touch that field. Two functions fold the repeated rows of a join back
 * into whole objects. The way back to rows is written out by hand in the ToTableData functions, so
 * a new stored field needs both an entry in its table and a place there.
 */
#include "products/data/product_models.h"

#include "catalogue/data/record_rows.h"
#include "database/schema/model_fields.h"

#include "database/generated/schema_tables.h"
#include "database/schema/integrity.h"
#include "database/schema/labelled_row.h"

#include <QHash>

namespace products {

namespace {

// Turns an empty text into none and passes none or any other text through unchanged, so that a
// column never holds two forms of "no value".
std::optional<QString> noneWhenEmpty(const std::optional<QString>& text) {
    if (text && text->isEmpty()) return std::nullopt;
    return text;
}

}  // namespace

// The field tables (named apart from the other model files of a unity build).
namespace product_fields {

using namespace database::fields;

using ProductSerialRow = database::ProductSerialEntryTableData;
// Serials have no change type, so every entry is a stored one. The order of the entries is also
// the order of the JSON keys, here and in the other tables.
constexpr auto serial = std::tuple{
    MODEL_STORED(ProductSerial, id),
    MODEL_STAMP_STORED(ProductSerial, createdBy, updatedBy, createdAt, updatedAt),
    MODEL_STORED(ProductSerial, businessId, serialNo, productId, purchaseId, batchNo, productVariantId),
};

// A copy keeps the business and the creator.
using OpeningBatchRow = database::ProductOpeningEntryTableData;
using OpeningBatchChanges = OpeningBatchChange;
// businessId and createdBy have no member in OpeningBatchChange, hence their stored entries
// between the edited ones. stockAdjustmentId stands after the stamps and so comes last in the
// JSON.
constexpr auto batch = std::tuple{
    MODEL_EDITED(OpeningBatch, id, batchNo, mfgDate, expDate, quantity, productId, supplierId),
    MODEL_STORED(OpeningBatch, businessId),
    MODEL_STAMP_STORED(OpeningBatch, createdBy),
    MODEL_STAMP_EDITED(OpeningBatch, updatedBy, createdAt, updatedAt),
    MODEL_EDITED(OpeningBatch, stockAdjustmentId),
};

// Serves the JSON writer alone: batch stock has neither a row reader nor a copy in this file.
constexpr auto stock = std::tuple{
    MODEL_KEYED(BatchStock, productId, batchNo, unitPrice, entryDate, expiryDate, totalOpeningQuantity,
                totalPurchaseQuantity, totalPurchaseReturnQuantity, totalSaleQuantity, totalSaleReturnQuantity,
                totalDamageQuantity, currentStock),
};

// Declared ahead because the product table below takes these functions as the converters of its
// three lists, while their bodies come after the tables.
nlohmann::ordered_json batchListJson(const QList<OpeningBatch>& batches);
nlohmann::ordered_json stockListJson(const QList<BatchStock>& stocks);
nlohmann::ordered_json serialListJson(const QList<ProductSerial>& serials);

// An absent column reads as 0 or empty; a copy keeps the serial, the business and the stock
// figures; the joined records are not read from the row.
using ProductRow = database::ProductTableData;
using ProductChanges = ProductChange;
// The _OR_DEFAULT entries are for plain members whose column may be null, such as strength or vat.
// The stock figures are only keyed, since they belong neither to the table's row nor to
// ProductChange. An id and its joined record are separate entries: a copy that sets categoryId
// alone keeps the old category record, so a caller that wants them to agree passes both.
constexpr auto product = std::tuple{
    MODEL_EDITED(Product, id, barcode, name),
    MODEL_EDITED_OR_DEFAULT(Product, strength, netWeight, purchasePrice, mrpPrice, openingStock, minStockLevel),
    MODEL_STORED_OR_DEFAULT(Product, serialNo),
    MODEL_EDITED(Product, isBatchWise, isSerialized, isManageStock),
    MODEL_EDITED_OR_DEFAULT(Product, discountPercentage, discountAmount, vat, image, note),
    MODEL_EDITED(Product, categoryId, brandId, unitId),
    MODEL_EDITED_OR_DEFAULT(Product, warrantyDays),
    MODEL_EDITED(Product, salePrice, genericNameId),
    MODEL_STORED(Product, businessId),
    MODEL_STAMP_EDITED(Product, createdBy, updatedBy, createdAt, updatedAt),
    MODEL_KEYED(Product, currentStock, currentStockValue, lastStockUpdate),
    record("genericName", &Product::genericName, catalogue::namedEntityToJson, &ProductChanges::genericName),
    record("category", &Product::category, catalogue::productCategoryToJson, &ProductChanges::category),
    record("brand", &Product::brand, catalogue::namedEntityToJson, &ProductChanges::brand),
    record("unit", &Product::unit, catalogue::unitToJson, &ProductChanges::unit),
    converted("openingBatches", &Product::openingBatches, batchListJson, &ProductChanges::openingBatches),
    converted("currentBatchStock", &Product::currentBatchStock, stockListJson, &ProductChanges::currentBatchStock),
    converted("productSerials", &Product::productSerials, serialListJson, &ProductChanges::productSerials),
};

// The keys spelled out here are the column names productPickRowFromMap reads, so a renamed column
// has to change in both places. barcode comes last, unlike in the struct, which fixes its position
// in the JSON.
constexpr auto pickRow = std::tuple{
    MODEL_KEYED(ProductPickItem, id, name, strength),
    field("purchase_price", &ProductPickItem::purchasePrice),
    field("mrp_price", &ProductPickItem::mrpPrice),
    MODEL_KEYED(ProductPickItem, image),
    field("category_id", &ProductPickItem::categoryId),
    field("category_name", &ProductPickItem::categoryName),
    MODEL_KEYED(ProductPickItem, barcode),
};

using VariantAttributeValueRow = database::VariantAttributeValueTableData;
// Used in this file only to read rows; attribute values have no writer to JSON and no copy of
// their own.
constexpr auto attributeValue = std::tuple{
    MODEL_STORED(VariantAttributeValue, id, variantId, attributeId, attributeValueId, businessId),
    MODEL_STAMP_STORED(VariantAttributeValue, createdBy, updatedBy, createdAt, updatedAt),
};

// A copy keeps the id, slug, serial, SKU, separator and stamps.
using ProductVariantRow = database::ProductVariantTableData;
using ProductVariantChanges = ProductVariantChange;
// businessId is a stored entry too, so a copy also keeps the business. attributeValues takes part
// in copies but is no column of the variant's row; variantsFromJoinedRows fills it after the row
// is read.
constexpr auto variant = std::tuple{
    MODEL_STORED(ProductVariant, id, slug, serialNo, sku, separator, businessId),
    MODEL_STAMP_STORED(ProductVariant, createdBy, updatedBy, createdAt, updatedAt),
    MODEL_EDITED(ProductVariant, barcode, variantName, productId, quantity, purchasePrice, mrpPrice, salePrice,
                 discountPercentage, discountAmount, batchNo, mfgDate, expDate, stockStatus, status, isDefault,
                 previewUrl),
    MODEL_COPIED(ProductVariant, attributeValues),
};

template <typename Item, typename Table>
nlohmann::ordered_json listJson(const QList<Item>& items, const Table& table) {
    // Starting from an explicit array makes an empty list come out as [], where a
    // default-constructed JSON value would stay null.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Item& item : items) list.push_back(toJson(item, table));
    return list;
}
nlohmann::ordered_json batchListJson(const QList<OpeningBatch>& batches) { return listJson(batches, batch); }
nlohmann::ordered_json stockListJson(const QList<BatchStock>& stocks) { return listJson(stocks, stock); }
nlohmann::ordered_json serialListJson(const QList<ProductSerial>& serials) { return listJson(serials, serial); }

}  // namespace product_fields

// What counts is whether a value is present, not what it is: with mrpPrice 120 and discountAmount
// 5, a change holding only discountAmount 0 gives 120 and 0.
Product productCopyWith(const Product& product, const ProductChange& change) {
    return copyWith(product, change, product_fields::product);
}

// The id is among the editable fields, so a copy can become a new batch under another id, but it
// stays in the same business.
OpeningBatch openingBatchCopyWith(const OpeningBatch& batch, const OpeningBatchChange& change) {
    return copyWith(batch, change, product_fields::batch);
}

// Unlike products and batches, a variant cannot get a new id through a copy. A given
// attributeValues list takes the place of the old one as a whole.
ProductVariant productVariantCopyWith(const ProductVariant& variant, const ProductVariantChange& change) {
    return copyWith(variant, change, product_fields::variant);
}

nlohmann::ordered_json productSerialToJson(const ProductSerial& serial) {
    return toJson(serial, product_fields::serial);
}

nlohmann::ordered_json productSerialListToJson(const QList<ProductSerial>& serials) {
    return product_fields::serialListJson(serials);
}

nlohmann::ordered_json openingBatchToJson(const OpeningBatch& batch) { return toJson(batch, product_fields::batch); }

nlohmann::ordered_json openingBatchListToJson(const QList<OpeningBatch>& batches) {
    return product_fields::batchListJson(batches);
}

nlohmann::ordered_json batchStockToJson(const BatchStock& stock) { return toJson(stock, product_fields::stock); }

nlohmann::ordered_json batchStockListToJson(const QList<BatchStock>& stocks) {
    return product_fields::stockListJson(stocks);
}

// Joined records and the three lists are nested through the writers named in the table, so the
// result holds whole objects beside the plain ids.
nlohmann::ordered_json productToJson(const Product& product) { return toJson(product, product_fields::product); }

nlohmann::ordered_json productPickRowToJson(const ProductPickItem& item) {
    return toJson(item, product_fields::pickRow);
}

// The row holds only the ids of the related records, so the records are set from the arguments
// after the read. Passing none leaves the record absent even when the row has its id. The batch,
// stock and serial lists stay empty here; productFromJoinedRow adds the batches and serials.
Product productFromTableData(const database::ProductTableData& row, const std::optional<catalogue::ProductBrand>& brand,
                             const std::optional<catalogue::ProductCategory>& category,
                             const std::optional<catalogue::GenericName>& genericName,
                             const std::optional<catalogue::Unit>& unit) {
    Product product = fromRow<Product>(row, product_fields::product);
    product.genericName = genericName;
    product.category = category;
    product.brand = brand;
    product.unit = unit;
    return product;
}

OpeningBatch openingBatchFromTableData(const database::ProductOpeningEntryTableData& row) {
    return fromRow<OpeningBatch>(row, product_fields::batch);
}

// Reads purchaseId as well, although productSerialsToTableData never writes one.
ProductSerial productSerialFromTableData(const database::ProductSerialEntryTableData& row) {
    return fromRow<ProductSerial>(row, product_fields::serial);
}

VariantAttributeValue variantAttributeValueFromTableData(const database::VariantAttributeValueTableData& row) {
    return fromRow<VariantAttributeValue>(row, product_fields::attributeValue);
}

ProductVariant productVariantFromTableData(const database::ProductVariantTableData& row) {
    return fromRow<ProductVariant>(row, product_fields::variant);
}

// Groups the join by variant id in a single pass. Rows (v1, a), (v2, none), (v1, b) give v1 with a
// and b, then v2 with an empty list. Rows of one variant need not be adjacent. Attribute values
// are not compared with each other, so the join must give each value on one row only.
QList<ProductVariant> variantsFromJoinedRows(const std::vector<database::ResultRow>& rows) {
    QList<ProductVariant> variants;
    const database::ProductVariantTable variantTable;
    const database::VariantAttributeValueTable valueTable;
    // Holds positions in the list and not pointers, because append may move the variants already
    // there.
    QHash<QString, qsizetype> positionById;
    for (const database::ResultRow& row : rows) {
        const database::ProductVariantTableData variantRow = variantTable.readTable(row);
        auto found = positionById.constFind(variantRow.id());
        if (found == positionById.constEnd()) {
            // Must run before the append: the current size is the index the new variant is about
            // to get.
            found = positionById.insert(variantRow.id(), variants.size());
            variants.append(productVariantFromTableData(variantRow));
        }
        // A variant without attribute values still has one row from the left join, with the value
        // columns null; it then keeps its empty list.
        if (auto valueRow = valueTable.readTableOrNull(row))
            variants[*found].attributeValues.append(variantAttributeValueFromTableData(*valueRow));
    }
    return variants;
}

// Undoes the multiplication of the join: a product with 2 opening batches and 3 opening serials
// arrives as 6 rows and leaves with 2 batches and 3 serials. The product and its related records
// are taken from the first row, as they repeat on the others.
Product productFromJoinedRow(const std::vector<database::ResultRow>& rows) {
    // Has to come before front(), which is undefined on an empty vector.
    if (rows.empty()) throw database::RowMappingError(QStringLiteral("No row of a product"));
    const database::ResultRow& first = rows.front();
    const database::ProductCategoryTable categories;
    const database::ProductBrandTable brands;
    const database::ProductGenericNameTable genericNames;
    const database::UnitTable units;
    const database::ProductOpeningEntryTable openingEntries;
    const database::ProductSerialEntryTable serials;

    // Brand and generic name may be missing, matching the optional brandId and genericNameId of
    // Product. Category and unit are read below with readTable, since a product must have both.
    std::optional<catalogue::ProductBrand> brand;
    if (auto row = brands.readTableOrNull(first)) brand = catalogue::brandFromTableData(*row);
    std::optional<catalogue::GenericName> genericName;
    if (auto row = genericNames.readTableOrNull(first)) genericName = catalogue::genericNameFromTableData(*row);
    Product product = productFromTableData(database::ProductTable().readTable(first), brand,
                                           catalogue::categoryFromTableData(categories.readTable(first)), genericName,
                                           catalogue::unitFromTableData(units.readTable(first)));

    // Duplicates are found by comparing all fields, so two batches with the same number and
    // quantity but different ids both stay. Either side may be null on a row, so a product without
    // batches still collects its serials.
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

// Columns are found by label, so their order in the select does not matter, but their names do.
// The text given to LabelledRow is the prefix of its error messages.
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

// Only the product's own columns go into the row. Joined records, stock figures and the lists are
// left out: a changed brand is stored through brandId alone, and batches and serials have their
// own converters below.
database::ProductTableData productToTableData(const Product& p) {
    database::ProductTableData row({
        ROW_STAMP(p),
        ROW_COPIED(p, image, note, barcode, name, strength, netWeight, purchasePrice, mrpPrice, openingStock,
                          minStockLevel, serialNo, discountPercentage, discountAmount, vat, isBatchWise, isManageStock,
                          categoryId, brandId, unitId, warrantyDays, genericNameId, salePrice, isSerialized),
    });
    // Runs before the row is returned, so a caller never gets one with an empty required text.
    // brandId and genericNameId are not in the list because they are optional, and texts such as
    // strength, image and note may be empty.
    database::requireNonEmptyFields(row.toString(),
                                    {RECORD_REQUIRED_TEXT_ENTRIES(p, id), RECORD_REQUIRED_CREATOR(p),
                                     RECORD_REQUIRED_TEXT_ENTRIES(p, businessId, categoryId, unitId, barcode, name)});
    return row;
}

// Meant for opening stock only: a serial that carries a purchaseId would lose it here and read
// back as an opening serial. updatedAt is left unset along with the updater.
std::vector<database::ProductSerialEntryTableData> productSerialsToTableData(const QList<ProductSerial>& serials) {
    std::vector<database::ProductSerialEntryTableData> rows;
    rows.reserve(size_t(serials.size()));
    for (const ProductSerial& s : serials) {
        // The ROW_ macros stand beside a designated initializer, which C++ does not let mix with
        // positional ones. Designated initializers must follow the declaration order of the
        // fields, so the entries cannot be rearranged freely.
        rows.emplace_back(database::ProductSerialEntryTableData::Fields{
            ROW_COPIED(s, id),
            ROW_STAMP_COPIED(s, createdBy, createdAt),
            ROW_COPIED(s, businessId, serialNo, productId, batchNo),
            .productVariantId = noneWhenEmpty(s.productVariantId),
        });
    }
    return rows;
}

// attributeValues is not part of this row; each value becomes a row of its own through
// variantAttributeValueToTableData.
database::ProductVariantTableData productVariantToTableData(const ProductVariant& v) {
    database::ProductVariantTableData row({
        ROW_STAMP(v),
        ROW_COPIED(v, barcode, variantName, slug, productId, quantity, purchasePrice, mrpPrice, salePrice,
                          discountPercentage, discountAmount, serialNo, batchNo, mfgDate, expDate, sku, stockStatus,
                          status, isDefault, previewUrl, separator),
    });
    // slug, sku, serialNo and batchNo are optional and therefore not checked.
    database::requireNonEmptyFields(
        row.toString(),
        {RECORD_REQUIRED_TEXT_ENTRIES(v, id, barcode, variantName, productId, businessId), RECORD_REQUIRED_CREATOR(v)});
    return row;
}

database::VariantAttributeValueTableData variantAttributeValueToTableData(const VariantAttributeValue& v) {
    database::VariantAttributeValueTableData row({
        ROW_STAMP(v),
        ROW_COPIED(v, variantId, attributeId, attributeValueId),
    });
    // The row only links a variant to an attribute and its value, so an empty id on any side would
    // leave it pointing at nothing.
    database::requireNonEmptyFields(
        row.toString(), {RECORD_REQUIRED_TEXT_ENTRIES(v, id, variantId, attributeId, attributeValueId, businessId),
                         RECORD_REQUIRED_CREATOR(v)});
    return row;
}

database::ProductOpeningEntryTableData openingBatchToTableData(const OpeningBatch& b,
                                                               const std::optional<QString>& productId) {
    // Only an absent argument falls back to the batch: for a batch of "p1", passing "p2" gives
    // "p2" and passing none gives "p1". An empty text counts as given, so it is refused by the
    // check below even if the batch has a product.
    const QString owner = productId.value_or(b.productId);
    database::ProductOpeningEntryTableData row({
        .id = b.id,
        .createdBy = b.stamp.createdBy,
        // The entry's creator also stands as its updater.
        .updatedBy = b.stamp.createdBy,
        ROW_STAMP_COPIED(b, createdAt, updatedAt),
        ROW_COPIED(b, businessId, batchNo, mfgDate, expDate, quantity),
        .productId = owner,
        .supplierId = b.supplierId,
        .stockAdjustmentId = b.stockAdjustmentId,
    });
    // Spelled out by hand because the product id to check is the chosen owner and not the batch's
    // own productId, which may be empty when an argument replaces it.
    database::requireNonEmptyFields(
        row.toString(),
        {{"id", &b.id}, {"productId", &owner}, {"businessId", &b.businessId}, {"createdBy", &b.stamp.createdBy}});
    return row;
}

}  // namespace products
