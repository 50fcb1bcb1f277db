#pragma once
// The design page's state: what the labels show, the documents built from them and the print's
// outcome. Every change makes a copy.
#include <QByteArray>
#include <vector>

#include "labels/data/barcode_labels.h"
#include "uikit/status_alert.h"

namespace labels {

enum class BarcodeLabelDesignStatus { initial, loading, success, failure };

struct BarcodeLabelDesignState {
    BarcodeLabelDesignStatus status = BarcodeLabelDesignStatus::loading;
    uikit::StatusAlert alert;
    ProductBarcodeType barcodeType = ProductBarcodeType::product;
    std::vector<ProductBarcodeLabelFieldKey> selectedFields = defaultLabelFieldKeys();
    std::vector<QByteArray> labelDocuments;  // one PDF per label, thermal paper
    QByteArray sheetDocument;                // the A4 sheet's PDF
    PdfGenerationProgress progress;

    // The key removed when chosen, else appended: the order is the order of choosing.
    BarcodeLabelDesignState withFieldToggled(ProductBarcodeLabelFieldKey key) const;
};

// A new job's state: loading, progress 0 of all its labels.
BarcodeLabelDesignState initialLabelDesignState(const BarcodeLabelEntry& entry);

}  // namespace labels
