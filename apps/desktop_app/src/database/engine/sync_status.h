#pragma once
// The sync engine's observable status and its console line.
#include <QDateTime>
#include <QString>

#include <optional>

namespace database::engine {

struct DownloadProgress {
    qint64 downloadedOperations = 0;
    qint64 totalOperations = 0;
    double fraction() const {
        return totalOperations > 0 ? double(downloadedOperations) / double(totalOperations) : 0.0;
    }
    friend bool operator==(const DownloadProgress&, const DownloadProgress&) = default;
};

struct SyncStatus {
    bool connected = false;
    bool connecting = false;
    bool downloading = false;
    bool uploading = false;
    bool hasSynced = false;                 // a full sync has happened (kept in the file)
    std::optional<QDateTime> lastSyncedAt;  // local time of the last completed sync (kept)
    std::optional<QString> uploadError;
    std::optional<QString> downloadError;
    std::optional<DownloadProgress> downloadProgress;

    friend bool operator==(const SyncStatus&, const SyncStatus&) = default;
};

// "status: S | lastSynced: L | uploading: U | downloading: D" with the colours of the console.
QString syncStatusLogText(const SyncStatus& status);

}  // namespace database::engine
