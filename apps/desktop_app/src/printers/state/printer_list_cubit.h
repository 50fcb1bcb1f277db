#pragma once
// The printer devices sheet's state: the printers of every connection type, the tap that
// connects and selects one, and the reconnection of the saved printer when it is listed
// disconnected.
#include "core/foundation/cubit.h"
#include "core/foundation/subscription.h"
#include "printers/data/printer_service.h"
#include "settings/data/printer_selection_store.h"
#include "uikit/status_alert.h"

#include <QFuture>
#include <QList>

#include <functional>

namespace printers {

using settings::PrinterSelectionStore;

enum class PrinterListStateStatus { initial, loading, failure };
// "PrinterListStateStatus." + name.
QString printerListStateStatusText(PrinterListStateStatus status);

struct PrinterListState {
    PrinterListStateStatus status = PrinterListStateStatus::loading;
    uikit::StatusAlert alert;
    QList<AppPrinter> printers;

    static PrinterListState start() { return {}; }
    PrinterListState copyWith(PrinterListStateStatus status, std::optional<uikit::StatusAlert> alert = std::nullopt,
                              std::optional<QList<AppPrinter>> printers = std::nullopt) const;
    PrinterListState loading() const;
    PrinterListState failure() const;
    PrinterListState list(QList<AppPrinter> printers) const;

    bool operator==(const PrinterListState& o) const;
};

// "Couldn't connect device or offline"
QString printerConnectFailureText();

class PrinterListCubit : public core::Cubit<PrinterListState> {
    Q_OBJECT
public:
    // Loads the printers at once.
    PrinterListCubit(PrinterService& service, PrinterSelectionStore& selection, QObject* parent = nullptr);
    ~PrinterListCubit() override;

    // Emits loading when asked, ends the current subscription, runs `beforeListen`, then listens
    // to the printer lists again.
    void loadPrinters(bool showLoading = true, std::function<void()> beforeListen = {});
    void onPrinterList(const QList<AppPrinter>& printers);
    void selectPrinter(const std::optional<QString>& address);
    QFuture<bool> connectPrinter(const QString& address);
    QFuture<bool> isSavedPrinterConnected(const QString& address);
    // Ends the subscription; nothing is published afterwards.
    void close();

private:
    // The saved printer's address, read when a list arrives.
    QString selectedAddress() const { return selection_.selectedPrinterAddress(); }

    PrinterService& service_;
    PrinterSelectionStore& selection_;
    core::Subscription printers_;
    // Each arriving list's number: a run that waited for a reconnection publishes its list only
    // when no newer list has arrived meanwhile.
    quint64 listNumber_ = 0;
    bool closed_ = false;
};

}  // namespace printers
