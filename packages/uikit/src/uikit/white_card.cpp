/*
 * Builds a plain frame and styles it through its object name.
 */
#include "uikit/white_card.h"

#include <QFrame>

namespace uikit {

QFrame* whiteCard(const QString& name, int radius, QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(name);
    // The selector matches the object name set above; renaming the card later loses this style.
    card->setStyleSheet(QStringLiteral("#%1 { background: white; border-radius: %2px; }").arg(name).arg(radius));
    return card;
}

}  // namespace uikit
