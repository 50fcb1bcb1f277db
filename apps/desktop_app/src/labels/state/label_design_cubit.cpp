/*
 * Builds the label documents on a worker thread, publishes them in the state and prints what the
 * state holds. Each build takes the next number from build_, and reports or results carrying an
 * older number are dropped. Toggling a field or choosing a barcode type changes the state alone;
 * the documents follow at the next generateLabels. Printing sends the A4 document to the system
 * print service, or composes a thermal job on a worker and then sends its bytes to the printer.
 */
#include "labels/state/label_design_cubit.h"

#include "core/foundation/future_steps.h"
#include "printers/jobs/print_job_options.h"
#include "printing/layout/thermal_raster.h"
#include "printers/jobs/tspl_job.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace labels {

namespace {

// The result of a build, whichever paper it was for.
struct LabelBuildResult {
    std::vector<LabelDocumentRef> labelDocuments;
    LabelDocumentRef sheetDocument;
};

}  // namespace

QByteArray composeLabelJob(const std::vector<LabelDocumentRef>& documents, const settings::LocalSettings& settings) {
    std::vector<QImage> pictures;
    pictures.reserve(documents.size());
    // One picture per entry, in the same order: a document shared by fifty equal labels is listed
    // fifty times and gives fifty pictures.
    for (const LabelDocumentRef& document : documents)
        pictures.push_back(printing::layout::rasterizeFirstPage(document->laid));
    // Labels are TSPL whatever protocol the receipts use.
    return printers::printImagesAsTscLabels(pictures, printers::printJobOptionsFromSettings(settings));
}

// The base is initialised before the members, so entry is still whole when the first state is read
// from it and is moved into entry_ afterwards.
BarcodeLabelDesignCubit::BarcodeLabelDesignCubit(BarcodeLabelEntry entry, settings::LocalSettings settingsAtOpen,
                                                 LabelDesignServices services, QObject* parent)
    : core::Cubit<BarcodeLabelDesignState>(initialLabelDesignState(entry), parent),
      entry_(std::move(entry)),
      settings_(std::move(settingsAtOpen)),
      services_(services) {
    // No loading state is asked for, since the initial state is already loading.
    generateLabels();
}

void BarcodeLabelDesignCubit::generateLabels(bool showLoading) {
    // Without showLoading the status stays as it is, and progress reports are then shown only if
    // it was loading already.
    if (showLoading) {
        BarcodeLabelDesignState loading = state();
        loading.status = BarcodeLabelDesignStatus::loading;
        loading.alert = uikit::StatusAlert::empty();
        emitState(std::move(loading));
    }
    const int build = ++build_;
    // The labels are made here from the present state, so a field toggled during the build waits
    // for the next one.
    std::vector<BarcodeLabel> labels =
        buildBarcodeLabels(entry_.products, entry_.labelSize, state().selectedFields, state().barcodeType);
    // Reports come from the worker; they are shown on this object's thread while it lives.
    QPointer<BarcodeLabelDesignCubit> self(this);
    LabelProgress progress = [self, build](const PdfGenerationProgress& report) {
        QMetaObject::invokeMethod(
            self.data(),
            [self, build, report] {
                // Reports are queued and can arrive late. One from an older build, or one that
                // comes after the status has left loading, would overwrite the progress that the
                // end of the build has reset.
                if (!self || self->build_ != build || self->state().status != BarcodeLabelDesignStatus::loading)
                    return;
                BarcodeLabelDesignState next = self->state();
                next.progress = report;
                self->emitState(std::move(next));
            },
            Qt::QueuedConnection);
    };
    const bool thermal = entry_.paperType == BarcodePaperType::thermal;
    const BarcodeLabelSize size = entry_.labelSize;
    // The worker gets copies of the paper type and size and does not read entry_ or the state.
    QFuture<LabelBuildResult> built = QtConcurrent::run([labels = std::move(labels), progress, thermal, size] {
        LabelBuildResult result;
        if (thermal)
            result.labelDocuments = buildThermalLabelPdfsNow(labels, progress);
        else
            result.sheetDocument = buildLabelSheetPdfNow(labels, size, progress);
        return result;
    });
    core::whenFinished(this, built, [this, build](QFuture<LabelBuildResult> done) {
        // An older build is dropped whole, its failure as well as its documents.
        if (build != build_) return;
        try {
            // Rethrows what the build threw on the worker, which leads to the catch below.
            LabelBuildResult result = done.result();
            BarcodeLabelDesignState next = state();
            next.progress = PdfGenerationProgress{0, 0};
            // Both results are replaced together. The one for the other paper type comes back
            // empty, so documents of two builds do not mix.
            next.labelDocuments = std::move(result.labelDocuments);
            next.sheetDocument = std::move(result.sheetDocument);
            next.status = BarcodeLabelDesignStatus::initial;
            emitState(std::move(next));
        } catch (...) {
            finishBuild(build, std::current_exception());
        }
    });
}

// The number is not used, as the caller has already dropped older builds.
void BarcodeLabelDesignCubit::finishBuild(int, std::exception_ptr error) {
    // A label the barcode refuses (a character Code 128 lacks): the loading view ends with its
    // reason and the documents of the build before stay.
    BarcodeLabelDesignState next = state();
    next.progress = PdfGenerationProgress{0, 0};
    next.status = BarcodeLabelDesignStatus::failure;
    next.alert = uikit::StatusAlert::error(printing::failureTextOf(error));
    emitState(std::move(next));
}

void BarcodeLabelDesignCubit::toggleLabelField(ProductBarcodeLabelFieldKey key) {
    emitState(state().withFieldToggled(key));
}

void BarcodeLabelDesignCubit::selectBarcodeType(ProductBarcodeType type) {
    BarcodeLabelDesignState next = state();
    next.barcodeType = type;
    emitState(std::move(next));
}

// Puts the general failure text before the reason. The documents stay in the state, so printing
// can be tried again.
void BarcodeLabelDesignCubit::failPrint(const QString& text) {
    BarcodeLabelDesignState next = state();
    next.status = BarcodeLabelDesignStatus::failure;
    next.alert = uikit::StatusAlert::error(tr2(printing::print_texts::printingFailed) + text);
    emitState(std::move(next));
}

void BarcodeLabelDesignCubit::printBarcodeLabels() {
    // The last outcome is cleared first. Otherwise a second print failing for the same reason
    // would leave a state equal to the one before.
    BarcodeLabelDesignState reset = state();
    reset.status = BarcodeLabelDesignStatus::initial;
    reset.alert = uikit::StatusAlert::empty();
    emitState(std::move(reset));
    if (entry_.paperType == BarcodePaperType::normalA4) {
        const LabelDocumentRef sheet = state().sheetDocument;
        // There is no sheet until a build has succeeded, and printing then does nothing.
        if (!sheet) return;
        auto printed = std::make_shared<printing::PrintedDocument>();
        printed->laid = sheet->laid;
        printed->pdf = sheet->pdf;
        QFuture<bool> shown = core::callSafely<bool>(
            [&] { return services_.systemPrint.printPages(printed, printing::kSystemPrintJobName); });
        core::whenFinished(this, shown, [this](QFuture<bool> done) {
            try {
                // Waiting rethrows a stored exception, which is what counts as failure here. The
                // bool itself is not read, so a false answer shows no message.
                done.waitForFinished();
            } catch (...) {
                failPrint(printing::failureTextOf(std::current_exception()));
            }
        });
        return;
    }
    // The address is read once and carried through both steps, so choosing another printer while
    // the job is composed does not redirect it.
    const QString address = services_.selection.selectedPrinterAddress();
    if (address.isEmpty()) {
        BarcodeLabelDesignState refused = state();
        refused.status = BarcodeLabelDesignStatus::failure;
        refused.alert = uikit::StatusAlert::error(tr2(printing::print_texts::noPrinterSelected));
        emitState(std::move(refused));
        return;
    }
    // A copy of the shared pointers keeps these documents alive for the job even if a new build
    // replaces them in the state.
    const std::vector<LabelDocumentRef> documents = state().labelDocuments;
    QFuture<QByteArray> job =
        QtConcurrent::run([documents, settings = settings_] { return composeLabelJob(documents, settings); });
    core::whenFinished(this, job, [this, address](QFuture<QByteArray> composed) {
        QByteArray bytes;
        try {
            bytes = composed.result();
        } catch (...) {
            return failPrint(printing::failureTextOf(std::current_exception()));
        }
        QFuture<std::optional<QString>> sent = core::callSafely<std::optional<QString>>(
            [&] { return services_.printers.sendBytesToPrinter(bytes, address); });
        core::whenFinished(this, sent, [this](QFuture<std::optional<QString>> done) {
            // A refusal arrives as a text and a broken send as an exception. Both end up in this
            // one value, and empty means the job was taken.
            std::optional<QString> failure;
            try {
                failure = done.result();
            } catch (...) {
                failure = printing::failureTextOf(std::current_exception());
            }
            // Success only once the printer took the job.
            if (failure) return failPrint(*failure);
            BarcodeLabelDesignState next = state();
            next.status = BarcodeLabelDesignStatus::success;
            next.alert = uikit::StatusAlert::success(tr2(printing::print_texts::printedSuccessfully));
            emitState(std::move(next));
        });
    });
}

}  // namespace labels
