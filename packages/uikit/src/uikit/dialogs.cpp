/*
 * Shows dialogs inside the window: a ModalOverlay covers it, dims it and holds one card. The show
 * functions build a card, hand it to a new overlay, which displays itself at once, and then
 * connect the buttons. Buttons, Escape and barrier taps all end in closeOverlay(), which emits
 * finished a single time and deletes the overlay later; results and onDone callbacks are delivered
 * from that signal. popTopRoute() closes the overlay around a widget, else the newest one of its
 * window, else asks the application's handler.
 */
#include "uikit/dialogs.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "uikit/enum_names.h"
#include "uikit/kit_hook.h"
#include "uikit/text_binding.h"
#include "uikit/texts/kit_texts.h"
#include "uikit/theme.h"

namespace uikit {

// ---------------------------------------------------------------- overlay

ModalOverlay::ModalOverlay(QWidget* context, QWidget* card, bool dismissible)
    : QWidget(context ? context->window() : nullptr),
      card_(card),
      dismissible_(dismissible) {
    setObjectName(QStringLiteral("modalOverlay"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    // Read before show() and setFocus() below move the focus. The QPointer turns null if that
    // widget is deleted while the overlay is open.
    previousFocus_ = QApplication::focusWidget();
    // From here the overlay owns the card, which is destroyed with it.
    card_->setParent(this);
    if (parentWidget()) {
        // A child is not told when its parent changes size, so the overlay watches the window to
        // keep covering it.
        parentWidget()->installEventFilter(this);
        fitToWindow();
    } else {
        // No window to cover: the card becomes a small window of its own.
        setWindowFlag(Qt::Dialog);
        setWindowModality(Qt::ApplicationModal);
        card_->adjustSize();
        // The 32 extra pixels and the move to (16, 16) leave a 16-pixel margin on every side: a
        // 300 by 200 card gets a 332 by 232 window.
        resize(card_->sizeHint() + QSize(32, 32));
        card_->move(16, 16);
    }
    // The overlay is already visible when the constructor returns. Callers can still connect to
    // finished afterwards, because clicks and keys are handled only once control is back in the
    // event loop.
    show();
    raise();
    // The focus goes into the card, else onto the overlay itself (Tab walks on into the card), so
    // that Escape and the keys reach the sheet and not the page under it.
    card_->setFocus();
    // The card may pass the focus to a button through its focus proxy, so the test is whether the
    // window's focus widget lies anywhere inside the overlay, not whether it is the card.
    if (QWidget* focused = window()->focusWidget(); !focused || !isAncestorOf(focused)) setFocus(Qt::OtherFocusReason);
}

QList<ModalOverlay*> ModalOverlay::openOverlays(const QWidget* context) {
    QList<ModalOverlay*> open;
    if (!context) return open;
    // Overlays are direct children of the window, and raise() moves a widget to the end of its
    // parent's child list, which gives the newest-last order. A closed overlay stays a child until
    // its deferred deletion runs, hence the isClosed() test.
    for (ModalOverlay* overlay : context->window()->findChildren<ModalOverlay*>(Qt::FindDirectChildrenOnly))
        if (!overlay->isClosed()) open.append(overlay);
    return open;
}

bool ModalOverlay::closeTopOverlay(const QWidget* context) {
    const auto open = openOverlays(context);
    if (open.isEmpty()) return false;
    // Whether the overlay is dismissible is not asked: that flag limits only Escape and barrier
    // taps, not a close from code.
    open.last()->closeOverlay();
    return true;
}

void ModalOverlay::closeOverlay() {
    if (closed_) return;
    // Set before anything else, so that a slot of finished that closes the overlay again returns
    // at once and finished is not emitted twice.
    closed_ = true;
    // Hidden before the focus is handed back, so that hiding cannot move the focus away again.
    hide();
    // The field the user typed in takes the keys again (a refused code is typed anew at once).
    if (previousFocus_ && previousFocus_->isVisible() && previousFocus_->window() == window())
        previousFocus_->setFocus(Qt::OtherFocusReason);
    emit finished();
    // Deferred because the call often comes from the click of a button inside this overlay;
    // deleting at once would destroy that button while its signal is still being delivered.
    deleteLater();
}

void ModalOverlay::coverWindow() {
    covers_ = true;
    // The size limits from an earlier fitToWindow() would otherwise clamp the full-window
    // geometry. Nothing sets covers_ back, so the card stays full size until it closes.
    card_->setMinimumSize(0, 0);
    card_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    fitToWindow();
}

void ModalOverlay::fitToWindow() {
    if (!parentWidget()) return;
    setGeometry(parentWidget()->rect());
    if (covers_) {
        card_->setGeometry(rect());
        return;
    }
    // Keeps 24 pixels free at each side, within 200 to 560: a window 1000 wide allows 560, one 400
    // wide allows 352, one 220 wide allows 200. The minimum below follows the maximum down, so the
    // bounds never cross.
    const int maxWidth = qMin(560, qMax(200, width() - 48));
    card_->setMaximumWidth(maxWidth);
    card_->setMinimumWidth(qMin(280, maxWidth));
    const int cardWidth = qBound(card_->minimumWidth(), card_->sizeHint().width(), maxWidth);
    // Wrapped text grows taller as the card gets narrower, so the height is asked for the width
    // just chosen.
    int cardHeight = card_->hasHeightForWidth() ? card_->heightForWidth(cardWidth) : card_->sizeHint().height();
    // The window's limit has the last word, even over the card's minimum hint: in a window 600
    // high, a card that wants 700 gets 552. The limit itself does not go below 120.
    cardHeight = qMin(qMax(cardHeight, card_->minimumSizeHint().height()), qMax(120, height() - 48));
    card_->resize(cardWidth, cardHeight);
    card_->move((width() - card_->width()) / 2, (height() - card_->height()) / 2);
}

bool ModalOverlay::eventFilter(QObject* watched, QEvent* event) {
    // By the time a Resize event is delivered the window already has its new size, so
    // fitToWindow() can read it. The base filter lets the event through, and the window still
    // handles it.
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        fitToWindow();
    return QWidget::eventFilter(watched, event);
}

void ModalOverlay::paintEvent(QPaintEvent*) {
    if (!parentWidget()) return;
    QPainter painter(this);
    painter.fillRect(rect(), colors::scrim);
}

// Presses that the card's widgets leave unhandled bubble up to here too, hence the geometry test.
// barrierTapped is emitted even when the overlay is not dismissible, so a listener can react to a
// tap that closes nothing. Accepting the event keeps it from travelling on to the window
// underneath.
void ModalOverlay::mousePressEvent(QMouseEvent* event) {
    if (!card_->geometry().contains(event->position().toPoint())) {
        emit barrierTapped();
        if (dismissible_) closeOverlay();
    }
    event->accept();
}

void ModalOverlay::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (dismissible_) closeOverlay();
        // Accepted even when the overlay stays open, so that Escape does not travel on and act on
        // the page below.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

namespace {
// Only a tag that picks this hook's own slot in kitHook, so it needs no body; the unnamed
// namespace keeps other source files from naming it.
struct PopRouteHook;
}  // namespace

// Replaces the handler set before; an empty one switches the fallback off, since popTopRoute()
// tests it before the call.
void setPopTopRouteHandler(PopRouteHandler handler) { kitHook<PopRouteHook, PopRouteHandler>() = std::move(handler); }

void popTopRoute(const QWidget* context) {
    if (!context) return;
    // Starts at the context itself and climbs. The overlay found this way is closed even if a
    // newer one lies above it. If it is already closed, the call does nothing but still returns,
    // so a second click on a closing dialog does not close the one beneath it.
    for (const QWidget* w = context; w; w = w->parentWidget()) {
        if (auto* overlay = qobject_cast<ModalOverlay*>(const_cast<QWidget*>(w))) {
            overlay->closeOverlay();
            return;
        }
    }
    if (ModalOverlay::closeTopOverlay(context)) return;
    if (const PopRouteHandler& handler = kitHook<PopRouteHook, PopRouteHandler>()) handler(context);
}

// ---------------------------------------------------------------- icons

AlertTypeIcon::AlertTypeIcon(Shape shape, QColor color, int size, QWidget* parent)
    : QWidget(parent),
      shape_(shape),
      color_(std::move(color)) {
    setFixedSize(size, size);
}

void AlertTypeIcon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = qMin(width(), height());
    const qreal pen = s / 12.0;
    // Inset by a full pen width, since half the stroke falls outside the outline. At size 24 the
    // pen is 2 and the circle runs from 2 to 22, so its outer edge lies at 1 and is not clipped.
    const QRectF circle(pen, pen, s - 2 * pen, s - 2 * pen);
    p.setPen(QPen(color_, pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QPointF c = circle.center();
    const qreal r = circle.width() / 2;
    switch (shape_) {
        case Shape::checkCircle: {
            p.drawEllipse(circle);
            QPainterPath tick;
            // At size 24 the tick runs (7.5, 12.2), (10.8, 15.5), (16.8, 9), with y growing
            // downwards.
            tick.moveTo(c.x() - r * 0.45, c.y() + r * 0.02);
            tick.lineTo(c.x() - r * 0.12, c.y() + r * 0.35);
            tick.lineTo(c.x() + r * 0.48, c.y() - r * 0.3);
            p.drawPath(tick);
            break;
        }
        case Shape::errorOutline:
        case Shape::infoOutline: {
            p.drawEllipse(circle);
            // Both signs share the ring and differ in order: at size 24 the error sign has its bar
            // from 7 to 13 and its dot at 16.5, the info sign its dot at 7.8 and its bar from 11.5
            // to 17.
            const bool info = shape_ == Shape::infoOutline;
            const qreal top = info ? c.y() - r * 0.05 : c.y() - r * 0.5;
            const qreal bottom = info ? c.y() + r * 0.5 : c.y() + r * 0.1;
            p.drawLine(QPointF(c.x(), top), QPointF(c.x(), bottom));
            // Set only after the ring is drawn, which would otherwise be filled as well.
            p.setBrush(color_);
            const qreal dotY = info ? c.y() - r * 0.42 : c.y() + r * 0.45;
            p.drawEllipse(QPointF(c.x(), dotY), pen * 0.6, pen * 0.6);
            break;
        }
        case Shape::block:
            p.drawEllipse(circle);
            // 0.7 of the radius on both axes is about 0.99 of it along the diagonal, so the slash
            // just meets the ring.
            p.drawLine(QPointF(c.x() - r * 0.7, c.y() + r * 0.7), QPointF(c.x() + r * 0.7, c.y() - r * 0.7));
            break;
        case Shape::cancel:
            // The one filled shape: a disc without an outline, with the cross laid over it in
            // white.
            p.setPen(Qt::NoPen);
            p.setBrush(color_);
            p.drawEllipse(circle);
            p.setPen(QPen(Qt::white, pen * 1.2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(c.x() - r * 0.38, c.y() - r * 0.38), QPointF(c.x() + r * 0.38, c.y() + r * 0.38));
            p.drawLine(QPointF(c.x() - r * 0.38, c.y() + r * 0.38), QPointF(c.x() + r * 0.38, c.y() - r * 0.38));
            break;
    }
}

QColor statusAlertColor(StatusAlertType type) {
    // This list and the one in statusAlertIconShape() match place by place: green with the tick,
    // orange with the error sign, red with the block sign, primary with the info sign. A change of
    // order in one needs the same in the other.
    return enumValue<StatusAlertType::info>(
        type, {colors::successGreen, colors::warningOrange, colors::errorRed, colors::primary}, colors::primary);
}

AlertTypeIcon::Shape statusAlertIconShape(StatusAlertType type) {
    return enumValue<StatusAlertType::info>(type,
                                            {AlertTypeIcon::Shape::checkCircle, AlertTypeIcon::Shape::errorOutline,
                                             AlertTypeIcon::Shape::block, AlertTypeIcon::Shape::infoOutline},
                                            AlertTypeIcon::Shape::infoOutline);
}

// ---------------------------------------------------------------- cards

namespace {

QFrame* makeCard(QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("dialogCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    // The selector names the object because QLabel is a QFrame too: a plain QFrame rule would give
    // each label its own white rounded box. Renaming the card would lose the style.
    card->setStyleSheet(QStringLiteral("QFrame#dialogCard { background: white; border-radius: 20px; }"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(24, 20, 24, 12);
    layout->setSpacing(16);
    return card;
}

QLabel* makeTitle(const QString& text, QWidget* parent) {
    auto* title = new QLabel(text, parent);
    title->setFont(appFont(20, 500));
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("color: %1;").arg(css(colors::onSurface)));
    return title;
}

QLabel* makeMessage(const QString& text, QWidget* parent) {
    auto* message = new QLabel(text, parent);
    // Wrapping makes the card's height depend on its width, which fitToWindow() takes into
    // account.
    message->setWordWrap(true);
    message->setFont(appFont(14, 400));
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return message;
}

QPushButton* makeTextButton(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setProperty("role", QStringLiteral("text"));
    button->setFont(appFont(14, 700));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; color: %1; padding: 8px 12px; border-radius: 8px; }"
                       "QPushButton:hover { background: %2; }")
            .arg(css(colors::primary), css(colors::splash)));
    return button;
}

// A question's card: the title with its sign in one row, the message, then "no" and "yes" at the
// right; the object names are <name>Title, <name>Message, <name>No and <name>Yes.
struct QuestionCard {
    QFrame* card;
    QPushButton* no;
    QPushButton* yes;
};

// The sign comes as a function because its parent, the card, exists only once this runs. The card
// itself has no parent yet; the ModalOverlay built around it takes it over, and the two buttons
// belong to the card.
QuestionCard makeQuestionCard(const QString& name, const QString& title, const std::function<QWidget*(QWidget*)>& sign,
                              const QString& message, const QString& noText, const QString& yesText) {
    auto* card = makeCard(nullptr);
    // The cast holds because makeCard() gives each card a QVBoxLayout.
    auto* layout = static_cast<QVBoxLayout*>(card->layout());
    auto* titleRow = new QHBoxLayout();
    auto* titleLabel = makeTitle(title, card);
    titleLabel->setObjectName(name + QStringLiteral("Title"));
    titleRow->addWidget(titleLabel, 1);
    titleRow->addWidget(sign(card), 0, Qt::AlignTop);
    layout->addLayout(titleRow);
    auto* text = makeMessage(message, card);
    text->setObjectName(name + QStringLiteral("Message"));
    layout->addWidget(text);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* no = makeTextButton(noText, card);
    no->setObjectName(name + QStringLiteral("No"));
    auto* yes = makeTextButton(yesText, card);
    yes->setObjectName(name + QStringLiteral("Yes"));
    buttons->addWidget(no);
    buttons->addWidget(yes);
    layout->addLayout(buttons);
    return {card, no, yes};
}

}  // namespace

// The alert is moved into alert_, so the body reads only the member. The card does not close
// itself: it emits actionPressed or closePressed, and showStatusAlertDialog() acts on them.
StatusAlertDialog::StatusAlertDialog(StatusAlert alert, QWidget* parent) : QFrame(parent), alert_(std::move(alert)) {
    setObjectName(QStringLiteral("dialogCard"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QFrame#dialogCard { background: white; border-radius: 20px; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 12);
    layout->setSpacing(16);

    auto* titleRow = new QHBoxLayout();
    auto* title = makeTitle(alert_.title ? *alert_.title : tr2(kit_texts::alertTypeTitle(alert_.type)), this);
    title->setObjectName(QStringLiteral("statusAlertTitle"));
    titleRow->addWidget(title, 1);
    // The close button takes the corner where the type's icon would stand, so such an alert shows
    // no type icon.
    if (alert_.closeType == AlertCloseType::button) {
        auto* close = new QToolButton(this);
        close->setObjectName(QStringLiteral("statusAlertClose"));
        close->setAutoRaise(true);
        close->setFixedSize(30, 30);
        close->setCursor(Qt::PointingHandCursor);
        auto* icon = new AlertTypeIcon(AlertTypeIcon::Shape::cancel, colors::errorRed, 30, close);
        // The painted icon covers the button, so mouse events must pass through it to reach the
        // button.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(close, &QToolButton::clicked, this, &StatusAlertDialog::closePressed);
        titleRow->addWidget(close, 0, Qt::AlignTop);
    } else {
        auto* icon = new AlertTypeIcon(statusAlertIconShape(alert_.type), statusAlertColor(alert_.type), 28, this);
        icon->setObjectName(QStringLiteral("statusAlertIcon"));
        titleRow->addWidget(icon, 0, Qt::AlignTop);
    }
    layout->addLayout(titleRow);

    auto* message = makeMessage(alert_.message, this);
    message->setObjectName(QStringLiteral("statusAlertMessage"));
    layout->addWidget(message);
    // A detail that is set but empty adds no label, which would leave a blank gap in the layout.
    if (alert_.detail && !alert_.detail->isEmpty()) {
        auto* detail = makeMessage(*alert_.detail, this);
        detail->setObjectName(QStringLiteral("statusAlertDetail"));
        detail->setFont(appFont(12, 400));
        detail->setProperty("role", QStringLiteral("secondaryText"));
        detail->setStyleSheet(QStringLiteral("color: %1;").arg(css(colors::secondaryText)));
        layout->addWidget(detail);
    }

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* action = makeTextButton(alert_.actionLabel ? *alert_.actionLabel : l10n().okay(), this);
    action->setObjectName(QStringLiteral("statusAlertAction"));
    action->setDefault(true);
    connect(action, &QPushButton::clicked, this, &StatusAlertDialog::actionPressed);
    buttons->addWidget(action);
    layout->addLayout(buttons);
    // When the overlay focuses the card, the focus lands on the action button, and the space bar
    // presses it.
    setFocusProxy(action);
}

ModalOverlay* showStatusAlertDialog(const StatusAlert& alert, QWidget* context, std::function<void()> onDone) {
    auto* card = new StatusAlertDialog(alert);
    // With any other close type, Escape and barrier taps leave the alert open, and the user has to
    // press a button.
    auto* overlay = new ModalOverlay(context, card, alert.closeType == AlertCloseType::dismissible);
    overlay->setObjectName(QStringLiteral("statusAlertOverlay"));
    QObject::connect(overlay, &ModalOverlay::finished, overlay, [onDone] {
        if (onDone) onDone();
    });
    QObject::connect(card, &StatusAlertDialog::closePressed, overlay, [card] { popTopRoute(card); });
    // onClose is copied because the alert is only a reference that may be gone by the time of the
    // click. onDone runs inside popTopRoute(), through finished, so it comes before onClose. The
    // timer is tied to qApp and not to the overlay, whose deletion would cancel it.
    QObject::connect(card, &StatusAlertDialog::actionPressed, overlay, [card, onClose = alert.onClose] {
        popTopRoute(card);
        // After the dialog has gone, on the next turn of the event loop.
        if (onClose) QTimer::singleShot(0, qApp, onClose);
    });
    return overlay;
}

ModalOverlay* showConfirmationDialog(const ConfirmationDialog& dialog, QWidget* context,
                                     std::function<void(std::optional<bool>)> onResult) {
    const auto [card, no, yes] = makeQuestionCard(
        QStringLiteral("confirmation"), tr2(kit_texts::confirmation),
        [](QWidget* parent) {
            return new AlertTypeIcon(AlertTypeIcon::Shape::errorOutline, colors::warningOrange, 28, parent);
        },
        dialog.message, tr2(kit_texts::no), tr2(kit_texts::yes));
    // The focus starts on "yes" here, while the delete dialog starts on "no".
    card->setFocusProxy(yes);

    auto* overlay = new ModalOverlay(context, card, true);
    overlay->setObjectName(QStringLiteral("confirmationOverlay"));
    // Shared by the three handlers below and empty until a button writes to it, so closing by
    // Escape or the barrier reports no answer. The buttons must write before closeOverlay(), which
    // emits finished, and so reads the answer, before it returns.
    auto answer = std::make_shared<std::optional<bool>>();
    QObject::connect(overlay, &ModalOverlay::finished, overlay, [answer, onResult] {
        if (onResult) onResult(*answer);
    });
    QObject::connect(no, &QPushButton::clicked, overlay, [overlay, answer] {
        *answer = false;
        overlay->closeOverlay();
    });
    // With "yes", onResult(true) runs first, inside closeOverlay(), and onConfirm after it. The
    // deferred deletion keeps the overlay and this handler alive through that second call.
    QObject::connect(yes, &QPushButton::clicked, overlay, [overlay, answer, onConfirm = dialog.onConfirm] {
        *answer = true;
        overlay->closeOverlay();
        if (onConfirm) onConfirm();  // the dialog is already gone
    });
    return overlay;
}

QString deleteQuestion(const QString& itemName) {
    return QString::fromUtf8(kit_texts::deleteQuestionStart) + itemName + QLatin1Char('?');
}

ModalOverlay* showDeleteDialogFor(const QString& itemName, const std::optional<QString>& message,
                                  std::function<void()> onDelete, QWidget* context, std::function<void()> onDone) {
    const auto [card, no, yes] = makeQuestionCard(
        QStringLiteral("delete"), tr2(kit_texts::deleteTitle),
        [](QWidget* parent) { return makeTitle(tr2(kit_texts::deleteWarningSign), parent); },
        message ? *message : deleteQuestion(itemName), tr2(kit_texts::deleteNo), tr2(kit_texts::deleteYes));
    // The space bar pressed straight after opening keeps the item.
    card->setFocusProxy(no);

    auto* overlay = new ModalOverlay(context, card, true);
    overlay->setObjectName(QStringLiteral("deleteOverlay"));
    // onDone runs after either answer or a dismissal and is not told which; only onDelete marks a
    // "yes".
    QObject::connect(overlay, &ModalOverlay::finished, overlay, [onDone] {
        if (onDone) onDone();
    });
    QObject::connect(no, &QPushButton::clicked, overlay, [overlay] { overlay->closeOverlay(); });
    // Unlike the confirmation, the action runs while the dialog is still open, so onDelete comes
    // before onDone. The overlay is closed by its own pointer, so a dialog that onDelete opens on
    // top stays open.
    QObject::connect(yes, &QPushButton::clicked, overlay, [overlay, onDelete] {
        if (onDelete) onDelete();
        overlay->closeOverlay();
    });
    return overlay;
}

}  // namespace uikit
