#pragma once
// Printing a voucher without the print page, as the sale and purchase details pages and the
// payment save flow do: a page document straight to the system print service, a roll receipt
// (one copy) straight to the selected thermal printer.
#include "printing/state/thermal_print.h"

#include <QPromise>

#include <memory>

namespace printing {

struct DirectPrintServices {
    printers::PrinterService& printers;
    const settings::PrinterSelectionStore& selection;
    SystemPrintService& systemPrint;
    ReceiptRasterizer rasterize;  // none: layout::rasterizeFirstPage
};

// Page document: built beside the window's thread, then the system print dialog (job
// "Document"). Roll receipt: the selected address read first (none: `noPrinter`, nothing
// built), then built, rasterised, composed by `settings` with one copy and sent. The outcome's
// alert is what the caller shows; `context` ends the steps when it goes.
QFuture<PrintOutcome> printDocumentWithoutPage(std::shared_ptr<const InvoicePdfBuilder> builder,
                                               const settings::LocalSettings& settings, DirectPrintServices services,
                                               QObject* context);

// Ends `promise` once `outcome` ends: failed with the printer's refusal or the failure's text as
// its exception, finished plainly otherwise (for callers that show the refusal themselves).
void settleOnPrintEnd(QObject* context, QFuture<PrintOutcome> outcome, std::shared_ptr<QPromise<void>> promise);

}  // namespace printing
