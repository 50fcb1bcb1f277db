#pragma once
// A picker card with Cancel and OK at the bottom right, shown over the window.
#include <QString>

#include <functional>

class QVBoxLayout;
class QWidget;

namespace uikit {

class ModalOverlay;

// Adds Cancel and OK at the right of the card's column (object names <name>Cancel and <name>Ok)
// and shows the card over `context`. OK runs `onOk`; a close without it (Cancel, a tap outside)
// runs `onDismissed`, once.
ModalOverlay* showCancelOkCard(QWidget* context, QWidget* card, QVBoxLayout* column, const QString& name,
                               std::function<void(ModalOverlay* overlay)> onOk, std::function<void()> onDismissed);

}  // namespace uikit
