/*
 * Provides the cells of an editable grid: text and number editors, a date cell, a drop-down with
 * an optional add button, a heading, and the rule for moving between rows with the arrow keys. A
 * cell shows the value its owner sets and reports the user's changes through callbacks. The text
 * cell remembers the last text it was given or has reported, and commit() compares with it, so one
 * edit is reported once however many events end it. The date cell does not store a picked day
 * itself but waits for its owner to set it.
 */
#include "uikit/grid_cells.h"

#include "uikit/filters.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/theme.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QToolButton>

namespace uikit {

// An edit ends on Return, on losing the focus, on an arrow key that has a callback, or after a
// pause in typing. Each of these goes through commit().
GridTextCell::GridTextCell(const QString& initialText, Callbacks callbacks, QWidget* parent)
    : QLineEdit(initialText, parent),
      initial_(initialText),
      callbacks_(std::move(callbacks)) {
    setObjectName(QStringLiteral("gridTextCell"));
    setFixedHeight(36);
    restyle();
    timer_.setSingleShot(true);
    timer_.setInterval(callbacks_.commitDelayMs);
    connect(&timer_, &QTimer::timeout, this, [this] { commit(); });
    // With a delay of 0 the timer never starts. Each keystroke restarts it, so it fires only after
    // a full pause. textEdited leaves out changes made by setText(), so a value set by the owner
    // starts no commit.
    if (callbacks_.commitDelayMs > 0)
        connect(this, &QLineEdit::textEdited, this, [this] { timer_.start(); });
    connect(this, &QLineEdit::returnPressed, this, [this] {
        // The value is reported before onSubmit runs, so the handler already works with the new
        // text. Without a handler, Return moves to the next widget.
        commit();
        if (callbacks_.onSubmit)
            callbacks_.onSubmit();
        else
            focusNextChild();
    });
}

// The given text also becomes the one commit() compares with, so it is not reported back to the
// owner. An equal text is not set again, which leaves the cursor where it is.
void GridTextCell::setInitialText(const QString& text) {
    if (timer_.isActive() && hasFocus()) return;  // the user is typing: the typed text wins
    initial_ = text;
    if (this->text() != text) setText(text);
}

void GridTextCell::commit() {
    timer_.stop();
    if (text() == initial_) return;
    // Updated before the callback runs: if the callback moves the focus and so causes another
    // commit, that one finds no difference and stops.
    initial_ = text();
    if (callbacks_.onChanged) callbacks_.onChanged(initial_);
}

namespace {
// Keeps a cell's new error text and shows it as the cell's tool tip; false when it is unchanged.
bool takeCellError(QWidget* cell, std::optional<QString>& kept, const std::optional<QString>& error) {
    // An unset error and an empty one count as different. Both clear the tool tip, but an empty
    // one still turns the border to the error colour.
    if (error == kept) return false;
    kept = error;
    cell->setToolTip(error.value_or(QString()));
    return true;
}
}  // namespace

void GridTextCell::setErrorText(const std::optional<QString>& error) {
    if (takeCellError(this, error_, error)) restyle();
}

void GridTextCell::restyle() {
    const QColor border = error_ ? colors::errorRed : colors::primary;
    setStyleSheet(QStringLiteral("QLineEdit { border: 1.5px solid %1; border-radius: 6px; padding: 0 6px; }")
                      .arg(border.name()));
}

void GridTextCell::focusOutEvent(QFocusEvent* event) {
    commit();
    QLineEdit::focusOutEvent(event);
}

void GridTextCell::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && callbacks_.commitDelayMs > 0 && text() != initial_) {
        // A cell that commits by itself takes the typing back on Escape; with nothing to take
        // back the key goes on (to the page).
        timer_.stop();
        // setText() does not emit textEdited, so taking the typing back does not start the timer
        // again.
        setText(initial_);
        event->accept();
        return;
    }
    // Stays null for other keys and for an arrow without a callback; both then take the normal
    // path of the line edit.
    const std::function<void()>* move = nullptr;
    if (event->key() == Qt::Key_Down && callbacks_.onArrowDown) move = &callbacks_.onArrowDown;
    if (event->key() == Qt::Key_Up && callbacks_.onArrowUp) move = &callbacks_.onArrowUp;
    if (!move) {
        QLineEdit::keyPressEvent(event);
        // A line edit keeps the arrows it does not use; without a callback they go to the grid.
        if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) event->ignore();
        return;
    }
    // Reports the edit while the cell still has the focus; the loss of focus that the move may
    // cause then has nothing left to report.
    commit();
    (*move)();
    event->accept();
}

GridNumberCell::GridNumberCell(const QString& initialText, Callbacks callbacks, QWidget* parent)
    : GridTextCell(initialText, std::move(callbacks), parent) {
    setObjectName(QStringLiteral("gridNumberCell"));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Accepts digits with at most one point and no sign or exponent. "12.", ".5", a lone "." and
    // an empty text also pass, so whoever receives the text must be ready for them.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d*\\.?\\d*$")), this));
}

GridDateCell::GridDateCell(std::optional<QDate> date, std::function<void(const QDate&)> onChanged, int width,
                           QWidget* parent)
    : QFrame(parent), date_(date), onChanged_(std::move(onChanged)) {
    setObjectName(QStringLiteral("gridDateCell"));
    setFixedSize(width, 36);
    // Lets the cell be reached with Tab as well as by a click, which the key handling below
    // depends on.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(8, 0, 6, 0);
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("gridDateText"));
    line->addWidget(text_, 1);
    auto* icon = new QLabel(QStringLiteral("▾"), this);
    icon->setObjectName(QStringLiteral("gridDateIcon"));
    line->addWidget(icon);
    // The date is already stored; this call fills the label, so it has to come after text_ is
    // made.
    setDate(date);
    restyle();
}

QString GridDateCell::shownText() const {
    return date_ ? QLocale().toString(*date_, QLocale::ShortFormat) : QStringLiteral("Select date");
}

void GridDateCell::setDate(std::optional<QDate> date) {
    date_ = date;
    text_->setText(shownText());
}

void GridDateCell::setErrorText(const std::optional<QString>& error) {
    if (takeCellError(this, error_, error)) restyle();
}

void GridDateCell::restyle() {
    const QColor border = error_ ? colors::errorRed : colors::cardBorder;
    // Named by the object so that the two labels inside get no border of their own.
    setStyleSheet(QStringLiteral("#gridDateCell { border: 1.5px solid %1; border-radius: 6px; background: white; }")
                      .arg(border.name()));
}

void GridDateCell::openPicker() {
    // The cell may be deleted while the picker is open, so the result is dropped if the guarded
    // pointer is null. A cancelled pick reports nothing. date_ is left alone; the owner calls
    // setDate() if it accepts the day.
    QPointer<GridDateCell> self(this);
    pickDate(this, date_, [self](std::optional<QDate> picked) {
        if (self && picked && self->onChanged_) self->onChanged_(*picked);
    });
}

void GridDateCell::mouseReleaseEvent(QMouseEvent* event) {
    // The button must be released inside the cell, so dragging off it before letting go opens
    // nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) openPicker();
    QFrame::mouseReleaseEvent(event);
}

void GridDateCell::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        openPicker();
        event->accept();
        return;
    }
    QFrame::keyPressEvent(event);
}

GridCellDropdown::GridCellDropdown(const QString& hint, int width, std::function<void(int index)> onChosen,
                                   std::function<void()> onAdd, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("gridCellDropdown"));
    setFixedWidth(width);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(2);
    dropdown_ = new SearchableDropdown(QString(), this);
    dropdown_->lineEdit()->setPlaceholderText(hint);
    // A cell of a fixed width may cut its hint short: the whole hint shows under the pointer.
    dropdown_->lineEdit()->setToolTip(hint);
    dropdown_->setEmptyText(QStringLiteral("No Product Found!"));
    line->addWidget(dropdown_, 1);
    connect(dropdown_, &SearchableDropdown::chosen, this, [onChosen](int index) {
        // A negative index names no entry and is not passed on.
        if (onChosen && index >= 0) onChosen(index);
    });
    if (onAdd) {
        auto* add = new QToolButton(this);
        add->setObjectName(QStringLiteral("gridCellAddNew"));
        add->setText(QStringLiteral("+"));
        add->setToolTip(QStringLiteral("Add new"));
        add->setFixedSize(28, 28);
        connect(add, &QToolButton::clicked, this, [onAdd] { onAdd(); });
        line->addWidget(add);
        add_ = add;
    }
}

void GridCellDropdown::setItems(const QStringList& names, const std::optional<QString>& current) {
    // The entries are replaced only when the names differ, so a refresh with the same names does
    // not disturb a list in use.
    if (names != names_) {
        names_ = names;
        std::vector<DropdownEntry> entries;
        entries.reserve(size_t(names.size()));
        for (const QString& name : names) entries.push_back({name, name});
        dropdown_->setEntries(std::move(entries));
    }
    // The second test matters after a refresh that left the user's typing alone: current_ is up to
    // date by then, and only the differing text shows that the line still has to be set.
    if (current != current_ || dropdown_->lineEdit()->text() != current.value_or(QString())) {
        current_ = current;
        // Someone choosing (typing, or in the open list) keeps what they typed.
        if (!dropdown_->lineEdit()->hasFocus() && !dropdown_->isListShown())
            dropdown_->lineEdit()->setText(current.value_or(QString()));
    }
}

void GridCellDropdown::setErrorText(const std::optional<QString>& error) {
    // The error goes on the outer widget because the tool tip of the line edit holds the hint.
    setToolTip(error.value_or(QString()));
    dropdown_->lineEdit()->setStyleSheet(
        error ? QStringLiteral("QLineEdit { border: 1.5px solid %1; }").arg(colors::errorRed.name()) : QString());
}

GridHeaderCell::GridHeaderCell(const QString& title, int width, Qt::Alignment alignment, QWidget* parent)
    : QLabel(title, parent) {
    setObjectName(QStringLiteral("gridHeaderCell"));
    setFixedWidth(width);
    setAlignment(alignment | Qt::AlignVCenter);
    setWordWrap(true);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
}

// Returns the row to move to, without wrapping round. With 3 rows, Down from 1 gives 2, while Down
// from 2 and Up from 0 give nothing. Other keys also give nothing, so the caller cannot tell them
// from a move past the edge.
std::optional<int> onGridArrowKey(int key, int current, int count) {
    int next = current;
    if (key == Qt::Key_Down) next = current + 1;
    else if (key == Qt::Key_Up) next = current - 1;
    else return std::nullopt;
    if (next < 0 || next >= count) return std::nullopt;
    return next;
}

}  // namespace uikit
