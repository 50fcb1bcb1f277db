/*
 * Shows the printers of both connection types from one shared cubit and sends taps back to it. A
 * tap travels from PrinterTile through PrinterListView to PrinterListCubit::selectPrinter; the
 * cubit's state change then makes both list views compare what they show with what they should
 * show, and redraw on a difference. The selected address is read from the selection store, not
 * from the cubit's state. The sheet owns the cubit and itself listens for the alert, which it
 * turns into a dialog.
 */
#include "printers/ui/printer_devices_sheet.h"

#include "uikit/dialogs.h"
#include "uikit/icons.h"
#include "uikit/l10n.h"
#include "uikit/layout.h"
#include "uikit/shared_routines.h"
#include "uikit/status_views.h"
#include "uikit/text_binding.h"
#include "uikit/theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace printers {

namespace {

constexpr int kTileHeight = 60;
constexpr int kTileSpacing = 12;

// The weight is a style sheet number such as 400 or 700. The opacity replaces the colour's own
// alpha on a copy, so the shared palette colour stays as it is.
QLabel* sheetLabel(const QString& text, QWidget* parent, int weight, const QColor& colour, qreal opacity = 1.0) {
    auto* label = new QLabel(text, parent);
    QColor c = colour;
    c.setAlphaF(opacity);
    label->setStyleSheet(QStringLiteral("color: %1; font-weight: %2;").arg(uikit::css(c)).arg(weight));
    return label;
}

}  // namespace

// A tile is a fixed picture of one printer: it keeps copies of the printer and the selection and
// has no setters. A change of state or selection is shown by building a new tile in
// PrinterListView::render.
PrinterTile::PrinterTile(const AppPrinter& printer, bool isSelected, QWidget* parent)
    : QWidget(parent), printer_(printer), selected_(isSelected) {
    setObjectName(QStringLiteral("printerTile_") + printer.address);
    setFixedHeight(kTileHeight);
    setCursor(Qt::PointingHandCursor);
    const bool connected = printer.state == AppPrinterConnectionState::connected;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 8, 0);
    // Each radio is the only one under its parent tile, so Qt's automatic exclusivity does not
    // link the tiles. The list view decides which one is checked through isSelected.
    auto* radio = new QRadioButton(this);
    radio->setObjectName(QStringLiteral("printerTileRadio"));
    radio->setChecked(isSelected);
    connect(radio, &QRadioButton::clicked, this, [this] {
        // The radio shows the selection, which only a successful connection changes.
        findChild<QRadioButton*>()->setChecked(selected_);
        // This may lead straight to a render that discards this tile; render uses deleteLater, so
        // the tile outlives the handler.
        emit tapped(printer_.address);
    });
    row->addWidget(radio);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* title = new QLabel(uikit::textOrNA(printer.name), this);
    title->setObjectName(QStringLiteral("printerTileTitle"));
    title->setWordWrap(true);
    title->setMaximumHeight(QFontMetrics(title->font()).lineSpacing() * 2 + 2);
    QFont titleFont = title->font();
    titleFont.setPixelSize(14);
    // Bold needs both conditions: a selected printer that is disconnected keeps the normal weight,
    // as does a connected one that is not selected.
    titleFont.setWeight(connected && isSelected ? QFont::Bold : QFont::Normal);
    title->setFont(titleFont);
    auto* address = new QLabel(this);
    address->setObjectName(QStringLiteral("printerTileAddress"));
    // Only the shown text is cut, at 220 pixels; the tapped signal carries the full address.
    address->setText(address->fontMetrics().elidedText(uikit::textOrNA(printer.address), Qt::ElideRight, 220));
    address->setStyleSheet(QStringLiteral("color: %1;").arg(uikit::css(uikit::colors::secondaryText)));
    texts->addWidget(title);
    texts->addWidget(address);
    row->addLayout(texts, 1);
    const QColor stateColour = connected ? uikit::colors::primary : uikit::colors::errorRed;
    auto* icon = new QLabel(this);
    icon->setPixmap(uikit::kitPixmap(uikit::KitIcon::print, stateColour, 20, devicePixelRatioF()));
    icon->setObjectName(connected ? QStringLiteral("printerTileConnectedIcon")
                                  : QStringLiteral("printerTileDisconnectedIcon"));
    auto* stateText = sheetLabel(connected ? QStringLiteral("Connected") : QStringLiteral("Disconnected"), this, 400,
                                 stateColour);
    stateText->setObjectName(QStringLiteral("printerTileState"));
    row->addWidget(icon);
    row->addWidget(stateText);
}

// Makes the whole tile a tap target. The radio consumes the presses it handles, so such a tap
// reaches the cubit once, through the radio's clicked signal.
void PrinterTile::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit tapped(printer_.address);
    QWidget::mousePressEvent(event);
}

// Both references must stay valid for as long as the view can render, because each render reads
// them again.
PrinterListView::PrinterListView(AppPrinterConnectionType type, PrinterListCubit& cubit,
                                 PrinterSelectionStore& selection, QWidget* parent)
    : QWidget(parent), type_(type), cubit_(cubit), selection_(selection) {
    setObjectName(type == AppPrinterConnectionType::bluetooth ? QStringLiteral("printerListView_bluetooth")
                                                              : QStringLiteral("printerListView_usb"));
    body_ = new QVBoxLayout(this);
    body_->setContentsMargins(0, 8, 0, 0);
    connect(&cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    // The cubit starts loading in its own constructor, before this view can listen, so the present
    // state is drawn here instead of waiting for the next change.
    render();
}

// Gathers everything render depends on into one comparable value. Whatever render newly depends on
// must be added to Shown too, or a change in it alone would not cause a redraw.
PrinterListView::Shown PrinterListView::current() const {
    Shown s;
    s.loading = cubit_.state().status == PrinterListStateStatus::loading;
    for (const AppPrinter& p : cubit_.state().printers)
        if (p.type == type_) s.printers.append(p);
    // The store is not listened to here: a new selection appears at the next state change or
    // resize.
    s.selected = selection_.selectedPrinterAddress();
    // Yields 1 or 2, never 0, so render can divide by it.
    s.columns = uikit::responsiveValue(this, 1, 1, 2);
    return s;
}

// A new width can change the number of columns. Other resizes produce an equal Shown, and render
// returns without rebuilding.
void PrinterListView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    render();
}

// Looks only inside the present content, so tiles of a replaced content that still awaits deletion
// are not returned.
QList<PrinterTile*> PrinterListView::tiles() const {
    return content_ ? content_->findChildren<PrinterTile*>() : QList<PrinterTile*>{};
}

// Rebuilds the whole content rather than updating tiles in place. Loading wins over the printers,
// even when the list is not empty; a failure has no branch of its own, so the printers in the
// state, or the empty message, are shown.
void PrinterListView::render() {
    const Shown next = current();
    // Skips equal states, which avoids replacing the tiles under the pointer. The first call has
    // no shown_ and goes on to build.
    if (shown_ && *shown_ == next) return;
    shown_ = next;
    // Deletion waits for the event loop because a tile of this content may be the one whose signal
    // led here; deleting it at once would destroy an object still running its handler.
    if (content_) content_->deleteLater();
    content_ = new QWidget(this);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    if (next.loading) {
        uikit::ProgressStatusView::Options bar;
        bar.type = uikit::ProgressIndicatorType::linear;
        bar.thickness = 2;
        column->addWidget(new uikit::ProgressStatusView(bar, content_));
        column->addStretch(1);
        column->addWidget(uikit::statusMessageView(content_, false, uikit::StatusTextType::scanningDevices));
        column->addStretch(1);
    } else if (next.printers.isEmpty()) {
        column->addStretch(1);
        column->addWidget(uikit::statusMessageView(content_, false,
                                                   type_ == AppPrinterConnectionType::usb
                                                       ? uikit::StatusTextType::emptyDevices
                                                       : uikit::StatusTextType::unavailableBluetoothDevice));
        column->addStretch(1);
    } else {
        auto* grid = new QGridLayout;
        grid->setSpacing(kTileSpacing);
        for (int i = 0; i < next.printers.size(); ++i) {
            const AppPrinter& printer = next.printers[i];
            auto* tile = new PrinterTile(printer, printer.address == next.selected, content_);
            // The cubit is the context object and the lambda captures its address, not the view,
            // so the connection ends when either the tile or the cubit is destroyed.
            connect(tile, &PrinterTile::tapped, &cubit_,
                    [cubit = &cubit_](const QString& address) { cubit->selectPrinter(address); });
            // Fills row by row: with 2 columns, index 3 goes to row 1, column 1; with 1 column it
            // goes to row 3, column 0.
            grid->addWidget(tile, i / next.columns, i % next.columns);
        }
        column->addLayout(grid);
        column->addStretch(1);
    }
    body_->addWidget(content_);
}

// Takes over the cubit, which both list views and the Rescan button then use. The selection store
// is only borrowed and must outlive the views.
PrinterDevicesSheet::PrinterDevicesSheet(std::unique_ptr<PrinterListCubit> cubit, PrinterSelectionStore& selection,
                                         QWidget* parent)
    : QWidget(parent), cubit_(this, std::move(cubit)) {
    setObjectName(QStringLiteral("printerDevicesSheet"));
    // A QWidget subclass paints a style sheet background only with this attribute. The rule below
    // selects by object name, so the children do not take on the background and the rounded
    // corners.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#printerDevicesSheet { background: %1; border-radius: 12px; }")
                      .arg(uikit::css(uikit::colors::canvas)));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);

    auto* header = new QHBoxLayout;
    auto* title = sheetLabel(QString(), this, 700, uikit::colors::onSurface);
    title->setObjectName(QStringLiteral("printerDevicesTitle"));
    uikit::bindText(title, {"Printer Devices", "প্রিন্টার ডিভাইস"});
    auto* rescan = new QPushButton(this);
    rescan->setObjectName(QStringLiteral("printerDevicesRescan"));
    rescan->setFlat(true);
    rescan->setCursor(Qt::PointingHandCursor);
    rescan->setIcon(uikit::kitIcon(uikit::KitIcon::undo, uikit::colors::primary, 18));
    rescan->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(uikit::css(uikit::colors::primary)));
    uikit::bindText(rescan, {"Rescan", "পুনরায় স্ক্যান"});
    // Uses the default showLoading, so both tabs turn to the scanning view, not just the visible
    // one.
    connect(rescan, &QPushButton::clicked, this, [this] { cubit_->loadPrinters(); });
    header->addWidget(title, 1);
    header->addWidget(rescan);
    column->addLayout(header);

    tabBar_ = new QTabBar(this);
    tabBar_->setObjectName(QStringLiteral("printerDevicesTabs"));
    tabBar_->setExpanding(true);
    // The kit has no Bluetooth or USB icon yet: the captions stand alone.
    tabBar_->addTab(uikit::tr2("Bluetooth", "ব্লুটুথ"));
    tabBar_->addTab(uikit::tr2("USB", "ইউএসবি"));
    column->addWidget(tabBar_);

    // A legend as well as a caption: the two state words use the same colours as the tiles' icons
    // and state texts.
    auto* caption = new QHBoxLayout;
    caption->addWidget(sheetLabel(QStringLiteral("Paired Devices"), this, 400, uikit::colors::onSurface, 0.75), 1);
    caption->addWidget(sheetLabel(QStringLiteral("Connected"), this, 400, uikit::colors::primary, 0.75));
    caption->addWidget(sheetLabel(QStringLiteral(" | "), this, 400, uikit::colors::onSurface, 0.75));
    caption->addWidget(sheetLabel(QStringLiteral("Disconnected"), this, 400, uikit::colors::errorRed, 0.75));
    column->addLayout(caption);

    pages_ = new QStackedWidget(this);
    bluetooth_ = new PrinterListView(AppPrinterConnectionType::bluetooth, *cubit_, selection, pages_);
    usb_ = new PrinterListView(AppPrinterConnectionType::usb, *cubit_, selection, pages_);
    // The tab index is used directly as the page index, so pages must be added in the order of the
    // tabs: Bluetooth 0, USB 1.
    pages_->addWidget(bluetooth_);
    pages_->addWidget(usb_);
    column->addWidget(pages_, 1);
    connect(tabBar_, &QTabBar::currentChanged, pages_, &QStackedWidget::setCurrentIndex);

    // The failure is shown once: when the alert turns from the empty one to another.
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] {
        const uikit::StatusAlert& alert = cubit_->state().alert;
        // An alert that replaces another with no empty one between them opens no second dialog.
        if (alertWasEmpty_ && !alert.isEmpty()) uikit::showStatusAlertDialog(alert, this);
        alertWasEmpty_ = alert.isEmpty();
    });
}

// Any type other than bluetooth gives the USB view.
PrinterListView* PrinterDevicesSheet::listView(AppPrinterConnectionType type) const {
    return type == AppPrinterConnectionType::bluetooth ? bluetooth_ : usb_;
}

uikit::ModalOverlay* showPrinterDevicesSheet(QWidget* context, PrinterService& service,
                                             PrinterSelectionStore& selection) {
    auto* sheet = new PrinterDevicesSheet(std::make_unique<PrinterListCubit>(service, selection), selection);
    // Without a context the height is taken as 800, giving a sheet of 600. A window of 900 gives
    // 675, while one of 400 would give 300 and is raised to the minimum of 320.
    const QWidget* window = context ? context->window() : nullptr;
    // At most three quarters of the window's height.
    sheet->setFixedHeight(qMax(320, int((window ? window->height() : 800) * 0.75)));
    auto* overlay = new uikit::ModalOverlay(context, sheet, true);
    overlay->setObjectName(QStringLiteral("printerDevicesOverlay"));
    return overlay;
}

}  // namespace printers
