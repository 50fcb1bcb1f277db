/*
 * Shows the sync to the user: a tool button with a turning arrow icon and a count badge, and the
 * card it opens with the waiting uploads, the token's countdown and the refused transactions. Both
 * get their data through the SyncInfoReaders callbacks and cope with empty ones. The sync state is
 * pulled: syncStateChanged on the button reads it again and passes the call on to an open card.
 * Refused changes are pushed, through a watch that button and card each register for themselves.
 * The token is polled by the card's own timer once a second.
 */
#include "core/sync/ui/sync_info_dialog.h"

#include "core/sync/ui/sync_info_texts.h"
#include "uikit/cards.h"
#include "uikit/dialogs.h"
#include "uikit/icons.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "uikit/theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QFrame>
#include <QPushButton>
#include <QProgressBar>
#include <QTimer>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <cmath>

namespace core {

namespace {

const QColor kGreen = uikit::colors::successDark;
const QColor kRed = uikit::colors::errorDark;

// Angles are in degrees as QPainterPath counts them, from three o'clock and counterclockwise for a
// positive span. The radius of the arrow head's circle comes from the box's width alone, so the
// box has to be square or the head leaves the arc.
void drawArrowArc(QPainter& p, const QRectF& box, qreal startDeg, qreal spanDeg, qreal pen) {
    QPainterPath arc;
    arc.arcMoveTo(box, startDeg);
    arc.arcTo(box, startDeg, spanDeg);
    p.drawPath(arc);
    // Arrow head at the end of the arc, pointing along it.
    const qreal end = qDegreesToRadians(startDeg + spanDeg);
    const QPointF c = box.center();
    const qreal r = box.width() / 2;
    // Sine is subtracted because y grows downwards on the screen. Start 100 and span 150 end at
    // 250 degrees, which puts the tip at the lower left; the tangent there is 340 degrees, to the
    // right and slightly down.
    const QPointF tip(c.x() + r * std::cos(end), c.y() - r * std::sin(end));
    const qreal dir = end + (spanDeg > 0 ? M_PI / 2 : -M_PI / 2);  // tangent, screen y down
    const QPointF along(std::cos(dir), -std::sin(dir));
    const QPointF side(-along.y(), along.x());
    const qreal h = pen * 2.2;
    QPainterPath head;
    head.moveTo(tip + along * h);
    head.lineTo(tip - side * h);
    head.lineTo(tip + side * h);
    head.closeSubpath();
    p.fillPath(head, p.pen().color());
}

// "sales, sale_details": the tables of a refused transaction, in queue order.
QString tablesOf(const database::engine::RefusedChange& change) {
    // A table is named once, at its first entry, however many entries it has. The list is searched
    // linearly to keep that order, which a set would lose.
    QStringList tables;
    for (const auto& entry : change.entries)
        if (!tables.contains(entry.table)) tables << entry.table;
    return tables.join(QStringLiteral(", "));
}

}  // namespace

// Paints on a pixmap of twice the asked size, with all measures as fractions of its side. Size 24
// gives 48 pixels and a pen of 4. `turns` is a part of a full clockwise turn, so 0.25 is a quarter
// and 1.0 looks like 0.
QIcon syncIcon(bool crossedOut, qreal turns, int size) {
    QPixmap pixmap(size * 2, size * 2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = crossedOut ? kRed : kGreen;
    const qreal s = size * 2;
    const qreal pen = s / 12;
    // Moves the origin to the centre and back around the rotation; without this the arrows would
    // swing around the top left corner.
    p.translate(s / 2, s / 2);
    p.rotate(turns * 360.0);
    p.translate(-s / 2, -s / 2);
    p.setPen(QPen(color, pen, Qt::SolidLine, Qt::RoundCap));
    const QRectF box(s * 0.22, s * 0.22, s * 0.56, s * 0.56);
    // The arcs run from 100 to 250 and from 280 to 430 degrees, half a turn apart, which leaves a
    // gap of 30 degrees before each start for the arrow heads.
    drawArrowArc(p, box, 100, 150, pen);
    drawArrowArc(p, box, 280, 150, pen);
    if (crossedOut) {
        // Drops the rotation so that the stroke keeps its diagonal while the arrows turn beneath
        // it.
        p.resetTransform();
        p.setPen(QPen(color, pen, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s * 0.15, s * 0.15), QPointF(s * 0.85, s * 0.85));
    }
    // The painter has to let go of the pixmap before the icon takes it over.
    p.end();
    return QIcon(pixmap);
}

// ---- SyncInfoDialog ----

SyncInfoDialog::SyncInfoDialog(SyncInfoReaders readers, std::function<void()> onClose, QWidget* parent)
    : QFrame(parent),
      readers_(std::move(readers)),
      onClose_(std::move(onClose)) {
    setObjectName(QStringLiteral("SyncInfoDialog"));
    setAttribute(Qt::WA_StyledBackground);
    // The selector names this object, so the white rounded background does not spread to child
    // frames such as the rows of refused changes.
    setStyleSheet(QStringLiteral("QFrame#SyncInfoDialog { background: white; border-radius: 20px; }"));
    setMinimumWidth(320);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(12);

    auto* header = new QHBoxLayout();
    auto* icon = new QLabel(this);
    icon->setPixmap(syncIcon(false).pixmap(24, 24));
    auto* title = new QLabel(this);
    uikit::bindText(title, sync_texts::kTitle);
    title->setAlignment(Qt::AlignCenter);
    QFont bold = title->font();
    bold.setBold(true);
    bold = uikit::scaledFont(bold, 1.2);
    title->setFont(bold);
    close_ = new QToolButton(this);
    close_->setObjectName(QStringLiteral("syncInfoClose"));
    close_->setIcon(uikit::kitIcon(uikit::KitIcon::close, uikit::colors::dialogIcon));
    close_->setAutoRaise(true);
    uikit::bindToolTip(close_, sync_texts::kClose);
    header->addWidget(icon);
    header->addWidget(title, 1);
    header->addWidget(close_);
    layout->addLayout(header);

    auto* table = new QGridLayout();
    table->setHorizontalSpacing(24);
    table->setVerticalSpacing(8);
    auto* nameHead = new QLabel(this);
    auto* statusHead = new QLabel(this);
    uikit::bindText(nameHead, sync_texts::kName);
    uikit::bindText(statusHead, sync_texts::kStatus);
    QFont headFont = nameHead->font();
    headFont.setBold(true);
    nameHead->setFont(headFont);
    statusHead->setFont(headFont);
    table->addWidget(nameHead, 0, 0);
    table->addWidget(statusHead, 0, 1);

    auto* pendingName =
        new uikit::StatusBadge(uikit::tr2(sync_texts::kPending), uikit::ConditionTextType::neutral, true, this);
    pending_ = new uikit::StatusBadge(QString(), uikit::ConditionTextType::positive, true, this);
    table->addWidget(pendingName, 1, 0, Qt::AlignLeft);
    table->addWidget(pending_, 1, 1, Qt::AlignLeft);

    auto* tokenName =
        new uikit::StatusBadge(uikit::tr2(sync_texts::kToken), uikit::ConditionTextType::neutral, true, this);
    token_ = new uikit::StatusBadge(QString(), uikit::ConditionTextType::positive, true, this);
    token_->hide();
    indicator_ = new QProgressBar(this);
    indicator_->setRange(0, 0);  // running until the first value
    indicator_->setTextVisible(false);
    indicator_->setMaximumHeight(6);
    // Countdown and busy bar share one cell and take turns: the bar stands there until tickToken
    // has its first value, then the label replaces it.
    auto* tokenCell = new QHBoxLayout();
    tokenCell->addWidget(token_);
    tokenCell->addWidget(indicator_, 1);
    table->addWidget(tokenName, 2, 0, Qt::AlignLeft);
    table->addLayout(tokenCell, 2, 1);
    layout->addLayout(table);

    refusedSection_ = new QWidget(this);
    refusedSection_->setObjectName(QStringLiteral("syncInfoRefused"));
    auto* refusedLayout = new QVBoxLayout(refusedSection_);
    refusedLayout->setContentsMargins(0, 8, 0, 0);
    auto* refusedTitle = new QLabel(refusedSection_);
    uikit::bindText(refusedTitle, sync_texts::kRefusedTitle);
    refusedTitle->setFont(headFont);
    refusedLayout->addWidget(refusedTitle);
    refusedRows_ = new QVBoxLayout();
    refusedLayout->addLayout(refusedRows_);
    refusedSection_->hide();
    layout->addWidget(refusedSection_);
    // Registered only after the section and its row layout exist, because the callback fills both.
    if (readers_.refused.watch)
        refusedWatch_ = readers_.refused.watch([this](const RefusedChanges& changes) { showRefusedChanges(changes); });
    // The row texts are translated when a row is built and are not bound to the language, so a
    // change of language rebuilds the whole list. It passes a copy, as showRefusedChanges assigns
    // its argument to refused_.
    uikit::onLanguageChanged(this, [this] { showRefusedChanges(RefusedChanges(refused_)); });

    QObject::connect(close_, &QToolButton::clicked, this, [this] {
        // Only this button runs the close operation; Escape or a press beside the card do not.
        if (auto* overlay = qobject_cast<uikit::ModalOverlay*>(parentWidget()))
            overlay->closeOverlay();
        else
            hide();
        if (onClose_) onClose_();
    });

    // The first tick comes after one second, so the card opens with the busy bar even when a token
    // is at hand. The timer is a child of the card and ends with it.
    ticker_ = new QTimer(this);
    ticker_->setInterval(1000);
    QObject::connect(ticker_, &QTimer::timeout, this, &SyncInfoDialog::tickToken);
    ticker_->start();
    refreshSyncState();
}

// Runs once from the constructor and then whenever the button hears of a new state; the card does
// not watch the sync state itself. Without a reader the default SyncState stands in, which shows a
// count of zero in the positive tone. Only unsynced is negative, so a draining queue already looks
// positive.
void SyncInfoDialog::refreshSyncState() {
    const SyncState state = readers_.syncState ? readers_.syncState() : SyncState{};
    pending_->setText(uikit::formatCountOnScreen(state.pendingUploads) + QStringLiteral(" ▲"));
    pending_->setTone(state.status == LocalSyncStatus::unsynced ? uikit::ConditionTextType::negative
                                                                : uikit::ConditionTextType::positive);
}

void SyncInfoDialog::tickToken() {
    std::chrono::seconds left{0};
    try {
        // Without a reader the empty record is used, for which tokenTimeLeft throws, so that case
        // ends in the catch below as well.
        left = tokenTimeLeft(readers_.tokenRecord ? readers_.tokenRecord() : emptyTokenRecord, now_());
    } catch (...) {
        return;  // no readable token: the indicator stays
    }
    token_->setText(formatTokenCountdown(left));
    // Zero stands for an expired token and for one without an expiry time; both show 00h 00m 00s
    // in the negative tone.
    token_->setTone(left.count() == 0 ? uikit::ConditionTextType::negative : uikit::ConditionTextType::positive);
    token_->show();
    indicator_->hide();
}

// Rebuilds all rows from the given list instead of comparing it with the old one. It serves the
// watch and the change of language, and stores the list first so that the latter can show it
// again.
void SyncInfoDialog::showRefusedChanges(const RefusedChanges& changes) {
    refused_ = changes;
    // takeAt hands over the layout item but not its widget, so both are disposed of here. Hiding
    // comes first because deleteLater leaves the widget alive until the event loop runs, and it
    // would stay on screen beside the new rows.
    while (QLayoutItem* item = refusedRows_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();  // a button of the row may be the one that was just pressed
        }
        delete item;
    }
    for (const auto& change : refused_) {
        const QString suffix = QString::number(change.id);
        auto* row = new QFrame(refusedSection_);
        row->setObjectName(QStringLiteral("refusedChange_") + suffix);
        row->setFrameShape(QFrame::StyledPanel);
        auto* rowLayout = new QHBoxLayout(row);
        auto* texts = new QVBoxLayout();
        auto* what =
            new QLabel(uikit::tr2(sync_texts::kRefusedWhat).arg(change.entries.size()).arg(tablesOf(change)), row);
        what->setObjectName(QStringLiteral("refusedWhat"));
        // The message is filled in last, so a "%1" within the server's words is not taken for a
        // placeholder.
        auto* why = new QLabel(uikit::tr2(sync_texts::kRefusedWhy).arg(change.statusCode).arg(change.message), row);
        why->setObjectName(QStringLiteral("refusedMessage"));
        why->setWordWrap(true);
        why->setTextFormat(Qt::PlainText);  // the server's words are shown, never interpreted
        texts->addWidget(what);
        texts->addWidget(why);
        rowLayout->addLayout(texts, 1);
        auto* retry = new QPushButton(uikit::tr2(sync_texts::kRetry), row);
        retry->setObjectName(QStringLiteral("refusedRetry_") + suffix);
        auto* discard = new QPushButton(uikit::tr2(sync_texts::kDiscard), row);
        discard->setObjectName(QStringLiteral("refusedDiscard_") + suffix);
        rowLayout->addWidget(retry);
        rowLayout->addWidget(discard);
        // Copied by value, since `change` refers into refused_, which the next delivery replaces
        // while the buttons' handlers may still be waiting for a press.
        const qint64 id = change.id;
        auto act = [row](const std::function<QFuture<bool>(qint64)>& action, qint64 which) {
            if (!action) return;
            // The list follows the table; meanwhile the row takes no second press.
            row->setEnabled(false);
            // The action finishes later, and a new list may have removed the row by then; the
            // guard turns null in that case.
            QPointer<QWidget> guard(row);
            action(which).then(row, [guard](bool listed) {
                if (!listed && guard) guard->setEnabled(true);
            });
        };
        QObject::connect(retry, &QPushButton::clicked, row, [act, id, this] { act(readers_.refused.retry, id); });
        QObject::connect(discard, &QPushButton::clicked, row, [act, id, this] { act(readers_.refused.discard, id); });
        refusedRows_->addWidget(row);
        row->show();  // at once, not on the layout's later pass
    }
    // Rows change the card's height, so it is fitted again after each rebuild: by the overlay when
    // that is the parent, otherwise by the card itself, as during construction in openDialog.
    refusedSection_->setVisible(!refused_.empty());
    if (auto* overlay = qobject_cast<uikit::ModalOverlay*>(parentWidget()))
        overlay->fitToWindow();
    else
        adjustSize();
}

QString SyncInfoDialog::pendingText() const { return pending_->text(); }
// isHidden asks for the label's own state, so the text is reported even while a parent is not on
// screen.
QString SyncInfoDialog::tokenText() const { return token_->isHidden() ? QString() : token_->text(); }
bool SyncInfoDialog::tokenIndicatorShown() const { return !indicator_->isHidden(); }
QWidget* SyncInfoDialog::closeButton() const { return close_; }

// ---- SyncInfoButton ----

SyncInfoButton::SyncInfoButton(SyncInfoReaders readers, std::function<void()> refresh, QWidget* parent)
    : QToolButton(parent),
      readers_(std::move(readers)),
      refresh_(std::move(refresh)) {
    setObjectName(QStringLiteral("SyncInfoButton"));
    setAutoRaise(true);
    setIconSize(QSize(24, 24));
    setMinimumSize(40, 40);
    turn_ = new QVariantAnimation(this);
    turn_->setStartValue(0.0);
    turn_->setEndValue(1.0);
    turn_->setDuration(1000);
    // Each frame reads crossed_ afresh, so a status that changes during the turn shows in the next
    // frame. The last value, 1.0, leaves the icon upright.
    QObject::connect(turn_, &QVariantAnimation::valueChanged, this,
                     [this](const QVariant& v) { setIcon(syncIcon(crossed_, v.toDouble())); });
    QObject::connect(this, &QToolButton::clicked, this, [this] { openDialog(); });
    if (readers_.refused.watch)
        refusedWatch_ = readers_.refused.watch([this](const RefusedChanges& changes) {
            refused_ = qint64(changes.size());
            update();
        });
    syncStateChanged();
}

// Has to be called after each change of the sync state, as the button keeps copies for painting.
// crossed_ is set before the turn starts because the frames draw from it.
void SyncInfoButton::syncStateChanged() {
    const SyncState state = readers_.syncState ? readers_.syncState() : SyncState{};
    crossed_ = state.status == LocalSyncStatus::unsynced;
    pending_ = state.pendingUploads;
    // One turn in one second each time the status becomes "syncing".
    if (state.status == LocalSyncStatus::syncing && lastStatus_ != LocalSyncStatus::syncing) turn_->start();
    lastStatus_ = state.status;
    // While the turn runs, its frames set the icon; setting the still one here would make the
    // arrows jump back for a moment.
    if (turn_->state() != QAbstractAnimation::Running) setIcon(syncIcon(crossed_));
    if (dialog_) dialog_->refreshSyncState();
    update();
}

// Waiting and refused transactions count together: 3 waiting and 2 refused show as 5. An empty
// text tells paintEvent to draw no badge.
QString SyncInfoButton::badgeText() const {
    const qint64 waiting = pending_ + refused_;
    return waiting != 0 ? uikit::formatCountOnScreen(waiting) : QString();
}

SyncInfoDialog* SyncInfoButton::openDialog() {
    // A further press while the card is open returns that card instead of stacking a second one.
    if (dialog_) return dialog_;
    // The callback holds its own copy of refresh_, so running it does not reach back into the
    // button.
    auto* dialog = new SyncInfoDialog(readers_, [refresh = refresh_] {
        if (refresh) refresh();
    });
    // Over the window, not inside the app bar: the bar's white-on-blue theme stays out of it.
    new uikit::ModalOverlay(this, dialog, true);
    dialog_ = dialog;
    return dialog;
}

void SyncInfoButton::paintEvent(QPaintEvent* event) {
    // The base class paints first, so the badge lies over the icon.
    QToolButton::paintEvent(event);
    const QString badge = badgeText();
    if (badge.isEmpty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = font();
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    // At least as wide as high, which with a radius of 8 makes a short count a circle. A text 20
    // pixels wide gives 28, and on a button of 40 the badge starts at x = 11, one pixel short of
    // the right edge.
    const int w = std::max(16, QFontMetrics(f).horizontalAdvance(badge) + 8);
    const QRectF r(width() - w - 1, 1, w, 16);
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawRoundedRect(r, 8, 8);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, badge);
}

}  // namespace core
