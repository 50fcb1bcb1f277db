#pragma once
// The bar over a grid page (the bulk product update, the stock-taking grid): a white rounded frame
// with a "←" back button and a search field among the page's own controls.
#include <QString>

#include <functional>

class QFrame;
class QLineEdit;
class QToolButton;
class QWidget;

namespace uikit {

// The white frame with a rounded card border, named `name`.
QFrame* gridToolbar(const QString& name, QWidget* parent);
// A "←" button with the tooltip "Back", named `name`; a press runs `onBack`.
QToolButton* gridBackButton(const QString& name, std::function<void()> onBack, QWidget* parent);
// A 320 wide search field with a clear button, named `name`; each change of its text runs `onChanged`.
QLineEdit* gridSearchField(const QString& name, const QString& placeholder,
                           std::function<void(const QString&)> onChanged, QWidget* parent);

}  // namespace uikit
