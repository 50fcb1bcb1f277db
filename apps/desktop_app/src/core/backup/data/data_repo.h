#pragma once
// DataRepo: the two whole-database tasks, the user's backup and the import of the ready-made
// product catalogue of the business's type (a server-side copy that then arrives by sync).
#include "core/api/api_client.h"
#include "core/backup/data/backup_archive.h"
#include "core/backup/data/backup_info.h"

#include <QFuture>
#include <QString>

#include <optional>

namespace core {

class StorageClient;

class DataRepo {
public:
    static inline const QString kLoggerName = QStringLiteral("DataRepo");
    static inline const QString kImportFailureText = QStringLiteral("[Request|Failure] Data import.");

    DataRepo(const ApiClient& apiClient, StorageClient& storage, BackupLocations locations);

    const QString& backupsDirectory() const { return locations_.backupsDirectory; }

    // Takes the backup on a worker thread; on success stores its BackupInfo under "dataBackup"
    // and answers the record read back. Nothing when the backup, the write or the read-back failed.
    QFuture<std::optional<BackupInfo>> runDataBackup();

    // The stored record: "N/A" in both members for no value or a value that is not a map; the
    // record for a map with both texts; FormatException "Invalid json: ..." for any other map.
    BackupInfo readBackupInfo() const;

    // PUT "/api/Product/import" {"business_id"} with the session token. Answers nothing on
    // {"success": true} and kImportFailureText for any other object; fails with a NetworkFailure
    // (after the internet check: "Client Offline" when offline) when the request or its reply failed.
    QFuture<std::optional<QString>> importData(const QString& businessId, QFuture<bool> internetCheck) const;

private:
    const ApiClient& apiClient_;
    StorageClient& storage_;
    BackupLocations locations_;
};

}  // namespace core
