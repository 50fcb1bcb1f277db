/*
 * Turns the printer records into text and JSON and cuts a print job into Bluetooth LE writes. Both
 * the enum texts and the JSON take their value names from the same two helpers, so the words
 * cannot drift apart.
 */
#include "printers/data/printer_models.h"

#include "uikit/l10n.h"

namespace printers {

namespace {
QString stateName(AppPrinterConnectionState state) {
    return state == AppPrinterConnectionState::connected ? QStringLiteral("connected") : QStringLiteral("disconnected");
}
QString typeName(AppPrinterConnectionType type) {
    return type == AppPrinterConnectionType::bluetooth ? QStringLiteral("bluetooth") : QStringLiteral("usb");
}
}  // namespace

QString appPrinterConnectionStateText(AppPrinterConnectionState state) {
    return QStringLiteral("AppPrinterConnectionState.") + stateName(state);
}

QString appPrinterConnectionTypeText(AppPrinterConnectionType type) {
    return QStringLiteral("AppPrinterConnectionType.") + typeName(type);
}

QJsonObject appPrinterToJson(const AppPrinter& printer) {
    return QJsonObject{{QStringLiteral("name"), printer.name},
                       {QStringLiteral("address"), printer.address},
                       {QStringLiteral("state"), stateName(printer.state)},
                       {QStringLiteral("type"), typeName(printer.type)},
                       {QStringLiteral("dpi"), printer.dpi}};
}

QString printerNotFoundText() { return uikit::tr2("Printer not found", "প্রিন্টার পাওয়া যায়নি"); }

int chunkLength(bool android) { return android ? 515 : 517; }

QList<QByteArray> bluetoothSlices(const QByteArray& bytes, int chunkLength) {
    // At least one byte per slice, because a step of zero or less would keep the loop from ending.
    // With a chunk length of 517 a slice is 514 bytes, so 1030 bytes become 514, 514 and 2; an
    // empty job gives no slices.
    const qsizetype slice = std::max(1, chunkLength - 3);
    QList<QByteArray> slices;
    for (qsizetype at = 0; at < bytes.size(); at += slice) slices.append(bytes.mid(at, slice));
    return slices;
}

}  // namespace printers
