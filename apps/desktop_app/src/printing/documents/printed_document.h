#pragma once
// A voucher document made ready to print: laid out once, with the PDF bytes the writer saved.
// Building, laying out and saving run beside the window's thread; the result is read-only and
// shared by the preview, the system print service, the thermal job and sharing.
#include <QByteArray>
#include <QFuture>
#include <QString>

#include <memory>

#include "printing/documents/invoice_pdf_builder.h"
#include "uikit/l10n.h"
#include "uikit/status_alert.h"
#include "printing/documents/printed_document_texts.h"

namespace printing {

struct PrintedDocument {
    layout::LaidOutDocument laid;
    QByteArray pdf;
    bool isRollReceipt = false;
};
using PrintedDocumentRef = std::shared_ptr<const PrintedDocument>;

// The PDF file of a laid-out document, as the PDF writer saves it.
QByteArray saveDocumentBytes(const layout::LaidOutDocument& document);

// Builds, lays out and saves the builder's document (on the calling thread).
PrintedDocumentRef buildPrintedDocument(const InvoicePdfBuilder& builder);
// The same on a worker thread; the builder's failure fails the future.
QFuture<PrintedDocumentRef> buildPrintedDocumentBeside(std::shared_ptr<const InvoicePdfBuilder> builder);

// The system print service: the platform's print dialog for a page document. The pages go to
// the chosen printer beside the window's thread.
class SystemPrintService {
public:
    virtual ~SystemPrintService() = default;
    // Shows the dialog (A4 with 2 cm margins at first) for the document as job `jobName`; true
    // once the pages are handed to the printer, false when the dialog was cancelled. A failure
    // fails the future.
    virtual QFuture<bool> printPages(PrintedDocumentRef document, const QString& jobName) = 0;
};

// The job name of every page document handed to the system print service.
inline const QString kSystemPrintJobName = QStringLiteral("Document");

// The messages of printing.

// How one print action ended.
struct PrintOutcome {
    enum class Kind { handedOver, cancelled, noPrinter, failed };
    Kind kind = Kind::handedOver;
    QString failure;  // the failure's text (`failed`)

    static PrintOutcome failedWith(const QString& text) { return {Kind::failed, text}; }
    // The alert a screen shows for it: "No printer is selected", or "Printing failed: " and the
    // failure's text; the empty alert otherwise.
    uikit::StatusAlert alert() const;
    bool operator==(const PrintOutcome&) const = default;
};

// The text of the exception a finished future holds ("Something Went Wrong" without one).
QString failureTextOf(std::exception_ptr error);

}  // namespace printing
