/*
 * Turns two separate inputs, the waiting upload count and the download progress, into one
 * SyncState, and measures and formats how long a token stays valid. onPendingCount and onProgress
 * each store their input and then run combine, which yields nothing until both have reported once,
 * nor when the result equals the last one it gave out.
 */
#include "core/sync/sync_state.h"

#include "core/tokens/jwt.h"
#include "core/tokens/session_token_repository.h"
#include "uikit/enum_names.h"

namespace core {

QString localSyncStatusName(LocalSyncStatus status) {
    return uikit::enumName<LocalSyncStatus::unsynced>(status, {"syncing", "synced", "unsynced"});
}

std::optional<SyncState> SyncStateTracker::onPendingCount(qint64 count, bool checkpointOwed) {
    count_ = count;
    checkpointOwed_ = checkpointOwed;
    return combine();
}

std::optional<SyncState> SyncStateTracker::onProgress(std::optional<double> progress) {
    progressKnown_ = true;
    progress_ = progress;
    return combine();
}

std::optional<SyncState> SyncStateTracker::combine() {
    if (!count_ || !progressKnown_) return std::nullopt;
    const qint64 count = *count_;
    SyncState next;
    // A falling count means the queue is draining. Counts 3, 2, 2 give unsynced, syncing,
    // unsynced, since previousCount_ moves on with every value combined here, even when only the
    // progress changed.
    next.status = count < previousCount_ || (count < 1 && checkpointOwed_) ? LocalSyncStatus::syncing
                  : count < 1                                                ? LocalSyncStatus::synced
                                                                             : LocalSyncStatus::unsynced;
    previousCount_ = count;
    next.pendingUploads = count;
    next.downloadProgress = progress_.value_or(0.0);
    if (last_ && *last_ == next) return std::nullopt;
    last_ = next;
    return next;
}

std::chrono::seconds tokenTimeLeft(const TokenRecord& record, const QDateTime& now) {
    const JwtToken token = requireDecodedToken(record);
    const std::optional<QDateTime> expiry = jwtExpiry(token);
    if (!expiry) return std::chrono::seconds(0);
    const qint64 left = now.secsTo(expiry->toLocalTime());
    return std::chrono::seconds(left > 0 ? left : 0);
}

QString formatTokenCountdown(std::chrono::seconds duration) {
    const qint64 total = std::max<qint64>(0, duration.count());
    // Whole days are dropped: 93784 s is 26 hours, less 24 for the one full day, so 2.
    const qint64 hours = total / 3600 - 24 * (total / 86400);
    const qint64 minutes = (total / 60) % 60;
    const qint64 seconds = total % 60;
    auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    // Each replace takes the first two letters of a run and leaves the third as the unit: "mmm"
    // becomes "03m".
    QString text = QStringLiteral("HHh mmm sss");
    text.replace(QStringLiteral("HH"), two(hours));
    text.replace(QStringLiteral("mm"), two(minutes));
    text.replace(QStringLiteral("ss"), two(seconds));
    return text;
}

}  // namespace core
