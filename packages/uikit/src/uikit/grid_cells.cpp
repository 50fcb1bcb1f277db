#include "uikit/grid_cells.h"

#include "uikit/theme.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QRegularExpressionValidator>

namespace uikit {

GridTextCell::GridTextCell(const QString& initialText, Callbacks callbacks, QWidget* parent)
    : QLineEdit(initialText, parent),
      initial_(initialText),
      callbacks_(std::move(callbacks)) {
    setObjectName(QStringLiteral("gridTextCell"));
    setFixedHeight(36);
    restyle();
    connect(this, &QLineEdit::returnPressed, this, [this] {
        commit();
        if (callbacks_.onSubmit)
            callbacks_.onSubmit();
        else
            focusNextChild();
    });
}

void GridTextCell::setInitialText(const QString& text) {
    initial_ = text;
    if (this->text() != text) setText(text);
}

void GridTextCell::commit() {
    if (text() == initial_) return;
    initial_ = text();
    if (callbacks_.onChanged) callbacks_.onChanged(initial_);
}

void GridTextCell::setErrorText(const std::optional<QString>& error) {
    if (error == error_) return;
    error_ = error;
    setToolTip(error.value_or(QString()));
    restyle();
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
    const std::function<void()>* move = nullptr;
    if (event->key() == Qt::Key_Down && callbacks_.onArrowDown) move = &callbacks_.onArrowDown;
    if (event->key() == Qt::Key_Up && callbacks_.onArrowUp) move = &callbacks_.onArrowUp;
    if (!move) {
        QLineEdit::keyPressEvent(event);
        // A line edit keeps the arrows it does not use; without a callback they go to the grid.
        if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) event->ignore();
        return;
    }
    commit();
    (*move)();
    event->accept();
}

GridNumberCell::GridNumberCell(const QString& initialText, Callbacks callbacks, QWidget* parent)
    : GridTextCell(initialText, std::move(callbacks), parent) {
    setObjectName(QStringLiteral("gridNumberCell"));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d*\\.?\\d*$")), this));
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

std::optional<int> onGridArrowKey(int key, int current, int count) {
    int next = current;
    if (key == Qt::Key_Down) next = current + 1;
    else if (key == Qt::Key_Up) next = current - 1;
    else return std::nullopt;
    if (next < 0 || next >= count) return std::nullopt;
    return next;
}

}  // namespace uikit
