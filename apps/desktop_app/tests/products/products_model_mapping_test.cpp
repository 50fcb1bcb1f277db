// Pins every field mapping of the product records: the exact JSON text of fully filled records,
// every column read from a row, and which members a copy replaces.
#include "products/data/product_models.h"

#include "testing/model_pins.h"

#include <gtest/gtest.h>

#include <string>

using namespace products;
using model_pins::stamped;

namespace {

// The texts differ from member to member, so a mapping that mixes up two fields changes the
// result. stamped() adds the business, the users and the times, which are 1 and 2 when no others
// are given, as serialText shows.
ProductSerial fullSerial() {
    return stamped(ProductSerial{.id = "ps-1",
                                 .serialNo = "SN-1",
                                 .productId = "pr-1",
                                 .purchaseId = "pu-1",
                                 .batchNo = "B-1",
                                 .productVariantId = "pv-1"});
}

// The created and updated times are passed as 6 and 7 to keep them apart from the two dates, 3 and
// 4. The fraction in 5.5 would be lost if the quantity were handled as a whole number.
OpeningBatch fullBatch() {
    return stamped(OpeningBatch{.id = "ob-1",
                                .batchNo = "B-1",
                                .mfgDate = 3,
                                .expDate = 4,
                                .quantity = 5.5,
                                .productId = "pr-1",
                                .supplierId = "su-1",
                                .stockAdjustmentId = "sa-1"},
                   6, 7);
}

// Not passed through stamped(), as the pinned text has neither business nor stamps. The current
// stock is not the balance of the other figures: 10 + 11 - 12 - 13 + 14 - 15 is -5, yet 16 is
// expected in the text, which shows that writing the record does not recompute it.
BatchStock fullStock() {
    return {.productId = "pr-1",
            .batchNo = "B-1",
            .unitPrice = 1.5,
            .entryDate = 8,
            .expiryDate = 9,
            .totalOpeningQuantity = 10,
            .totalPurchaseQuantity = 11,
            .totalPurchaseReturnQuantity = 12,
            .totalSaleQuantity = 13,
            .totalSaleReturnQuantity = 14,
            .totalDamageQuantity = 15,
            .currentStock = 16};
}

// The texts are compared character by character, so the order of the keys counts as well as their
// names. Here the id, stamps and business come before the serial's own fields.
const std::string serialText =
    R"({"id":"ps-1","createdBy":"us-1","updatedBy":"us-2","createdAt":1,"updatedAt":2,"businessId":"bu-1",)"
    R"("serialNo":"SN-1","productId":"pr-1","purchaseId":"pu-1","batchNo":"B-1","productVariantId":"pv-1"})";
// In a batch the business and stamps stand after the supplier, and stockAdjustmentId comes last.
// The order differs from that of a serial, so the two cannot share one prefix.
const std::string batchText =
    R"({"id":"ob-1","batchNo":"B-1","mfgDate":3,"expDate":4,"quantity":5.5,"productId":"pr-1","supplierId":"su-1",)"
    R"("businessId":"bu-1","createdBy":"us-1","updatedBy":"us-2","createdAt":6,"updatedAt":7,)"
    R"("stockAdjustmentId":"sa-1"})";
// Dates are written as whole numbers, but quantities are floating point and keep a decimal: 10
// becomes 10.0. Changing the type of a quantity would therefore change the text.
const std::string stockText =
    R"({"productId":"pr-1","batchNo":"B-1","unitPrice":1.5,"entryDate":8,"expiryDate":9,)"
    R"("totalOpeningQuantity":10.0,"totalPurchaseQuantity":11.0,"totalPurchaseReturnQuantity":12.0,)"
    R"("totalSaleQuantity":13.0,"totalSaleReturnQuantity":14.0,"totalDamageQuantity":15.0,"currentStock":16.0})";

// Designated initialisers must follow the order in which the members are declared, so a new member
// has to be inserted at its proper place. The four catalogue records have only an id, which
// matches the id member beside them, and each list has one element so that the texts pinned above
// can be reused inside the product's text.
Product fullProduct() {
    return stamped(Product{.id = "pr-1",
                           .barcode = "123",
                           .name = "Napa",
                           .strength = "500mg",
                           .netWeight = 1.5,
                           .purchasePrice = 2.5,
                           .mrpPrice = 3.5,
                           .openingStock = 4.5,
                           .minStockLevel = 5.5,
                           .serialNo = "S-1",
                           .isBatchWise = true,
                           .isSerialized = true,
                           .isManageStock = true,
                           .discountPercentage = 6.5,
                           .discountAmount = 7.5,
                           .vat = 8.5,
                           .image = "img",
                           .note = "n",
                           .categoryId = "ca-1",
                           .brandId = "br-1",
                           .unitId = "un-1",
                           .warrantyDays = 30,
                           .salePrice = 9.5,
                           .genericNameId = "gn-1",
                           .currentStock = 12.5,
                           .currentStockValue = 13.5,
                           .lastStockUpdate = 14,
                           .genericName = catalogue::GenericName{{.id = "gn-1"}},
                           .category = catalogue::ProductCategory{.id = "ca-1"},
                           .brand = catalogue::ProductBrand{{.id = "br-1"}},
                           .unit = catalogue::Unit{.id = "un-1"},
                           .openingBatches = {fullBatch()},
                           .currentBatchStock = {fullStock()},
                           .productSerials = {fullSerial()}},
                   10, 11);
}

// The two flags get opposite values, so swapping status and isDefault would show. The stock status
// is the arbitrary text "in", because the mapping has to carry it over as it is and not work it
// out from the quantity. The single attribute value shows whether a mapping or copy takes the list
// along.
ProductVariant fullVariant() {
    return stamped(ProductVariant{.id = "pv-1",
                                  .barcode = "123",
                                  .variantName = "Red",
                                  .slug = "red",
                                  .productId = "pr-1",
                                  .quantity = 3,
                                  .purchasePrice = 4,
                                  .mrpPrice = 5,
                                  .salePrice = 6,
                                  .discountPercentage = 7,
                                  .discountAmount = 8,
                                  .serialNo = "S-1",
                                  .batchNo = "B-1",
                                  .mfgDate = 9,
                                  .expDate = 10,
                                  .sku = "SKU",
                                  .stockStatus = "in",
                                  .status = false,
                                  .isDefault = true,
                                  .previewUrl = "url",
                                  .separator = "-",
                                  .attributeValues = {VariantAttributeValue{.id = "va-1"}}});
}

}  // namespace

// dump() without an indent gives compact JSON on one line, so the expected texts contain no added
// spaces or breaks. A renamed key, another order or a changed number type fails here, even if the
// JSON would still be read as the same data.
TEST(ProductModelMapping, FullRecordsJsonTextsArePinned) {
    EXPECT_EQ(productSerialToJson(fullSerial()).dump(), serialText);
    // Two equal elements are enough to pin the brackets and the comma between them.
    EXPECT_EQ(productSerialListToJson({fullSerial(), fullSerial()}).dump(), "[" + serialText + "," + serialText + "]");
    EXPECT_EQ(openingBatchToJson(fullBatch()).dump(), batchText);
    EXPECT_EQ(batchStockToJson(fullStock()).dump(), stockText);
    // The nested catalogue records are written by their own functions and inserted, so a change in
    // their layout does not break the product's text. Neighbouring raw literals join by
    // themselves; a + is needed only where a text made at run time is put in, and the literal
    // before it must end with the key and colon.
    EXPECT_EQ(productToJson(fullProduct()).dump(),
              R"({"id":"pr-1","barcode":"123","name":"Napa","strength":"500mg","netWeight":1.5,"purchasePrice":2.5,)"
              R"("mrpPrice":3.5,"openingStock":4.5,"minStockLevel":5.5,"serialNo":"S-1","isBatchWise":true,)"
              R"("isSerialized":true,"isManageStock":true,"discountPercentage":6.5,"discountAmount":7.5,"vat":8.5,)"
              R"("image":"img","note":"n","categoryId":"ca-1","brandId":"br-1","unitId":"un-1","warrantyDays":30,)"
              R"("salePrice":9.5,"genericNameId":"gn-1","businessId":"bu-1","createdBy":"us-1","updatedBy":"us-2",)"
              R"("createdAt":10,"updatedAt":11,"currentStock":12.5,"currentStockValue":13.5,"lastStockUpdate":14,)"
              R"("genericName":)" +
                  catalogue::namedEntityToJson(catalogue::GenericName{{.id = "gn-1"}}).dump() + R"(,"category":)" +
                  catalogue::productCategoryToJson(catalogue::ProductCategory{.id = "ca-1"}).dump() + R"(,"brand":)" +
                  catalogue::namedEntityToJson(catalogue::ProductBrand{{.id = "br-1"}}).dump() + R"(,"unit":)" +
                  catalogue::unitToJson(catalogue::Unit{.id = "un-1"}).dump() + R"(,"openingBatches":[)" + batchText +
                  R"(],"currentBatchStock":[)" + stockText + R"(],"productSerials":[)" + serialText + "]}");
    // An empty product still writes its keys. Plain members appear as "", 0.0, 0 or false,
    // optional ones as null and lists as [], which shows which members are optional: brandId is
    // null while categoryId is "".
    EXPECT_EQ(productToJson(Product{}).dump(),
              R"({"id":"","barcode":"","name":"","strength":"","netWeight":0.0,"purchasePrice":0.0,"mrpPrice":0.0,)"
              R"("openingStock":0.0,"minStockLevel":0.0,"serialNo":"","isBatchWise":false,"isSerialized":false,)"
              R"("isManageStock":false,"discountPercentage":0.0,"discountAmount":0.0,"vat":0.0,"image":"","note":"",)"
              R"("categoryId":"","brandId":null,"unitId":"","warrantyDays":0,"salePrice":null,"genericNameId":null,)"
              R"("businessId":"","createdBy":"","updatedBy":null,"createdAt":0,"updatedAt":null,"currentStock":null,)"
              R"("currentStockValue":null,"lastStockUpdate":null,"genericName":null,"category":null,"brand":null,)"
              R"("unit":null,"openingBatches":[],"currentBatchStock":[],"productSerials":[]})");
    // Unlike the product itself, the pick row uses keys with underscores, such as purchase_price.
    // The barcode is written last although it is set before the image, so the order of the text
    // cannot be read from the order of the members.
    EXPECT_EQ(productPickRowToJson({.id = "pr-1",
                                    .name = "Napa",
                                    .strength = "500mg",
                                    .purchasePrice = 1.5,
                                    .mrpPrice = 2.5,
                                    .barcode = "123",
                                    .image = "img",
                                    .categoryId = "ca-1",
                                    .categoryName = "Tablet"})
                  .dump(),
              R"({"id":"pr-1","name":"Napa","strength":"500mg","purchase_price":1.5,"mrp_price":2.5,"image":"img",)"
              R"("category_id":"ca-1","category_name":"Tablet","barcode":"123"})");
}

// The row is filled with the same values as fullProduct(), so the mapped record can be compared as
// a whole. A new column has to be added to both the row and the full record, or its mapping is not
// covered here.
TEST(ProductModelMapping, EveryColumnOfTheProductRowsIsRead) {
    // The stamp macro sets the id and the two times. They have to be 10 and 11, the numbers that
    // fullProduct() passes to stamped(), or the comparison fails on the stamps.
    const database::ProductTableData row({MODEL_PIN_ROW_STAMP("pr-1", 10, 11),
                                          .image = "img",
                                          .note = "n",
                                          .barcode = "123",
                                          .name = "Napa",
                                          .strength = "500mg",
                                          .netWeight = 1.5,
                                          .purchasePrice = 2.5,
                                          .mrpPrice = 3.5,
                                          .openingStock = 4.5,
                                          .minStockLevel = 5.5,
                                          .serialNo = "S-1",
                                          .discountPercentage = 6.5,
                                          .discountAmount = 7.5,
                                          .vat = 8.5,
                                          .isBatchWise = true,
                                          .isManageStock = true,
                                          .categoryId = "ca-1",
                                          .brandId = "br-1",
                                          .unitId = "un-1",
                                          .warrantyDays = 30,
                                          .genericNameId = "gn-1",
                                          .salePrice = 9.5,
                                          .isSerialized = true});
    // The three stock figures are not part of the product row, so the expected record starts as
    // the full one with them emptied.
    Product expected = model_pins::without(fullProduct(), &Product::currentStock, &Product::currentStockValue,
                                           &Product::lastStockUpdate);
    // Batches, stock and serials do not come from the product's row either, so the mapping has to
    // leave the lists empty.
    expected.openingBatches.clear();
    expected.currentBatchStock.clear();
    expected.productSerials.clear();
    // The related records are handed in by the caller in the order brand, category, generic name,
    // unit. The mapping places them in the product beside the plain ids, which it reads from the
    // row.
    EXPECT_EQ(productFromTableData(row, expected.brand, expected.category, expected.genericName, expected.unit),
              expected);
    // Only some columns are given, to show what a row without the others turns into.
    const database::ProductTableData bare({.id = "pr-2",
                                           .createdBy = "us-1",
                                           .createdAt = 1,
                                           .businessId = "bu-1",
                                           .barcode = "9",
                                           .name = "Bare",
                                           .isBatchWise = false,
                                           .isManageStock = false,
                                           .categoryId = "ca-1",
                                           .unitId = "un-1",
                                           .isSerialized = false});
    // Members not named in the expected product have their defaults: a missing net weight reads as
    // 0, while a missing brand id stays empty. The extra parentheses are needed because the
    // preprocessor would otherwise split the macro's arguments at the commas inside the braces.
    EXPECT_EQ(productFromTableData(bare, std::nullopt, std::nullopt, std::nullopt, std::nullopt),
              (Product{.id = "pr-2",
                       .barcode = "9",
                       .name = "Bare",
                       .categoryId = "ca-1",
                       .unitId = "un-1",
                       .businessId = "bu-1",
                       .stamp = {.createdBy = "us-1", .createdAt = 1}}))
        << "absent columns read as 0 or empty";

    // The times 6 and 7 repeat those of fullBatch(), so the stamps are compared along with the
    // columns.
    EXPECT_EQ(openingBatchFromTableData(database::ProductOpeningEntryTableData(
                  {MODEL_PIN_ROW_STAMP("ob-1", 6, 7), .batchNo = "B-1", .mfgDate = 3, .expDate = 4, .quantity = 5.5,
                   .productId = "pr-1", .supplierId = "su-1", .stockAdjustmentId = "sa-1"})),
              fullBatch());
    // fullSerial() uses the default times of stamped(), hence 1 and 2 here.
    EXPECT_EQ(productSerialFromTableData(database::ProductSerialEntryTableData(
                  {MODEL_PIN_ROW_STAMP("ps-1", 1, 2), .serialNo = "SN-1", .productId = "pr-1", .purchaseId = "pu-1",
                   .batchNo = "B-1", .productVariantId = "pv-1"})),
              fullSerial());
    // A link joins a variant to one value of one attribute, so it has three ids beside its own.
    // They are all different, which would show up two of them being exchanged.
    EXPECT_EQ(variantAttributeValueFromTableData(
                  database::VariantAttributeValueTableData({MODEL_PIN_ROW_STAMP("va-1", 1, 2), .variantId = "pv-1",
                                                            .attributeId = "at-1", .attributeValueId = "av-1"})),
              (stamped(VariantAttributeValue{
                  .id = "va-1", .variantId = "pv-1", .attributeId = "at-1", .attributeValueId = "av-1"})));
}

TEST(ProductModelMapping, EveryColumnOfAVariantRowIsRead) {
    // The same values as in fullVariant(), column by column. The comparison below covers the whole
    // variant, so the two have to be changed together.
    const database::ProductVariantTableData row({MODEL_PIN_ROW_STAMP("pv-1", 1, 2),
                                                 .barcode = "123",
                                                 .variantName = "Red",
                                                 .slug = "red",
                                                 .productId = "pr-1",
                                                 .quantity = 3,
                                                 .purchasePrice = 4,
                                                 .mrpPrice = 5,
                                                 .salePrice = 6,
                                                 .discountPercentage = 7,
                                                 .discountAmount = 8,
                                                 .serialNo = "S-1",
                                                 .batchNo = "B-1",
                                                 .mfgDate = 9,
                                                 .expDate = 10,
                                                 .sku = "SKU",
                                                 .stockStatus = "in",
                                                 .status = false,
                                                 .isDefault = true,
                                                 .previewUrl = "url",
                                                 .separator = "-"});
    ProductVariant expected = fullVariant();
    // The attribute values are rows of their own table and are not read by this mapping, so the
    // list is expected to be empty.
    expected.attributeValues.clear();
    EXPECT_EQ(productVariantFromTableData(row), expected);
}

// The method is the same for all three records. A change holding the members that can be replaced
// is applied to an empty record, and the result must equal the full one except where the member
// cannot be changed and stays empty. Then an empty change is applied to the full record, which
// must come back as it was.
TEST(ProductModelMapping, ACopyReplacesExactlyItsChangeableMembers) {
    const Product full = fullProduct();
    // The listed members are given the values of the full product. A member added to the change
    // type belongs in this list too, as otherwise the copy of it is not tested.
    const ProductChange every{
        MODEL_PIN_COPIED(full, id, barcode, name, strength, netWeight, purchasePrice, mrpPrice, openingStock,
                         minStockLevel, isBatchWise, isSerialized, isManageStock, discountPercentage, discountAmount,
                         vat, image, note, categoryId, brandId, unitId, warrantyDays, salePrice, genericNameId),
        MODEL_PIN_STAMP_COPIED(full, createdBy, updatedBy, createdAt, updatedAt),
        MODEL_PIN_COPIED(full, genericName, category, brand, unit, openingBatches, currentBatchStock, productSerials)};
    // Derived from the full record and then blanked member by member, so the lines below are the
    // exact list of what a copy cannot set. Optional members are reset, plain ones go back to an
    // empty text.
    Product expected = full;
    expected.serialNo = "";
    expected.businessId = "";
    expected.currentStock.reset();
    expected.currentStockValue.reset();
    expected.lastStockUpdate.reset();
    EXPECT_EQ(productCopyWith(Product{}, every), expected) << "serial, business and stock figures are kept";
    // A member that is absent from the change means keep, not clear. Even the members that a
    // change cannot set have to survive the copy.
    EXPECT_EQ(productCopyWith(full, {}), full);

    const OpeningBatch batch = fullBatch();
    // The creator is missing from the copied stamp members, while the product above does take it
    // from its change. That is why createdBy is blanked in the expected batch and not in the
    // expected product.
    const OpeningBatchChange everyBatch{
        MODEL_PIN_COPIED(batch, id, batchNo, mfgDate, expDate, quantity, productId, supplierId),
        MODEL_PIN_STAMP_COPIED(batch, updatedBy, createdAt, updatedAt), MODEL_PIN_COPIED(batch, stockAdjustmentId)};
    OpeningBatch expectedBatch = batch;
    expectedBatch.businessId = "";
    expectedBatch.stamp.createdBy = "";
    EXPECT_EQ(openingBatchCopyWith(OpeningBatch{}, everyBatch), expectedBatch) << "business and creator are kept";
    EXPECT_EQ(openingBatchCopyWith(batch, {}), batch);

    const ProductVariant variant = fullVariant();
    // This change has neither an id nor stamps, so a copy remains the same variant with the same
    // creator and times. That makes the list of blanked members below longer than for the other
    // two records.
    const ProductVariantChange everyVariant{MODEL_PIN_COPIED(
        variant, barcode, variantName, productId, quantity, purchasePrice, mrpPrice, salePrice, discountPercentage,
        discountAmount, batchNo, mfgDate, expDate, stockStatus, status, isDefault, previewUrl, attributeValues)};
    const ProductVariant changed = productVariantCopyWith(ProductVariant{}, everyVariant);
    // What a change can replace here includes the attribute values, so the link in the full
    // variant must arrive in the copy.
    ProductVariant expectedVariant = variant;
    expectedVariant.id = "";
    expectedVariant.slug.reset();
    expectedVariant.serialNo.reset();
    expectedVariant.sku.reset();
    expectedVariant.separator.reset();
    expectedVariant.businessId = "";
    expectedVariant.stamp.createdBy = "";
    expectedVariant.stamp.updatedBy.reset();
    // The creation time is a plain number and falls back to 0, while the update time is optional
    // and is reset to no value at all.
    expectedVariant.stamp.createdAt = 0;
    expectedVariant.stamp.updatedAt.reset();
    EXPECT_EQ(changed, expectedVariant) << "the id, slug, serial, SKU, separator and stamps are kept";
    // With nothing to replace, the slug, serial, SKU and separator of the full variant must come
    // through too, which the copy onto an empty record could not show.
    EXPECT_EQ(productVariantCopyWith(variant, {}), variant);
}
