#pragma once
// What pages, pickers, sheets and small entry dialogs build alike: a page's stack with its body, a
// sheet's white rounded look and the overlay it opens on, a white list that scrolls, the square add
// button beside a search or entry field, a field's problem line, and Escape asking them to close.
#include <QString>

#include <functional>

class QKeyEvent;
class QLabel;
class QStackedLayout;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace uikit {

class ModalOverlay;

// A page's stacked layout, a body for it and the body's column `margin` from each edge; the caller
// fills the column and adds the body and the other panes to the stack.
struct StackedBody {
    QStackedLayout* stack;
    QWidget* body;
    QVBoxLayout* column;
};
StackedBody stackedBody(QWidget* page, int margin);

// Names a sheet and paints it white with its top corners rounded by 16.
void styleRoundedSheet(QWidget* sheet, const QString& name);

// Opens `sheet` on an overlay named `name` over the context's window: `heightShare` of the
// window's height tall (of 800 without a window), and never less than `minimumHeight`.
ModalOverlay* openSheetOverlay(QWidget* context, QWidget* sheet, int minimumHeight, double heightShare,
                               const QString& name);

// A white list named `name` that scrolls, stretched into `column`; its rows go in the answer.
QVBoxLayout* addWhiteScrollingList(QWidget* owner, QVBoxLayout* column, const QString& name, int spacing);

// A field's problem line, named `name`: red, hidden until a problem shows; `wrap` wraps a long one.
QLabel* hiddenProblemLabel(QWidget* parent, const QString& name, bool wrap);

// 48 by 48, a white plus on the primary colour.
QToolButton* squareAddButton(QWidget* parent, const QString& name);

// Escape runs `close` and goes no further: true. Any other key is the caller's: false.
bool closeOnEscape(QKeyEvent* event, const std::function<void()>& close);

}  // namespace uikit
