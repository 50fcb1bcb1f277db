// The label sizes' numbers and page formats, the type labels, the field keys with their captions,
// and the text each field prints.
#include <gtest/gtest.h>

#include <QTimeZone>

#include "labels/data/label_models.h"
#include "uikit/l10n.h"

using namespace labels;

namespace {

TEST(LabelSizes, EachSizeCarriesItsNumbers) {
    // The last two columns can be worked out: dots is the width in millimetres times 8 (38 * 8 =
    // 304), and the text may use all of them except on 82x13, where it gets 656 * 0.131.
    struct Case {
        BarcodeLabelSize size;
        int index;
        BarcodeLabelSizeNumbers numbers;
        const char* name;
        const char* text;
        int dots;
        double textMaxWidth;
    };
    const Case cases[] = {
        {BarcodeLabelSize::mm38x25, 0, {38, 25, 2, 25, 1.475}, "mm38x25", "38x25 mm", 304, 304},
        {BarcodeLabelSize::mm82x13, 1, {82, 13, 4, 17, 4.75}, "mm82x13", "82x13 mm", 656, 656 * 0.131},
        {BarcodeLabelSize::mm50x25, 2, {50, 25, 4, 36, 1.875}, "mm50x25", "50x25 mm", 400, 400},
        {BarcodeLabelSize::mm45x35, 3, {45, 35, 4, 28, 1.26}, "mm45x35", "45x35 mm", 360, 360},
    };
    // Stops here if a size is added without a row, and keeps the loop from reading past the end of
    // kBarcodeLabelSizes.
    ASSERT_EQ(std::size(cases), kBarcodeLabelSizes.size());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // Position, index and row must agree, so a change in the order of the sizes shows here.
        EXPECT_EQ(kBarcodeLabelSizes[i], c.size);
        EXPECT_EQ(labelSizeIndex(c.size), c.index);
        const auto& n = labelSizeNumbers(c.size);
        EXPECT_EQ(n.widthMm, c.numbers.widthMm);
        EXPECT_EQ(n.heightMm, c.numbers.heightMm);
        EXPECT_EQ(n.maxFields, c.numbers.maxFields);
        EXPECT_EQ(n.maxTextLength, c.numbers.maxTextLength);
        // The ratio is a number of its own and not width over height: 38 / 25 would be 1.52 where
        // 1.475 is expected.
        EXPECT_DOUBLE_EQ(n.previewAspectRatio, c.numbers.previewAspectRatio);
        EXPECT_EQ(labelSizeName(c.size), QString::fromLatin1(c.name));
        EXPECT_EQ(labelSizeText(c.size), QString::fromLatin1(c.text));
        EXPECT_EQ(labelSizeDots(c.size), c.dots);
        EXPECT_DOUBLE_EQ(labelTextMaxWidth(c.size), c.textMaxWidth);
    }
    // The same product as in the table, written out as a number, so the expectation does not rest
    // on the multiplication alone.
    EXPECT_NEAR(labelTextMaxWidth(BarcodeLabelSize::mm82x13), 85.936, 1e-9);
}

TEST(LabelSizes, PageFormatsInPointsAndOnly82x13IsTheTagFormat) {
    struct Case {
        BarcodeLabelSize size;
        printing::PdfPageFormat format;  // width, height, top, bottom, left, right
    };
    // One millimetre is 72 / 25.4 points, so 38 mm give 107.72 and 25 mm give 70.87. The margins
    // convert the same way: 4.25 is 1.5 mm, 1.42 is 0.5 mm and 5.67 is 2 mm. Only 82x13 has no
    // margins at all.
    const Case cases[] = {
        {BarcodeLabelSize::mm38x25,
         {107.71653543307087, 70.86614173228347, 4.251968503937008, 0, 0.7086614173228347, 5.669291338582678}},
        {BarcodeLabelSize::mm82x13, {232.44094488188978, 36.85039370078741, 0, 0, 0, 0}},
        {BarcodeLabelSize::mm50x25,
         {141.73228346456693, 70.86614173228347, 4.251968503937008, 0, 1.4173228346456694, 1.4173228346456694}},
        {BarcodeLabelSize::mm45x35,
         {127.55905511811025, 99.21259842519686, 4.251968503937008, 0, 1.4173228346456694, 6.377952755905513}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(labelSizeName(c.size).toStdString());
        const printing::PdfPageFormat& f = labelPageFormat(c.size);
        EXPECT_DOUBLE_EQ(f.width, c.format.width);
        EXPECT_DOUBLE_EQ(f.height, c.format.height);
        EXPECT_DOUBLE_EQ(f.marginTop, c.format.marginTop);
        EXPECT_DOUBLE_EQ(f.marginBottom, c.format.marginBottom);
        EXPECT_DOUBLE_EQ(f.marginLeft, c.format.marginLeft);
        EXPECT_DOUBLE_EQ(f.marginRight, c.format.marginRight);
        // The tag format is recognised by its numbers alone, so the other three sizes must not
        // match it.
        EXPECT_EQ(isLabelFormat82x13(f), c.size == BarcodeLabelSize::mm82x13);
    }
    // Exact equality of every number: a margin off by one point is not the tag format.
    const printing::PdfPageFormat tag{232.44094488188978, 36.85039370078741, 0, 0, 0, 0};
    EXPECT_TRUE(isLabelFormat82x13(tag));
    // A pointer to member runs the same check over the two sizes and the four margins in turn.
    for (double printing::PdfPageFormat::*field :
         {&printing::PdfPageFormat::width, &printing::PdfPageFormat::height, &printing::PdfPageFormat::marginTop,
          &printing::PdfPageFormat::marginBottom, &printing::PdfPageFormat::marginLeft,
          &printing::PdfPageFormat::marginRight}) {
        // Starts from the exact format on each pass, so a single number is off at a time and a
        // comparison that left one out would be caught.
        printing::PdfPageFormat other = tag;
        other.*field += 1;
        EXPECT_FALSE(isLabelFormat82x13(other));
    }
    const printing::PdfPageFormat& a4 = labelSheetPageFormat();
    // A4, 210 x 297 mm, in points: 210 * 72 / 25.4 = 595.28 and 297 * 72 / 25.4 = 841.89. The
    // margins are 24 points on each side.
    EXPECT_EQ(a4, (printing::PdfPageFormat{595.275590551181, 841.8897637795275, 24, 24, 24, 24}));
    // Compares addresses: each call returns a reference to the same object, so a caller may keep
    // it.
    EXPECT_EQ(&a4, &labelSheetPageFormat());
}

TEST(LabelTypes, PaperAndBarcodeTypesHaveTheirLabels) {
    EXPECT_EQ(paperTypeLabel(BarcodePaperType::thermal), "Thermal");
    EXPECT_EQ(paperTypeLabel(BarcodePaperType::normalA4), "Normal A4");
    EXPECT_EQ(barcodeTypeLabel(ProductBarcodeType::product), "Product");
    EXPECT_EQ(barcodeTypeLabel(ProductBarcodeType::serialOrProduct), "Serial Or Product");
    // An entry made without arguments must already be usable, so its defaults are part of what
    // callers rely on.
    const BarcodeLabelEntry entry;
    EXPECT_EQ(entry.labelSize, BarcodeLabelSize::mm38x25);
    EXPECT_EQ(entry.paperType, BarcodePaperType::thermal);
    // Compares the characters; EXPECT_EQ on C strings would compare pointers.
    EXPECT_STREQ(kBarcodeLabelEntryKey, "barcodeLabelEntryRecord");
}

TEST(LabelFieldKeys, ThirteenKeysInOrderWithTheirCaptionsInBothLanguages) {
    using K = ProductBarcodeLabelFieldKey;
    struct Case {
        K key;
        const char* name;
        const char* english;
        const char* bangla;
    };
    const Case cases[] = {
        {K::businessName, "businessName", "Business Name", "ব্যবসার নাম"},
        {K::productName, "productName", "Product Name", "পণ্যের নাম"},
        {K::netWeight, "netWeight", "Net Weight", "নেট ওজন"},
        {K::vat, "vat", "VAT", "ভ্যাট"},
        {K::batchNumberAbbr, "batchNumberAbbr", "Batch No.", "ব্যাচ নং"},
        {K::serialNumberAbbr, "serialNumberAbbr", "Serial No", "সিরিয়াল নং"},
        {K::strength, "strength", "Strength", "শক্তি"},
        {K::warrantyDays, "warrantyDays", "Warranty Days", "ওয়ারেন্টি সময়"},
        {K::unitName, "unitName", "Unit Name", "ইউনিটের নাম"},
        {K::categoryName, "categoryName", "Category Name", "ক্যাটাগরির নাম"},
        {K::expDate, "expDate", "Exp. Date", "মেয়াদোত্তীর্ণ তাং"},
        {K::mfgDate, "mfgDate", "Mfg. Date", "উৎপাদন তাং"},
        {K::mrp, "mrp", "MRP", "এমআরপি"},
    };
    const auto& keys = allLabelFieldKeys();
    // The loop indexes the table by the key's position, so the lengths must match before it
    // starts.
    ASSERT_EQ(keys.size(), std::size(cases));
    // One controller serves the whole process, so a language set here also holds for the tests
    // that run after this one.
    auto& language = uikit::LanguageController::instance();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keys[i], c.key);
        EXPECT_EQ(labelFieldKeyName(c.key), QString::fromLatin1(c.name));
        // The caption follows the language set at the moment of the call, so the language is
        // changed before each one. The key's name is the same in both.
        language.setLanguage(uikit::Language::english);
        EXPECT_EQ(labelFieldCaption(c.key), QString::fromUtf8(c.english));
        language.setLanguage(uikit::Language::bengali);
        // The Bengali captions need fromUtf8: fromLatin1 would turn each byte into a character of
        // its own.
        EXPECT_EQ(labelFieldCaption(c.key), QString::fromUtf8(c.bangla));
    }
    // Puts English back, so that later tests do not run in Bengali.
    language.setLanguage(uikit::Language::english);
    EXPECT_EQ(defaultLabelFieldKeys(), (std::vector<K>{K::businessName, K::productName, K::mrp}));
}

// Serials, dates and quantity are left as a new line has them; a test that needs them sets them
// itself.
BarcodeLabelProduct greenTea() {
    BarcodeLabelProduct line;
    line.id = "p1";
    line.name = "Green tea";
    line.businessName = "Rahim Store";
    line.barcode = "8901234567890";
    line.batchNumber = "B-7";
    line.categoryName = "Drinks";
    line.strength = "Mild";
    line.unitName = "Box";
    line.warrantyDays = 30;
    line.mrpPrice = 250;
    line.netWeight = 12.5;
    line.vat = 7.5;
    return line;
}

// A calendar day in local time, carried as UTC like the stored milliseconds.
QDateTime localDayAsUtc(int year, int month, int day) {
    // Half past midnight makes the zone matter: at UTC+6, 5 March 00:30 is 4 March 18:30 in UTC.
    // Text made from the UTC date would be a day early, so the field has to go back to local time.
    // On a machine set to UTC both dates agree.
    return QDateTime(QDate(year, month, day), QTime(0, 30)).toUTC();
}

TEST(LabelFieldText, EachKeyPrintsItsPrefixAndValueOrTheSubstitute) {
    using K = ProductBarcodeLabelFieldKey;
    BarcodeLabelProduct full = greenTea();
    // Three serials, of which the printed field shows only the first.
    full.serialNumbers = {"S1", "S2", "S3"};
    full.expDate = localDayAsUtc(2026, 3, 5);
    full.mfgDate = localDayAsUtc(2025, 12, 31);

    // The other fields keep their defaults, which stand for missing data. The accented name shows
    // that upper case covers more than ASCII: é becomes É.
    BarcodeLabelProduct bare;
    bare.name = "ünïcode café";
    bare.businessName = "";
    bare.strength = std::nullopt;

    // A strength that is present but empty is another case than none at all; both must print N/A.
    BarcodeLabelProduct emptyStrength = bare;
    emptyStrength.strength = QString();

    struct Case {
        const BarcodeLabelProduct* line;
        K key;
        const char* text;
    };
    // The business and product names print in upper case and without a prefix; other values keep
    // their case, as in Mild. Missing text and dates become N/A and missing numbers zero, but an
    // empty business name prints nothing.
    const Case cases[] = {
        {&full, K::businessName, "RAHIM STORE"},
        {&full, K::productName, "GREEN TEA"},
        {&full, K::netWeight, "WEIGHT: 12.5"},
        {&full, K::vat, "VAT: 7.5"},
        {&full, K::batchNumberAbbr, "BATCH: B-7"},
        {&full, K::serialNumberAbbr, "SERIAL: S1"},
        {&full, K::strength, "STRENGTH: Mild"},
        {&full, K::warrantyDays, "WARRANTY: 30"},
        {&full, K::unitName, "UNIT: Box"},
        {&full, K::categoryName, "CATEGORY: Drinks"},
        {&full, K::expDate, "EXP: 2026-03-05"},
        {&full, K::mfgDate, "MFG: 2025-12-31"},
        {&full, K::mrp, "MRP: 250.0"},
        {&bare, K::businessName, ""},
        {&bare, K::productName, "ÜNÏCODE CAFÉ"},
        {&bare, K::netWeight, "WEIGHT: 0.0"},
        {&bare, K::vat, "VAT: 0.0"},
        {&bare, K::batchNumberAbbr, "BATCH: N/A"},
        {&bare, K::serialNumberAbbr, "SERIAL: N/A"},
        {&bare, K::strength, "STRENGTH: N/A"},
        {&emptyStrength, K::strength, "STRENGTH: N/A"},
        {&bare, K::warrantyDays, "WARRANTY: 0"},
        {&bare, K::unitName, "UNIT: N/A"},
        {&bare, K::categoryName, "CATEGORY: N/A"},
        {&bare, K::expDate, "EXP: N/A"},
        {&bare, K::mfgDate, "MFG: N/A"},
        {&bare, K::mrp, "MRP: 0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(labelFieldText(*c.line, c.key), QString::fromUtf8(c.text));
    }
}

TEST(LabelFieldText, RealsAreShortestExactWithADecimalPoint) {
    // Whole numbers gain .0, and neither 1e20 nor 0.0001 may turn to exponent form. 0.1 must not
    // show its binary remainder, while 1 / 3 needs sixteen digits to read back as the same double.
    const std::pair<double, const char*> cases[] = {
        {120, "120.0"}, {12.5, "12.5"},   {0, "0.0"},         {250, "250.0"},   {0.1, "0.1"},
        {-3, "-3.0"},   {1e20, "100000000000000000000.0"}, {0.0001, "0.0001"}, {1234567.25, "1234567.25"},
        {1.0 / 3, "0.3333333333333333"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(labelRealText(value), QString::fromLatin1(text)) << text;
}

TEST(LabelProduct, EqualityLeavesOutTheBusinessNameOnly) {
    const BarcodeLabelProduct line = greenTea();
    BarcodeLabelProduct other = line;
    other.businessName = "Another shop";
    EXPECT_EQ(line, other);
    // The business name still differs here, but the check above showed that it does not count, so
    // the quantity alone makes the lines unequal.
    other.quantity = 2;
    EXPECT_NE(line, other);
    // Back to the original line, so that the serials are the only difference; otherwise the
    // quantity would already decide the result.
    other = line;
    other.serialNumbers = {"S1"};
    EXPECT_NE(line, other);
    other = line;
    // The original has no expiry date, so this compares a set date with a missing one.
    other.expDate = localDayAsUtc(2026, 1, 1);
    EXPECT_NE(line, other);
}

}  // namespace
