/*
 * Builds a voucher's document and prints it in one asynchronous chain, without a page showing its
 * state. A roll receipt goes to the selected thermal printer, any other document to the system
 * print service, and both branches meet in one final step that fills the returned future.
 * Exceptions on the way become failed outcomes, so a caller reads results rather than catching
 * errors. `settleOnPrintEnd` then translates such an outcome into a plain promise for callers that
 * want success or an exception.
 */
#include "printing/state/direct_print.h"

#include "core/foundation/future_steps.h"

#include <QPromise>

#include <stdexcept>

namespace printing {

namespace {

// Gives early exits an already finished future, so the caller handles them like a real print.
QFuture<PrintOutcome> readyOutcome(const PrintOutcome& outcome) {
    QPromise<PrintOutcome> promise;
    promise.start();
    promise.addResult(outcome);
    promise.finish();
    return promise.future();
}

}  // namespace

QFuture<PrintOutcome> printDocumentWithoutPage(std::shared_ptr<const InvoicePdfBuilder> builder,
                                               const settings::LocalSettings& settings, DirectPrintServices services,
                                               QObject* context) {
    if (!builder) return readyOutcome(PrintOutcome::failedWith(failureTextOf(nullptr)));
    const bool roll = builder->isRollReceipt();
    QString address;
    if (roll) {
        // Read once before building: a printer chosen while the document is being built does not
        // affect this job.
        address = services.selection.selectedPrinterAddress();
        if (address.isEmpty()) return readyOutcome(PrintOutcome{PrintOutcome::Kind::noPrinter, {}});
    }
    const core::PendingResult<PrintOutcome> pending = core::pendingResult<PrintOutcome>();
    const QFuture<PrintOutcome> outcome = pending.future;
    const auto finish = pending.finish;
    // The step copies `services`, but its members are references, so the printer service and
    // system print service must outlive the chain.
    core::whenFinished(context, buildPrintedDocumentBeside(builder), [=](QFuture<PrintedDocumentRef> built) {
        PrintedDocumentRef document;
        try {
            document = built.result();
        } catch (...) {
            return finish(PrintOutcome::failedWith(failureTextOf(std::current_exception())));
        }
        QFuture<PrintOutcome> printed;
        if (roll) {
            printed = printReceiptTo(services.printers, document, settings, 1, address, builder->opensCashDrawer(),
                                     services.rasterize, context);
        } else {
            QFuture<bool> dialog = core::callSafely<bool>(
                [&] { return services.systemPrint.printPages(document, kSystemPrintJobName); });
            printed = core::thenOn(dialog, context, [](QFuture<bool> done) {
                try {
                    // A false result means the dialog was cancelled, which is kept apart from an
                    // exception, the failure case.
                    return done.result() ? PrintOutcome{} : PrintOutcome{PrintOutcome::Kind::cancelled, {}};
                } catch (...) {
                    return PrintOutcome::failedWith(failureTextOf(std::current_exception()));
                }
            });
        }
        core::whenFinished(context, printed, [finish](QFuture<PrintOutcome> done) {
            try {
                finish(done.result());
            } catch (...) {
                finish(PrintOutcome::failedWith(failureTextOf(std::current_exception())));
            }
        });
    });
    return outcome;
}

void settleOnPrintEnd(QObject* context, QFuture<PrintOutcome> outcome, std::shared_ptr<QPromise<void>> promise) {
    core::whenFinished(context, outcome, [promise](QFuture<PrintOutcome> finished) {
        QString refusal;
        try {
            refusal = finished.result().alert().message;
        } catch (...) {
            refusal = failureTextOf(std::current_exception());
        }
        // The exception has to be stored before `finish()`, because a finished promise accepts
        // none. An outcome whose alert has no message ends plainly.
        if (!refusal.isEmpty())
            promise->setException(std::make_exception_ptr(std::runtime_error(refusal.toStdString())));
        promise->finish();
    });
}

}  // namespace printing
