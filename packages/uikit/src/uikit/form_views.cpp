/*
 * Builds the ready-made parts of entry and report screens: date and time fields, a serial number
 * generator, attachment and note buttons, a voucher header and a period total. Most of them hold a
 * value, draw it through a setter or a render method, and run that again when the language
 * changes. User actions go out through callbacks or signals, while the setters draw without
 * reporting back, so a screen can push its state in without a loop. Pickers and dialogs answer
 * later through a callback, with nullopt standing for no choice.
 */
#include "uikit/form_views.h"

#include "uikit/texts/kit_texts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "uikit/cancel_ok_overlay.h"
#include "uikit/dialogs.h"
#include "uikit/icons.h"
#include "uikit/number_format.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"
#include "uikit/white_card.h"
#include "uikit/form_views_texts.h"

namespace uikit {

namespace {
// The pixmap is drawn for the parent's device pixel ratio so that it stays sharp on a scaled
// screen; without a parent the ratio is 1.
QLabel* iconLabel(KitIcon icon, QColor colour, int size, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(kitPixmap(icon, colour, size, parent ? parent->devicePixelRatioF() : 1.0));
    return label;
}

LabeledTextField::Options readOnlyOptions() {
    LabeledTextField::Options options;
    options.readOnly = true;
    return options;
}
}  // namespace

// ---- DateInputField / TimeInputField ----

DateTimePickField::DateTimePickField(Tx label, KitIcon icon, DateType shownAs, const QDateTime& value,
                                     OpenPicker openPicker, QWidget* parent)
    : LabeledTextField(label, readOnlyOptions(), parent),
      shownAs_(shownAs) {
    setPrefixWidget(iconLabel(icon, colors::secondaryText, 20, this));
    setValue(value);
    // The value is unchanged, but its text depends on the locale and has to be formatted again.
    onLanguageChanged(this, [this] { setValue(value_); });
    setOnTap([this, openPicker = std::move(openPicker)] {
        QPointer<DateTimePickField> self(this);
        // The picker hands back a change to apply, not a finished value. It is applied to the
        // value the field holds at that moment, so if the screen set another time while the date
        // picker was open, that time is kept. The field is updated before changed is emitted, so a
        // listener reads the new value from it.
        picker_ = openPicker(this, value_, [self](const std::function<QDateTime(const QDateTime&)>& change) {
            if (!self) return;  // a choice after the field is gone is dropped
            self->setValue(change(self->value_));
            emit self->changed(self->value_);
        });
    });
}

// Does not emit changed: that signal is kept for a choice made in the picker.
void DateTimePickField::setValue(const QDateTime& value) {
    value_ = value;
    setText(formatDateByType(currentLocale(), value_, shownAs_));
}

// Keeps the hour and minute but drops seconds and milliseconds: 3 May 14:35:20 moved to day 12 May
// gives 12 May 14:35:00.
QDateTime DateInputField::withDay(const QDateTime& current, QDate day) {
    return QDateTime(day, QTime(current.time().hour(), current.time().minute()));
}

DateInputField::DateInputField(const QDateTime& value, QWidget* parent)
    : DateTimePickField(
          kDate, KitIcon::calendar, DateType::simpleDate, value,
          [](QWidget* context, const QDateTime& shown, const Apply& apply) {
              return pickDate(context, shown.date(), [apply](std::optional<QDate> day) {
                  // Without a day nothing is applied, so the field keeps its value and emits
                  // nothing.
                  if (day) apply([day = *day](const QDateTime& current) { return withDay(current, day); });
              });
          },
          parent) {}

// Replaces the hour and minute and keeps the day, seconds and milliseconds: 14:35:20 set to 9:05
// gives 9:05:20.
QDateTime TimeInputField::withTime(const QDateTime& current, int hour, int minute) {
    const QTime t = current.time();
    return QDateTime(current.date(), QTime(hour, minute, t.second(), t.msec()));
}

TimeInputField::TimeInputField(const QDateTime& value, QWidget* parent)
    : DateTimePickField(
          kTime, KitIcon::clock, DateType::timeOfDayFormat, value,
          [](QWidget* context, const QDateTime& shown, const Apply& apply) {
              return pickTime(context, shown.time(), [apply](std::optional<QTime> time) {
                  if (time)
                      apply([time = *time](const QDateTime& current) {
                          return withTime(current, time.hour(), time.minute());
                      });
              });
          },
          parent) {}

ModalOverlay* pickTime(QWidget* context, QTime initial, std::function<void(std::optional<QTime>)> onResult) {
    auto* card = whiteCard(QStringLiteral("timeDialog"), 12);
    auto* column = new QVBoxLayout(card);
    auto* edit = new QTimeEdit(initial, card);
    edit->setObjectName(QStringLiteral("timeEdit"));
    edit->setDisplayFormat(QStringLiteral("HH:mm"));
    column->addWidget(edit);
    return showCancelOkCard(
        context, card, column, QStringLiteral("time"),
        [edit, onResult](ModalOverlay* overlay) {
            // The edit is read while the overlay is still open, because an overlay deletes itself
            // once closed. The result is reported after the close, so the receiver can open a
            // dialog of its own without this one in the way.
            const QTime chosen = edit->time();
            overlay->closeOverlay();
            if (onResult) onResult(chosen);
        },
        [onResult] {
            if (onResult) onResult(std::nullopt);
        });
}

// ---- EntryDateChip ----

EntryDateChip::EntryDateChip(const QDateTime& date, DateType dateType,
                             std::function<void(std::optional<QDateTime>)> onChanged, QWidget* parent)
    : AccentCard(Options{.innerSpacing = QMargins(10, 10, 10, 10)}, parent),
      date_(date),
      type_(dateType) {
    auto* row = new QHBoxLayout();
    row->setSpacing(3);
    row->addWidget(iconLabel(KitIcon::calendar, Qt::black, int(responsiveDouble(parent, 18, 14, 16)), this));
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("entryDateText"));
    row->addWidget(text_);
    contentLayout()->addLayout(row);
    onLanguageChanged(this, [this] { setDate(date_); });
    setCursor(Qt::PointingHandCursor);
    setOnTap([this, onChanged] {
        // Today is read at each tap and not once in the constructor, so a screen left open past
        // midnight offers the new day. Later days are out of the picker's range.
        const QDate last = nowDateTime().date();
        picker_ = pickDate(
            this, date_.date(),
            [onChanged](std::optional<QDate> day) {
                // A chosen day is reported as its midnight. The chip does not take it over by
                // itself: it goes on showing date_ until the owner calls setDate.
                if (onChanged) onChanged(day ? std::optional<QDateTime>(QDateTime(*day, QTime(0, 0))) : std::nullopt);
            },
            kPickerFirstDate, last);
    });
}

// The one place where the chip's text is written; the language change comes through here too, with
// the date unchanged.
void EntryDateChip::setDate(const QDateTime& date) {
    date_ = date;
    text_->setText(formatDateByType(currentLocale(), date_, type_));
}

QString EntryDateChip::shownText() const { return text_->text(); }

// ---- serials ----

std::variant<QStringList, QString> generateSerials(const QString& prefix, long long start, long long end) {
    // Errors come back as the QString side of the variant, and the caller tells them from a list
    // by the type. Equal numbers pass: 7 to 7 makes one serial.
    if (end < start) return QStringLiteral("Start number must be less than end number");
    // Both ends count: 5 to 8 gives 8 - 5 + 1 = 4 serials. The check stands before the list is
    // reserved and filled, so a range over the limit costs no memory.
    if (end - start + 1 > kMaxSerialsPerRun)
        return QStringLiteral("At most %1 serials can be generated at once").arg(kMaxSerialsPerRun);
    QStringList serials;
    serials.reserve(int(end - start + 1));
    const QString trimmed = prefix.trimmed();
    // The numbers are joined without padding: the prefix " choco " with 5 to 8 gives choco5,
    // choco6, choco7 and choco8.
    for (long long n = start; n <= end; ++n) serials << trimmed + QString::number(n);
    return serials;
}

ModalOverlay* showGenerateSerialsDialog(QWidget* context, std::function<void(std::optional<QStringList>)> onResult) {
    auto* card = whiteCard(QStringLiteral("serialsDialog"), 16);
    card->setMaximumWidth(400);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 24, 24, 24);
    auto* title = new QLabel(QStringLiteral("Generate Serials"), card);
    title->setFont(appFont(18, 700));
    column->addWidget(title);
    auto* prefix = new LabeledTextField(QStringLiteral("Prefix"), LabeledTextField::Options{}, card);
    prefix->setObjectName(QStringLiteral("serialPrefix"));
    prefix->lineEdit()->setPlaceholderText(QStringLiteral("e.g. choco"));
    // Spaces alone are refused because generateSerials trims the prefix, which would leave bare
    // numbers as serials.
    prefix->setValidator([](const QString& t) -> ValidationResult {
        if (t.trimmed().isEmpty()) return QStringLiteral("Enter a prefix");
        return std::nullopt;
    });
    column->addWidget(prefix);
    auto* numbers = new QHBoxLayout();
    numbers->setSpacing(16);
    LabeledTextField::Options numberOptions;
    numberOptions.keyboard = KeyboardType::number;
    auto* start = new LabeledTextField(QStringLiteral("Start"), numberOptions, card);
    start->setObjectName(QStringLiteral("serialStart"));
    // Tests just for empty text; whether the text reads as a number is decided when Confirm
    // converts it.
    start->setValidator([](const QString& t) -> ValidationResult {
        if (t.isEmpty()) return QStringLiteral("Enter start");
        return std::nullopt;
    });
    auto* end = new LabeledTextField(QStringLiteral("End"), numberOptions, card);
    end->setObjectName(QStringLiteral("serialEnd"));
    end->setValidator([](const QString& t) -> ValidationResult {
        if (t.isEmpty()) return QStringLiteral("Enter end");
        return std::nullopt;
    });
    for (LabeledTextField* field : {prefix, start, end})
        field->setBorderColors(Qt::black, colors::primary), field->setRadius(4);
    numbers->addWidget(start);
    numbers->addWidget(end);
    column->addLayout(numbers);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), card);
    cancel->setObjectName(QStringLiteral("serialsCancel"));
    cancel->setProperty("role", QStringLiteral("text"));
    auto* confirm = new QPushButton(QStringLiteral("Confirm"), card);
    confirm->setObjectName(QStringLiteral("serialsConfirm"));
    buttons->addWidget(cancel);
    buttons->addSpacing(8);
    buttons->addWidget(confirm);
    column->addLayout(buttons);

    // Not dismissible, so a tap on the barrier or Escape does not close it and lose the typed
    // numbers; Cancel and a successful Confirm are the ways out that report a result.
    auto* overlay = new ModalOverlay(context, card, false);
    // Shared because the Confirm handler outlives this function: its copy of the pointer keeps the
    // controller alive for as long as the connection exists.
    auto form = std::make_shared<FormController>();
    form->add(prefix);
    form->add(start);
    form->add(end);
    QObject::connect(cancel, &QPushButton::clicked, overlay, [overlay, onResult] {
        overlay->closeOverlay();
        if (onResult) onResult(std::nullopt);
    });
    // Runs in stages, each of which can stop with the dialog still open: the field validators, the
    // conversion to numbers, then the checks in generateSerials. The copied captures include the
    // overlay, the three fields and onResult.
    QObject::connect(confirm, &QPushButton::clicked, overlay, [=] {
        if (!form->validate()) return;
        bool startOk = false, endOk = false;
        // The flag turns false for text that is not a whole number or does not fit a long long, so
        // such text is never taken as 0.
        const long long from = start->text().trimmed().toLongLong(&startOk);
        const long long to = end->text().trimmed().toLongLong(&endOk);
        if (!startOk || !endOk) return;
        const auto result = generateSerials(prefix->text(), from, to);
        if (const QString* error = std::get_if<QString>(&result)) {
            // The toast is shown over the dialog, which stays open so that the user can correct
            // the numbers.
            showStatusToast(overlay, *error);
            return;
        }
        const QStringList serials = std::get<QStringList>(result);
        overlay->closeOverlay();
        if (onResult) onResult(serials);
    });
    return overlay;
}

// ---- AttachmentPreview ----

AttachmentPreview::AttachmentPreview(Callbacks callbacks, QWidget* parent)
    : QWidget(parent),
      callbacks_(std::move(callbacks)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    first_ = new QToolButton(this);
    first_->setObjectName(QStringLiteral("attachmentFirst"));
    first_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    first_->setAutoRaise(true);
    // A menu face is the label alone: no arrow beside it to take the row's room.
    first_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    remove_ = new QToolButton(this);
    remove_->setObjectName(QStringLiteral("attachmentRemove"));
    remove_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    remove_->setAutoRaise(true);
    remove_->setIcon(kitIcon(KitIcon::removeCircle, colors::errorRed, 18));
    bindText(remove_, kRemove);
    row->addWidget(first_);
    row->addWidget(remove_);
    row->addStretch(1);
    // Each entry calls its callback when it is given.
    const auto addEntry = [this](QMenu* menu, const Tx& text, std::function<void()> Callbacks::*callback) {
        QAction* action = menu->addAction(tr2(text));
        connect(action, &QAction::triggered, this, [this, callback] {
            // The member pointer picks the callback out of callbacks_ when the entry is chosen, so
            // both menus share one set of callbacks and an entry whose callback is empty does
            // nothing.
            if (callbacks_.*callback) (callbacks_.*callback)();
        });
        return action;
    };
    menu_ = new QMenu(this);
    addEntry(menu_, kMenuGallery, &Callbacks::onGallery);
    // Beside a document the camera is not offered.
    addEntry(menu_, kMenuCamera, &Callbacks::onCamera)->setEnabled(false);
    addEntry(menu_, kMenuDocument, &Callbacks::onDocument);
    cameraMenu_ = new QMenu(this);
    addEntry(cameraMenu_, kMenuGallery, &Callbacks::onGallery);
    addEntry(cameraMenu_, kMenuCamera, &Callbacks::onCamera);
    // Handles the cases in which the button has no menu: with a path it previews, and without one
    // it goes straight to the gallery when neither a document callback nor the camera menu is set.
    // When render has attached a menu, the button opens that menu itself and this handler finds
    // nothing to do.
    connect(first_, &QToolButton::clicked, this, [this] {
        if (!path_.isEmpty()) {
            if (callbacks_.onPreview) callbacks_.onPreview();
        } else if (!callbacks_.onDocument && !callbacks_.cameraMenu) {
            if (callbacks_.onGallery) callbacks_.onGallery();
        }
    });
    connect(remove_, &QToolButton::clicked, this, [this] {
        if (callbacks_.onRemove) callbacks_.onRemove();
    });
    onLanguageChanged(this, [this] { render(); });
}

void AttachmentPreview::setPath(const QString& path) {
    // The same path needs no redraw, except when the button has no text yet, which means that it
    // was never rendered.
    if (path == path_ && !first_->text().isEmpty()) return;
    path_ = path;
    render();
}

void AttachmentPreview::render() {
    const bool has = !path_.isEmpty();
    first_->setText(tr2(has ? kPreview : kAddAttachment));
    first_->setIcon(kitIcon(has ? KitIcon::preview : KitIcon::attachFile, colors::primary, 18));
    // The first match wins: an attached file means no menu, then the menu with documents, then the
    // one with an active camera entry. If both onDocument and cameraMenu are set, the document
    // menu is shown.
    QMenu* menu = has ? nullptr
                 : callbacks_.onDocument ? menu_
                 : callbacks_.cameraMenu ? cameraMenu_
                                         : nullptr;
    const bool withMenu = menu != nullptr;
    // Setting null takes away an earlier menu. Without that, a click after attaching a file would
    // open the menu again instead of the preview.
    first_->setMenu(menu);
    first_->setPopupMode(withMenu ? QToolButton::InstantPopup : QToolButton::DelayedPopup);
    remove_->setEnabled(has);
}

// ---- EntryNoteButton ----

EntryNoteButton::EntryNoteButton(std::function<void(const QString&)> openEditor, QWidget* parent)
    : QToolButton(parent) {
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(true);
    // The note is read at the click, so the editor gets the latest text given to setNote.
    connect(this, &QToolButton::clicked, this, [this, openEditor] {
        if (openEditor) openEditor(note_);
    });
    onLanguageChanged(this, [this] { setNote(note_); });
}

void EntryNoteButton::setNote(const QString& note) {
    note_ = note;
    // Text and icon both follow from whether the note is empty; a note of spaces counts as a note.
    setText(tr2(note.isEmpty() ? kAddNote : kChangeNote));
    setIcon(kitIcon(note.isEmpty() ? KitIcon::noteOutline : KitIcon::noteFilled, colors::primary, 18));
}

// ---- VoucherNumberDateBar ----

VoucherNumberDateBar::VoucherNumberDateBar(const QString& voucherNumber, const QDateTime& date,
                                           BillOrInvoiceType numberKind, bool isReturn,
                                           std::function<void(std::optional<QDateTime>)> onDateChanged,
                                           std::function<void(const QString&)> onNumberChanged, QWidget* parent)
    : QWidget(parent),
      date_(date),
      shown_(date),
      kind_(numberKind),
      isReturn_(isReturn),
      onDateChanged_(std::move(onDateChanged)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* row = new QHBoxLayout();
    numberLabel_ = new QLabel(this);
    numberLabel_->setFont(appFont(16, 500));
    number_ = new QLineEdit(voucherNumber, this);
    number_->setObjectName(QStringLiteral("voucherNumber"));
    number_->setFont(appFont(16, 700));
    number_->setStyleSheet(
        QStringLiteral("QLineEdit { color: %1; border: none; background: transparent; }").arg(css(colors::primary)));
    // Whether the number can be edited follows from the presence of the callback. textEdited
    // reports the user's typing and not a setText from code, so filling the field in code does not
    // call back.
    number_->setReadOnly(!onNumberChanged);
    if (onNumberChanged)
        connect(number_, &QLineEdit::textEdited, this, [onNumberChanged](const QString& t) { onNumberChanged(t); });
    row->addWidget(numberLabel_);
    row->addWidget(number_, 1);
    column->addLayout(row);
    dateLine_ = new QLabel(this);
    dateLine_->setObjectName(QStringLiteral("voucherDate"));
    dateLine_->setFont(appFont(16, 500));
    dateLine_->setCursor(Qt::PointingHandCursor);
    dateLine_->installEventFilter(this);
    column->addWidget(dateLine_);
    onLanguageChanged(this, [this] { render(); });
}

QString VoucherNumberDateBar::numberLabel() const { return numberLabel_->text(); }
QString VoucherNumberDateBar::dateText() const { return dateLine_->text(); }

void VoucherNumberDateBar::setDateType(DateType type) {
    type_ = type;
    render();
}

void VoucherNumberDateBar::render() {
    // A return takes precedence over the kind: a returned bill shows the return caption and not
    // the bill one.
    const Tx number = isReturn_ ? kReturnNo : (kind_ == BillOrInvoiceType::bill ? kBillNo : kInvoiceNo);
    numberLabel_->setText(tr2(number) + QStringLiteral(": "));
    dateLine_->setText(tr2(isReturn_ ? kReturnDate : kDate) + QStringLiteral(": ") +
                       formatDateByType(currentLocale(), shown_, type_));
}

void VoucherNumberDateBar::pickDateNow() {
    QPointer<VoucherNumberDateBar> self(this);
    // The picker opens on date_, while shown_ holds what the line displays. With date_ at 3 May,
    // picking 12 May shows 12 May and reports it, but leaves date_ alone; as long as it stays so,
    // the next picker opens on 3 May again and cancelling it brings 3 May back. The guarded
    // pointer covers a bar destroyed while the picker is open.
    picker_ = pickDate(this, date_.date(), [self](std::optional<QDate> day) {
        if (!self) return;
        // Cancel shows the bar's own date again and reports no date.
        self->shown_ = day ? QDateTime(*day, QTime(0, 0)) : self->date_;
        self->render();
        if (self->onDateChanged_) self->onDateChanged_(day ? std::optional<QDateTime>(self->shown_) : std::nullopt);
    });
}

// The date line is a label; a click on it opens the picker.
bool VoucherNumberDateBar::eventFilter(QObject* watched, QEvent* event) {
    // Reacts to the release, as a button does, and still passes the event on, so the label handles
    // it as usual.
    if (watched == dateLine_ && event->type() == QEvent::MouseButtonRelease) pickDateNow();
    return QWidget::eventFilter(watched, event);
}

// ---- PeriodSummaryCard ----

PeriodSummaryCard::PeriodSummaryCard(Options options, QWidget* parent) : QFrame(parent), options_(std::move(options)) {
    setObjectName(QStringLiteral("periodSummaryCard"));
    setFixedHeight(70);
    // The selector names this card alone; a plain rule would also give the labels inside it the
    // background and rounded corners.
    setStyleSheet(
        QStringLiteral("#periodSummaryCard { background: %1; border-radius: 8px; }").arg(options_.tint.name()));
    auto* row = new QHBoxLayout(this);
    auto* badge = new QLabel(this);
    badge->setFixedSize(40, 40);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px;").arg(options_.accent.name()));
    badge->setPixmap(kitPixmap(KitIcon::payments, Qt::white, 24, devicePixelRatioF()));
    row->addWidget(badge);
    auto* title = new QLabel(options_.title, this);
    title->setFont(appFont(16, 600));
    row->addWidget(title);
    row->addStretch(1);
    amount_ = new QLabel(this);
    amount_->setObjectName(QStringLiteral("periodAmount"));
    amount_->setFont(appFont(20, 600));
    row->addWidget(amount_);
    row->addStretch(1);
    // dateWiseFilterOn is tested here for being set, not for its value. Set to false it still
    // builds the filter and the check box, and setDateWiseFilterOn below then hides the filter;
    // left unset, neither is built.
    if (options_.hasRangeFilter && options_.dateWiseFilterOn) {
        filter_ = new DateScopeFilter(option_lists::pastDateRanges, true, options_.callbacks, this);
        row->addWidget(filter_);
    }
    if (options_.dateWiseFilterOn) {
        check_ = new QCheckBox(this);
        check_->setObjectName(QStringLiteral("dateWiseCheck"));
        auto onToggle = options_.onDateWiseToggle;
        connect(check_, &QCheckBox::clicked, this, [this, onToggle](bool on) {
            // clicked arrives after Qt has already flipped the box. A click on an empty box gives
            // on = true, the box goes back to empty, and the screen is told true; it then calls
            // setDateWiseFilterOn(true). setChecked does not emit clicked, so this does not call
            // itself.
            check_->setChecked(!on);  // the screen keeps the flag and sets it back
            if (onToggle) onToggle(on);
        });
        row->addWidget(check_);
        setDateWiseFilterOn(*options_.dateWiseFilterOn);
    }
    setAmount(options_.amount);
    onLanguageChanged(this, [this] { setAmount(options_.amount); });
}

void PeriodSummaryCard::setAmount(double amount) {
    // The number is kept beside its text so that a language change can format it again with the
    // new locale's rules.
    options_.amount = amount;
    amount_->setText(formatTakaAmount(amount, currentLocale()));
}

void PeriodSummaryCard::setRange(const DateRange& range) {
    // Without a range filter the call has no effect, so a screen may pass its range whatever the
    // options were.
    if (filter_) filter_->setRange(range);
}

void PeriodSummaryCard::setDateWiseFilterOn(bool on) {
    // The check box is the sign that date filtering was asked for; a card without one ignores the
    // call.
    if (!check_) return;
    check_->setChecked(on);
    check_->setToolTip(on ? QStringLiteral("Disable Date wise Filter") : QStringLiteral("Enable Date wise Filter"));
    // The filter is hidden, not removed, so the range it was given is still there when filtering
    // is turned on again.
    if (filter_) filter_->setVisible(on);
}

QFrame* labelValueRow(const QString& label, const QString& value, QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QStringLiteral("labelValueRow"));
    // The first rule is tied to the panel's object name, so the tint and corners stay off the
    // labels; the second sets the text colour for both labels.
    panel->setStyleSheet(QStringLiteral("#labelValueRow { background: %1; border-radius: 12px; } QLabel { color: %2; }")
                             .arg(css(colors::labelValueTint), css(colors::labelText)));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(14);
    auto* labelView = new QLabel(label, panel);
    labelView->setFont(appFont(responsiveDouble(parent, 18, 14, 16), 500));
    auto* valueView = new QLabel(value, panel);
    valueView->setFont(appFont(responsiveDouble(parent, 16, 12, 14)));
    column->addWidget(labelView);
    column->addWidget(valueView);
    return panel;
}

}  // namespace uikit

namespace uikit {

namespace {
constexpr Tx kSerialNo{"Serial No", "সিরিয়াল নং"};

// Gives a field the focus each time it is shown.
class FocusWhenShown : public QObject {
public:
    // The target is the parent as well as the watched object, so the filter is deleted together
    // with it and the creator need not keep a pointer.
    explicit FocusWhenShown(QWidget* target) : QObject(target), target_(target) { target->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == target_ && event->type() == QEvent::Show) target_->setFocus(Qt::OtherFocusReason);
        // False lets the show event go on to the field itself; the filter merely listens.
        return false;
    }

private:
    QWidget* target_;
};
}  // namespace

SerialEntryFormState::SerialEntryFormState() { (void)ValidatorsConfig::l10n(); }

// Builds the field on the first call. While field_ is set, later calls return that same field and
// ignore the parent and validator passed in, so it is added to the form once. The validator's
// presence also decides whether the field is marked as required, and that is read before the
// validator is moved away.
LabeledTextField* SerialEntryFormState::start(QWidget* parent, TextValidator validator) {
    if (field_) return field_;
    auto* field = new LabeledTextField(kSerialNo, LabeledTextField::Options{.required = bool(validator)}, parent);
    if (validator) field->setValidator(std::move(validator));
    // Watches the inner line edit, since that is the widget that takes the typing; the line edit
    // owns the filter.
    new FocusWhenShown(field->lineEdit());
    field_ = field;
    form_.add(field);
    return field;
}

QString SerialEntryFormState::serialText() const { return field_ ? field_->text() : QString(); }

// False until start has made the field, so a save that asks first cannot go ahead without a serial
// field.
bool SerialEntryFormState::validate() { return field_ ? form_.validate() : false; }

SerialEntryFormState initSerialEntryFormState() { return SerialEntryFormState(); }

}  // namespace uikit
