#pragma once
// The frame of a small entry dialog (a name and a save button): white with rounded corners, its
// column, and a title row with the title centred and a close button at the right.
#include "uikit/icons.h"
#include "uikit/l10n.h"
#include "uikit/text_binding.h"
#include "uikit/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace uikit {

struct EntryDialogFrame {
    QVBoxLayout* column = nullptr;
    QToolButton* close = nullptr;
};

// Object names: "<name>Dialog" for the frame, "<name>Title" and "<name>Close" in its title row.
inline EntryDialogFrame buildEntryDialogFrame(QFrame* frame, const QString& name, Tx title, Tx closeTip) {
    frame->setObjectName(name + QStringLiteral("Dialog"));
    frame->setStyleSheet(QStringLiteral("#%1Dialog { background: white; border-radius: 12px; }").arg(name));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(12);
    auto* titleRow = new QHBoxLayout;
    auto* titleLabel = new QLabel(frame);
    titleLabel->setObjectName(name + QStringLiteral("Title"));
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setFont(appFont(16, 600));
    bindText(titleLabel, title);
    auto* close = new QToolButton(frame);
    close->setObjectName(name + QStringLiteral("Close"));
    close->setIcon(kitIcon(KitIcon::close, colors::onSurface, 20));
    close->setAutoRaise(true);
    bindToolTip(close, closeTip);
    titleRow->addSpacing(28);
    titleRow->addWidget(titleLabel, 1);
    titleRow->addWidget(close);
    column->addLayout(titleRow);
    return {column, close};
}

}  // namespace uikit
