#pragma once
// What the account screens ask of the sync connection. The application's sync connector
// provides it; tests give their own.
#include <QFuture>
#include <QString>

namespace accounts {

class AccountSync {
public:
    virtual ~AccountSync() = default;
    // Connects the sync engine with credentials read from the stored token record.
    virtual QFuture<void> connectSync() = 0;
    // Asks the server for a token bound to the business, stores it and connects the sync engine
    // for it. Fails with a NetworkFailure ("Client Offline" at once when requireOnline and offline).
    virtual QFuture<void> reconnectSyncForBusiness(const QString& businessId, bool requireOnline) = 0;
    // Called before a reconnect: completes once a download of a connection made after this call
    // has been applied, whether or not it changed anything. Without a sync engine to watch it
    // completes at once.
    virtual QFuture<void> nextConnectionDownloaded() { return QtFuture::makeReadyFuture(); }
    // True when no local change waits for upload.
    virtual QFuture<bool> isUploadQueueEmpty() = 0;
    // Disconnects and clears the synced data and the upload queue.
    virtual QFuture<void> resetSyncData() = 0;
};

}  // namespace accounts
