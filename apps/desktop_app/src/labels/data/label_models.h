#pragma once
// The vocabulary of label printing: sizes with their numbers, paper and barcode types, the
// label field keys, and the two records a label job travels in.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "printing/data/page_format.h"

namespace labels {

// In this order: the index chooses the page format.
enum class BarcodeLabelSize { mm38x25, mm82x13, mm50x25, mm45x35 };
inline constexpr std::array<BarcodeLabelSize, 4> kBarcodeLabelSizes = {
    BarcodeLabelSize::mm38x25, BarcodeLabelSize::mm82x13, BarcodeLabelSize::mm50x25, BarcodeLabelSize::mm45x35};

struct BarcodeLabelSizeNumbers {
    int widthMm;
    int heightMm;
    int maxFields;  // advice shown on the design page, never a limit
    int maxTextLength;
    double previewAspectRatio;
};

int labelSizeIndex(BarcodeLabelSize size);
const BarcodeLabelSizeNumbers& labelSizeNumbers(BarcodeLabelSize size);
QString labelSizeName(BarcodeLabelSize size);  // "mm38x25"
QString labelSizeText(BarcodeLabelSize size);  // "38x25 mm"
int labelSizeDots(BarcodeLabelSize size);      // label width at 203 dpi, rounded up
double labelTextMaxWidth(BarcodeLabelSize size);

// The page format of each size, by index; and the A4 sheet (24 points on every side).
const printing::PdfPageFormat& labelPageFormat(BarcodeLabelSize size);
const printing::PdfPageFormat& labelSheetPageFormat();
bool isLabelFormat82x13(const printing::PdfPageFormat& format);

enum class BarcodePaperType { thermal, normalA4 };
QString paperTypeLabel(BarcodePaperType type);

enum class ProductBarcodeType { product, serialOrProduct };
QString barcodeTypeLabel(ProductBarcodeType type);

enum class ProductBarcodeLabelFieldKey {
    businessName,
    productName,
    netWeight,
    vat,
    batchNumberAbbr,
    serialNumberAbbr,
    strength,
    warrantyDays,
    unitName,
    categoryName,
    expDate,
    mfgDate,
    mrp,
};
// Every key in the order the design page lists them.
const std::vector<ProductBarcodeLabelFieldKey>& allLabelFieldKeys();
const std::vector<ProductBarcodeLabelFieldKey>& defaultLabelFieldKeys();
QString labelFieldKeyName(ProductBarcodeLabelFieldKey key);  // the content key of its caption
QString labelFieldCaption(ProductBarcodeLabelFieldKey key);  // in the current language

// One product line of a label job; equality leaves out the business name.
struct BarcodeLabelProduct {
    QString id;
    QString name;
    QString businessName;
    QString barcode;
    QString batchNumber;
    QString categoryName;
    std::optional<QString> strength;
    QString unitName;
    int warrantyDays = 0;
    QString image;
    double currentStock = 0;
    double mrpPrice = 0;
    double netWeight = 0;
    double vat = 0;
    int quantity = 1;
    QStringList serialNumbers;
    std::optional<QDateTime> expDate;  // UTC
    std::optional<QDateTime> mfgDate;  // UTC

    bool operator==(const BarcodeLabelProduct& other) const;
};

struct BarcodeLabelEntry {
    BarcodeLabelSize labelSize = BarcodeLabelSize::mm38x25;
    BarcodePaperType paperType = BarcodePaperType::thermal;
    std::vector<BarcodeLabelProduct> products;

    bool operator==(const BarcodeLabelEntry&) const = default;
};
// The key of the entry in the design route's extra value.
inline constexpr const char* kBarcodeLabelEntryKey = "barcodeLabelEntryRecord";

// The text printed on a label for one field of a line.
QString labelFieldText(const BarcodeLabelProduct& line, ProductBarcodeLabelFieldKey key);
// A real in its shortest exact form, always with a decimal point: 120.0, 12.5, 0.0.
QString labelRealText(double value);

}  // namespace labels
