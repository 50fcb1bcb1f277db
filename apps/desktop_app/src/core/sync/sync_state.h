#pragma once
// What the user sees of the sync: waiting upload transactions, download progress and whether
// local changes have reached the server; plus the session token's time left.
#include "core/tokens/token_record.h"

#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>

namespace core {

enum class LocalSyncStatus { syncing, synced, unsynced };

QString localSyncStatusName(LocalSyncStatus status);

struct SyncState {
    LocalSyncStatus status = LocalSyncStatus::synced;
    qint64 pendingUploads = 0;
    double downloadProgress = 0.0;
    bool operator==(const SyncState&) const = default;
};

// Combines the latest waiting count and the latest progress into SyncState values, dropping a
// value equal to the one before. The previous count starts at 0.
class SyncStateTracker {
public:
    // `checkpointOwed`: the queue is empty but downloads still wait for the server's write
    // checkpoint; that is syncing, not synced.
    std::optional<SyncState> onPendingCount(qint64 count, bool checkpointOwed = false);
    // Progress is 0..1, or nothing when the status has no download progress.
    std::optional<SyncState> onProgress(std::optional<double> progress);

private:
    std::optional<SyncState> combine();
    std::optional<qint64> count_;
    bool checkpointOwed_ = false;
    bool progressKnown_ = false;
    std::optional<double> progress_;
    qint64 previousCount_ = 0;
    std::optional<SyncState> last_;
};

// The time until the token's "exp", or 0 when it has none or it is not after `now`. Fails with
// "Token is not initialized." for the empty record and "Token is invalid." for a malformed token.
std::chrono::seconds tokenTimeLeft(const TokenRecord& record, const QDateTime& now = QDateTime::currentDateTime());

// "HHh mmm sss" with hours within the day, minutes and seconds: 1 d 2 h 3 min 4 s → "02h 03m 04s".
QString formatTokenCountdown(std::chrono::seconds duration);

}  // namespace core
