#include "uikit/screen_blocks.h"

#include <QFrame>
#include <QKeyEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace uikit {

QVBoxLayout* addWhiteScrollingList(QWidget* owner, QVBoxLayout* column, const QString& name, int spacing) {
    auto* scroll = new QScrollArea(owner);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* holder = new QWidget(scroll);
    holder->setObjectName(name);
    holder->setStyleSheet(QStringLiteral("#%1 { background: white; }").arg(name));
    auto* list = new QVBoxLayout(holder);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(spacing);
    scroll->setWidget(holder);
    column->addWidget(scroll, 1);
    return list;
}

bool closeOnEscape(QKeyEvent* event, const std::function<void()>& close) {
    if (event->key() != Qt::Key_Escape) return false;
    event->accept();
    close();
    return true;
}

}  // namespace uikit
