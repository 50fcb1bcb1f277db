#pragma once
// The roads' printing as the application wires it, over a printer bench: the dependencies a
// printing object takes, answered by the bench's fakes and the device settings a test chooses.
#include "printing/ui/sale_printing.h"
#include "print_fixture.h"

namespace printing_test {

struct WiredBench {
    PrinterBench bench;
    settings::LocalSettings local;

    // The bench's print settings, printers, selection and print dialog, and the device settings.
    printing::SalePrintingDeps benchDeps() {
        printing::SalePrintingDeps deps;
        deps.printSettings = [this]() -> const printing::PrintSettingsSource& { return bench.settings; };
        deps.localSettings = [this] { return local; };
        deps.printers = [this]() -> printers::PrinterService& { return bench.service; };
        deps.selection = [this]() -> const settings::PrinterSelectionStore& { return bench.selection; };
        deps.systemPrint = [this]() -> printing::SystemPrintService& { return bench.systemPrint; };
        return deps;
    }
    // The device's settings, as the printing object and the print settings both read them.
    void use(const settings::LocalSettings& settings) {
        local = settings;
        bench.settings.local = settings;
    }
};

}  // namespace printing_test
