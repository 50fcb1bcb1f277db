#pragma once
// The labels of a job: one per serial number of a line, else `quantity` of them, each with the
// chosen fields' texts and the data its barcode encodes.
#include <QString>
#include <vector>

#include "labels/data/label_models.h"

namespace labels {

// A style of the text painter (sizes in points).
struct LabelTextStyle {
    QString family;
    int weight = 400;
    double fontSize = 0;
    bool operator==(const LabelTextStyle&) const = default;
};
LabelTextStyle barcodeTextStyle();  // "RobotoMono", 500, 8
LabelTextStyle fieldTextStyle();    // "RobotoMono", 500, 6.25

struct LabelText {
    QString value;
    LabelTextStyle style;
    bool operator==(const LabelText&) const = default;
};

struct BarcodeLabel {
    std::vector<LabelText> fieldTexts;  // in the order of the chosen keys
    BarcodeLabelSize size = BarcodeLabelSize::mm38x25;
    LabelText barcodeText;  // the data the barcode encodes, printed under it
    bool operator==(const BarcodeLabel&) const = default;
};

struct PdfGenerationProgress {
    int done = 0;
    int total = 0;
    bool operator==(const PdfGenerationProgress&) const = default;
};

std::vector<BarcodeLabel> buildBarcodeLabels(const std::vector<BarcodeLabelProduct>& products, BarcodeLabelSize size,
                                             const std::vector<ProductBarcodeLabelFieldKey>& fields,
                                             ProductBarcodeType barcodeType);
int labelCountOf(const BarcodeLabelProduct& line);
int totalLabelCount(const std::vector<BarcodeLabelProduct>& products);

}  // namespace labels
