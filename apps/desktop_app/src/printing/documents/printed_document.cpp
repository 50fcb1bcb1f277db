/*
 * Runs a builder through layout and PDF writing, and turns print outcomes and exceptions into text
 * for the user. The bytes are written from the very layout that is kept beside them, so preview
 * and file agree page for page.
 */
#include "printing/documents/printed_document.h"

#include "core/foundation/errors.h"
#include "uikit/texts/kit_texts.h"

#include <QException>
#include <QtConcurrent/QtConcurrentRun>

namespace printing {

QByteArray saveDocumentBytes(const layout::LaidOutDocument& document) { return layout::writePdf(document); }

PrintedDocumentRef buildPrintedDocument(const InvoicePdfBuilder& builder) {
    auto printed = std::make_shared<PrintedDocument>();
    printed->laid = layout::paginate(builder.build());
    printed->pdf = saveDocumentBytes(printed->laid);
    printed->isRollReceipt = builder.isRollReceipt();
    return printed;
}

QFuture<PrintedDocumentRef> buildPrintedDocumentBeside(std::shared_ptr<const InvoicePdfBuilder> builder) {
    // The lambda keeps its own reference to the builder, so the caller may drop theirs before the
    // worker ends. Nobody may change the builder meanwhile, as the worker reads it without a lock.
    return QtConcurrent::run([builder] { return buildPrintedDocument(*builder); });
}

uikit::StatusAlert PrintOutcome::alert() const {
    switch (kind) {
        case Kind::noPrinter:
            return uikit::StatusAlert::error(uikit::tr2(print_texts::noPrinterSelected));
        case Kind::failed:
            return uikit::StatusAlert::error(uikit::tr2(print_texts::printingFailed) + failure);
        case Kind::handedOver:
        case Kind::cancelled:
            break;
    }
    return uikit::StatusAlert::empty();
}

QString failureTextOf(std::exception_ptr error) {
    // A worker's exception comes wrapped: the text is the one it was thrown with.
    try {
        if (error) std::rethrow_exception(error);
    } catch (const QUnhandledException& wrapped) {
        // Calls itself on the inner exception, so nested wrappers are peeled off one by one. A
        // wrapper with nothing inside falls through and is described itself.
        if (wrapped.exception()) return failureTextOf(wrapped.exception());
    } catch (...) {
    }
    const QString text = error ? core::describeException(error).text : QString();
    return text.isEmpty() ? uikit::tr2(uikit::kit_texts::somethingWentWrong) : text;
}

}  // namespace printing
