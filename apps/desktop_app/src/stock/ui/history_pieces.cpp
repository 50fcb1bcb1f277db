/*
 * Builds the small widgets of the history view: a flat action button, a titled card, a two-column
 * row and a list of label and value lines. Each one lays itself out once in its constructor and
 * has no way to refill it, so new data means a new widget. The card and the columns take over the
 * widgets given to them by becoming their parent, which also means that they delete them.
 */
#include "stock/ui/history_pieces.h"

#include "uikit/theme.h"

#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace stock {

HistoryActionButton::HistoryActionButton(const QString& label, const QIcon& icon, std::function<void()> onPressed,
                                         QWidget* parent)
    : QToolButton(parent) {
    setObjectName(QStringLiteral("historyActionButton"));
    setText(label);
    setIcon(icon);
    setIconSize(QSize(16, 16));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("QToolButton { color: %1; }").arg(uikit::css(uikit::colors::primary)));
    // The callback is moved into the connection and lives as long as the button; an empty one
    // makes the click do nothing.
    connect(this, &QToolButton::clicked, this, [onPressed = std::move(onPressed)] {
        if (onPressed) onPressed();
    });
}

HistorySectionCard::HistorySectionCard(const QString& title, QWidget* child, HistoryActionButton* action,
                                       QWidget* parent)
    : QFrame(parent),
      action_(action),
      child_(child) {
    setObjectName(QStringLiteral("historySectionCard"));
    // The rule names the card's object name, so the border and background don't spread to the
    // labels and frames inside it. Renaming the object would drop the style.
    setStyleSheet(
        QStringLiteral("#historySectionCard { background: white; border: 1px solid %1; border-radius: 12px; }")
            .arg(uikit::css(uikit::colors::cardBorder)));
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(8);
    shadow->setOffset(0, 2);
    shadow->setColor(uikit::colors::shadow);
    setGraphicsEffect(shadow);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);
    auto* top = new QHBoxLayout;
    title_ = new QLabel(title, this);
    title_->setObjectName(QStringLiteral("historySectionTitle"));
    title_->setStyleSheet(QStringLiteral("font-weight: 600;"));
    top->addWidget(title_, 1);
    // Both the action and the child are optional; without an action the title has the whole line.
    if (action_) {
        action_->setParent(this);
        top->addWidget(action_);
    }
    column->addLayout(top);
    if (child_) {
        child_->setParent(this);
        column->addWidget(child_);
    }
}

HistoryColumns::HistoryColumns(QWidget* left, QWidget* right, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    for (QWidget* side : {left, right}) {
        // A missing side is skipped, and the remaining one then gets the full width. With both
        // present, the equal stretch of 1 shares the width evenly.
        if (!side) continue;
        side->setParent(this);
        row->addWidget(side, 1, Qt::AlignTop);
    }
}

HistoryKeyValues::HistoryKeyValues(const QList<QPair<QString, QString>>& entries, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    for (const auto& [label, value] : entries) {
        auto* line = new QLabel(this);
        line->setObjectName(QStringLiteral("historyKeyValue"));
        line->setTextFormat(Qt::RichText);
        // Label and value are escaped because the line is rich text: a value such as "<b>" shows
        // as typed. Both go into one arg() call, so a "%2" inside a label isn't taken for the
        // place of the value.
        line->setText(QStringLiteral("<span style=\"font-weight:600\">%1: </span>%2")
                          .arg(label.toHtmlEscaped(), value.toHtmlEscaped()));
        line->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        line->setWordWrap(true);
        // Caps the height at two text lines and 2 pixels to spare: a line spacing of 15 gives 32.
        // Longer wrapped text is cut off there.
        line->setMaximumHeight(QFontMetrics(line->font()).lineSpacing() * 2 + 2);
        column->addWidget(line);
        lines_ << line;
    }
}

}  // namespace stock
