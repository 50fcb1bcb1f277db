#pragma once
// The design page's state object: builds the labels' documents beside the window's thread with
// their progress, keeps the barcode type and the fields chosen for the next build, and prints:
// thermal labels as one TSPL label job to the selected printer, the A4 sheets through the system
// print service.
#include "core/foundation/cubit.h"
#include "labels/state/label_design_state.h"
#include "settings/data/printer_selection_store.h"
#include "printers/data/printer_service.h"
#include "printing/documents/printed_document.h"
#include "settings/data/local_settings.h"

namespace labels {

struct LabelDesignServices {
    printers::PrinterService& printers;
    const settings::PrinterSelectionStore& selection;  // read when Print is pressed
    printing::SystemPrintService& systemPrint;
};

class BarcodeLabelDesignCubit : public core::Cubit<BarcodeLabelDesignState> {
    Q_OBJECT
public:
    // Starts building at once. `settingsAtOpen`: the device settings when the page opened.
    BarcodeLabelDesignCubit(BarcodeLabelEntry entry, settings::LocalSettings settingsAtOpen,
                            LabelDesignServices services, QObject* parent = nullptr);

    const BarcodeLabelEntry& entry() const { return entry_; }

    void generateLabels(bool showLoading = false);
    void toggleLabelField(ProductBarcodeLabelFieldKey key);
    void selectBarcodeType(ProductBarcodeType type);
    void printBarcodeLabels();

private:
    void finishBuild(int build, std::exception_ptr error);
    void failPrint(const QString& text);

    BarcodeLabelEntry entry_;
    settings::LocalSettings settings_;
    LabelDesignServices services_;
    int build_ = 0;  // the newest build: an older one's reports are dropped
};

// The TSPL label job of the documents: each first page at 203 dpi, one label each with its gap.
QByteArray composeLabelJob(const std::vector<LabelDocumentRef>& documents, const settings::LocalSettings& settings);

}  // namespace labels
