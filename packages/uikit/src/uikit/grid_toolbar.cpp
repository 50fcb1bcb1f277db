/*
 * Builds the bar over a grid page and the question cards shown on it from plain Qt widgets. A
 * question takes two steps: gridQuestion makes the card with "Cancel" in a button row that is not
 * yet laid out in it, the caller adds its own buttons to that row, and showGridQuestion then puts
 * the row last and opens the overlay.
 */
#include "uikit/grid_toolbar.h"

#include "uikit/dialogs.h"
#include "uikit/theme.h"

#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace uikit {

namespace {
constexpr int kGridSearchWidth = 320;
}

QFrame* gridToolbar(const QString& name, QWidget* parent) {
    auto* bar = new QFrame(parent);
    bar->setObjectName(name);
    // The name is both object name and style selector, so the border stays off the widgets placed
    // inside the bar.
    bar->setStyleSheet(QStringLiteral("#%1 { background: white; border: 1px solid %2; border-radius: 8px; }")
                           .arg(name, colors::cardBorder.name()));
    return bar;
}

QToolButton* gridBackButton(const QString& name, std::function<void()> onBack, QWidget* parent) {
    auto* back = new QToolButton(parent);
    back->setObjectName(name);
    back->setText(QStringLiteral("←"));
    back->setToolTip(QStringLiteral("Back"));
    // `onBack` must hold a callable, since a press calls it unchecked.
    QObject::connect(back, &QToolButton::clicked, back, [onBack = std::move(onBack)] { onBack(); });
    return back;
}

QLineEdit* gridSearchField(const QString& name, const QString& placeholder,
                           std::function<void(const QString&)> onChanged, QWidget* parent) {
    auto* search = new QLineEdit(parent);
    search->setObjectName(name);
    search->setPlaceholderText(placeholder);
    search->setFixedWidth(kGridSearchWidth);
    search->setClearButtonEnabled(true);
    // The hint is never cut short: the field keeps its width and takes a smaller face until the hint
    // fits beside the room of its frame, its margins and the clear button.
    const int room = kGridSearchWidth - 36;
    QFont font = search->font();
    // Each pass shrinks by the ratio still needed, at most to 0.79, with 0.01 extra against
    // rounding. A hint 400 wide in a room of 284 first goes to about 316, then by 0.89 to about
    // 281, which fits.
    for (int step = 0; step < 8 && QFontMetrics(font).horizontalAdvance(placeholder) > room; ++step)
        font = scaledFont(font, std::max(0.8, double(room) / QFontMetrics(font).horizontalAdvance(placeholder)) - 0.01);
    search->setFont(font);
    QObject::connect(search, &QLineEdit::textChanged, search, std::move(onChanged));
    return search;
}

GridQuestion gridQuestion(const QString& name, int width, const QString& title, const QString& message,
                          const QString& cancelName) {
    GridQuestion q;
    q.card = new QFrame;
    q.card->setObjectName(name);
    q.card->setStyleSheet(QStringLiteral("#%1 { background: white; border-radius: 12px; }").arg(name));
    q.card->setFixedWidth(width);
    q.column = new QVBoxLayout(q.card);
    q.column->setContentsMargins(24, 20, 24, 16);
    q.title = new QLabel(title, q.card);
    QFont bold = q.title->font();
    bold.setBold(true);
    q.title->setFont(bold);
    q.column->addWidget(q.title);
    auto* text = new QLabel(message, q.card);
    text->setWordWrap(true);
    q.column->addWidget(text);
    q.buttons = new QHBoxLayout;
    // The stretch comes first, so "Cancel" and whatever the caller adds after it stay at the
    // right.
    q.buttons->addStretch(1);
    q.cancel = new QPushButton(QStringLiteral("Cancel"), q.card);
    q.cancel->setObjectName(cancelName);
    q.buttons->addWidget(q.cancel);
    return q;
}

QPointer<ModalOverlay> showGridQuestion(QWidget* page, const GridQuestion& question) {
    // Added only now, so the row lands below anything the caller put into the column; call this
    // once per question.
    question.column->addLayout(question.buttons);
    QPointer<ModalOverlay> overlay = new ModalOverlay(page, question.card, true);
    // The guarded pointer turns null if the overlay is deleted first, and the press then does
    // nothing.
    QObject::connect(question.cancel, &QPushButton::clicked, question.card, [overlay] {
        if (overlay) overlay->closeOverlay();
    });
    return overlay;
}

}  // namespace uikit
