#pragma once
// The "Printer Devices" sheet: a Bluetooth and a USB tab of printers as radio tiles, "Rescan",
// and the connect failure shown once per failed tap.
#include "core/foundation/page_state.h"
#include "core/foundation/subscription.h"
#include "printers/state/printer_list_cubit.h"

#include <QButtonGroup>
#include <QWidget>

#include <memory>

class QStackedWidget;
class QTabBar;
class QVBoxLayout;

namespace uikit {
class ModalOverlay;
}

namespace printers {

// One printer: the radio, the name (at most two lines) over the address, and its state.
// Object names: "printerTile_<address>", its radio "printerTileRadio".
class PrinterTile : public QWidget {
    Q_OBJECT
public:
    PrinterTile(const AppPrinter& printer, bool isSelected, QWidget* parent = nullptr);
    const AppPrinter& printer() const { return printer_; }
    bool isSelected() const { return selected_; }

signals:
    void tapped(const QString& address);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    AppPrinter printer_;
    bool selected_;
};

// The printers of one connection type, or what stands in for them.
class PrinterListView : public QWidget {
    Q_OBJECT
public:
    PrinterListView(AppPrinterConnectionType type, PrinterListCubit& cubit, PrinterSelectionStore& selection,
                    QWidget* parent = nullptr);
    QList<PrinterTile*> tiles() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Shown {
        bool loading = false;
        QList<AppPrinter> printers;
        QString selected;
        int columns = 1;
        bool operator==(const Shown&) const = default;
    };
    Shown current() const;
    void render();

    AppPrinterConnectionType type_;
    PrinterListCubit& cubit_;
    PrinterSelectionStore& selection_;
    QVBoxLayout* body_ = nullptr;
    QWidget* content_ = nullptr;
    std::optional<Shown> shown_;
};

class PrinterDevicesSheet : public QWidget {
    Q_OBJECT
public:
    PrinterDevicesSheet(std::unique_ptr<PrinterListCubit> cubit, PrinterSelectionStore& selection,
                        QWidget* parent = nullptr);
    PrinterListCubit& cubit() { return *cubit_; }
    PrinterListView* listView(AppPrinterConnectionType type) const;
    // As wide as the overlay lets a card be, so that the desktop's two columns fit.
    QSize sizeHint() const override { return {560, QWidget::sizeHint().height()}; }

private:
    core::PageState<PrinterListCubit> cubit_;
    QTabBar* tabBar_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    PrinterListView* bluetooth_ = nullptr;
    PrinterListView* usb_ = nullptr;
    bool alertWasEmpty_ = true;
};

// Opens the sheet over the context's window, with a state object of its own.
uikit::ModalOverlay* showPrinterDevicesSheet(QWidget* context, PrinterService& service,
                                             PrinterSelectionStore& selection);

}  // namespace printers
