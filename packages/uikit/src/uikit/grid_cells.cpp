#include "uikit/grid_cells.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace uikit {

GridTextCell::GridTextCell(const QString& initialText, Callbacks callbacks, QWidget* parent)
    : QLineEdit(initialText, parent),
      initial_(initialText),
      callbacks_(std::move(callbacks)) {
    setObjectName(QStringLiteral("gridTextCell"));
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

}  // namespace uikit
