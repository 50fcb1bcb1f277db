#pragma once
// The print page's state: the document built once, the copies of a roll receipt, and the print
// action (a page document through the system print service, a roll receipt to the selected
// thermal printer by the device settings of the moment the page opened).
#include "core/foundation/cubit.h"
#include "printing/state/thermal_print.h"

#include <memory>
#include <optional>

namespace printing {

enum class PrintInvoiceStateStatus { initial, loading, failure };

struct PrintInvoiceState {
    // `initial` once the document is built; `failure` after a refused print or a failed build.
    PrintInvoiceStateStatus status = PrintInvoiceStateStatus::loading;
    uikit::StatusAlert alert = uikit::StatusAlert::empty();
    int copies = 1;
    PrintedDocumentRef document;  // absent while building
    // Why the build failed: the page shows an error view instead of its progress.
    std::optional<QString> buildFailure;
    // Jobs handed to a printer so far: each new one shows a short success toast.
    int jobsHandedOver = 0;

    bool operator==(const PrintInvoiceState& o) const {
        return status == o.status && alert.sameAs(o.alert) && copies == o.copies && document == o.document &&
               buildFailure == o.buildFailure && jobsHandedOver == o.jobsHandedOver;
    }
};

// What the print action uses: the printer service, where the chosen printer is read at the
// moment of printing, and the system print service of page documents.
struct PrintInvoiceServices {
    printers::PrinterService& printers;
    const settings::PrinterSelectionStore& selection;
    SystemPrintService& systemPrint;
    ReceiptRasterizer rasterize;  // none: layout::rasterizeFirstPage
};

class PrintInvoiceCubit : public core::Cubit<PrintInvoiceState> {
    Q_OBJECT
public:
    // Starts building at once. `settingsAtOpen`: the device settings when the page opened.
    PrintInvoiceCubit(std::shared_ptr<const InvoicePdfBuilder> builder, settings::LocalSettings settingsAtOpen,
                      PrintInvoiceServices services, QObject* parent = nullptr);

    bool isRollReceipt() const { return isRollReceipt_; }
    const settings::LocalSettings& settingsAtOpen() const { return settings_; }

    void buildDocument();
    void decreaseCopies();
    void increaseCopies();
    void printCurrentDocument();

private:
    void finishPrint(const PrintOutcome& outcome);
    // The chosen printer at the moment of printing: one chosen while the page is open is used at once.
    QString printerAddress() const { return services_.selection.selectedPrinterAddress(); }

    std::shared_ptr<const InvoicePdfBuilder> builder_;
    settings::LocalSettings settings_;
    PrintInvoiceServices services_;
    bool isRollReceipt_;
};

}  // namespace printing
