#pragma once
// The white card the entries' dialogs are drawn on, and its title.
#include "uikit/l10n.h"
#include "uikit/text_binding.h"
#include "uikit/theme.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace vouchers::entry {

// Names the card and gives it the white, round-cornered look.
inline void dressDialogCard(QFrame* card, const QString& objectName) {
    card->setObjectName(objectName);
    card->setStyleSheet(QStringLiteral("#%1 { background: white; border-radius: 12px; }").arg(objectName));
}

// The card's centred title, named `objectName`, added to `column`.
inline QLabel* addDialogTitle(QVBoxLayout* column, QWidget* card, const QString& objectName, uikit::Tx text) {
    auto* title = new QLabel(card);
    title->setObjectName(objectName);
    title->setAlignment(Qt::AlignCenter);
    title->setFont(uikit::appFont(16, 600));
    uikit::bindText(title, text);
    column->addWidget(title);
    return title;
}

}  // namespace vouchers::entry
