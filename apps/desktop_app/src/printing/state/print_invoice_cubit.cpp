/*
 * Builds the print page's document as soon as the cubit exists and carries out its prints. The
 * build runs as a future and lands in the state as a document or a failure text, and printing
 * takes whatever document the state then holds. A page document goes to the system print service,
 * a roll receipt to the chosen printer's address. Both paths end in finishPrint, which turns the
 * outcome into a job count or an alert.
 */
#include "printing/state/print_invoice_cubit.h"

#include "core/foundation/future_steps.h"

namespace printing {

// isRollReceipt_ reads the member builder_, since the parameter has been moved from by then; this
// relies on builder_ being declared before it.
PrintInvoiceCubit::PrintInvoiceCubit(std::shared_ptr<const InvoicePdfBuilder> builder,
                                     settings::LocalSettings settingsAtOpen, PrintInvoiceServices services,
                                     QObject* parent)
    : core::Cubit<PrintInvoiceState>(PrintInvoiceState{}, parent),
      builder_(std::move(builder)),
      settings_(std::move(settingsAtOpen)),
      services_(std::move(services)),
      isRollReceipt_(builder_ && builder_->isRollReceipt()) {
    buildDocument();
}

void PrintInvoiceCubit::buildDocument() {
    if (!builder_) return;
    core::whenFinished(this, buildPrintedDocumentBeside(builder_), [this](QFuture<PrintedDocumentRef> built) {
        // The state is read when the build ends, not when it starts, so copies changed in the
        // meantime are kept. result() rethrows a failed build's exception into the catch below.
        PrintInvoiceState next = state();
        try {
            next.document = built.result();
            next.status = PrintInvoiceStateStatus::initial;
            next.buildFailure.reset();
        } catch (...) {
            next.status = PrintInvoiceStateStatus::failure;
            next.buildFailure = failureTextOf(std::current_exception());
        }
        emitState(std::move(next));
    });
}

void PrintInvoiceCubit::decreaseCopies() {
    PrintInvoiceState next = state();
    // One copy is the floor: 3 becomes 2, while 1 stays 1.
    next.copies = next.copies <= 1 ? 1 : next.copies - 1;
    emitState(std::move(next));
}

void PrintInvoiceCubit::increaseCopies() {
    PrintInvoiceState next = state();
    ++next.copies;
    emitState(std::move(next));
}

void PrintInvoiceCubit::printCurrentDocument() {
    // The alert is emptied before the attempt, so the same failure twice in a row passes through
    // an empty alert in between.
    PrintInvoiceState reset = state();
    reset.alert = uikit::StatusAlert::empty();
    emitState(reset);
    const PrintedDocumentRef document = state().document;
    if (!document) return;
    if (!isRollReceipt_) {
        QFuture<bool> printed = core::callSafely<bool>(
            [&] { return services_.systemPrint.printPages(document, kSystemPrintJobName); });
        core::whenFinished(this, printed, [this](QFuture<bool> done) {
            try {
                // An answer of false counts as cancelled, which finishPrint neither counts as a
                // job nor shows as an alert.
                finishPrint(done.result() ? PrintOutcome{} : PrintOutcome{PrintOutcome::Kind::cancelled, {}});
            } catch (...) {
                finishPrint(PrintOutcome::failedWith(failureTextOf(std::current_exception())));
            }
        });
        return;
    }
    // Without an address nothing is sent: the state turns to failure with the noPrinter alert.
    const QString address = printerAddress();
    if (address.isEmpty()) {
        PrintInvoiceState refused = state();
        refused.status = PrintInvoiceStateStatus::failure;
        refused.alert = PrintOutcome{PrintOutcome::Kind::noPrinter, {}}.alert();
        emitState(std::move(refused));
        return;
    }
    // The copies are read at the moment of the send; the page document's path above passes none.
    core::whenFinished(this,
                       printReceiptTo(services_.printers, document, settings_, state().copies, address,
                                      builder_->opensCashDrawer(), services_.rasterize, this),
                       [this](QFuture<PrintOutcome> done) {
                           try {
                               finishPrint(done.result());
                           } catch (...) {
                               finishPrint(PrintOutcome::failedWith(failureTextOf(std::current_exception())));
                           }
                       });
}

// Starts from the current state, so changes made during the print stay. A handed-over job raises
// the count, say from 2 to 3; a failure sets the alert; a cancelled print changes neither.
void PrintInvoiceCubit::finishPrint(const PrintOutcome& outcome) {
    PrintInvoiceState next = state();
    if (outcome.kind == PrintOutcome::Kind::handedOver) ++next.jobsHandedOver;
    if (outcome.kind == PrintOutcome::Kind::failed) next.alert = outcome.alert();
    emitState(std::move(next));
}

}  // namespace printing
