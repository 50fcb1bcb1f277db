/*
 * Lets the user type or pick serial numbers for the line being added, with the cubit holding the
 * chosen ones. Typing changes the cubit's search, while submitting, pressing plus or clicking a
 * row adds a serial. The cubit's state then comes back through the subscription, which rebuilds
 * the rows when the listed or chosen numbers differ from those shown. One flag keeps the picker's
 * own clearing of the field from starting a search.
 */
#include "sales/ui/serial_number_picker.h"

#include "core/foundation/app_log.h"
#include "sales/state/sale_line_rules.h"
#include "sales/state/sale_line_texts.h"
#include "stock/data/serial_numbers.h"
#include "uikit/dialogs.h"
#include "uikit/number_format.h"
#include "uikit/text_binding.h"
#include "uikit/theme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace sales {

namespace {
// Takes the bare numbers from the batch's serials, in their order, for the field's check.
QStringList availableOfBatch(const SaleEntryState& state) {
    QStringList numbers;
    for (const products::ProductSerial& s : serialsOfLineBatch(state)) numbers << s.serialNo;
    return numbers;
}
}  // namespace

SerialNumberPicker::SerialNumberPicker(SaleEntryCubit& cubit, std::function<void()> onDone,
                                       std::function<void()> onClose, QWidget* parent)
    : QFrame(parent),
      cubit_(cubit),
      onDone_(std::move(onDone)),
      onClose_(std::move(onClose)) {
    setObjectName(QStringLiteral("serialNumberPicker"));
    setAutoFillBackground(true);
    setStyleSheet(
        QStringLiteral("#serialNumberPicker { background: white; border-top-left-radius: 12px; "
                       "border-top-right-radius: 12px; }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);

    auto* row = new QHBoxLayout;
    field_ = new uikit::LabeledTextField(texts::serialNo, this);
    field_->setObjectName(QStringLiteral("serialNumberField"));
    // The validator reads the cubit's state when it runs, so it judges against the batch and the
    // choices of that moment.
    field_->setValidator([this](const QString& text) { return check(text); });
    plus_ = new QPushButton(QStringLiteral("+"), this);
    plus_->setObjectName(QStringLiteral("serialAddButton"));
    plus_->setFixedSize(48, 48);
    plus_->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border-radius: 8px; "
                                        "font-size: 22px; }")
                             .arg(uikit::css(uikit::colors::primary)));
    row->addWidget(field_, 1);
    row->addWidget(plus_, 0, Qt::AlignTop);
    column->addLayout(row);

    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setStyleSheet(QStringLiteral("color: %1;").arg(uikit::css(uikit::colors::divider)));
    column->addWidget(rule);

    selected_ = new QLabel(this);
    selected_->setObjectName(QStringLiteral("serialSelectedCount"));
    column->addWidget(selected_);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("serialList"));
    list_->setSpacing(4);
    list_->setFrameShape(QFrame::NoFrame);
    column->addWidget(list_, 1);

    closeButton_ = new QToolButton(this);
    closeButton_->setObjectName(QStringLiteral("serialSheetClose"));
    closeButton_->setArrowType(Qt::DownArrow);
    closeButton_->setFixedSize(40, 40);
    column->addWidget(closeButton_, 0, Qt::AlignHCenter);

    connect(field_, &uikit::LabeledTextField::textChanged, this, [this](const QString& text) {
        // Text set by the picker itself is skipped here; just the user's edits search.
        if (!clearing_) cubit_.searchLineSerials(text);
    });
    connect(field_, &uikit::LabeledTextField::submitted, this, [this](const QString&) {
        if (!field_->validate()) return;
        addTypedSerial();
        // Adding clears the field with the search muted, so the filter is reset here; otherwise
        // the list would stay narrowed to the submitted text.
        cubit_.searchLineSerials(QString());
    });
    connect(plus_, &QPushButton::clicked, this, [this] {
        if (field_->validate()) addTypedSerial();
    });
    connect(closeButton_, &QToolButton::clicked, this, [this] {
        if (onClose_) onClose_();
    });
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const QString number = item->data(Qt::UserRole).toString();
        // Clicking a chosen row does nothing. It is taken out with its own remove button, so a
        // stray second click cannot undo a choice.
        if (!shownChosen_.contains(number)) cubit_.addLineSerial(number);
    });
    // The filter sits on both the line edit and the picker, so Escape and Ctrl+Enter work
    // whichever of the two receives the key.
    field_->lineEdit()->installEventFilter(this);
    installEventFilter(this);

    watch_ = cubit_.subscribe([this](const SaleEntryState& s) { follow(s); });
    // Fills the sheet from the present state, without waiting for a change. Running it again with
    // the same numbers costs little, as the rows are then left alone.
    follow(cubit_.state());
}

std::optional<QString> SerialNumberPicker::check(const QString& text) const {
    const SaleEntryState& s = cubit_.state();
    std::optional<QString> problem =
        stock::validateSerialNumber(std::optional<QString>(text), availableOfBatch(s), chosenSerialNumbers(s));
    // The checks' texts exist in English only.
    return problem;
}

void SerialNumberPicker::addTypedSerial() {
    const QString text = field_->text().trimmed();
    if (text.isEmpty()) return;
    core::appLog(text, QStringLiteral("serialNumber=> "));
    cubit_.addLineSerial(text);
    // The field signals its text change during setText, so the flag has to be raised before the
    // call and lowered right after it.
    clearing_ = true;
    field_->setText(QString());
    clearing_ = false;
    // The field was emptied by the code, not the user, so no error should remain beside it.
    field_->clearError();
}

void SerialNumberPicker::follow(const SaleEntryState& state) {
    const QStringList numbers = listedLineSerialNumbers(state);
    const QStringList chosen = chosenSerialNumbers(state);
    // Set ahead of the comparison below, so the count is refreshed even when the rows are kept.
    selected_->setText(uikit::tr2(texts::selectedCount) + uikit::formatCountOnScreen(chosen.size()));
    // Both lists matter: choosing a serial can leave the listed numbers alike and still change a
    // row's fill and remove button. At the start all are empty, so an empty state builds nothing.
    if (numbers == shownNumbers_ && chosen == shownChosen_) return;
    shownNumbers_ = numbers;
    shownChosen_ = chosen;
    list_->clear();
    for (int i = 0; i < numbers.size(); ++i) {
        const QString number = numbers[i];
        const bool isChosen = chosen.contains(number);
        auto* item = new QListWidgetItem(list_);
        // The item has no text of its own; the click handler reads the number from here.
        item->setData(Qt::UserRole, number);
        auto* rowWidget = new QWidget(list_);
        rowWidget->setObjectName(QStringLiteral("serialRow_") + number);
        rowWidget->setAutoFillBackground(true);
        if (isChosen)
            rowWidget->setStyleSheet(QStringLiteral("#serialRow_%1 { background: %2; border-radius: 6px; }")
                                         .arg(number, uikit::css(uikit::colors::selectedFill)));
        auto* line = new QHBoxLayout(rowWidget);
        line->setContentsMargins(12, 6, 8, 6);
        // Numbering starts at one: the second row with serial A7 reads "2.  A7".
        auto* label = new QLabel(QStringLiteral("%1.  %2").arg(i + 1).arg(number), rowWidget);
        // Keeps the label from taking the mouse, since the click has to reach the list to add the
        // serial.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(label, 1);
        if (isChosen) {
            auto* remove = new QToolButton(rowWidget);
            remove->setObjectName(QStringLiteral("serialRemove_") + number);
            remove->setText(QStringLiteral("✕"));
            connect(remove, &QToolButton::clicked, this, [this, number] {
                cubit_.removeLineSerial(number);
                clearing_ = true;
                field_->setText(QString());
                clearing_ = false;
                // The clicked button goes away with its row, so the focus returns to the field for
                // the next serial.
                field_->lineEdit()->setFocus();
            });
            line->addWidget(remove);
        }
        // Sets the row's height to 40, which the textless item would not give by itself.
        item->setSizeHint(QSize(0, 40));
        list_->setItemWidget(item, rowWidget);
    }
}

bool SerialNumberPicker::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            if (onClose_) onClose_();
            return true;
        }
        // Enter without Ctrl is not caught here and goes on to the field, where it submits the
        // typed serial.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && (key->modifiers() & Qt::ControlModifier)) {
            // Copied before closing, because closing may destroy the picker and its members.
            // Nothing of the picker may be touched after that call.
            auto done = onDone_;
            if (onClose_) onClose_();
            if (done) done();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

uikit::ModalOverlay* showLineSerialPicker(SaleEntryCubit& cubit, QWidget* context, std::function<void()> onDone) {
    // The sheet needs a way to close an overlay that can be created only once the sheet exists.
    // The shared pointer is filled in afterwards, and it turns null when the overlay is destroyed,
    // so a late close does nothing.
    auto overlay = std::make_shared<QPointer<uikit::ModalOverlay>>();
    auto* sheet = new SerialNumberPicker(cubit, std::move(onDone), [overlay] {
        if (*overlay) (*overlay)->closeOverlay();
    });
    const int windowHeight = context && context->window() ? context->window()->height() : 600;
    // Takes about four fifths of the window less 48 pixels: a height of 1000 gives 800 - 48 = 752.
    // Without a window the assumed 600 gives 432.
    sheet->setMinimumHeight(int(windowHeight * 0.8) - 48);
    auto* shown = new uikit::ModalOverlay(context, sheet, true);
    *overlay = shown;
    shown->show();
    shown->raise();
    // Focus is given once the sheet is shown, so typing or scanning can start at once.
    sheet->serialField()->lineEdit()->setFocus();
    return shown;
}

}  // namespace sales
