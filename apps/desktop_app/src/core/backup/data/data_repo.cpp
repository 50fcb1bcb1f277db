/*
 * Runs the backup and stores its record, reads that record back, and asks the server to import a
 * business's data. The backup runs wholly on a pool thread, while the import chains onto the
 * request's future. Failures come out differently: the backup answers nothing, reading the record
 * throws, and the import fails its future with a network failure.
 */
#include "core/backup/data/data_repo.h"

#include "core/api/api_call.h"
#include "core/api/api_reply.h"
#include "core/foundation/logger.h"
#include "core/network/network_failure.h"
#include "core/storage/storage_client.h"
#include "core/tokens/session_token_repository.h"

#include <QJsonDocument>
#include <QPromise>
#include <QtConcurrent/QtConcurrent>

#include <memory>

namespace core {

DataRepo::DataRepo(const ApiClient& apiClient, StorageClient& storage, BackupLocations locations)
    : apiClient_(apiClient),
      storage_(storage),
      locations_(std::move(locations)) {}

QFuture<std::optional<BackupInfo>> DataRepo::runDataBackup() {
    // The worker gets a pointer to the storage and a copy of the locations instead of this object,
    // so only the storage has to outlive the run.
    StorageClient* storage = &storage_;
    const BackupLocations locations = locations_;
    return QtConcurrent::run([storage, locations]() -> std::optional<BackupInfo> {
        const Logger& logger = Logger::get(kLoggerName);
        const auto digest = backupDatabase(logger, storage->databaseKey(), locations);
        // Not logged here, as backupDatabase has already done so.
        if (!digest) return std::nullopt;
        try {
            const BackupInfo info{QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                  *digest};
            storage->storageWrite(storage_keys::kDataBackup, info.toJson());
            // Reads the record back to confirm that it was stored; the caller gets the stored
            // record, not the one built above.
            const auto stored = storage->readStoredJson<QJsonObject>(storage_keys::kDataBackup);
            if (!stored) throw StateError(QStringLiteral("The backup record was not stored."));
            return BackupInfo::fromJson(*stored);
        } catch (...) {
            const ErrorDescription error = describeException(std::current_exception());
            logger.severe(QStringLiteral("runDataBackup: the backup record could not be stored"), error.text,
                          error.stackTrace);
            return std::nullopt;
        }
    });
}

BackupInfo DataRepo::readBackupInfo() const {
    const auto stored = storage_.readStoredJson<QJsonObject>(storage_keys::kDataBackup);
    // No record is the normal state before the first backup; a record of the wrong shape throws
    // from fromJson instead.
    if (!stored) return BackupInfo::notAvailable();
    return BackupInfo::fromJson(*stored);
}

QFuture<std::optional<QString>> DataRepo::importData(const QString& businessId, QFuture<bool> internetCheck) const {
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    promise->start();
    QFuture<std::optional<QString>> result = promise->future();

    // Logs at once, but answers only when the internet check does: online, the error is converted
    // to a network failure; offline, the caller gets the offline failure whatever the error was.
    // It runs at most once per import, which matters because a future holds a single continuation.
    auto fail = [promise, internetCheck](std::exception_ptr error) mutable {
        logApiCallFailure(Logger::get(kLoggerName), kImportFailureText, error);
        internetCheck.then([promise, error](bool online) {
            promise->setException(
                std::make_exception_ptr(online ? toNetworkFailure(error) : NetworkFailure::clientOffline()));
            promise->finish();
        });
    };

    QFuture<ApiResponse> sent;
    try {
        const QString body = QString::fromUtf8(
            QJsonDocument(QJsonObject{{QStringLiteral("business_id"), businessId}}).toJson(QJsonDocument::Compact));
        const TokenRecord token = requireTokenRecord(storage_);
        const ApiRequestOptions options = requestOptions(defaultRequestOptions(), {.token = token.token, .body = body});
        sent = apiClient_.putRequest(options, apiClient_.apiUrl(QStringLiteral("/api/Product/import")));
    } catch (...) {
        // Catches what is thrown while the request is put together. Returning here keeps the
        // continuation below off a future that was never assigned.
        fail(std::current_exception());
        return result;
    }
    // Taking the future instead of the reply makes this run after a failed request too; result()
    // then rethrows the error inside the try.
    sent.then([promise, fail](QFuture<ApiResponse> done) mutable {
        try {
            const QJsonObject reply = readResponseObject(done.result());
            const QJsonValue success = reply.value(QStringLiteral("success"));
            if (!success.isUndefined() && !success.isBool())
                throw InvalidJsonException(QStringLiteral("Invalid json: ") + replyText(reply));
            // An empty answer means success. {"success":true} gives none, {"success":false} and a
            // reply without the member give the failure text, and {"success":"yes"} has already
            // thrown above.
            promise->addResult(success.toBool(false) ? std::nullopt : std::optional<QString>(kImportFailureText));
            promise->finish();
        } catch (...) {
            fail(std::current_exception());
        }
    });
    return result;
}

}  // namespace core
