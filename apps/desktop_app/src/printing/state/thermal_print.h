#pragma once
// A roll receipt to the selected thermal printer: its first page at 203 dpi, composed as a
// TSPL or an ESC/POS job by the device settings given, and handed to the printer service.
#include <QFuture>
#include <QImage>
#include <QObject>

#include <functional>
#include <optional>

#include "settings/data/printer_selection_store.h"
#include "printers/data/printer_service.h"
#include "printers/jobs/print_job_options.h"
#include "printing/documents/printed_document.h"
#include "settings/data/local_settings.h"

namespace printing {

// The thermal picture of a laid-out document; layout::rasterizeFirstPage unless a test counts it.
using ReceiptRasterizer = std::function<QImage(const layout::LaidOutDocument&)>;
ReceiptRasterizer defaultReceiptRasterizer();

// The options of a receipt's job: auto-cut from the settings; the cash drawer kicked only for
// `cashReceipt` (the receipt of a sale or a payment as it is saved) and only with the device
// setting on. Reprints, counter reports and other papers leave the drawer shut.
printers::PrintJobOptions receiptJobOptions(const settings::LocalSettings& settings, bool cashReceipt);

// The job's bytes: TSPL when the settings' protocol is TSPL, else ESC/POS on the settings'
// paper size, with receiptJobOptions; `copies` copies.
QByteArray composeReceiptJob(const QImage& picture, const settings::LocalSettings& settings, int copies,
                             bool cashReceipt = false);

// Rasterises and composes beside the window's thread, then sends to `address`. Answers
// `handedOver` or `failed` with the failure's text (a raster, compose or send failure).
QFuture<PrintOutcome> printReceiptTo(printers::PrinterService& printers, PrintedDocumentRef document,
                                     const settings::LocalSettings& settings, int copies, const QString& address,
                                     bool cashReceipt, ReceiptRasterizer rasterize, QObject* context);

}  // namespace printing
