/*
 * Provides a bench on which a print runs from document builder to recorded result with no device
 * and no dialog. PrinterBench puts the printer service over a fake client that knows one USB
 * queue, next to a printer choice held in memory and a system print service that records its
 * calls. Builders take their context from the bench and point at its settings, so the bench must
 * outlive them. Roll jobs are read from client.jobs() and page documents from systemPrint.calls; a
 * test steers the outcome by setting the address, answer or failure before it prints.
 */
#pragma once
// What the print page's tests share: the sample documents as builders (also one that waits and
// one that fails), the chosen printer in memory, a recording system print service, and the
// printer service over the recording fake with one spooler queue "counter".
#include "printers/data/fake_thermal_printer_client.h"
#include "settings/data/printer_selection_store.h"
#include "printers/data/printer_service.h"
#include "printing/documents/printed_document.h"
#include "sample_documents.h"

#include <QPromise>
#include <QSemaphore>

#include <atomic>
#include <memory>
#include <stdexcept>

namespace printing_test {

inline printers::ClientPrinter counterQueue() {
    return printers::ClientPrinter{QStringLiteral("Counter receipt printer"), QStringLiteral("counter"),
                                   printers::ClientConnectionType::usb, true, {}};
}

struct MemorySelection : settings::PrinterSelectionStore {
    // Empty until a test stores one; printing a roll receipt is then refused with "No printer is
    // selected".
    QString address;
    QString selectedPrinterAddress() const override { return address; }
    void setSelectedPrinterAddress(const std::optional<QString>& a) override {
        if (a) address = *a;
    }
};

// Records each dialog request; answers at once with `answer`, or holds it when `hold` is set.
struct RecordingSystemPrint : printing::SystemPrintService {
    struct Call {
        printing::PrintedDocumentRef document;
        QString jobName;
    };
    QList<Call> calls;
    bool answer = true;
    // Wins over `answer`: when set, the future carries a runtime_error with this text and no
    // result.
    std::optional<QString> failure;
    QFuture<bool> printPages(printing::PrintedDocumentRef document, const QString& jobName) override {
        calls.append({document, jobName});
        // The promise is local, but the future shares its state and is already finished on return,
        // so a caller never waits for a person.
        QPromise<bool> promise;
        promise.start();
        if (failure)
            promise.setException(std::make_exception_ptr(std::runtime_error(failure->toStdString())));
        else
            promise.addResult(answer);
        promise.finish();
        return promise.future();
    }
};

// The sample roll receipt, built only once `gate` is released (when given), or failing.
class TestRollReceipt final : public printing::ThermalReceiptPdfBuilder {
public:
    // A null gate builds at once. The document itself comes from the inner sample with four lines;
    // this class adds only the wait, the failure and the count.
    TestRollReceipt(printing::DocumentContext context, std::shared_ptr<QSemaphore> gate = {}, bool fails = false)
        : ThermalReceiptPdfBuilder(sampleBusiness(false), context),
          inner_(sampleBusiness(false), context, sampleLines(false, 4)),
          gate_(std::move(gate)),
          fails_(fails) {}
    printing::layout::PdfDocument build() const override {
        // Counted before the gate and the throw, so a blocked or failed build counts too.
        ++builds;
        // Blocks the calling thread until a release, so a gated build must run off the test's
        // thread, which is the one that releases it.
        if (gate_) gate_->acquire();
        if (fails_) throw std::runtime_error("The sale has no lines");
        return inner_.build();
    }
    // Mutable because build() is const, atomic because the test may read it while another thread
    // builds.
    mutable std::atomic<int> builds{0};

private:
    SampleRollReceipt inner_;
    std::shared_ptr<QSemaphore> gate_;
    bool fails_;
};

// The 80 mm paper here is the size the copies test composes its expected bytes for; change both
// together.
inline settings::LocalSettings rollDeviceSettings(settings::AppThermalPrinterProtocol protocol =
                                                      settings::AppThermalPrinterProtocol::escPos) {
    settings::LocalSettings s;
    s.regularPrinter = false;
    s.thermalPrinter = true;
    s.thermalPaperSize = settings::AppThermalPaperSize::mm80;
    s.printerProtocol = protocol;
    return s;
}

inline settings::LocalSettings pageDeviceSettings() {
    settings::LocalSettings s;
    s.regularPrinter = true;
    s.thermalPrinter = false;
    s.normalPaperSize = settings::AppNormalPaperSize::a4;
    return s;
}

struct PrinterBench {
    printers::FakeThermalPrinterClient client;
    printers::PrinterPlatform platform;
    // Initialised from client and platform, so both must stay declared above it.
    printers::PrinterService service{client, platform, printers::PrinterServiceOptions{1500}};
    MemorySelection selection;
    RecordingSystemPrint systemPrint;
    FakePrintSettings settings;

    // Makes the address "counter" resolve to a printer; an address that is not listed, such as
    // "gone", ends in "Printer not found".
    PrinterBench() { client.setDevices({counterQueue()}); }
    printing::DocumentContext context(uikit::Language language = uikit::Language::english) const {
        // Holds a pointer to this bench's settings. The fixed clock keeps printed times the same
        // on each run.
        return printing::DocumentContext{&settings, language, QString(),
                                         [] { return QDateTime(QDate(2026, 12, 19), QTime(10, 30)); }};
    }
    // One language argument drives the context, the business and the lines, so they cannot
    // disagree. Tests that need several pages ask for 60 lines.
    std::shared_ptr<SamplePageInvoice> pageInvoice(int lines = 6,
                                                   uikit::Language language = uikit::Language::english) const {
        return std::make_shared<SamplePageInvoice>(sampleBusiness(language == uikit::Language::bengali),
                                                   context(language),
                                                   sampleLines(language == uikit::Language::bengali, lines));
    }
    std::shared_ptr<SampleRollReceipt> rollReceipt(uikit::Language language = uikit::Language::english) const {
        return std::make_shared<SampleRollReceipt>(sampleBusiness(language == uikit::Language::bengali),
                                                   context(language),
                                                   sampleLines(language == uikit::Language::bengali, 5));
    }
};

}  // namespace printing_test
