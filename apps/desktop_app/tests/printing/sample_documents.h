#pragma once
// Small documents built only from the frame and the shared blocks, for the tests and the
// gallery: a page invoice with a table of lines and a roll receipt, in either language.
#include <QString>

#include <vector>

#include "printing/documents/invoice_blocks.h"

namespace printing_test {

class FakePrintSettings final : public printing::PrintSettingsSource {
public:
    settings::LocalSettings local;
    settings::BusinessSettingFlags flags;
    settings::LocalSettings localSettings() const override { return local; }
    settings::BusinessSettingFlags businessSettingFlags() const override { return flags; }
};

// The thermal printer on, the regular one off, with this roll and protocol.
inline settings::LocalSettings rollSettings(
    settings::AppThermalPaperSize size = settings::AppThermalPaperSize::mm80,
    settings::AppThermalPrinterProtocol protocol = settings::AppThermalPrinterProtocol::escPos) {
    settings::LocalSettings s;
    s.regularPrinter = false;
    s.thermalPrinter = true;
    s.thermalPaperSize = size;
    s.printerProtocol = protocol;
    return s;
}

struct SampleLine {
    QString name;
    double quantity = 0;
    double rate = 0;
};

accounts::Business sampleBusiness(bool bangla);
std::vector<SampleLine> sampleLines(bool bangla, int count);

class SamplePageInvoice final : public printing::RegularInvoicePdfBuilder {
public:
    SamplePageInvoice(accounts::Business business, printing::DocumentContext context, std::vector<SampleLine> lines);
    printing::layout::PdfDocument build() const override;

private:
    std::vector<SampleLine> lines_;
};

class SampleRollReceipt final : public printing::ThermalReceiptPdfBuilder {
public:
    SampleRollReceipt(accounts::Business business, printing::DocumentContext context, std::vector<SampleLine> lines);
    printing::layout::PdfDocument build() const override;

private:
    std::vector<SampleLine> lines_;
};

}  // namespace printing_test
