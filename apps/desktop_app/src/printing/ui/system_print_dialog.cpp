/*
 * Lets the user choose a printer, then paints the document to it on a worker thread, answering
 * through one future. The answer is false after a cancel, true once painted, and an exception on
 * failure. The callbacks share ownership of the promise and the printer, because printPages() can
 * return while the dialog is still open.
 */
#include "printing/ui/system_print_dialog.h"

#include "core/foundation/future_steps.h"

#include <QCoreApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

namespace printing {

PrintDialogService::PrintDialogService(QWidget* over, Chooser chooser)
    : over_(over), chooser_(chooser ? std::move(chooser) : Chooser(&PrintDialogService::systemDialog)) {}

void PrintDialogService::systemDialog(QPrinter& printer, QWidget* over, std::function<void(bool)> chosen) {
    auto* dialog = new QPrintDialog(&printer, over ? over->window() : nullptr);
    dialog->setObjectName(QStringLiteral("systemPrintDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // finished comes for a cancel as well as an accept, so the caller gets an answer either way.
    // The stored callback also keeps alive the printer that the dialog only points to.
    QObject::connect(dialog, &QDialog::finished, dialog, [chosen](int result) { chosen(result == QDialog::Accepted); });
    dialog->open();
}

QFuture<bool> PrintDialogService::printPages(PrintedDocumentRef document, const QString& jobName) {
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> answer = promise->future();
    // The dialog starts on A4 with 2 cm margins; the pages keep their own sizes when printed.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(jobName);
    printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                       QPageLayout::Millimeter));
    chooser_(*printer, over_, [promise, printer, document, jobName](bool accepted) {
        if (!accepted) {
            promise->addResult(false);
            promise->finish();
            return;
        }
        QFuture<void> painted = QtConcurrent::run([printer, document, jobName] {
            layout::printDocument(*printer, document->laid, jobName);
            // Turns the printer's error state into an exception, which the future stores and
            // waitForFinished() rethrows below.
            if (printer->printerState() == QPrinter::Error) throw std::runtime_error("The printer refused the job");
        });
        // The application is the context here, not the page, so the answer doesn't depend on the
        // page staying open.
        core::whenFinished(QCoreApplication::instance(), painted, [promise](QFuture<void> done) {
            try {
                done.waitForFinished();
                promise->addResult(true);
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        });
    });
    return answer;
}

}  // namespace printing
