/*
 * Lists printers, finds one by address and sends it bytes by chaining futures over a printer
 * client and a platform object. printersStream is the base of both watchAppPrinters and
 * findPrinterByAddress: it settles permissions and the adapter, then subscribes and starts
 * discovery. sendBytesToPrinter makes a new search for each job before it prints. Failed futures
 * become plain answers on the way: false for Bluetooth, no printer for a search, a text for a
 * print.
 */
#include "printers/data/printer_service.h"

#include "core/foundation/future_steps.h"
#include "uikit/l10n.h"
#include "uikit/shared_routines.h"

#include <QPromise>
#include <QTimer>
#include <QFuture>

#include <memory>

namespace printers {

namespace {

// Wraps an answer known at once, so that a branch with nothing to wait for returns the same type
// as one that waits.
template <typename T>
QFuture<T> readyValue(T value) {
    return QtFuture::makeReadyFuture(std::move(value));
}

// next(value) once the future has a value; a failure answers `fallback`.
template <typename T, typename R, typename F>
QFuture<R> chainOn(QObject* context, QFuture<T> future, R fallback, F next) {
    // Shared because the callbacks of both stages need the promise after this function has
    // returned.
    auto promise = std::make_shared<QPromise<R>>();
    promise->start();
    QFuture<R> out = promise->future();
    core::whenFinished(context, future, [context, promise, fallback, next](QFuture<T> done) mutable {
        std::optional<T> value;
        try {
            value = done.result();
        } catch (...) {
        }
        // A failed first stage ends the chain here, and `next` is not called.
        if (!value) {
            promise->addResult(fallback);
            promise->finish();
            return;
        }
        // The outer future finishes only after the one `next` returns, and a failure there gives
        // the same fallback.
        core::whenFinished(context, next(*value), [promise, fallback](QFuture<R> answered) {
            try {
                promise->addResult(answered.result());
            } catch (...) {
                promise->addResult(fallback);
            }
            promise->finish();
        });
    });
    return out;
}

}  // namespace

QFuture<QList<bool>> PrinterPlatform::requestPermissions(const QList<BluetoothPermission>& permissions) {
    // One true per asked permission. Asking for none gives an empty list, which
    // requestBluetoothPermissions counts as refused.
    return readyValue(QList<bool>(permissions.size(), true));
}

PrinterService::PrinterService(ThermalPrinterClient& client, PrinterPlatform& platform, PrinterServiceOptions options,
                               QObject* parent)
    : QObject(parent),
      client_(client),
      platform_(platform),
      options_(options),
      logger_(core::Logger::get(QStringLiteral("PrinterService"))) {}

core::Subscription PrinterService::printersStream(PrintersListener listener) {
    struct Stream {
        bool cancelled = false;
        core::Subscription devices;
    };
    // The subscription is returned while the Bluetooth decision may still be pending, so this
    // shared record lets a cancel work in either phase: the flag stops a decision yet to come,
    // `devices` ends a watch already begun.
    auto stream = std::make_shared<Stream>();
    core::whenFinished(this, canUseBluetooth(), [this, stream, listener](QFuture<bool> done) {
        if (stream->cancelled) return;
        // Stays false when the decision fails, so USB printers are still listed without Bluetooth.
        bool bluetooth = false;
        try {
            bluetooth = done.result();
        } catch (...) {
        }
        QList<ClientConnectionType> types{ClientConnectionType::usb};
        if (bluetooth) types.append(ClientConnectionType::bluetoothLe);
        // Watching starts before discovery so that a list reported during the start is not missed.
        stream->devices = client_.watchDevices(listener);
        startPrinterDiscovery(types);
    });
    return core::Subscription([stream] {
        stream->cancelled = true;
        stream->devices.cancel();
    });
}

core::Subscription PrinterService::watchAppPrinters(AppPrintersListener listener) {
    struct Watch {
        bool first = true;
        std::optional<QList<AppPrinter>> last;
    };
    // Kept per subscription. With lists [P1], [P1], [P1], [P1, P2] the first is dropped, the
    // second passed on, the third skipped as equal and the fourth passed on.
    auto watch = std::make_shared<Watch>();
    return printersStream([this, watch, listener](const QList<ClientPrinter>& printers) {
        if (watch->first) {
            watch->first = false;
            return;
        }
        QList<AppPrinter> converted;
        try {
            converted = toAppPrinters(printers);
        } catch (const PrinterConversionError& error) {
            logger_.warning(QStringLiteral("A printer list was not shown"), QString::fromUtf8(error.what()));
            return;
        }
        // An unset `last` differs from an empty list, so an empty list right after the dropped one
        // still reaches the listener.
        if (watch->last && *watch->last == converted) return;
        watch->last = converted;
        listener(converted);
    });
}

QList<AppPrinter> PrinterService::toAppPrinters(const QList<ClientPrinter>& printers) const {
    QList<AppPrinter> out;
    for (const ClientPrinter& printer : printers) {
        if (printer.type == ClientConnectionType::network) continue;
        out.append(toAppPrinter(printer));
    }
    return out;
}

AppPrinter PrinterService::toAppPrinter(const ClientPrinter& printer) const {
    AppPrinter app;
    app.name = uikit::textOrNA(printer.name);
    // The "N/A" is for display: findPrinterByAddress compares the client's own address, so a
    // printer without one is not found by that text.
    app.address = uikit::textOrNA(printer.address);
    app.dpi = 203;
    app.state = isPrinterConnected(printer) ? AppPrinterConnectionState::connected
                                            : AppPrinterConnectionState::disconnected;
    switch (printer.type) {
        case ClientConnectionType::bluetoothLe:
            app.type = AppPrinterConnectionType::bluetooth;
            break;
        case ClientConnectionType::usb:
            app.type = AppPrinterConnectionType::usb;
            break;
        default:
            // Reached by a network printer passed in directly; toAppPrinters filters those out
            // beforehand.
            throw PrinterConversionError("Unsupported connection type!");
    }
    return app;
}

bool PrinterService::isPrinterConnected(const ClientPrinter& printer) const {
    // The client is asked at the moment of the call and the record's own flag is ignored, so an
    // unchanged Bluetooth LE record can convert to a different state later.
    if (printer.type == ClientConnectionType::bluetoothLe) return client_.isBluetoothDeviceConnected(printer.bleDeviceId);
    return printer.connected;
}

QFuture<std::optional<ClientPrinter>> PrinterService::findPrinterByAddress(const QString& address) {
    struct Find {
        bool done = false;
        core::Subscription printers;
        std::shared_ptr<QPromise<std::optional<ClientPrinter>>> promise =
            std::make_shared<QPromise<std::optional<ClientPrinter>>>();
    };
    auto find = std::make_shared<Find>();
    find->promise->start();
    QFuture<std::optional<ClientPrinter>> answer = find->promise->future();
    // Held weakly by the listener and the timer: the stream's listener must not keep its own
    // subscription alive.
    std::weak_ptr<Find> weak = find;
    // Both the listener and the timer call this, and `done` lets the first win; a second result
    // would otherwise go into a finished promise.
    auto finish = [weak](std::optional<ClientPrinter> printer) {
        auto f = weak.lock();
        if (!f || f->done) return;
        f->done = true;
        f->promise->addResult(std::move(printer));
        f->promise->finish();
        f->printers.cancel();
    };
    // The first list decides either way: a match answers at once, and a list without one answers
    // none instead of waiting for the next.
    find->printers = printersStream([finish, address](const QList<ClientPrinter>& printers) {
        for (const ClientPrinter& printer : printers) {
            if (printer.address && *printer.address == address) return finish(printer);
        }
        finish(std::nullopt);
    });
    // If a list arrived inside printersStream itself, finish ran before this subscription was
    // assigned and could not cancel it, so it is cancelled here.
    if (find->done) find->printers.cancel();
    // The timer owns the search until it ends; a list that came first has ended it already.
    QTimer::singleShot(options_.findTimeoutMs, this, [find, finish] { finish(std::nullopt); });
    return answer;
}

QFuture<std::optional<QString>> PrinterService::sendBytesToPrinter(const QByteArray& bytes, const QString& address) {
    const int chunk = chunkLength(platform_.isAndroid());
    // Both texts are made when the send starts, so a language change during the job does not alter
    // its answer.
    const std::optional<QString> notFound = printerNotFoundText();
    const std::optional<QString> notWritten = uikit::tr2("Couldn't write to printer", "প্রিন্টারে লেখা যায়নি");
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    promise->start();
    QFuture<std::optional<QString>> out = promise->future();
    core::whenFinished(
        this, findPrinterByAddress(address),
        [this, promise, bytes, chunk, notFound, notWritten](QFuture<std::optional<ClientPrinter>> found) {
            std::optional<ClientPrinter> printer;
            try {
                printer = found.result();
            } catch (...) {
            }
            // A failed search and a search without a match end the same way, and the client's
            // print is not called.
            if (!printer) {
                logger_.warning(QStringLiteral("Nothing was printed: the printer was not found"));
                promise->addResult(notFound);
                promise->finish();
                return;
            }
            core::whenFinished(this, client_.print(*printer, bytes, chunk),
                               [this, promise, notWritten](QFuture<std::optional<QString>> printed) {
                                   std::optional<QString> failure;
                                   try {
                                       // An empty value from the client means success and is
                                       // passed on as it is; an exception is turned into text, so
                                       // the caller has one kind of failure to handle.
                                       failure = printed.result();
                                   } catch (const std::exception& error) {
                                       failure = *notWritten + QStringLiteral(": ") + QString::fromUtf8(error.what());
                                   } catch (...) {
                                       failure = notWritten;
                                   }
                                   if (failure) logger_.warning(QStringLiteral("The print job failed"), *failure);
                                   promise->addResult(failure);
                                   promise->finish();
                               });
        });
    return out;
}

QList<BluetoothPermission> PrinterService::bluetoothPermissionSet() const {
    QList<BluetoothPermission> set{BluetoothPermission::bluetoothScan, BluetoothPermission::bluetoothConnect};
    // On Android level 30 gives three permissions and level 31 gives two; elsewhere the level is
    // not asked.
    if (platform_.isAndroid() && platform_.androidSdkLevel() <= 30) set.append(BluetoothPermission::bluetooth);
    return set;
}

QFuture<bool> PrinterService::requestBluetoothPermissions() {
    return chainOn(this, platform_.requestPermissions(bluetoothPermissionSet()), false, [](const QList<bool>& granted) {
        // The empty test is needed because an empty list contains no false and would pass as
        // granted.
        return readyValue(!granted.isEmpty() && !granted.contains(false));
    });
}

QFuture<bool> PrinterService::canUseBluetooth() {
    return chainOn(this, requestBluetoothPermissions(), false, [this](bool granted) {
        // A refusal answers here, before the adapter is queried or switched on.
        return granted ? ensureBluetoothOn() : readyValue(false);
    });
}

QFuture<bool> PrinterService::ensureBluetoothOn() {
    return chainOn(this, isBluetoothOn(), false, [this](bool on) {
        if (on) return readyValue(true);
        // Built by hand because chainOn keeps the first value in an optional, which cannot hold
        // the void of turnOnBluetooth.
        auto promise = std::make_shared<QPromise<bool>>();
        promise->start();
        QFuture<bool> again = promise->future();
        // The outcome of switching on is ignored; the second reading of the adapter decides, so a
        // failed attempt shows as still off.
        core::whenFinished(this, turnOnBluetooth(), [this, promise](QFuture<void>) {
            core::whenFinished(this, isBluetoothOn(), [promise](QFuture<bool> second) {
                bool value = false;
                try {
                    value = second.result();
                } catch (...) {
                }
                promise->addResult(value);
                promise->finish();
            });
        });
        return again;
    });
}

QFuture<bool> PrinterService::isBluetoothOn() { return client_.isBluetoothOn(); }

QFuture<void> PrinterService::turnOnBluetooth() { return client_.turnOnBluetooth(); }

}  // namespace printers
