/*
 * Holds the fixed tables and captions behind the label sizes, paper types, barcode types and field
 * keys. Sizes and field keys are looked up by casting the enum to an index, so the order of the
 * enumerators and that of the tables must change together. The page formats are written in
 * millimetres and converted to points once, on first use, then handed out by reference.
 */
#include "labels/data/label_models.h"

#include <cmath>

#include "uikit/labels.h"

namespace labels {

namespace {

// One row per BarcodeLabelSize, in the enum's order; a row out of place would give a size another
// label's numbers.
constexpr std::array<BarcodeLabelSizeNumbers, 4> kLabelSizeNumbers = {{
    {38, 25, 2, 25, 1.475},
    {82, 13, 4, 17, 4.75},
    {50, 25, 4, 36, 1.875},
    {45, 35, 4, 28, 1.26},
}};

constexpr double kPoints = printing::kPointsPerMillimetre;

// Takes millimetres, with the margins in the order top, bottom, left, right, and scales each of
// them to points.
printing::PdfPageFormat labelFormatOfMm(double width, double height, double top, double bottom, double left,
                                        double right) {
    return printing::PdfPageFormat{width * kPoints, height * kPoints, top * kPoints,
                                   bottom * kPoints, left * kPoints,  right * kPoints};
}

}  // namespace

int labelSizeIndex(BarcodeLabelSize size) { return static_cast<int>(size); }

const BarcodeLabelSizeNumbers& labelSizeNumbers(BarcodeLabelSize size) {
    return kLabelSizeNumbers[static_cast<std::size_t>(labelSizeIndex(size))];
}

QString labelSizeName(BarcodeLabelSize size) {
    const auto& n = labelSizeNumbers(size);
    return QStringLiteral("mm%1x%2").arg(n.widthMm).arg(n.heightMm);
}

QString labelSizeText(BarcodeLabelSize size) {
    const auto& n = labelSizeNumbers(size);
    return QStringLiteral("%1x%2 mm").arg(n.widthMm).arg(n.heightMm);
}

// For a 38 mm label, 38 / 25.4 * 203 is about 303.7, which becomes 304 dots.
int labelSizeDots(BarcodeLabelSize size) {
    return static_cast<int>(std::ceil(labelSizeNumbers(size).widthMm / 25.4 * 203));
}

// The 82x13 label gives text only a small part of its length: 656 dots * 0.131 is about 85.9. The
// other sizes use their full dot width.
double labelTextMaxWidth(BarcodeLabelSize size) {
    const double dots = labelSizeDots(size);
    return size == BarcodeLabelSize::mm82x13 ? dots * 0.131 : dots;
}

const printing::PdfPageFormat& labelPageFormat(BarcodeLabelSize size) {
    // Rows follow the enum's order, like the size table above. The static array lives until the
    // program ends, so the returned reference stays valid.
    static const std::array<printing::PdfPageFormat, 4> formats = {
        labelFormatOfMm(38, 25, 1.5, 0, 0.25, 2),
        labelFormatOfMm(82, 13, 0, 0, 0, 0),
        labelFormatOfMm(50, 25, 1.5, 0, 0.5, 0.5),
        labelFormatOfMm(45, 35, 1.5, 0, 0.5, 2.25),
    };
    return formats[static_cast<std::size_t>(labelSizeIndex(size))];
}

const printing::PdfPageFormat& labelSheetPageFormat() {
    // A4's 210 x 297 mm expressed in points, unlike the label formats, which are given in
    // millimetres.
    static const printing::PdfPageFormat a4{595.275590551181, 841.8897637795275, 24, 24, 24, 24};
    return a4;
}

// Recognises the format by its measures, as it carries no size of its own. Exact comparison of
// doubles works for copies of labelPageFormat's value; a format worked out by other arithmetic
// could differ in the last bit and not match.
bool isLabelFormat82x13(const printing::PdfPageFormat& format) {
    const printing::PdfPageFormat& tag = labelPageFormat(BarcodeLabelSize::mm82x13);
    return format.width == tag.width && format.height == tag.height && format.marginLeft == tag.marginLeft &&
           format.marginTop == tag.marginTop && format.marginRight == tag.marginRight &&
           format.marginBottom == tag.marginBottom;
}

QString paperTypeLabel(BarcodePaperType type) {
    return type == BarcodePaperType::thermal ? QStringLiteral("Thermal") : QStringLiteral("Normal A4");
}

QString barcodeTypeLabel(ProductBarcodeType type) {
    return type == ProductBarcodeType::product ? QStringLiteral("Product") : QStringLiteral("Serial Or Product");
}

const std::vector<ProductBarcodeLabelFieldKey>& allLabelFieldKeys() {
    using K = ProductBarcodeLabelFieldKey;
    static const std::vector<K> keys = {K::businessName, K::productName,  K::netWeight,        K::vat,
                                        K::batchNumberAbbr, K::serialNumberAbbr, K::strength, K::warrantyDays,
                                        K::unitName,     K::categoryName, K::expDate,          K::mfgDate,
                                        K::mrp};
    return keys;
}

const std::vector<ProductBarcodeLabelFieldKey>& defaultLabelFieldKeys() {
    using K = ProductBarcodeLabelFieldKey;
    static const std::vector<K> keys = {K::businessName, K::productName, K::mrp};
    return keys;
}

QString labelFieldKeyName(ProductBarcodeLabelFieldKey key) {
    // Indexed by the enum's value, so a new key needs its name at the same position here; without
    // one the lookup would run past the array.
    static const std::array<const char*, 13> names = {
        "businessName", "productName", "netWeight", "vat",          "batchNumberAbbr", "serialNumberAbbr", "strength",
        "warrantyDays", "unitName",    "categoryName", "expDate", "mfgDate",         "mrp"};
    return QString::fromLatin1(names[static_cast<std::size_t>(key)]);
}

QString labelFieldCaption(ProductBarcodeLabelFieldKey key) { return uikit::contentKeyLabel(labelFieldKeyName(key)); }

// Written out by hand because one field is left out, so a new field takes part only once it is
// added here. BarcodeLabelEntry's defaulted equality compares its products through this operator,
// and so ignores the business name too.
bool BarcodeLabelProduct::operator==(const BarcodeLabelProduct& o) const {
    return id == o.id && name == o.name && barcode == o.barcode && batchNumber == o.batchNumber &&
           categoryName == o.categoryName && strength == o.strength && unitName == o.unitName &&
           warrantyDays == o.warrantyDays && image == o.image && currentStock == o.currentStock &&
           mrpPrice == o.mrpPrice && netWeight == o.netWeight && vat == o.vat && quantity == o.quantity &&
           serialNumbers == o.serialNumbers && expDate == o.expDate && mfgDate == o.mfgDate;
}

}  // namespace labels
