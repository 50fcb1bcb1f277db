/*
 * Lays a log panel and a small toggle button over a page. The page fills the layout, while the
 * button and panel stay outside it and are positioned by place, which has to run again after every
 * resize. Opening the panel loads the whole log buffer, and from then on the buffer's lineAdded
 * signal appends new lines for as long as the panel is visible.
 */
#include "app/log_console_overlay.h"

#include "core/foundation/log_console.h"
#include "uikit/layout.h"

#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace app {

QString LogConsoleOverlay::plainLine(const QString& line) {
    static const QRegularExpression escapes(QStringLiteral("\x1b\\[[0-9;]*m"));
    // Copied because remove edits in place. A red "fail", stored as ESC[31mfailESC[0m, comes out
    // as "fail"; escapes that do not end in "m" stay.
    QString out = line;
    return out.remove(escapes);
}

// Fixed when this source is compiled, since NDEBUG is a preprocessor symbol; the constructor's
// default for cornerButton comes from here.
bool LogConsoleOverlay::developmentBuild() {
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

LogConsoleOverlay::LogConsoleOverlay(QWidget* content, QWidget* parent, bool cornerButton)
    : QWidget(parent),
      content_(content) {
    setObjectName("logConsoleOverlay");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);

    button_ = new QToolButton(this);
    button_->setObjectName("logConsoleButton");
    button_->setText(QStringLiteral(">_"));
    button_->setAutoRaise(true);
    button_->setFixedSize(28, 28);
    // A developer's tool: Tab never stops on it, so Return on a page never opens the console.
    button_->setFocusPolicy(Qt::NoFocus);
    connect(button_, &QToolButton::clicked, this, [this] { toggleConsole(); });
    button_->setVisible(cornerButton);
    auto* shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+L")), this);
    connect(shortcut, &QShortcut::activated, this, [this] { toggleConsole(); });

    panel_ = new QPlainTextEdit(this);
    panel_->setObjectName("logConsolePanel");
    panel_->setReadOnly(true);
    // The same limit as the buffer, so a panel left open drops its oldest lines instead of growing
    // without end.
    panel_->setMaximumBlockCount(LogConsoleBuffer::kCapacity);
    QFont mono(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    panel_->setFont(mono);
    panel_->hide();
    connect(&LogConsoleBuffer::instance(), &LogConsoleBuffer::lineAdded, this, [this](const QString& line) {
        // Lines arriving while the panel is hidden are skipped here; toggleConsole picks them up
        // from the buffer.
        if (panel_->isVisible()) panel_->appendPlainText(plainLine(line));
    });
    place();
}

bool LogConsoleOverlay::isConsoleShown() const { return panel_->isVisible(); }

QString LogConsoleOverlay::consoleText() const { return panel_->toPlainText(); }

void LogConsoleOverlay::toggleConsole() {
    if (panel_->isVisible()) {
        panel_->hide();
        return;
    }
    QStringList lines;
    for (const QString& line : LogConsoleBuffer::instance().lines()) lines << plainLine(line);
    panel_->setPlainText(lines.join(u'\n'));
    panel_->verticalScrollBar()->setValue(panel_->verticalScrollBar()->maximum());
    place();
    panel_->show();
    panel_->raise();
    button_->raise();
}

void LogConsoleOverlay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void LogConsoleOverlay::place() {
    button_->move(width() - button_->width() - 4, height() - button_->height() - 4);
    button_->raise();
    // Narrow windows get the whole width; wide ones a panel at the bottom right.
    const bool desktop = uikit::layoutTypeForWidth(width()) == uikit::LayoutType::desktop;
    const int w = desktop ? width() / 2 : width();
    const int h = desktop ? height() / 2 : height() * 2 / 3;
    // isVisibleTo ignores whether the overlay itself is on screen yet, so the constructor's call
    // already reserves room for the button. In the desktop layout at 1400 by 900 with the button,
    // the panel is 700 by 450 at x 700, y 414 (900 - 450 - 36).
    const int below = button_->isVisibleTo(this) ? button_->height() + 8 : 0;
    panel_->setGeometry(width() - w, height() - h - below, w, h);
}

}  // namespace app
