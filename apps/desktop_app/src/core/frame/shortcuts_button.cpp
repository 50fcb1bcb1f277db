/*
 * Shows a card of keyboard shortcuts over the whole window and fades it in and out. The first
 * toggle builds a transparent overlay with the card inside; later toggles reuse both. Each toggle
 * flips the shown flag and runs one animation forward or backward on an opacity effect, which is
 * created for the fade and removed when it finishes. The overlay stays visible during the closing
 * fade and is hidden at its end.
 */
#include "core/frame/shortcuts_button.h"

#include "core/frame/frame_texts.h"
#include "uikit/small_views.h"
#include "uikit/text_binding.h"
#include "uikit/theme.h"

#include <QEasingCurve>
#include <QEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace core {
namespace {

// Full-window transparent layer: a press anywhere outside the card toggles the panel shut.
class ShortcutsOverlay : public QWidget {
public:
    ShortcutsOverlay(QWidget* window, std::function<void()> onOutsidePress)
        : QWidget(window),
          onOutsidePress_(std::move(onOutsidePress)) {
        setObjectName("shortcutsOverlay");
        // No layout manages the overlay, so it watches the window's resize events and takes the
        // new size itself.
        window->installEventFilter(this);
        setGeometry(window->rect());
    }

protected:
    void mousePressEvent(QMouseEvent*) override { onOutsidePress_(); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
        return QWidget::eventFilter(watched, event);
    }

private:
    std::function<void()> onOutsidePress_;
};

}  // namespace

ShortcutsButton::ShortcutsButton(QWidget* parent) : QToolButton(parent) {
    setObjectName("shortcutsButton");
    setAutoRaise(true);
    // White, as every icon of the app bar.
    setIcon(QIcon(uikit::tintedSvgPixmap(QStringLiteral("packages/uikit/assets/icons/keyboard.svg"),
                                         uikit::colors::onPrimary, QSize(24, 24), devicePixelRatioF())));
    setIconSize(QSize(24, 24));
    setToolTip(uikit::tr2(frame_texts::keyboardShortcuts));
    connect(this, &QToolButton::clicked, this, [this] { togglePanel(); });
}

ShortcutsButton::~ShortcutsButton() {
    // The overlay is a child of the window, not of the button, so it would outlive the button. The
    // QPointer is null if the window has already deleted it.
    if (overlay_) overlay_->deleteLater();
}

bool ShortcutsButton::isPanelShown() const { return shown_; }

void ShortcutsButton::buildOverlay() {
    // Built on the first toggle rather than in the constructor, because window() gives the real
    // top-level window only once the button has been placed in it.
    overlay_ = new ShortcutsOverlay(window(), [this] { togglePanel(); });
    auto* card = new QFrame(overlay_);
    card->setFrameShape(QFrame::StyledPanel);
    card_ = card;
    card_->setObjectName("shortcutsPanel");
    card_->setAutoFillBackground(true);
    // Painted by the style sheet: under the fade's effect a palette-only card and its scroll
    // area came out see-through, leaving the title alone on screen.
    card_->setStyleSheet(
        QStringLiteral("#shortcutsPanel { background: white; border: 1px solid %1; border-radius: 8px; }"
                       "#shortcutRows { background: white; }"
                       "#shortcutRow { background: %2; border: 1px solid %3; border-radius: 6px; }")
            .arg(uikit::css(uikit::colors::shortcutsBorder), uikit::css(uikit::colors::shortcutsRow),
                 uikit::css(uikit::colors::shortcutsRowBorder)));
    auto* column = new QVBoxLayout(card_);
    auto* title = new QLabel(card_);
    title->setObjectName("shortcutsTitle");
    uikit::bindText(title, frame_texts::shortcutsTitle);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    auto* scroll = new QScrollArea(card_);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // Created without a parent; setWidget() below hands it to the scroll area, which then owns it.
    auto* rows = new QWidget;
    rows->setObjectName("shortcutRows");
    rows->setAttribute(Qt::WA_StyledBackground);
    scroll->viewport()->setAutoFillBackground(false);
    auto* rowsLayout = new QVBoxLayout(rows);
    for (const auto& row : frame_texts::saleShortcutTable) {
        auto* rowCard = new QFrame(rows);
        rowCard->setObjectName("shortcutRow");
        rowCard->setFrameShape(QFrame::StyledPanel);
        auto* line = new QHBoxLayout(rowCard);
        auto* description = new QLabel(rowCard);
        description->setObjectName("shortcutDescription");
        uikit::bindText(description, row.description);
        auto* keys = new QLabel(QString::fromLatin1(row.keys), rowCard);
        keys->setObjectName("shortcutKeys");
        // The stretch of 1 gives the description the spare width and pushes the keys to the right
        // edge.
        line->addWidget(description, 1);
        line->addWidget(keys);
        rowsLayout->addWidget(rowCard);
    }
    scroll->setWidget(rows);
    column->addWidget(scroll);
    card_->resize(380, 500);
    // Leaves 16 pixels at the right: in a window 1280 wide the card starts at 1280 - 380 - 16 =
    // 884.
    card_->move(overlay_->width() - card_->width() - 16, 64);

    // The card is the animation's parent, not its target; togglePanel() sets the opacity effect as
    // target before each start.
    fade_ = new QPropertyAnimation(card_);
    fade_->setPropertyName("opacity");
    fade_->setDuration(kFadeMs);
    fade_->setStartValue(0.0);
    fade_->setEndValue(1.0);
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    fade_->setEasingCurve(curve);
    connect(fade_, &QPropertyAnimation::finished, this, [this] {
        if (!shown_ && overlay_) overlay_->hide();
        // The effect lives only while the fade runs: under it the scroll area's rows are not
        // painted, which left the panel's title alone on screen.
        fade_->setTargetObject(nullptr);
        // Removing the effect deletes it, so the animation lets go of it first and the pointer is
        // cleared after. A null `opacity_` tells togglePanel() to make a new one.
        card_->setGraphicsEffect(nullptr);
        opacity_ = nullptr;
    });
}

void ShortcutsButton::togglePanel() {
    if (!overlay_) buildOverlay();
    shown_ = !shown_;
    // Qt refuses to change the target of a running animation, so the stop comes before
    // setTargetObject(). A fade cut short does not emit finished, so its effect is still there and
    // is used again.
    fade_->stop();
    if (!opacity_) {
        opacity_ = new QGraphicsOpacityEffect(card_);
        // Starts at the end the fade leaves from: 0.0 when opening, so the card does not flash up
        // in full, and 1.0 when closing.
        opacity_->setOpacity(shown_ ? 0.0 : 1.0);
        card_->setGraphicsEffect(opacity_);
    }
    fade_->setTargetObject(opacity_);
    if (shown_) {
        overlay_->setGeometry(window()->rect());
        // The overlay follows window resizes but the card does not, so each opening places it
        // against the current right edge.
        card_->move(overlay_->width() - card_->width() - 16, 64);
        overlay_->show();
        overlay_->raise();
        fade_->setDirection(QAbstractAnimation::Forward);
    } else {
        fade_->setDirection(QAbstractAnimation::Backward);
    }
    fade_->start();
}

}  // namespace core
