// The labels built from a job (quantities, serial numbers, barcode types, field order), the
// label counts, and the design page's initial state and field toggling.
#include <gtest/gtest.h>

#include "labels/data/barcode_labels.h"
#include "labels/state/label_design_state.h"
#include "label_products.h"

using namespace labels;
using K = ProductBarcodeLabelFieldKey;

namespace {

// Only the values that decide the number of labels and their barcodes vary from test to test. The
// price is fixed at 250, which comes back as "MRP: 250.0" in the expected field texts.
BarcodeLabelProduct lineOf(const QString& id, const QString& barcode, int quantity, QStringList serials = {}) {
    return labels_test::labelProduct(id, barcode, quantity, std::move(serials), "Shop", 250);
}

// Keeps order and duplicates, so one comparison checks the number of labels, their barcodes and
// their sequence.
QStringList barcodesOf(const std::vector<BarcodeLabel>& labels) {
    QStringList data;
    for (const BarcodeLabel& label : labels) data.append(label.barcodeText.value);
    return data;
}

// Serials decide the number of labels as soon as a line has any, and its quantity is then
// disregarded; the barcode type only decides what is encoded. A line of quantity 5 with S1 and S2
// gives two labels under both types: "S1", "S2" for serialOrProduct, and "111" twice for product.
TEST(BuildBarcodeLabels, QuantitySerialsAndBarcodeTypeDecideTheLabels) {
    struct Case {
        const char* name;
        std::vector<BarcodeLabelProduct> lines;
        ProductBarcodeType type;
        QStringList barcodes;
    };
    const Case cases[] = {
        {"quantity 3", {lineOf("a", "111", 3)}, ProductBarcodeType::product, {"111", "111", "111"}},
        {"quantity 0", {lineOf("a", "111", 0)}, ProductBarcodeType::product, {}},
        {"serials, serial type", {lineOf("a", "111", 5, {"S1", "S2"})}, ProductBarcodeType::serialOrProduct,
         {"S1", "S2"}},
        {"serials, product type", {lineOf("a", "111", 5, {"S1", "S2"})}, ProductBarcodeType::product,
         {"111", "111"}},
        {"no serials, serial type", {lineOf("a", "111", 2)}, ProductBarcodeType::serialOrProduct, {"111", "111"}},
        {"lines in order",
         {lineOf("a", "111", 2), lineOf("b", "222", 1, {"S9"}), lineOf("c", "333", 1)},
         ProductBarcodeType::serialOrProduct,
         {"111", "111", "S9", "333"}},
        {"no lines", {}, ProductBarcodeType::product, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto labels = buildBarcodeLabels(c.lines, BarcodeLabelSize::mm50x25, defaultLabelFieldKeys(), c.type);
        EXPECT_EQ(barcodesOf(labels), c.barcodes);
        // totalLabelCount() is not told the barcode type, so this also checks that the type has no
        // influence on the number of labels.
        EXPECT_EQ(static_cast<int>(labels.size()), totalLabelCount(c.lines));
        for (const BarcodeLabel& label : labels) {
            EXPECT_EQ(label.size, BarcodeLabelSize::mm50x25);
            EXPECT_EQ(label.barcodeText.style, (LabelTextStyle{"RobotoMono", 500, 8}));
        }
    }
}

TEST(BuildBarcodeLabels, EveryLabelOfALineHasTheSameFieldTextsInTheChosenOrder) {
    // Quantity 1 with three serials gives three labels, so the count can only come from the
    // serials.
    BarcodeLabelProduct line = lineOf("a", "111", 1, {"S1", "S2", "S3"});
    line.strength = "5 mg";
    const std::vector<K> fields = {K::mrp, K::serialNumberAbbr, K::productName, K::strength};
    const auto labels = buildBarcodeLabels({line}, BarcodeLabelSize::mm38x25, fields, ProductBarcodeType::serialOrProduct);
    ASSERT_EQ(labels.size(), 3u);
    const LabelTextStyle field{"RobotoMono", 500, 6.25};
    // The serial field reads "S1" on all three labels, even where the barcode is S2 or S3: the
    // field texts belong to the line, not to the single label. Their order follows the fields
    // vector, with the MRP first.
    const std::vector<LabelText> texts = {
        {"MRP: 250.0", field}, {"SERIAL: S1", field}, {"ITEM A", field}, {"STRENGTH: 5 mg", field}};
    for (const BarcodeLabel& label : labels) EXPECT_EQ(label.fieldTexts, texts);
    EXPECT_NE(labels[0], labels[1]);  // the barcodes differ

    // With the product type each barcode is "111", so nothing is left to tell the labels apart and
    // they compare equal as a whole.
    const auto sameBarcode = buildBarcodeLabels({line}, BarcodeLabelSize::mm38x25, fields, ProductBarcodeType::product);
    EXPECT_EQ(sameBarcode[0], sameBarcode[1]);
    EXPECT_EQ(sameBarcode[1], sameBarcode[2]);

    // An empty field list still gives a label for each serial, just without field texts.
    const auto noFields = buildBarcodeLabels({line}, BarcodeLabelSize::mm38x25, {}, ProductBarcodeType::product);
    ASSERT_EQ(noFields.size(), 3u);
    EXPECT_TRUE(noFields[0].fieldTexts.empty());
}

TEST(BuildBarcodeLabels, LabelCountIsSerialsWhenAnyElseQuantity) {
    EXPECT_EQ(labelCountOf(lineOf("a", "1", 4)), 4);
    EXPECT_EQ(labelCountOf(lineOf("a", "1", 4, {"S1"})), 1);
    // 2 + 3 + 2 = 7: the last line counts its two serials and not its quantity of 9.
    EXPECT_EQ(totalLabelCount({lineOf("a", "1", 2), lineOf("b", "2", 3), lineOf("c", "3", 9, {"X", "Y"})}), 7);
    EXPECT_EQ(totalLabelCount({}), 0);
}

TEST(LabelDesignState, StartsLoadingWithTheDefaultsAndAllLabelsToBuild) {
    BarcodeLabelEntry entry;
    entry.products = {lineOf("a", "1", 2), lineOf("b", "2", 3)};
    const BarcodeLabelDesignState state = initialLabelDesignState(entry);
    EXPECT_EQ(state.status, BarcodeLabelDesignStatus::loading);
    EXPECT_TRUE(state.alert.isEmpty());
    EXPECT_EQ(state.barcodeType, ProductBarcodeType::product);
    EXPECT_EQ(state.selectedFields, (std::vector<K>{K::businessName, K::productName, K::mrp}));
    EXPECT_TRUE(state.labelDocuments.empty());
    EXPECT_FALSE(state.sheetDocument);
    // Nothing is done yet, and the total of 5 is the sum of the two lines' quantities, 2 + 3.
    EXPECT_EQ(state.progress, (PdfGenerationProgress{0, 5}));
}

TEST(LabelDesignState, TogglingRemovesAChosenFieldElseAppendsIt) {
    const BarcodeLabelDesignState start = initialLabelDesignState({});
    struct Case {
        std::vector<K> toggles;
        std::vector<K> fields;
    };
    // Toggling twice does not restore the start: productName is removed from the middle and then
    // appended, so it ends up behind mrp. The fourth case shows that the last field can be removed
    // too, leaving an empty selection.
    const Case cases[] = {
        {{K::strength}, {K::businessName, K::productName, K::mrp, K::strength}},
        {{K::productName}, {K::businessName, K::mrp}},
        {{K::productName, K::productName}, {K::businessName, K::mrp, K::productName}},
        {{K::businessName, K::productName, K::mrp}, {}},
        {{K::vat, K::netWeight, K::batchNumberAbbr, K::serialNumberAbbr, K::strength},
         {K::businessName, K::productName, K::mrp, K::vat, K::netWeight, K::batchNumberAbbr, K::serialNumberAbbr,
          K::strength}},
    };
    for (const Case& c : cases) {
        BarcodeLabelDesignState state = start;
        // withFieldToggled() returns a new state, so the result has to be assigned back for the
        // next toggle to build on it.
        for (K key : c.toggles) state = state.withFieldToggled(key);
        EXPECT_EQ(state.selectedFields, c.fields);
    }
    EXPECT_EQ(start.selectedFields, defaultLabelFieldKeys());  // copies, the original is unchanged
}

}  // namespace
