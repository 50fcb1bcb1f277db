#pragma once
// What the pickers, sheets and small entry dialogs build alike: a white list that scrolls, the
// square add button beside a search or entry field, and Escape asking them to close.
#include <QString>

#include <functional>

class QKeyEvent;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace uikit {

// A white list named `name` that scrolls, stretched into `column`; its rows go in the answer.
QVBoxLayout* addWhiteScrollingList(QWidget* owner, QVBoxLayout* column, const QString& name, int spacing);

// 48 by 48, a white plus on the primary colour.
QToolButton* squareAddButton(QWidget* parent, const QString& name);

// Escape runs `close` and goes no further: true. Any other key is the caller's: false.
bool closeOnEscape(QKeyEvent* event, const std::function<void()>& close);

}  // namespace uikit
