#pragma once
// The design page's state: what the labels show, the documents built from them and the print's
// outcome. Every change makes a copy.
#include <vector>

#include "labels/data/barcode_labels.h"
#include "labels/document/label_pdfs.h"
#include "uikit/status_alert.h"

namespace labels {

enum class BarcodeLabelDesignStatus { initial, loading, success, failure };

struct BarcodeLabelDesignState {
    BarcodeLabelDesignStatus status = BarcodeLabelDesignStatus::loading;
    uikit::StatusAlert alert;
    ProductBarcodeType barcodeType = ProductBarcodeType::product;
    std::vector<ProductBarcodeLabelFieldKey> selectedFields = defaultLabelFieldKeys();
    std::vector<LabelDocumentRef> labelDocuments;  // one PDF per label, thermal paper
    LabelDocumentRef sheetDocument;                // the A4 sheets' PDF
    PdfGenerationProgress progress;

    // The key removed when chosen, else appended: the order is the order of choosing.
    BarcodeLabelDesignState withFieldToggled(ProductBarcodeLabelFieldKey key) const;
    bool operator==(const BarcodeLabelDesignState& o) const {
        return status == o.status && alert.sameAs(o.alert) && barcodeType == o.barcodeType &&
               selectedFields == o.selectedFields && labelDocuments == o.labelDocuments &&
               sheetDocument == o.sheetDocument && progress == o.progress;
    }
};

// A new job's state: loading, progress 0 of all its labels.
BarcodeLabelDesignState initialLabelDesignState(const BarcodeLabelEntry& entry);

}  // namespace labels
