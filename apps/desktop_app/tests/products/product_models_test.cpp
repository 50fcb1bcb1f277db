/*
 * Checks the plain functions that copy product models, map them to and from table rows, and write
 * them as JSON. No database is opened: the tests build values in memory, send them through a
 * conversion and compare the outcome. Reading is lenient with nulls in optional columns but throws
 * RowMappingError for a missing identity or a value of the wrong kind. Writing is strict and
 * throws InvalidDataException when a required text is empty. The product tests share one sample,
 * and the error tests change a single field of it at a time.
 */
#include "products/data/product_models.h"
#include "products/data/serial_history.h"

#include "database/schema/integrity.h"
#include "testing/json_keys.h"

#include <gtest/gtest.h>

using namespace products;
using database::ResultRow;
using database::SqlValue;

namespace {

// The sample has a brand but no sale price, so tests can show both a kept optional and an absent
// one. Its required texts are filled, which lets it pass the write conversion until a case empties
// one of them.
Product sampleProduct() {
    // Designated initialisers have to follow the order in which the struct declares its fields, so
    // a new field goes in at its declared place.
    return Product{
        .id = "p1",
        .barcode = "8901",
        .name = "Rice 5kg",
        .strength = "",
        .purchasePrice = 400,
        .mrpPrice = 450,
        .serialNo = "S-OLD",
        .categoryId = "c1",
        .brandId = QString("b1"),
        .unitId = "u1",
        .businessId = "biz",
        .stamp = {.createdBy = "user", .createdAt = 1000},
        .currentStock = 7.0,
    };
}

using testing_support::keysOf;

TEST(ProductModels, ACopyKeepsWhatIsNotGivenAndNeverTouchesSerialBusinessOrStock) {
    const Product product = sampleProduct();
    // The change holds optionals, and an absent one means "not given". Passing nullopt for the
    // brand is therefore the same as leaving it out, and this call cannot remove a brand. The sale
    // price goes from absent to 470.
    const Product copy =
        productCopyWith(product, {.name = QString("Rice 10kg"), .brandId = std::nullopt, .salePrice = 470.0});
    EXPECT_EQ(copy.name, "Rice 10kg");
    EXPECT_EQ(copy.brandId, QString("b1")) << "a brand given as none keeps the old one";
    EXPECT_EQ(copy.salePrice, 470.0);
    EXPECT_EQ(copy.serialNo, "S-OLD");
    EXPECT_EQ(copy.businessId, "biz");
    EXPECT_EQ(copy.currentStock, 7.0);
    // An empty change has to give an equal product, which covers the fields not checked one by one
    // above.
    EXPECT_EQ(productCopyWith(product, {}), product);

    const OpeningBatch batch{
        .id = "o1", .quantity = 3.0, .productId = "p1", .businessId = "biz", .stamp = {.createdBy = "u"}};
    // The batch number goes from absent to B7 and the quantity from 3 to 5, while the stamp comes
    // over from the source.
    const OpeningBatch batchCopy = openingBatchCopyWith(batch, {.batchNo = QString("B7"), .quantity = 5.0});
    EXPECT_EQ(batchCopy.batchNo, QString("B7"));
    EXPECT_EQ(batchCopy.quantity, 5.0);
    EXPECT_EQ(batchCopy.stamp.createdBy, "u");

    const ProductVariant variant{.id = "v1",
                                 .barcode = "1",
                                 .variantName = "Red",
                                 .slug = QString("red"),
                                 .productId = "p1",
                                 .businessId = "biz",
                                 .stamp = {.createdBy = "u"}};
    const ProductVariant variantCopy = productVariantCopyWith(variant, {.variantName = QString("Blue")});
    EXPECT_EQ(variantCopy.variantName, "Blue");
    EXPECT_EQ(variantCopy.slug, QString("red"));
}

TEST(ProductModels, RowsWithNullsReadAsEmptyTextsZerosOrAbsentValues) {
    // Columns not named here stay unset, which makes this the row of a product with no optional
    // data.
    const database::ProductTableData row({.id = "p1",
                                          .createdBy = "u",
                                          .createdAt = 5,
                                          .businessId = "biz",
                                          .barcode = "1",
                                          .name = "Soap",
                                          .isBatchWise = false,
                                          .isManageStock = true,
                                          .categoryId = "c1",
                                          .unitId = "u1",
                                          .isSerialized = false});
    const Product product = productFromTableData(row, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(product.strength, "");
    EXPECT_EQ(product.note, "");
    EXPECT_EQ(product.image, "");
    EXPECT_EQ(product.serialNo, "");
    // Nulls are read in two ways. Warranty days and purchase price become 0, but the sale price
    // and the brand stay absent, so a caller can tell "no sale price" from a price of zero.
    EXPECT_EQ(product.warrantyDays, 0);
    EXPECT_EQ(product.purchasePrice, 0);
    EXPECT_FALSE(product.salePrice.has_value());
    EXPECT_FALSE(product.brandId.has_value());
    EXPECT_TRUE(product.openingBatches.isEmpty());
    EXPECT_FALSE(product.currentStock.has_value());

    // Row → model → row keeps every stored column.
    const database::ProductTableData back = productToTableData(product);
    // The row is read a second time so that two products can be compared. Texts that came from
    // nulls as "" and numbers that came as 0 must give the same product again after the write.
    EXPECT_EQ(productFromTableData(back, std::nullopt, std::nullopt, std::nullopt, std::nullopt), product);
}

TEST(ProductModels, WriteConversionsRefuseAnEmptyRequiredText) {
    // Each case empties one field of an otherwise complete product, so a refusal can come from
    // that field alone.
    struct Case {
        const char* what;
        ProductChange change;
    } cases[] = {
        {"category", {.categoryId = QString("")}},
        {"unit", {.unitId = QString("")}},
        {"name", {.name = QString("")}},
        {"barcode", {.barcode = QString("")}},
    };
    for (const Case& c : cases) {
        try {
            // The returned row is dropped because the throw is what counts. Emptying happens in
            // the copy, which accepts an empty text: a given "" replaces the old value, unlike
            // nullopt.
            productToTableData(productCopyWith(sampleProduct(), c.change));
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const database::InvalidDataException& e) {
            // One entry is expected because one field is broken. The size is asserted first, since
            // front() on an empty report would be undefined.
            ASSERT_EQ(e.report().size(), 1u) << c.what;
            EXPECT_EQ(e.report().front().message, "Field is empty") << c.what;
        }
    }
    // The product id is left out here, so it is an empty text and the batch is refused.
    EXPECT_THROW(openingBatchToTableData(OpeningBatch{.id = "o1", .businessId = "biz", .stamp = {.createdBy = "u"}}),
                 database::InvalidDataException)
        << "an opening entry needs its product";
    // The same batch passes once the product id comes as the second argument, so a batch can be
    // written without carrying the id itself.
    EXPECT_NO_THROW(openingBatchToTableData(OpeningBatch{.id = "o1", .businessId = "biz", .stamp = {.createdBy = "u"}},
                                            QString("p1")));
    // Neither the attribute nor the attribute value is given, and an empty reference is refused
    // here as well.
    EXPECT_THROW(variantAttributeValueToTableData(VariantAttributeValue{
                     .id = "a", .variantId = "v", .businessId = "b", .stamp = {.createdBy = "u"}}),
                 database::InvalidDataException);
}

TEST(ProductModels, OpeningSerialsAreWrittenWithoutPurchaseAndWithoutAnEmptyVariant) {
    // The first serial carries a purchase id and an empty variant, the two things the conversion
    // has to drop. The second has a real variant, which has to stay.
    const QList<ProductSerial> serials{
        {.id = "s1",
         .businessId = "biz",
         .stamp = {.createdBy = "u", .createdAt = 1},
         .serialNo = "A1",
         .productId = "p1",
         .purchaseId = QString("bought"),
         .productVariantId = QString("")},
        {.id = "s2",
         .businessId = "biz",
         .stamp = {.createdBy = "u", .createdAt = 1},
         .serialNo = "A2",
         .productId = "p1",
         .productVariantId = QString("v1")},
    };
    const auto rows = productSerialsToTableData(serials);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].serialNo(), "A1");
    // An empty variant text becomes a null column, not a stored "", so "no variant" has a single
    // form in the table.
    EXPECT_FALSE(rows[0].productVariantId().has_value());
    // The purchase id "bought" is gone although the serial had one, so this conversion must not be
    // used to write serials that came with a purchase.
    EXPECT_FALSE(rows[0].purchaseId().has_value());
    EXPECT_EQ(rows[1].productVariantId(), QString("v1"));
}

TEST(ProductModels, JsonFormsKeepTheirKeysInFieldOrder) {
    // ordered_json keeps keys in the order they were inserted. The default nlohmann::json sorts
    // them by name and would fail the comparison below.
    const nlohmann::ordered_json json = productToJson(sampleProduct());
    // The comparison covers order as well as names, so a key added to productToJson has to be
    // added here at the same place.
    const std::vector<std::string> expected{"id",
                                            "barcode",
                                            "name",
                                            "strength",
                                            "netWeight",
                                            "purchasePrice",
                                            "mrpPrice",
                                            "openingStock",
                                            "minStockLevel",
                                            "serialNo",
                                            "isBatchWise",
                                            "isSerialized",
                                            "isManageStock",
                                            "discountPercentage",
                                            "discountAmount",
                                            "vat",
                                            "image",
                                            "note",
                                            "categoryId",
                                            "brandId",
                                            "unitId",
                                            "warrantyDays",
                                            "salePrice",
                                            "genericNameId",
                                            "businessId",
                                            "createdBy",
                                            "updatedBy",
                                            "createdAt",
                                            "updatedAt",
                                            "currentStock",
                                            "currentStockValue",
                                            "lastStockUpdate",
                                            "genericName",
                                            "category",
                                            "brand",
                                            "unit",
                                            "openingBatches",
                                            "currentBatchStock",
                                            "productSerials"};
    EXPECT_EQ(keysOf(json), expected);
    // An absent value keeps its key and is written as null, and an empty list is written as an
    // array and not as null. Readers can count on both keys being there.
    EXPECT_TRUE(json["salePrice"].is_null());
    EXPECT_TRUE(json["openingBatches"].is_array());

    // The picker row has snake_case keys, unlike the product's camelCase. They are the nine names
    // that productPickRowFromMap is given below.
    const nlohmann::ordered_json pick = productPickRowToJson({.id = "p1", .name = "Soap", .categoryName = "Care"});
    EXPECT_EQ(keysOf(pick), (std::vector<std::string>{"id", "name", "strength", "purchase_price", "mrp_price", "image",
                                                      "category_id", "category_name", "barcode"}));
    EXPECT_EQ(pick["category_name"], "Care");
    EXPECT_EQ(keysOf(catalogue::unitToJson({})).back(), "conversionRate");
}

TEST(ProductModels, APickerRowNeedsItsIdAndNameAndReadsNullsAsEmpty) {
    // SqlValue() stands for a database null. Here the nulls are in strength, purchase price, image
    // and category name.
    const ProductPickItem item = productPickRowFromMap(ResultRow::of({{"id", "p1"},
                                                                      {"name", "Soap"},
                                                                      {"strength", SqlValue()},
                                                                      {"purchase_price", SqlValue()},
                                                                      {"mrp_price", qint64(12)},
                                                                      {"barcode", "77"},
                                                                      {"image", SqlValue()},
                                                                      {"category_id", "c1"},
                                                                      {"category_name", SqlValue()}}));
    // The fields left out of the expected item have their defaults, so this also checks that null
    // texts became "" and the null price 0.
    EXPECT_EQ(item, (ProductPickItem{.id = "p1", .name = "Soap", .mrpPrice = 12, .barcode = "77", .categoryId = "c1"}));
    // A null id is an error although a null strength is not: a picker row without an id could not
    // be chosen.
    EXPECT_THROW(productPickRowFromMap(ResultRow::of({{"id", SqlValue()}, {"name", "Soap"}})),
                 database::RowMappingError);
    // A null price would have been read as 0, but a text in a number column is refused rather than
    // turned into 0.
    EXPECT_THROW(productPickRowFromMap(ResultRow::of({{"id", "p1"}, {"name", "Soap"}, {"mrp_price", "x"}})),
                 database::RowMappingError);
}

TEST(SerialHistoryEntryReader, AbsentFieldsStayAbsentAndAWrongKindIsRefusedWithTheRow) {
    // The row has just three keys. The comparison with an entry that sets only those three shows
    // that missing keys neither fail the read nor turn into empty texts.
    const SerialHistoryEntry entry = serialHistoryEntryFromJson(
        ResultRow::of({{"product_id", "p1"}, {"product_name", "Phone"}, {"status", "Sold"}}));
    EXPECT_EQ(entry, (SerialHistoryEntry{
                         .productId = QString("p1"), .productName = QString("Phone"), .status = QString("Sold")}));
    // The status text is the one value in this row that speaks of a sale.
    EXPECT_TRUE(entry.isSold());
    try {
        // The product id is fine and the date is a text, so the refusal comes from the date's
        // kind. The id is there to show up in the message.
        serialHistoryEntryFromJson(ResultRow::of({{"product_id", "p1"}, {"invoice_date", "yesterday"}}));
        ADD_FAILURE() << "a text date was read";
    } catch (const database::RowMappingError& e) {
        // The message begins with the row as {key: value} text and then gives the cause. Start and
        // separator are checked apart, which leaves the wording of the cause free.
        EXPECT_TRUE(e.message().startsWith("Invalid json: {product_id: p1")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(", error: ")) << e.message().toStdString();
    }
}

}  // namespace
