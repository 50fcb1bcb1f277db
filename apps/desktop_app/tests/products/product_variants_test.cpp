// The variants of a product entry: generation from the chosen values, the removed marks, the
// default, serials and stock status, the checks before a save, and the save and reload.
#include "product_entry_fixture.h"
#include "testing/attribute_rows.h"
#include "products/state/product_entry_variants.h"

using namespace products;
using namespace entry_test;
using testing_support::waitUntil;

namespace {

// Exercises a product entry's variants at the state level, without a window: values are ticked,
// rows are edited through the entry, and the tests read back its state and the database tables.
// The fixture puts two attributes with two values each into the database, and chooseFour turns
// them into the four-row grid that most tests start from. Rows are addressed by id, while checks
// go by position, so the order in which rows are generated matters throughout. Saves are awaited
// with saveEnded before the status or the table counts are read.
AttributeValue valueOf(const QString& id, const QString& attributeId, const QString& text) {
    return AttributeValue{
        .id = id, .attributeId = attributeId, .value = text, .businessId = kBusiness, .stamp = {.createdBy = kUser}};
}
// The ids matter as well as the texts: the combination key is built from them in sorted order.
const AttributeValue kRed = valueOf("v-red", "a-colour", "Red");
const AttributeValue kBlue = valueOf("v-blue", "a-colour", "Blue");
const AttributeValue kS = valueOf("v-s", "a-size", "S");
const AttributeValue kM = valueOf("v-m", "a-size", "M");

// The database and the files are members, so they outlive any entry a test body holds as a local.
class ProductVariants : public ::testing::Test {
protected:
    ProductVariants() {
        attribute("a-colour", "Colour", 1);
        attribute("a-size", "Size", 2);
        // Values point at their attribute by id, so the attributes go in first.
        for (const AttributeValue& v : {kRed, kBlue, kS, kM}) value(v);
    }
    void attribute(const QString& id, const QString& name, int position) {
        testing_support::downloadAttribute(db.database, kBusiness, kUser, id, name, position);
    }
    void value(const AttributeValue& v) {
        testing_support::downloadAttributeValue(db.database, kBusiness, kUser, v.id, v.attributeId, v.value);
    }
    // Colour {Red, Blue} × Size {S, M} on a named product.
    void chooseFour(ProductEntryCubit& entry) {
        // The names expected by the tests begin with Soap, the product name that fillBasics leaves
        // in the entry.
        fillBasics(entry);
        entry.chooseAttribute("a-colour");
        entry.chooseAttribute("a-size");
        // Kept rows stay first and new ones follow: sizes first leaves the rows in combination order.
        for (const AttributeValue& v : {kS, kM}) entry.toggleAttributeValue("a-size", v);
        // With the sizes in place, Red gives Red / S and Red / M, and Blue then appends Blue / S
        // and Blue / M. Colours first would end as Red / S, Blue / S, Red / M, Blue / M, and every
        // check by position would look at the wrong row.
        for (const AttributeValue& v : {kRed, kBlue}) entry.toggleAttributeValue("a-colour", v);
    }
    // The suffix tells a marked row from a dropped one: a marked row is still listed, with
    // "(removed)" after its name, while a dropped row is missing from the result.
    QStringList names(const ProductEntryCubit& entry) {
        QStringList shown;
        for (const ProductEntryVariantRow& row : entry.state().variants)
            shown << row.variant.variantName + (row.removed ? "(removed)" : "");
        return shown;
    }
    // A table name cannot be bound as an SQL parameter, so it is pasted into the text; callers
    // pass literals.
    qint64 count(const char* table) { return db.count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)); }

    EntryDatabase db;
    FakeFiles files;
};

TEST_F(ProductVariants, TwoColoursByTwoSizesGiveFourRowsTheLastAttributeFastest) {
    auto entry = db.entry(files);
    chooseFour(*entry);
    EXPECT_EQ(names(*entry),
              (QStringList{"Soap - Red / S", "Soap - Red / M", "Soap - Blue / S", "Soap - Blue / M"}));
    // A set keeps one copy of equal barcodes, so a size of four below proves that no two rows
    // share one.
    QSet<QString> barcodes;
    for (const ProductEntryVariantRow& row : entry->state().variants) {
        EXPECT_FALSE(row.variant.barcode.isEmpty()) << "a new variant gets a barcode";
        EXPECT_NE(row.variant.barcode, "BC-1");
        barcodes.insert(row.variant.barcode);
        EXPECT_EQ(row.id, row.variant.id);
        // The entry has its product id before anything is saved, so new rows can already refer to
        // it.
        EXPECT_EQ(row.variant.productId, entry->newProductId());
        EXPECT_TRUE(row.variant.status);
    }
    EXPECT_EQ(barcodes.size(), 4);

    // Dropping new rows and making them again.
    entry->toggleAttributeValue("a-colour", kBlue);
    // The Blue rows were never stored, so they vanish from the list instead of staying with a
    // removed mark.
    EXPECT_EQ(names(*entry), (QStringList{"Soap - Red / S", "Soap - Red / M"}));
    // Without the sizes, Red / S and Red / M both reduce to Red alone, so two rows become one.
    entry->removeAttribute("a-size");
    EXPECT_EQ(names(*entry), (QStringList{"Soap - Red"}));
    entry->removeAttribute("a-colour");
    // With no attribute left there are no rows at all, unlike an attribute that is chosen but has
    // no ticked values, which still gives one row.
    EXPECT_TRUE(entry->state().variants.isEmpty());
}

TEST_F(ProductVariants, CombinationsAndNamesAtTheirEdges) {
    // The list of ids sets the order of the attributes and the last one varies fastest: index 1 is
    // Red with M, and index 2 moves on to Blue with S.
    const auto four = variantCombinations({"a-colour", "a-size"}, {{"a-colour", {kRed, kBlue}}, {"a-size", {kS, kM}}});
    ASSERT_EQ(four.size(), 4);
    EXPECT_EQ(four[1], (QList<AttributeValue>{kRed, kM}));
    EXPECT_EQ(four[2], (QList<AttributeValue>{kBlue, kS}));
    // Both orders must give one key, otherwise the same pair of values could count as two
    // different combinations.
    EXPECT_EQ(variantCombinationKey({kS, kRed}), "v-red|v-s");
    EXPECT_EQ(variantCombinationKey({kRed, kS}), "v-red|v-s");
    // With neither a product name nor values, a fixed word stands in for the name.
    EXPECT_EQ(variantName("", {}), "Variant");
    // A value with empty text adds nothing, not even the " - " separator.
    EXPECT_EQ(variantName("Soap", {valueOf("v-x", "a", "")}), "Soap");
    EXPECT_TRUE(variantCombinations({}, {}).isEmpty());
    // An attribute without values is skipped rather than multiplying the result by zero, which
    // leaves a single combination with no values in it.
    const auto empty = variantCombinations({"a-size"}, {});
    ASSERT_EQ(empty.size(), 1);
    EXPECT_TRUE(empty.front().isEmpty());

    auto entry = db.entry(files);
    fillBasics(*entry);
    entry->chooseAttribute("a-size");
    entry->regenerateVariants();
    EXPECT_EQ(names(*entry), QStringList{"Soap"}) << "an attribute without chosen values: one variant";
}

TEST_F(ProductVariants, OnlyOneDefaultAndTheRowFlags) {
    auto entry = db.entry(files);
    chooseFour(*entry);
    // The ids are copied out first because each call below changes the state they come from.
    const QString first = entry->state().variants[0].id, third = entry->state().variants[2].id;
    entry->setDefaultVariant(first);
    entry->setDefaultVariant(third);
    // Counting over all rows catches a default left behind on the first row, which looking at the
    // third alone would miss.
    int defaults = 0;
    for (const ProductEntryVariantRow& row : entry->state().variants) defaults += row.variant.isDefault ? 1 : 0;
    EXPECT_EQ(defaults, 1);
    EXPECT_TRUE(entry->state().variants[2].variant.isDefault);
    EXPECT_TRUE(entry->state().variants[0].expanded) << "a new card opens";
    entry->toggleVariantExpanded(first);
    EXPECT_FALSE(entry->state().variants[0].expanded);
    entry->toggleVariantRemoval(first);
    EXPECT_EQ(entry->state().variants.size(), 3) << "a row never stored goes at once";
}

TEST_F(ProductVariants, AssignedSerialsSetTheQuantityAndTheStockStatus) {
    auto entry = db.entry(files);
    chooseFour(*entry);
    entry->toggleManageStock();
    entry->toggleProductSerials();
    entry->addProductSerial("SN-1");
    entry->addProductSerial("SN-2");
    entry->addProductSerial("SN-3");
    const QString variant = entry->state().variants[0].id;
    const QList<ProductSerial> serials = entry->state().productSerials;
    ASSERT_EQ(serials.size(), 3);
    // The second argument is the variant that receives the serial. Two of the three serials are
    // assigned, so the quantity becomes 2 although nobody typed it.
    entry->assignSerialToVariant(serials[0].id, variant, variant);
    entry->assignSerialToVariant(serials[1].id, variant, variant);
    EXPECT_EQ(entry->state().variants[0].variant.quantity, std::optional<double>(2));
    // An empty target takes the serial away again: the quantity falls from 2 to 1, and assigning
    // it once more restores the 2 that the cases below count on.
    entry->assignSerialToVariant(serials[1].id, std::nullopt, variant);
    EXPECT_EQ(entry->state().variants[0].variant.quantity, std::optional<double>(1));
    entry->assignSerialToVariant(serials[1].id, variant, variant);

    struct Case {
        double minimum;
        QString status;
    };
    // With a quantity of 2, a minimum of 1 is in stock, while minimums of 2 and 3 are both low:
    // reaching the minimum exactly already counts as low.
    for (const Case& c : {Case{1, kInStock}, Case{2, kLowStock}, Case{3, kLowStock}}) {
        // The minimum is changed on a copy of the state, so the cases do not affect each other or
        // the entry.
        ProductEntryState s = entry->state();
        s.minStockLevel = c.minimum;
        const ProductVariant saved = applyVariantStockStatus(s.variants[0].variant, s);
        EXPECT_EQ(saved.quantity, std::optional<double>(2));
        EXPECT_EQ(saved.stockStatus, c.status) << c.minimum;
        // The second variant has no serials assigned, so it is out of stock whatever the minimum.
        EXPECT_EQ(applyVariantStockStatus(s.variants[1].variant, s).stockStatus, kOutOfStock);
    }
    // Without a serial switch the variant's own quantity counts.
    ProductEntryState plain;
    // A quantity of 5 is above the minimum of 2 and so in stock; a quantity that was never set
    // counts as out of stock.
    plain.minStockLevel = 2;
    ProductVariant own;
    own.quantity = 5;
    EXPECT_EQ(applyVariantStockStatus(own, plain).stockStatus, kInStock);
    own.quantity.reset();
    EXPECT_EQ(applyVariantStockStatus(own, plain).stockStatus, kOutOfStock);
}

TEST_F(ProductVariants, VariantsSaveWithTheirLinksReloadAndRemovedOnesAreDeleted) {
    QString productId;
    {
        auto entry = db.entry(files);
        chooseFour(*entry);
        // The id is needed after this block to open the product again, so the callback writes it
        // to a variable declared outside.
        entry->saveProductEntry(false, [&](const QString& id) { productId = id; });
        ASSERT_TRUE(saveEnded(*entry));
        ASSERT_EQ(entry->state().status, ProductEntryStatus::success) << entry->state().message.toStdString();
    }
    EXPECT_EQ(count("product_variant"), 4);
    // Each of the four variants has one link row per value, a colour and a size: 4 × 2 = 8.
    EXPECT_EQ(count("variant_attribute_values"), 8);
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM product_variant WHERE product_id = ? AND stock_status = 'Out of Stock'",
                       {productId}),
              4);

    auto edit = db.entry(files, productId);
    // The stored variants arrive after the entry is created, so nothing about them is checked
    // before all four are there.
    ASSERT_TRUE(waitUntil([&] { return edit->state().variants.size() == 4; }));
    EXPECT_EQ(edit->state().selectedAttributeIds, (QStringList{"a-colour", "a-size"}));
    EXPECT_EQ(edit->state().selectedAttributeValues.value("a-colour").size(), 2);
    for (const ProductEntryVariantRow& row : edit->state().variants) {
        // A row that came from the database carries its stored records; such rows are marked when
        // removed, where new ones are dropped.
        EXPECT_TRUE(row.storedVariant);
        EXPECT_EQ(row.values.size(), 2);
        EXPECT_EQ(row.storedValueRows.size(), 2);
    }

    // Unticking Blue marks the stored Blue rows removed; ticking it again restores them.
    edit->toggleAttributeValue("a-colour", kBlue);
    // Blue / S and Blue / M carry the mark, but the list keeps its four rows until a save.
    EXPECT_EQ(names(*edit).filter("(removed)").size(), 2);
    EXPECT_EQ(edit->state().variants.size(), 4);
    edit->toggleAttributeValue("a-colour", kBlue);
    EXPECT_TRUE(names(*edit).filter("(removed)").isEmpty());
    EXPECT_EQ(edit->state().variants.size(), 4);

    // A stored row is marked and can come back.
    const QString first = edit->state().variants[0].id;
    edit->toggleVariantRemoval(first);
    EXPECT_TRUE(edit->state().variants[0].removed);
    edit->toggleVariantRemoval(first);
    EXPECT_FALSE(edit->state().variants[0].removed);

    // Blue is unticked for good this time, so the save deletes two variants and their four links,
    // leaving 2 and 4.
    edit->toggleAttributeValue("a-colour", kBlue);
    edit->saveProductEntry(true);
    ASSERT_TRUE(saveEnded(*edit));
    ASSERT_EQ(edit->state().status, ProductEntryStatus::success) << edit->state().message.toStdString();
    EXPECT_EQ(count("product_variant"), 2);
    EXPECT_EQ(count("variant_attribute_values"), 4);
    // Links that outlived their deleted variants would show up here.
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM variant_attribute_values WHERE attribute_value_id = 'v-blue'"), 0);
}

TEST_F(ProductVariants, ABadVariantFailsTheSaveMarksItsCardAndWritesNothing) {
    // This product owns the barcode TAKEN-1 and is the only row in products until the entry saves.
    db.download("products", "p-other",
                {{"name", "Shampoo"}, {"barcode", "TAKEN-1"}, {"category_id", "cat-1"}, {"unit_id", "unit-1"},
                 {"business_id", kBusiness}, {"created_by", kUser}, {"created_at", 1}, {"is_batch_wise", 0},
                 {"is_serialized", 0}, {"is_manage_stock", 0}});
    auto entry = db.entry(files);
    chooseFour(*entry);
    // A copy of the rows before any edit: it keeps supplying ids and barcodes after the entry's
    // own list has changed.
    const auto rows = entry->state().variants;
    ProductVariant blank = rows[0].variant, repeated = rows[1].variant, taken = rows[2].variant;
    // Spaces alone count as no barcode.
    blank.barcode = "  ";
    // The second row takes the fourth row's barcode, so both are marked although only one was
    // edited.
    repeated.barcode = rows[3].variant.barcode;
    taken.barcode = "TAKEN-1";
    entry->updateVariantInEntry(rows[0].id, blank);
    entry->updateVariantInEntry(rows[1].id, repeated);
    entry->updateVariantInEntry(rows[2].id, taken);
    entry->saveProductEntry(false);
    ASSERT_TRUE(saveEnded(*entry));

    EXPECT_EQ(entry->state().status, ProductEntryStatus::failure);
    EXPECT_EQ(entry->state().message, "Please correct the marked variants");
    // This refers to the entry's live list, so it is read only until the next change to the entry.
    const auto& checked = entry->state().variants;
    EXPECT_EQ(checked[0].errors.value("barcode"), "Barcode is required");
    EXPECT_EQ(checked[1].errors.value("barcode"), "Barcode is used by another variant");
    EXPECT_EQ(checked[3].errors.value("barcode"), "Barcode is used by another variant");
    EXPECT_EQ(checked[2].errors.value("barcode"), "Barcode is used by another product");
    EXPECT_TRUE(checked[0].expanded);
    // The one product is Shampoo: a bad variant keeps the new product itself from being written
    // too.
    EXPECT_EQ(count("products"), 1);
    EXPECT_EQ(count("product_variant"), 0);

    // A dropped row is not checked; fixed rows save.
    entry->toggleVariantRemoval(rows[0].id);
    repeated.barcode = "NEW-2";
    taken.barcode = "NEW-3";
    entry->updateVariantInEntry(rows[1].id, repeated);
    entry->updateVariantInEntry(rows[2].id, taken);
    // Dropping the first row moved the others up, so index 1 is now the row that held TAKEN-1.
    // Updating it cleared its error without another save.
    EXPECT_TRUE(entry->state().variants[1].errors.isEmpty());
    entry->saveProductEntry(false);
    ASSERT_TRUE(saveEnded(*entry));
    ASSERT_EQ(entry->state().status, ProductEntryStatus::success) << entry->state().message.toStdString();
    // Four rows less the dropped one.
    EXPECT_EQ(count("product_variant"), 3);
}

}  // namespace
