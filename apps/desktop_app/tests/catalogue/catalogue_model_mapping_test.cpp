// Pins every field mapping of the catalogue records: the exact JSON text of fully filled entries
// and every column read from their rows.
#include "catalogue/data/attribute_models.h"
#include "catalogue/data/catalogue_models.h"
#include "catalogue/data/service_models.h"
#include "catalogue/data/unit_models.h"

#include "testing/model_pins.h"

#include <gtest/gtest.h>

#include <string>

using namespace catalogue;
using model_pins::stamped;

namespace {

// The stretch of JSON that the camelCase entries share: the business id, then the four stamp
// values. It has no braces and no outer commas, so each expected text adds its own. The values are
// those the tests fill in by hand or through stamped(), and must change together with them.
const std::string stampText =
    R"("businessId":"bu-1","createdBy":"us-1","updatedBy":"us-2","createdAt":1,"updatedAt":2)";

// A unit with each field away from its empty value; only the id varies, so two units inside one
// conversion can be told apart. The rate is 12 and not 1 because 1 is what a unit row reads as
// when no rate is passed.
Unit fullUnit(const QString& id) {
    return stamped(Unit{.id = id, .name = "Piece", .shortName = "pc", .isGlobal = true, .conversionRate = 12});
}

// The text fullUnit(id) must give. A unit writes its rate after the stamp, while a unit conversion
// writes its own before isGlobal. The 12 comes out as 12.0, since the rate is kept as a
// floating-point number.
std::string unitText(const std::string& id) {
    return R"({"id":")" + id + R"(","name":"Piece","shortName":"pc","isGlobal":true,)" + stampText +
           R"(,"conversionRate":12.0})";
}

}  // namespace

// Whole dumps are compared as text, so a renamed, missing or moved key fails just as a wrong value
// does. The keys are not in alphabetical order: a JSON object type that sorts its keys would break
// these pins.
TEST(CatalogueModelMapping, FullEntriesJsonTextsArePinned) {
    EXPECT_EQ(
        productCategoryToJson({.id = "ca-1",
                               .name = "Tablet",
                               .isRoot = true,
                               .parentId = "ca-0",
                               .rootParentId = "ca-r",
                               .isGlobal = true,
                               .totalProduct = 3,
                               .businessId = "bu-1",
                               .stamp = {.createdBy = "us-1", .updatedBy = "us-2", .createdAt = 1, .updatedAt = 2}})
            .dump(),
        R"({"id":"ca-1","name":"Tablet","isRoot":true,"parentId":"ca-0","rootParentId":"ca-r","isGlobal":true,)"
        R"("totalProduct":3,)" +
            stampText + "}");
    // An empty category still writes each key. Optional values become null, while plain ones keep
    // their empty value: createdBy is "" and createdAt is 0, but updatedBy and updatedAt are null
    // because an entry may never have been updated.
    EXPECT_EQ(
        productCategoryToJson({}).dump(),
        R"({"id":"","name":"","isRoot":false,"parentId":null,"rootParentId":null,"isGlobal":false,)"
        R"("totalProduct":null,"businessId":null,"createdBy":"","updatedBy":null,"createdAt":0,"updatedAt":null})");
    // The doubled braces are needed because ProductBrand is an aggregate around the shared named
    // entry: the outer pair is the brand, the inner pair the entry with its fields.
    EXPECT_EQ(namedEntityToJson(
                  ProductBrand{{.id = "br-1",
                                .name = "Acme",
                                .isGlobal = true,
                                .businessId = "bu-1",
                                .stamp = {.createdBy = "us-1", .updatedBy = "us-2", .createdAt = 1, .updatedAt = 2}}})
                  .dump(),
              R"({"id":"br-1","name":"Acme","isGlobal":true,)" + stampText + "}");
    EXPECT_EQ(unitToJson(fullUnit("un-1")).dump(), unitText("un-1"));
    // The two nested units go through the same text as a unit on its own, but with different ids,
    // so writing the primary unit under the secondary key would fail. They come last, after the
    // conversion's stamp.
    EXPECT_EQ(
        unitConversionToJson({.id = "uc-1",
                              .primaryUnitId = "un-1",
                              .conversionUnitId = "un-2",
                              .conversionRate = 12,
                              .isGlobal = true,
                              .businessId = "bu-1",
                              .stamp = {.createdBy = "us-1", .updatedBy = "us-2", .createdAt = 1, .updatedAt = 2},
                              .primaryUnit = fullUnit("un-1"),
                              .secondaryUnit = fullUnit("un-2")})
            .dump(),
        R"({"id":"uc-1","primaryUnitId":"un-1","conversionUnitId":"un-2","conversionRate":12.0,"isGlobal":true,)" +
            stampText + R"(,"primaryUnit":)" + unitText("un-1") + R"(,"secondaryUnit":)" + unitText("un-2") + "}");
    // Units that are not set are written as null, not as empty objects, and their keys stay. The
    // ids are plain strings and so read "" here, and the rate reads 0.0.
    EXPECT_EQ(unitConversionToJson({}).dump(),
              R"({"id":"","primaryUnitId":"","conversionUnitId":"","conversionRate":0.0,"isGlobal":false,)"
              R"("businessId":null,"createdBy":"","updatedBy":null,"createdAt":0,"updatedAt":null,"primaryUnit":null,)"
              R"("secondaryUnit":null})");
    // A service writes its business id and stamp in snake_case, unlike the entries above, and puts
    // attachment between updated_by and created_at. That is why stampText cannot be reused here.
    // Charge and cost differ, 1.5 against 2.5, so swapping them shows.
    EXPECT_EQ(serviceToJson({.id = "se-1",
                             .name = "Repair",
                             .code = "R-1",
                             .charge = 1.5,
                             .cost = 2.5,
                             .note = "n",
                             .attachment = "img",
                             .businessId = "bu-1",
                             .stamp = {.createdBy = "us-1", .updatedBy = "us-2", .createdAt = 1, .updatedAt = 2}})
                  .dump(),
              R"({"id":"se-1","name":"Repair","code":"R-1","charge":1.5,"cost":2.5,"note":"n","business_id":"bu-1",)"
              R"("created_by":"us-1","updated_by":"us-2","attachment":"img","created_at":1,"updated_at":2})");
}

// The other direction: a stored row becomes an entry, compared as a whole with one built by hand.
// MODEL_PIN_ROW_STAMP takes the id and the created and updated times, and stands first because
// designated initializers must follow the order of declaration.
TEST(CatalogueModelMapping, EveryColumnOfTheEntryRowsIsRead) {
    // The row's isParent column becomes the entry's isRoot. totalProduct is left out of the
    // expected entry, as the row sets no count, and so stays null.
    EXPECT_EQ(categoryFromTableData(database::ProductCategoryTableData(
                  {MODEL_PIN_ROW_STAMP("ca-1", 1, 2), .isGlobal = true, .name = "Tablet", .isParent = true,
                   .parentId = "ca-0", .rootParentId = "ca-r"})),
              (stamped(ProductCategory{.id = "ca-1",
                                       .name = "Tablet",
                                       .isRoot = true,
                                       .parentId = "ca-0",
                                       .rootParentId = "ca-r",
                                       .isGlobal = true})));
    // One expected entry serves both checks below: brands and generic names have row types of
    // their own but carry the same fields. The generic name row therefore reuses the id "br-1".
    const NamedCatalogueEntry named = stamped(NamedCatalogueEntry{.id = "br-1", .name = "Acme", .isGlobal = true});
    EXPECT_EQ(brandFromTableData(database::ProductBrandTableData(
                  {MODEL_PIN_ROW_STAMP("br-1", 1, 2), .isGlobal = true, .name = "Acme"})),
              ProductBrand{named});
    EXPECT_EQ(genericNameFromTableData(database::ProductGenericNameTableData(
                  {MODEL_PIN_ROW_STAMP("br-1", 1, 2), .isGlobal = true, .name = "Acme"})),
              GenericName{named});
    // The row sets no conversion rate. The mapping takes it as a second argument, so the same row
    // gives a unit with rate 12 or, when the argument is left out, with rate 1.
    const database::UnitTableData unitRow(
        {MODEL_PIN_ROW_STAMP("un-1", 1, 2), .isGlobal = true, .name = "Piece", .shortName = "pc"});
    EXPECT_EQ(unitFromTableData(unitRow, 12), fullUnit("un-1"));
    Unit ownRate = fullUnit("un-1");
    ownRate.conversionRate = 1;
    EXPECT_EQ(unitFromTableData(unitRow), ownRate) << "no rate is the own unit's 1";
    // The row holds just the ids of its two units; the units themselves are handed in by the
    // caller, primary first. Their differing ids make a swapped order fail.
    EXPECT_EQ(
        unitConversionFromTableData(database::UnitConversionTableData(
                                        {MODEL_PIN_ROW_STAMP("uc-1", 1, 2), .isGlobal = true, .primaryUnitId = "un-1",
                                         .conversionUnitId = "un-2", .conversionRate = 12}),
                                    fullUnit("un-1"), fullUnit("un-2")),
        (stamped(UnitConversion{.id = "uc-1",
                                .primaryUnitId = "un-1",
                                .conversionUnitId = "un-2",
                                .conversionRate = 12,
                                .isGlobal = true,
                                .primaryUnit = fullUnit("un-1"),
                                .secondaryUnit = fullUnit("un-2")})));
}

TEST(CatalogueModelMapping, EveryColumnOfTheServiceAndAttributeRowsIsRead) {
    // The stamp is spelled out here instead of using the macro, with attachment and note standing
    // between it and the name. The column serviceCode becomes the entry's code.
    EXPECT_EQ(serviceFromTableData(database::ServiceTableData({.id = "se-1",
                                                               .businessId = "bu-1",
                                                               .createdBy = "us-1",
                                                               .updatedBy = "us-2",
                                                               .createdAt = 1,
                                                               .updatedAt = 2,
                                                               .attachment = "img",
                                                               .note = "n",
                                                               .name = "Repair",
                                                               .charge = 1.5,
                                                               .cost = 2.5,
                                                               .serviceCode = "R-1"})),
              (stamped(Service{.id = "se-1",
                               .name = "Repair",
                               .code = "R-1",
                               .charge = 1.5,
                               .cost = 2.5,
                               .note = "n",
                               .attachment = "img"})));
    // A row with its optional columns left unset: updatedBy, updatedAt, attachment, note and
    // serviceCode. The missing note must come back as an empty string, so callers need no null
    // check for it.
    EXPECT_EQ(serviceFromTableData(database::ServiceTableData({.id = "se-2",
                                                               .businessId = "bu-1",
                                                               .createdBy = "us-1",
                                                               .createdAt = 1,
                                                               .name = "Bare",
                                                               .charge = 0,
                                                               .cost = 0}))
                  .note,
              "")
        << "no note reads empty";
    // isRequired is true while isVariant and status are false, so reading isRequired from either
    // of the other columns would fail.
    EXPECT_EQ(attributeFromRow(database::AttributeTableData({MODEL_PIN_ROW_STAMP("at-1", 1, 2), .name = "Colour",
                                                             .slug = "colour", .style = "swatch", .isVariant = false,
                                                             .isRequired = true, .position = 3, .status = false})),
              (stamped(Attribute{.id = "at-1",
                                 .name = "Colour",
                                 .slug = "colour",
                                 .style = "swatch",
                                 .isVariant = false,
                                 .isRequired = true,
                                 .position = 3,
                                 .status = false})));
    // The value, its slug and its colour are three different texts, so no column can stand in for
    // another. hexCode passes through as stored, without a leading "#". isDefault and status are
    // opposite for the same reason as the flags above.
    EXPECT_EQ(attributeValueFromRow(database::AttributeValueTableData(
                  {MODEL_PIN_ROW_STAMP("av-1", 1, 2), .attributeId = "at-1", .value = "Red", .slug = "red",
                   .hexCode = "ff0000", .isDefault = true, .position = 4, .status = false})),
              (stamped(AttributeValue{.id = "av-1",
                                      .attributeId = "at-1",
                                      .value = "Red",
                                      .slug = "red",
                                      .hexCode = "ff0000",
                                      .isDefault = true,
                                      .position = 4,
                                      .status = false})));
    // The name column of an attribute may be unset, as may slug, style and position. The entry's
    // name is then an empty string.
    EXPECT_EQ(attributeFromRow(database::AttributeTableData({.id = "at-2",
                                                             .createdBy = "us-1",
                                                             .createdAt = 1,
                                                             .businessId = "bu-1",
                                                             .isVariant = true,
                                                             .isRequired = false,
                                                             .status = true}))
                  .name,
              "")
        << "no name reads empty";
}
