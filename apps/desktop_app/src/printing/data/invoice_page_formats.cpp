/*
 * Maps the device settings to one of six fixed formats and recognises a format by comparing all
 * its numbers exactly, so a copy with one changed margin is no longer seen as A5 or as a 57 mm
 * roll.
 */
#include "printing/data/invoice_page_formats.h"

namespace printing {

PdfPageFormat invoicePageFormat(const settings::LocalSettings& settings) {
    // A regular printer ignores the thermal size and protocol.
    if (settings.regularPrinter)
        return settings.normalPaperSize == AppNormalPaperSize::a4 ? kA4InvoiceFormat : kA5InvoiceFormat;
    const bool tspl = settings.printerProtocol == AppThermalPrinterProtocol::tspl;
    if (settings.thermalPaperSize == AppThermalPaperSize::mm80) return tspl ? kRoll80TsplFormat : kRoll80EscPosFormat;
    return tspl ? kRoll57TsplFormat : kRoll57EscPosFormat;
}

bool isA5InvoiceFormat(const PdfPageFormat& format) { return format == kA5InvoiceFormat; }

bool isRollFormat57(const PdfPageFormat& format) {
    return format == kRoll57TsplFormat || format == kRoll57EscPosFormat;
}

double invoiceDocumentScale(const PdfPageFormat& format) { return isA5InvoiceFormat(format) ? 0.85 : 1.0; }

}  // namespace printing
