#pragma once
// The desktop's system print service: Qt's print dialog over a page, then the document's pages
// painted onto the chosen printer (vector output, each page its own size) beside the window's
// thread.
#include "printing/documents/printed_document.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QPrinter;

namespace printing {

class PrintDialogService final : public SystemPrintService {
public:
    // How the printer is chosen: the system dialog by default; a test may answer for it (true:
    // print, false: cancelled).
    using Chooser = std::function<void(QPrinter& printer, QWidget* over, std::function<void(bool)> chosen)>;

    explicit PrintDialogService(QWidget* over, Chooser chooser = {});
    QFuture<bool> printPages(PrintedDocumentRef document, const QString& jobName) override;
    // The page the dialog opens over.
    void setOver(QWidget* over) { over_ = over; }

    // The system dialog (object name "systemPrintDialog"), opened window-modal.
    static void systemDialog(QPrinter& printer, QWidget* over, std::function<void(bool)> chosen);

private:
    QPointer<QWidget> over_;
    Chooser chooser_;
};

}  // namespace printing
