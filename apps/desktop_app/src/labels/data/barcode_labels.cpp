/*
 * Expands the product lines of a job into single labels, in line order. The field texts are made
 * once for a line and copied into each of its labels; the barcode data is then chosen for each
 * label. The counting functions below choose between serial numbers and quantity as the builder
 * does, so a total can be known without building anything.
 */
#include "labels/data/barcode_labels.h"

#include "uikit/shared_routines.h"

namespace labels {

LabelTextStyle barcodeTextStyle() { return LabelTextStyle{QStringLiteral("RobotoMono"), 500, 8}; }

LabelTextStyle fieldTextStyle() { return LabelTextStyle{QStringLiteral("RobotoMono"), 500, 6.25}; }

std::vector<BarcodeLabel> buildBarcodeLabels(const std::vector<BarcodeLabelProduct>& products, BarcodeLabelSize size,
                                             const std::vector<ProductBarcodeLabelFieldKey>& fields,
                                             ProductBarcodeType barcodeType) {
    const LabelTextStyle barcodeStyle = barcodeTextStyle();
    const LabelTextStyle fieldStyle = fieldTextStyle();
    std::vector<BarcodeLabel> labels;
    for (const BarcodeLabelProduct& line : products) {
        std::vector<LabelText> texts;
        texts.reserve(fields.size());
        for (ProductBarcodeLabelFieldKey key : fields) texts.push_back(LabelText{labelFieldText(line, key), fieldStyle});
        if (!line.serialNumbers.isEmpty()) {
            for (const QString& serial : line.serialNumbers) {
                // Serial numbers decide how many labels there are, but they are encoded only for
                // serialOrProduct. With the type product, a line with 3 serials gives 3 labels
                // that all carry the product barcode.
                const QString data = barcodeType == ProductBarcodeType::serialOrProduct ? serial : line.barcode;
                labels.push_back(BarcodeLabel{texts, size, LabelText{data, barcodeStyle}});
            }
        } else {
            // A quantity of zero or less adds no label.
            for (int i = 0; i < line.quantity; ++i)
                labels.push_back(BarcodeLabel{texts, size, LabelText{line.barcode, barcodeStyle}});
        }
    }
    return labels;
}

// Serial numbers win over the quantity: 3 serials with a quantity of 10 count as 3.
int labelCountOf(const BarcodeLabelProduct& line) {
    return line.serialNumbers.isEmpty() ? line.quantity : static_cast<int>(line.serialNumbers.size());
}

int totalLabelCount(const std::vector<BarcodeLabelProduct>& products) {
    return uikit::sumOf(products, [](const BarcodeLabelProduct& line) { return labelCountOf(line); });
}

}  // namespace labels
