/*
 * Publishes the printer list and carries out the connection of a tapped or saved printer. Lists
 * arrive from the service subscription; one that holds the saved address is published only after
 * that printer has been checked and, if it is disconnected, a connection attempt has ended. A tap
 * goes through loading, then connects, and on success stores the address and subscribes again, or
 * on failure shows the alert. The waits are chained futures, so their callbacks look at `closed_`
 * and `listNumber_` again before they emit.
 */
#include "printers/state/printer_list_cubit.h"

#include "core/foundation/future_steps.h"
#include "uikit/enum_names.h"
#include "uikit/l10n.h"


#include <memory>

namespace printers {

QString printerListStateStatusText(PrinterListStateStatus status) {
    return uikit::enumName<PrinterListStateStatus::failure>(
        status, {"PrinterListStateStatus.initial", "PrinterListStateStatus.loading", "PrinterListStateStatus.failure"},
        QStringLiteral("PrinterListStateStatus.failure"));
}

QString printerConnectFailureText() {
    return uikit::tr2("Couldn't connect device or offline", "ডিভাইস সংযুক্ত করা যায়নি অথবা অফলাইন");
}

namespace {
// The future's result, or `fallback` when it failed.
template <typename T>
T resultOr(QFuture<T>& future, T fallback) {
    // `result()` rethrows an exception stored in the future, so a failed step becomes the fallback
    // here instead of escaping from a callback.
    try {
        return future.result();
    } catch (...) {
        return fallback;
    }
}

// The close callbacks count only as set or not set: two alerts that differ just in what `onClose`
// does are equal.
bool sameAlert(const uikit::StatusAlert& a, const uikit::StatusAlert& b) {
    return a.type == b.type && a.closeType == b.closeType && a.message == b.message && a.title == b.title &&
           a.detail == b.detail && a.actionLabel == b.actionLabel && bool(a.onClose) == bool(b.onClose) &&
           a.shown == b.shown;
}
}  // namespace

// The status is always replaced; an absent alert or list keeps the present one.
PrinterListState PrinterListState::copyWith(PrinterListStateStatus s, std::optional<uikit::StatusAlert> a,
                                            std::optional<QList<AppPrinter>> p) const {
    PrinterListState next = *this;
    next.status = s;
    if (a) next.alert = std::move(*a);
    if (p) next.printers = std::move(*p);
    return next;
}

// Clears the alert but keeps the printers already listed.
PrinterListState PrinterListState::loading() const {
    return copyWith(PrinterListStateStatus::loading, uikit::StatusAlert::empty());
}

PrinterListState PrinterListState::failure() const {
    return copyWith(PrinterListStateStatus::failure,
                    uikit::StatusAlert::error(printerConnectFailureText()).withCloseType(uikit::AlertCloseType::disabled));
}

// Leaves the alert as it is: a list that arrives after a failed tap sets the status back to
// initial, and the failure's alert stays until the next loading state.
PrinterListState PrinterListState::list(QList<AppPrinter> p) const {
    return copyWith(PrinterListStateStatus::initial, std::nullopt, std::move(p));
}

bool PrinterListState::operator==(const PrinterListState& o) const {
    return status == o.status && sameAlert(alert, o.alert) && printers == o.printers;
}

PrinterListCubit::PrinterListCubit(PrinterService& service, PrinterSelectionStore& selection, QObject* parent)
    : core::Cubit<PrinterListState>(PrinterListState::start(), parent),
      service_(service),
      selection_(selection) {
    loadPrinters();
}

PrinterListCubit::~PrinterListCubit() { close(); }

// Futures already under way still finish; the flag makes their callbacks stop before they emit or
// subscribe again.
void PrinterListCubit::close() {
    closed_ = true;
    printers_.cancel();
}

void PrinterListCubit::loadPrinters(bool showLoading, std::function<void()> beforeListen) {
    if (closed_) return;
    if (showLoading) emitState(state().loading());
    printers_.cancel();
    // Runs still waiting for a reconnection belong to the old subscription.
    ++listNumber_;
    // Runs between the two subscriptions: the old listener is already ended, and the first list of
    // the new one is matched against whatever this step stored.
    if (beforeListen) beforeListen();
    printers_ = service_.watchAppPrinters([this](const QList<AppPrinter>& printers) { onPrinterList(printers); });
}

void PrinterListCubit::onPrinterList(const QList<AppPrinter>& printers) {
    if (closed_) return;
    // If list 1 waits for a reconnection while list 2 arrives, the counter stands at 2, so list 1
    // is dropped when its wait ends and cannot overwrite the newer one.
    const quint64 number = ++listNumber_;
    const QString saved = selectedAddress();
    auto publish = [this, number, printers] {
        if (closed_ || number != listNumber_) return;
        emitState(state().list(printers));
    };
    for (const AppPrinter& printer : printers) {
        // With no saved address nothing matches, and the list is published at once below. Only the
        // first match is handled, since the loop returns after it.
        if (saved.isEmpty() || printer.address != saved) continue;
        core::whenFinished(this, isSavedPrinterConnected(saved), [this, saved, publish](QFuture<bool> connected) {
            const bool isConnected = resultOr(connected, false);
            if (isConnected) return publish();
            // A failed reconnection leaves the list as it came.
            core::whenFinished(this, connectPrinter(saved), [publish](QFuture<bool>) { publish(); });
        });
        return;
    }
    publish();
}

void PrinterListCubit::selectPrinter(const std::optional<QString>& address) {
    if (!address || closed_) return;
    emitState(state().loading());
    const QString chosen = *address;
    core::whenFinished(this, connectPrinter(chosen), [this, chosen](QFuture<bool> connected) {
        const bool ok = resultOr(connected, false);
        if (closed_) return;
        if (ok) {
            // The address is stored only once the connection succeeded, so a failed tap keeps the
            // earlier selection. No second loading state is needed, as one was emitted before
            // connecting.
            loadPrinters(false, [this, chosen] { selection_.setSelectedPrinterAddress(chosen); });
        } else {
            emitState(state().failure());
        }
    });
}

// Every path answers: false when the lookup fails or finds nothing, true without a connection
// attempt when the printer is already connected, otherwise the outcome of `connect`.
QFuture<bool> PrinterListCubit::connectPrinter(const QString& address) {
    auto [out, answer] = core::pendingResult<bool>();
    core::whenFinished(this, service_.findPrinterByAddress(address),
                       [this, answer](QFuture<std::optional<ClientPrinter>> found) {
                           const auto printer = resultOr(found, std::optional<ClientPrinter>{});
                           if (!printer) return answer(false);
                           if (printer->connected) return answer(true);
                           // Copied out because `printer` is gone by the time the connection
                           // answers.
                           const bool usb = printer->type == ClientConnectionType::usb;
                           core::whenFinished(this, service_.client().connect(*printer),
                                              [answer, usb](QFuture<bool> connected) {
                                                  const bool value = resultOr(connected, false);
                                                  // A USB printer needs no connection: the spooler takes the job.
                                                  answer(usb || value);
                                              });
                       });
    return out;
}

// Looks the printer up afresh rather than relying on the list entry; a failed or empty lookup
// counts as not connected, which leads the caller to try a connection.
QFuture<bool> PrinterListCubit::isSavedPrinterConnected(const QString& address) {
    auto [out, answer] = core::pendingResult<bool>();
    core::whenFinished(this, service_.findPrinterByAddress(address),
                       [this, answer](QFuture<std::optional<ClientPrinter>> found) {
                           const auto printer = resultOr(found, std::optional<ClientPrinter>{});
                           answer(printer ? service_.isPrinterConnected(*printer) : false);
                       });
    return out;
}

}  // namespace printers
