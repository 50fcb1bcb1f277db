#pragma once
// The bar over a grid page (the bulk product update, the stock-taking grid): a white rounded frame
// with a "←" back button and a search field among the page's own controls; and the questions such
// a page asks over itself.
#include <QPointer>
#include <QString>

#include <functional>

class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace uikit {

class ModalOverlay;

// The white frame with a rounded card border, named `name`.
QFrame* gridToolbar(const QString& name, QWidget* parent);
// A "←" button with the tooltip "Back", named `name`; a press runs `onBack`.
QToolButton* gridBackButton(const QString& name, std::function<void()> onBack, QWidget* parent);
// A 320 wide search field with a clear button, named `name`; each change of its text runs `onChanged`.
QLineEdit* gridSearchField(const QString& name, const QString& placeholder,
                           std::function<void(const QString&)> onChanged, QWidget* parent);

// A question's card: white and rounded, named `name`, `width` wide; its bold title and wrapped
// message over a right-aligned row that holds "Cancel" (named `cancelName`) and then the caller's
// buttons.
struct GridQuestion {
    QFrame* card = nullptr;
    QLabel* title = nullptr;
    QVBoxLayout* column = nullptr;
    QHBoxLayout* buttons = nullptr;
    QPushButton* cancel = nullptr;
};
GridQuestion gridQuestion(const QString& name, int width, const QString& title, const QString& message,
                          const QString& cancelName);
// Shows the question over `page` once its buttons are added; "Cancel" closes it.
QPointer<ModalOverlay> showGridQuestion(QWidget* page, const GridQuestion& question);

}  // namespace uikit
