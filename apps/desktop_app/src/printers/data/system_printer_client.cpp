/*
 * Joins two clients into one: discovery goes to both, and their separate lists are merged into a
 * single one with the spooler's printers first.
 */
#include "printers/data/system_printer_client.h"

#include <memory>

namespace printers {

SystemPrinterClient::SystemPrinterClient(ThermalPrinterClient& spooler, ThermalPrinterClient& bluetooth)
    : spooler_(spooler), bluetooth_(bluetooth) {}

void SystemPrinterClient::startDiscovery(const QList<ClientConnectionType>& types) {
    spooler_.startDiscovery(types);
    bluetooth_.startDiscovery(types);
}

core::Subscription SystemPrinterClient::watchDevices(DevicesListener listener) {
    // Each backend's latest list; a list is passed on once both have reported since the listening began.
    struct Merge {
        std::optional<QList<ClientPrinter>> usb;
        std::optional<QList<ClientPrinter>> ble;
        core::Subscription usbWatch;
        core::Subscription bleWatch;
    };
    // The returned subscription owns the merge state; the callbacks hold it weakly, since
    // otherwise the state would own subscriptions whose callbacks own the state.
    auto merge = std::make_shared<Merge>();
    std::weak_ptr<Merge> weak = merge;
    auto pass = [weak, listener] {
        auto m = weak.lock();
        // If the spooler reports A, nothing is passed on until Bluetooth reports too; an empty
        // Bluetooth list then gives A, and a later B gives A, B.
        if (!m || !m->usb || !m->ble) return;
        listener(*m->usb + *m->ble);
    };
    merge->usbWatch = spooler_.watchDevices([weak, pass](const QList<ClientPrinter>& list) {
        if (auto m = weak.lock()) m->usb = list;
        pass();
    });
    merge->bleWatch = bluetooth_.watchDevices([weak, pass](const QList<ClientPrinter>& list) {
        if (auto m = weak.lock()) m->ble = list;
        pass();
    });
    return core::Subscription([merge] {
        merge->usbWatch.cancel();
        merge->bleWatch.cancel();
    });
}

}  // namespace printers
