/*
 * Builds two modal sheets that list one batch's serial numbers, one read-only and one for picking
 * serials by typing or tapping. Neither sheet keeps stock data of its own: it reads its callbacks
 * again on each stateChanged signal or language change and redraws from the answer. In the picker,
 * a tap or a submitted text goes out through the add and remove callbacks, and the rows change
 * when the state object signals back. The show functions create a sheet, hand it to openSheet for
 * its height, overlay and closing, then place the keyboard focus.
 */
#include "stock/ui/serial_sheets.h"

#include "stock/data/serial_numbers.h"
#include "uikit/dialogs.h"
#include "uikit/icons.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "uikit/screen_blocks.h"
#include "uikit/text_binding.h"
#include "uikit/theme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace stock {
namespace {

using uikit::Tx;

// The labels end in " : " because render appends the formatted count straight after them.
constexpr Tx kTotalAvailable{"Total Available Serial : ", "মোট বিদ্যমান সিরিয়াল : "};
constexpr Tx kSelected{"Selected : ", "নির্বাচিত : "};
constexpr Tx kSerialNo{"Serial No", "সিরিয়াল নং"};

// Names the sheet, gives it its white card with the rounded top, and answers its padded column.
QVBoxLayout* sheetColumn(QFrame* sheet, const QString& name, int spacing) {
    sheet->setObjectName(name);
    // The #name selector keeps the background and the rounded corners on the sheet itself; a bare
    // rule would cascade to the child widgets too. The same name therefore has to be set as the
    // object name.
    sheet->setStyleSheet(
        QStringLiteral("#%1 { background: white; border-top-left-radius: 12px; border-top-right-radius: 12px; }")
            .arg(name));
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(20, 20, 20, 12);
    column->setSpacing(spacing);
    return column;
}

// A row of the list: its position from 1 and the serial number; a tap runs `onTap`.
class SerialRow : public QFrame {
public:
    // An empty `onTap` makes a row that only displays: it gets no hand cursor, and a click on it
    // does nothing. `chosen` picks the fill colour and is also kept as a property that can be read
    // from outside.
    SerialRow(int position, const QString& serialNo, bool chosen, std::function<void()> onTap, QWidget* parent)
        : QFrame(parent),
          onTap_(std::move(onTap)) {
        setObjectName(QStringLiteral("serialRow"));
        setProperty("chosen", chosen);
        setStyleSheet(QStringLiteral("#serialRow { background: %1; border: 1px solid %2; border-radius: 8px; }")
                          .arg(uikit::css(chosen ? uikit::colors::selectedFill : uikit::colors::canvas),
                               uikit::css(uikit::colors::paleGrey)));
        if (onTap_) setCursor(Qt::PointingHandCursor);
        layout_ = new QHBoxLayout(this);
        layout_->setContentsMargins(12, 8, 12, 8);
        auto* number = new QLabel(uikit::formatCountOnScreen(position), this);
        number->setObjectName(QStringLiteral("serialPosition"));
        number->setMinimumWidth(32);
        auto* serial = new QLabel(serialNo, this);
        serial->setObjectName(QStringLiteral("serialNumber"));
        layout_->addWidget(number);
        // The stretch factor gives the serial all the spare width, so a widget appended later
        // through rowLayout() lands at the right edge.
        layout_->addWidget(serial, 1);
    }
    QHBoxLayout* rowLayout() const { return layout_; }

protected:
    // A tap counts on release of the left button inside the row, so pressing and then dragging off
    // the row cancels it. The callback may lead to a render that discards this very row, which is
    // why it is the last thing done here.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) onTap_();
    }

private:
    std::function<void()> onTap_;
    QHBoxLayout* layout_;
};

QToolButton* closeArrow(QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("serialSheetClose"));
    button->setFixedSize(36, 36);
    button->setIcon(uikit::kitIcon(uikit::KitIcon::arrowDown, uikit::colors::onSurface, 28));
    button->setIconSize(QSize(28, 28));
    button->setAutoRaise(true);
    return button;
}

QVBoxLayout* scrollingList(QWidget* owner, QVBoxLayout* column) {
    return uikit::addWhiteScrollingList(owner, column, QStringLiteral("serialList"), 8);
}

// A sheet's bold count line, its list and the close arrow under them.
struct CountedList {
    QLabel* count;
    QVBoxLayout* list;
    QToolButton* close;
};

// Adds the count line, the list and the arrow to the column in that order, so whatever the caller
// added before stays above them. The count label has no text until the sheet's first render.
CountedList countedList(QWidget* sheet, QVBoxLayout* column, const QString& countName) {
    auto* count = new QLabel(sheet);
    count->setObjectName(countName);
    count->setStyleSheet(QStringLiteral("font-weight: 600;"));
    column->addWidget(count);
    QVBoxLayout* list = scrollingList(sheet, column);
    auto* close = closeArrow(sheet);
    column->addWidget(close, 0, Qt::AlignHCenter);
    return {count, list, close};
}

// Empties the list before a rebuild. takeAt hands over the layout item, which is deleted at once,
// while its widget goes through deleteLater, because the rebuild can start inside a click handler
// of one of these rows. The stretch at the end has no widget, hence the check.
void clear(QVBoxLayout* list) {
    while (QLayoutItem* item = list->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
}

// Enter closes the sheet unless a text field has taken it.
class SheetKeys : public QObject {
public:
    // Being a child of the sheet, the filter lives exactly as long as the sheet it watches and
    // needs no other owner.
    SheetKeys(QFrame* sheet, std::function<void()> close) : QObject(sheet), close_(std::move(close)) {
        sheet->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        // A text field's Enter submits the field (it passes the key on afterwards).
        if (qobject_cast<QLineEdit*>(QApplication::focusWidget())) return false;
        // Returning true afterwards consumes the key, so the sheet itself does not handle it as
        // well.
        close_();
        return true;
    }

private:
    std::function<void()> close_;
};

// `closeSignalOf` connects the sheet's own closeRequested to the given function. It is passed in
// because each sheet class declares that signal itself and a plain QFrame has none.
uikit::ModalOverlay* openSheet(QWidget* context, QFrame* sheet, void (*closeSignalOf)(QFrame*, std::function<void()>)) {
    const QWidget* window = context ? context->window() : nullptr;
    // The height is 80 % of the window's but at least 300: a window 1000 high gives 800, one 350
    // high gives 280 and so 300. With no context, 800 stands in for the window height and the
    // sheet is 640 high.
    sheet->setFixedHeight(qMax(300, int((window ? window->height() : 800) * 0.8)));
    // Lets the sheet itself hold the keyboard focus, so that key presses can reach the SheetKeys
    // filter when no child has it.
    sheet->setFocusPolicy(Qt::StrongFocus);
    auto* overlay = new uikit::ModalOverlay(context, sheet, true);
    closeSignalOf(sheet, [overlay] { overlay->closeOverlay(); });
    new SheetKeys(sheet, [overlay] { overlay->closeOverlay(); });
    return overlay;
}

}  // namespace

// ---- Available serials ---------------------------------------------------------------------

AvailableSerialsSheet::AvailableSerialsSheet(core::CubitBase& cubit, SerialsOf serials, products::BatchStock batch,
                                             QWidget* parent)
    : QFrame(parent),
      serials_(std::move(serials)),
      batch_(std::move(batch)) {
    QVBoxLayout* column = sheetColumn(this, QStringLiteral("availableSerialsSheet"), 12);
    const CountedList counted = countedList(this, column, QStringLiteral("availableSerialsTotal"));
    total_ = counted.count;
    list_ = counted.list;
    connect(counted.close, &QToolButton::clicked, this, &AvailableSerialsSheet::closeRequested);
    // The sheet is the connection's context object, so Qt drops the connection when the sheet is
    // destroyed, even if the state object lives on.
    connect(&cubit, &core::CubitBase::stateChanged, this, [this] { render(); });
    uikit::onLanguageChanged(this, [this] { render(); });
    render();
}

void AvailableSerialsSheet::render() {
    const QStringList numbers =
        serialNumbersOf(serialsOfBatch(serials_ ? serials_() : QList<products::ProductSerial>{}, batch_.batchNo));
    // Set ahead of the early return below, so a language change updates this line even when the
    // numbers are the same.
    total_->setText(uikit::tr2(kTotalAvailable) + uikit::formatCountOnScreen(numbers.size()));
    // Unchanged numbers keep the existing rows. The count check is for the first render of an
    // empty batch: the numbers then equal the still empty `shown_`, but the list has yet to be
    // filled.
    if (numbers == shown_ && list_->count() > 0) return;
    shown_ = numbers;
    clear(list_);
    QWidget* holder = list_->parentWidget();
    for (int i = 0; i < numbers.size(); ++i) list_->addWidget(new SerialRow(i + 1, numbers[i], false, {}, holder));
    // The stretch takes the spare height, so a few rows stay together at the top.
    list_->addStretch(1);
}

// ---- Damaged serial picker -----------------------------------------------------------------

DamagedSerialPicker::DamagedSerialPicker(core::CubitBase& cubit, Sources sources,
                                         std::function<void(const QString&)> onAdd,
                                         std::function<void(const QString&)> onRemove, QWidget* parent)
    : QFrame(parent),
      sources_(std::move(sources)),
      onAdd_(std::move(onAdd)),
      onRemove_(std::move(onRemove)) {
    QVBoxLayout* column = sheetColumn(this, QStringLiteral("damagedSerialPicker"), 10);

    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("damagedSerialField"));
    field_->setMinimumHeight(48);
    uikit::bindPlaceholder(field_, kSerialNo);
    add_ = uikit::squareAddButton(this, QStringLiteral("damagedSerialAdd"));
    top->addWidget(field_, 1);
    top->addWidget(add_);
    column->addLayout(top);
    problem_ = uikit::hiddenProblemLabel(this, QStringLiteral("damagedSerialProblem"), false);
    column->addWidget(problem_);
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setStyleSheet(QStringLiteral("color: %1;").arg(uikit::css(uikit::colors::paleGrey)));
    column->addWidget(rule);
    const CountedList counted = countedList(this, column, QStringLiteral("damagedSerialSelected"));
    selected_ = counted.count;
    list_ = counted.list;

    connect(counted.close, &QToolButton::clicked, this, &DamagedSerialPicker::closeRequested);
    connect(add_, &QToolButton::clicked, this, [this] { submitTyped(); });
    connect(field_, &QLineEdit::returnPressed, this, [this] { submitTyped(); });
    // textEdited fires for the user's edits and not for clear() or setText() from code, so the
    // problem text goes away as soon as the user corrects the input.
    connect(field_, &QLineEdit::textEdited, this, [this] { problem_->hide(); });
    connect(&cubit, &core::CubitBase::stateChanged, this, [this] { render(); });
    uikit::onLanguageChanged(this, [this] { render(); });
    render();
}

// Asks the sources anew at each call, so validation and drawing work on the current state. A
// source that was not set counts as an empty list or an empty batch number.
QStringList DamagedSerialPicker::batchSerials() const {
    const auto serials = sources_.availableSerials ? sources_.availableSerials() : QList<products::ProductSerial>{};
    return serialNumbersOf(serialsOfBatch(serials, sources_.batchNo ? sources_.batchNo() : QString()));
}

QStringList DamagedSerialPicker::chosenSerials() const {
    QStringList numbers;
    if (sources_.chosenItems)
        for (const DamagedSerialItem& item : sources_.chosenItems()) numbers << item.serialNo;
    return numbers;
}

// Typed text reaches onAdd_ only after passing validation against the batch's serials and those
// already chosen. On a problem the message is shown and the text stays in the field for
// correction.
void DamagedSerialPicker::submitTyped() {
    // The check takes the text as typed; what is added is trimmed.
    const auto problem = validateSerialNumber(field_->text(), batchSerials(), chosenSerials());
    if (problem) {
        problem_->setText(*problem);
        problem_->show();
        return;
    }
    problem_->hide();
    // Copied before the field is cleared; " SN7 " is added as "SN7". Text that trims to nothing is
    // not added.
    const QString serial = field_->text().trimmed();
    if (serial.isEmpty()) return;
    field_->clear();
    if (onAdd_) onAdd_(serial);
}

// Walks the layout and not the holder's children, because rows removed by clear() remain children
// until their deferred deletion runs. The match is on the text of the serial label, and the first
// match wins.
QWidget* DamagedSerialPicker::rowOf(const QString& serialNo) const {
    for (int i = 0; i < list_->count(); ++i) {
        QWidget* row = list_->itemAt(i)->widget();
        if (!row) continue;
        auto* number = row->findChild<QLabel*>(QStringLiteral("serialNumber"));
        if (number && number->text() == serialNo) return row;
    }
    return nullptr;
}

QToolButton* DamagedSerialPicker::removeButtonOf(const QString& serialNo) const {
    QWidget* row = rowOf(serialNo);
    return row ? row->findChild<QToolButton*>(QStringLiteral("damagedSerialRemove")) : nullptr;
}

// Rebuilds the rows each time, since a serial may have become chosen or free while the batch's
// numbers stayed the same. With A1, A2 and A3 in the batch and A2 chosen, the count is 1, row 2 is
// highlighted with a remove button, and rows 1 and 3 add on tap.
void DamagedSerialPicker::render() {
    const QStringList chosen = chosenSerials();
    selected_->setText(uikit::tr2(kSelected) + uikit::formatCountOnScreen(chosen.size()));
    shown_ = batchSerials();
    clear(list_);
    QWidget* holder = list_->parentWidget();
    for (int i = 0; i < shown_.size(); ++i) {
        const QString serial = shown_[i];
        const bool isChosen = chosen.contains(serial);
        // Stays empty for a chosen serial, so tapping its row cannot add it a second time. The
        // lambda holds its own copy of the serial, as `shown_` is replaced at the next render.
        std::function<void()> onTap;
        if (!isChosen)
            onTap = [this, serial] {
                if (onAdd_) onAdd_(serial);
            };
        auto* row = new SerialRow(i + 1, serial, isChosen, std::move(onTap), holder);
        if (isChosen) {
            auto* remove = new QToolButton(row);
            // removeButtonOf finds the button by this name, so the two must match.
            remove->setObjectName(QStringLiteral("damagedSerialRemove"));
            remove->setAutoRaise(true);
            remove->setIcon(uikit::kitIcon(uikit::KitIcon::close, uikit::colors::danger, 20));
            connect(remove, &QToolButton::clicked, this, [this, serial] {
                if (serial.isEmpty()) return;
                field_->clear();
                if (onRemove_) onRemove_(serial);
            });
            row->rowLayout()->addWidget(remove);
        }
        list_->addWidget(row);
    }
    list_->addStretch(1);
}

uikit::ModalOverlay* showAvailableSerialsSheet(QWidget* context, core::CubitBase& cubit,
                                               AvailableSerialsSheet::SerialsOf serials, products::BatchStock batch) {
    auto* sheet = new AvailableSerialsSheet(cubit, std::move(serials), std::move(batch));
    // The cast holds because openSheet passes on the very sheet created above. The lambda captures
    // nothing, which is what lets it convert to a plain function pointer.
    auto* overlay = openSheet(context, sheet, [](QFrame* s, std::function<void()> close) {
        QObject::connect(static_cast<AvailableSerialsSheet*>(s), &AvailableSerialsSheet::closeRequested, s,
                         std::move(close));
    });
    overlay->setObjectName(QStringLiteral("availableSerialsOverlay"));
    // With the focus on the sheet and no text field in it, Enter reaches the key filter and closes
    // it.
    sheet->setFocus();
    return overlay;
}

uikit::ModalOverlay* showDamagedSerialPicker(QWidget* context, core::CubitBase& cubit,
                                             DamagedSerialPicker::Sources sources,
                                             std::function<void(const QString&)> onAdd,
                                             std::function<void(const QString&)> onRemove) {
    auto* sheet = new DamagedSerialPicker(cubit, std::move(sources), std::move(onAdd), std::move(onRemove));
    auto* overlay = openSheet(context, sheet, [](QFrame* s, std::function<void()> close) {
        QObject::connect(static_cast<DamagedSerialPicker*>(s), &DamagedSerialPicker::closeRequested, s,
                         std::move(close));
    });
    overlay->setObjectName(QStringLiteral("damagedSerialOverlay"));
    // The user can type at once, and Enter then submits the field; SheetKeys leaves the sheet open
    // while a line edit has the focus.
    sheet->serialField()->setFocus();
    return overlay;
}

}  // namespace stock
