/*
 * Builds the shared pieces of pages and sheets as free functions that keep no state of their own.
 * Widgets are made under the parent passed in, which owns them, and the caller gets plain pointers
 * to fill, connect or place. Names passed in become object names, and some also become style
 * selectors.
 */
#include "uikit/screen_blocks.h"

#include "uikit/dialogs.h"
#include "uikit/icons.h"
#include "uikit/theme.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace uikit {

// The body is not in the stack yet: the order in which the caller adds the panes decides their
// indexes.
StackedBody stackedBody(QWidget* page, int margin) {
    auto* stack = new QStackedLayout(page);
    auto* body = new QWidget(page);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(margin, margin, margin, margin);
    return {stack, body, column};
}

void styleRoundedSheet(QWidget* sheet, const QString& name) {
    sheet->setObjectName(name);
    // Without this attribute a plain QWidget subclass does not paint its style sheet's background.
    sheet->setAttribute(Qt::WA_StyledBackground);
    sheet->setStyleSheet(
        QStringLiteral("#%1 { background: white; border-top-left-radius: 16px; border-top-right-radius: 16px; }")
            .arg(name));
}

ModalOverlay* openSheetOverlay(QWidget* context, QWidget* sheet, int minimumHeight, double heightShare,
                               const QString& name) {
    const QWidget* window = context ? context->window() : nullptr;
    // With a share of 0.5 and a minimum of 400, a window 700 high gives 350, raised to 400.
    sheet->setFixedHeight(qMax(minimumHeight, int((window ? window->height() : 800) * heightShare)));
    auto* overlay = new ModalOverlay(context, sheet, true);
    overlay->setObjectName(name);
    return overlay;
}

QVBoxLayout* addWhiteScrollingList(QWidget* owner, QVBoxLayout* column, const QString& name, int spacing) {
    auto* scroll = new QScrollArea(owner);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* holder = new QWidget(scroll);
    // The name also goes into the selector below, so it must be a valid style sheet identifier,
    // without blanks.
    holder->setObjectName(name);
    holder->setStyleSheet(QStringLiteral("#%1 { background: white; }").arg(name));
    auto* list = new QVBoxLayout(holder);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(spacing);
    scroll->setWidget(holder);
    column->addWidget(scroll, 1);
    return list;
}

QLabel* hiddenProblemLabel(QWidget* parent, const QString& name, bool wrap) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(css(colors::danger)));
    if (wrap) label->setWordWrap(true);
    label->hide();
    return label;
}

QToolButton* squareAddButton(QWidget* parent, const QString& name) {
    auto* add = new QToolButton(parent);
    add->setObjectName(name);
    add->setFixedSize(48, 48);
    add->setIcon(kitIcon(KitIcon::plus, Qt::white, 24));
    add->setStyleSheet(
        QStringLiteral("QToolButton { background: %1; border-radius: 8px; }").arg(css(colors::primary)));
    return add;
}

// `close` must hold a function: calling an empty std::function throws.
bool closeOnEscape(QKeyEvent* event, const std::function<void()>& close) {
    if (event->key() != Qt::Key_Escape) return false;
    event->accept();
    close();
    return true;
}

}  // namespace uikit
