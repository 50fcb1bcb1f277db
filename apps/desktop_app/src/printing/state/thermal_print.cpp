/*
 * Turns a built document into printer bytes and sends them, in two asynchronous steps. A worker
 * thread rasterises and composes the job, then a continuation hands the bytes to the printer
 * service, and the end of the send settles the one future the caller already holds. An exception
 * from either step becomes a failed outcome carrying its text.
 */
#include "printing/state/thermal_print.h"

#include "core/foundation/future_steps.h"
#include "printers/jobs/escpos_job.h"
#include "printers/jobs/print_job_options.h"
#include "printing/layout/thermal_raster.h"
#include "printers/jobs/tspl_job.h"

#include <QtConcurrent/QtConcurrentRun>

namespace printing {

ReceiptRasterizer defaultReceiptRasterizer() {
    return [](const layout::LaidOutDocument& document) { return layout::rasterizeFirstPage(document); };
}

printers::PrintJobOptions receiptJobOptions(const settings::LocalSettings& settings, bool cashReceipt) {
    printers::PrintJobOptions options = printers::printJobOptionsFromSettings(settings);
    options.openDrawer = options.openDrawer && cashReceipt;
    return options;
}

QByteArray composeReceiptJob(const QImage& picture, const settings::LocalSettings& settings, int copies,
                             bool cashReceipt) {
    const printers::PrintJobOptions options = receiptJobOptions(settings, cashReceipt);
    if (settings.printerProtocol == settings::AppThermalPrinterProtocol::tspl)
        return printers::printImageAsTscLabel(picture, options, copies);
    return printers::buildEscPosReceiptBytes(picture, options, settings.thermalPaperSize, copies);
}

QFuture<PrintOutcome> printReceiptTo(printers::PrinterService& printers, PrintedDocumentRef document,
                                     const settings::LocalSettings& settings, int copies, const QString& address,
                                     bool cashReceipt, ReceiptRasterizer rasterize, QObject* context) {
    // Filled in before the worker's lambda copies it: calling an empty std::function would throw.
    if (!rasterize) rasterize = defaultReceiptRasterizer();
    // Captures by value, since the worker can still be running after this function has returned
    // and its reference parameters are gone.
    QFuture<QByteArray> job = QtConcurrent::run([document, settings, copies, cashReceipt, rasterize] {
        return composeReceiptJob(rasterize(document->laid), settings, copies, cashReceipt);
    });
    const core::PendingResult<PrintOutcome> pending = core::pendingResult<PrintOutcome>();
    const QFuture<PrintOutcome> outcome = pending.future;
    const auto finish = pending.finish;
    // The address is copied but the printer service is held by reference, so the service must
    // outlive the job.
    core::whenFinished(context, job, [&printers, address, context, finish](QFuture<QByteArray> composed) {
        QByteArray bytes;
        try {
            // result() rethrows what the worker threw, so a raster or compose failure ends here
            // and nothing is sent.
            bytes = composed.result();
        } catch (...) {
            return finish(PrintOutcome::failedWith(failureTextOf(std::current_exception())));
        }
        QFuture<std::optional<QString>> sent =
            core::callSafely<std::optional<QString>>([&] { return printers.sendBytesToPrinter(bytes, address); });
        core::whenFinished(context, sent, [finish](QFuture<std::optional<QString>> done) {
            try {
                // The service answers with a text when the send failed and with no value when it
                // went through.
                const std::optional<QString> failure = done.result();
                finish(failure ? PrintOutcome::failedWith(*failure) : PrintOutcome{});
            } catch (...) {
                finish(PrintOutcome::failedWith(failureTextOf(std::current_exception())));
            }
        });
    });
    return outcome;
}

}  // namespace printing
