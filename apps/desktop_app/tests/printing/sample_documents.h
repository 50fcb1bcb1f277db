#pragma once
// Small documents built only from the frame and the shared blocks, for the tests and the
// gallery: a page invoice with a table of lines and a roll receipt, in either language.
#include <QString>

#include <utility>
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

// A sample over one of the frame's builders (`Base`): the builder given the sample lines.
template <class Base>
class SampleDocument final : public Base {
public:
    SampleDocument(accounts::Business business, printing::DocumentContext context, std::vector<SampleLine> lines)
        : Base(std::move(business), std::move(context)), lines_(std::move(lines)) {}
    printing::layout::PdfDocument build() const override;

private:
    std::vector<SampleLine> lines_;
};

using SamplePageInvoice = SampleDocument<printing::RegularInvoicePdfBuilder>;
using SampleRollReceipt = SampleDocument<printing::ThermalReceiptPdfBuilder>;
template <>
printing::layout::PdfDocument SamplePageInvoice::build() const;
template <>
printing::layout::PdfDocument SampleRollReceipt::build() const;

}  // namespace printing_test
