#pragma once
// The app bar's sync button (icon with the pending count) and the "Sync Info." dialog with the
// waiting transactions and the session token's time left.
#include "core/foundation/subscription.h"
#include "core/sync/sync_state.h"
#include "core/tokens/token_record.h"
#include "database/engine/sync_database.h"

#include <QFrame>
#include <QFuture>
#include <QIcon>
#include <QPointer>
#include <QToolButton>

#include <functional>
#include <optional>

class QProgressBar;
class QVBoxLayout;
class QTimer;
class QVariantAnimation;

namespace uikit {
class StatusBadge;
}

namespace core {

// The sync icon in green, or crossed out in red while unsynced, turned by `turns` of a circle.
QIcon syncIcon(bool crossedOut, qreal turns = 0.0, int size = 24);

using RefusedChanges = std::vector<database::engine::RefusedChange>;

// The refused uploads: a watch of the list and what the user may do with each.
struct RefusedChangeActions {
    std::function<Subscription(std::function<void(const RefusedChanges&)>)> watch;
    // Answer on another thread whether the change was still listed; the window never waits.
    std::function<QFuture<bool>(qint64 id)> retry;
    std::function<QFuture<bool>(qint64 id)> discard;
};

struct SyncInfoReaders {
    std::function<SyncState()> syncState;
    std::function<TokenRecord()> tokenRecord;
    RefusedChangeActions refused;  // no watch: the dialog lists none
};

// A card of the kit's dialogs; the button shows it over the window on a dimmed backdrop.
class SyncInfoDialog : public QFrame {
    Q_OBJECT
public:
    SyncInfoDialog(SyncInfoReaders readers, std::function<void()> onClose, QWidget* parent = nullptr);

    // Rebuilds the pending row from the first reader.
    void refreshSyncState();
    // One tick of the token row (the dialog's timer runs it every second).
    void tickToken();

    QString pendingText() const;
    QString tokenText() const;  // empty while the indicator shows
    bool tokenIndicatorShown() const;
    QWidget* closeButton() const;
    uikit::StatusBadge* tokenBadge() const { return token_; }
    // Lists these refused changes, each with its retry and discard buttons.
    void showRefusedChanges(const RefusedChanges& changes);
    int refusedRowCount() const { return int(refused_.size()); }
    uikit::StatusBadge* pendingBadge() const { return pending_; }
    // Tests: the clock of the countdown.
    void setClock(std::function<QDateTime()> now) { now_ = std::move(now); }

private:
    std::function<QDateTime()> now_ = [] { return QDateTime::currentDateTime(); };
    SyncInfoReaders readers_;
    std::function<void()> onClose_;
    uikit::StatusBadge* pending_ = nullptr;
    uikit::StatusBadge* token_ = nullptr;
    QProgressBar* indicator_ = nullptr;
    QToolButton* close_ = nullptr;
    QTimer* ticker_ = nullptr;
    QWidget* refusedSection_ = nullptr;
    QVBoxLayout* refusedRows_ = nullptr;
    RefusedChanges refused_;
    Subscription refusedWatch_;
};

class SyncInfoButton : public QToolButton {
    Q_OBJECT
public:
    SyncInfoButton(SyncInfoReaders readers, std::function<void()> refresh, QWidget* parent = nullptr);

    // Call whenever the state object's SyncState changes.
    void syncStateChanged();
    // The uploads waiting and the refused ones (each needs the user's eye); empty when none.
    QString badgeText() const;
    bool isCrossedOut() const { return crossed_; }
    // Opens the dialog (as a press does); the dialog lives while it is open.
    SyncInfoDialog* openDialog();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SyncInfoReaders readers_;
    std::function<void()> refresh_;
    QVariantAnimation* turn_ = nullptr;
    std::optional<LocalSyncStatus> lastStatus_;
    bool crossed_ = false;
    qint64 pending_ = 0;
    qint64 refused_ = 0;
    Subscription refusedWatch_;
    QPointer<SyncInfoDialog> dialog_;
};

}  // namespace core
