/*
 * Builds the console line for a sync status from coloured pieces; the upload and download parts
 * share one helper. The download progress is not read, so statuses that differ only there give the
 * same text.
 */
#include "database/engine/sync_status.h"

#include "core/foundation/app_log.h"

namespace database::engine {

namespace {

// An error hides the flag: with an error set, its text is shown even while active is true.
QString flagText(const std::optional<QString>& error, bool active) {
    if (error) return core::colourLogText(*error, 2);
    return active ? core::colourLogText(QStringLiteral("true"), 0) : core::colourLogText(QStringLiteral("false"));
}

}  // namespace

QString syncStatusLogText(const SyncStatus& status) {
    QString s;
    // Connecting is tested first, so it wins when both flags are set.
    if (status.connecting)
        s = core::colourLogText(QStringLiteral("connecting"), 0);
    else if (status.connected)
        s = core::colourLogText(QStringLiteral("connected"));
    else
        s = core::colourLogText(QStringLiteral("not-connected"), 2);

    QString l;
    // Both are needed: the flag without a time prints "false".
    if (status.hasSynced && status.lastSyncedAt) {
        l = core::colourLogText(QStringLiteral("at ") +
                                status.lastSyncedAt->toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    } else {
        l = core::colourLogText(QStringLiteral("false"), 2);
    }
    return QStringLiteral("status: ") + s + QStringLiteral(" | lastSynced: ") + l + QStringLiteral(" | uploading: ") +
           flagText(status.uploadError, status.uploading) + QStringLiteral(" | downloading: ") +
           flagText(status.downloadError, status.downloading);
}

}  // namespace database::engine
