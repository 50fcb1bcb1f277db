/*
 * Clears the local session in two steps: the sync data is reset first, and only if that succeeds
 * are the sign-out keys deleted in parallel on pool threads. The storage client is held by
 * reference, so it must outlive the deletes.
 */
#include "core/startup/clear_local_session.h"
#include "core/foundation/future_steps.h"

#include "core/storage/storage_client.h"

#include <QCoreApplication>
#include <QFuture>
#include <QPointer>
#include <QtConcurrent>

namespace core {

void clearLocalSession(const ResetSyncData& resetSyncData, StorageClient& storage, Completion done) {
    resetSyncData([&storage, done](std::exception_ptr resetError) {
        if (resetError) {
            done(resetError);
            return;
        }
        QList<QFuture<std::exception_ptr>> deletes;
        for (const QString& key : storageSignOutKeys()) {
            deletes << QtConcurrent::run([&storage, key]() -> std::exception_ptr {
                try {
                    storage.storageDelete(key);
                    return nullptr;
                } catch (...) {
                    return std::current_exception();
                }
            });
        }
        // Waits on a pool thread, so the caller is not blocked. Every delete is awaited even after
        // a failure, and the error kept is the first in key order, not in time.
        QFuture<std::exception_ptr> deleted = QtConcurrent::run([deletes]() mutable {
            std::exception_ptr first;
            for (auto& f : deletes) {
                f.waitForFinished();
                if (!first && f.result()) first = f.result();
            }
            return first;
        });
        core::thenValueOn(deleted, QCoreApplication::instance(), [done](std::exception_ptr error) { done(error); });
    });
}

}  // namespace core
