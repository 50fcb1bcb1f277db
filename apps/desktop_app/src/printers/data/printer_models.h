#pragma once
// The program's record of a printer, and the thermal printer client's own record of one.
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace printers {

enum class AppPrinterConnectionState { connected, disconnected };
enum class AppPrinterConnectionType { bluetooth, usb };

// "AppPrinterConnectionState." + name, "AppPrinterConnectionType." + name.
QString appPrinterConnectionStateText(AppPrinterConnectionState state);
QString appPrinterConnectionTypeText(AppPrinterConnectionType type);

struct AppPrinter {
    QString name;     // "N/A" when the client gave none
    QString address;  // the key a printer is selected and found again by; "N/A" when none
    int dpi = 203;
    AppPrinterConnectionState state = AppPrinterConnectionState::disconnected;
    AppPrinterConnectionType type = AppPrinterConnectionType::usb;

    bool operator==(const AppPrinter&) const = default;
};

// {"name", "address", "state", "type", "dpi"}; the enums by their value names.
QJsonObject appPrinterToJson(const AppPrinter& printer);

// How the client reaches a printer. Network printers are reported but never offered.
enum class ClientConnectionType { bluetoothLe, usb, network };

struct ClientPrinter {
    std::optional<QString> name;
    std::optional<QString> address;
    ClientConnectionType type = ClientConnectionType::usb;
    bool connected = false;
    QString bleDeviceId;  // a Bluetooth LE printer's device identifier

    bool operator==(const ClientPrinter&) const = default;
};

// "Printer not found" in the current language: a send to a printer that is not there.
QString printerNotFoundText();

// The chunk length the print call gets: 517, 515 on Android.
int chunkLength(bool android = false);

// The consecutive Bluetooth LE writes of a job: slices of chunkLength - 3 bytes, the last shorter.
QList<QByteArray> bluetoothSlices(const QByteArray& bytes, int chunkLength);

}  // namespace printers
