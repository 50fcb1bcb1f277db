#pragma once
// The six page formats of invoices and receipts, chosen from the device settings.
#include "printing/data/page_format.h"
#include "settings/data/local_settings.h"

namespace printing {

using settings::AppNormalPaperSize;
using settings::AppThermalPaperSize;
using settings::AppThermalPrinterProtocol;

// Exact numbers (millimetres converted with 72 / 25.4); rolls have an unbounded height.
inline constexpr PdfPageFormat kA4InvoiceFormat{595.275590551181, 841.8897637795275, 24, 24, 24, 24};
inline constexpr PdfPageFormat kA5InvoiceFormat{419.5275590551181, 595.275590551181, 17, 17, 17, 17};
inline constexpr PdfPageFormat kRoll80TsplFormat{226.7716535433071, kUnboundedLength, 21.25984251968504, 0, 0,
                                                 18.425196850393704};
inline constexpr PdfPageFormat kRoll80EscPosFormat{226.7716535433071, kUnboundedLength, 0, 0, 0, 25.51181102362205};
inline constexpr PdfPageFormat kRoll57TsplFormat{161.5748031496063, kUnboundedLength, 21.25984251968504,
                                                 21.25984251968504, 2.125984251968504, 17.716535433070867};
inline constexpr PdfPageFormat kRoll57EscPosFormat{161.5748031496063, kUnboundedLength, 0, 0, 0, 25.51181102362205};

// A sheet when `regularPrinter` is on (A4 or A5 by `normalPaperSize`), else the roll of
// `thermalPaperSize` with the margins of `printerProtocol`.
PdfPageFormat invoicePageFormat(const settings::LocalSettings& settings);
// All six numbers equal those of the A5 format.
bool isA5InvoiceFormat(const PdfPageFormat& format);
// All six numbers equal those of one of the two 57 mm rolls.
bool isRollFormat57(const PdfPageFormat& format);
// The scale of a page document's sizes: 0.85 on A5, else 1.
double invoiceDocumentScale(const PdfPageFormat& format);

}  // namespace printing
