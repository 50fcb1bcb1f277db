#pragma once
// The local part of signing out: the sync engine's data first, then the session's stored keys.
#include <exception>
#include <functional>

namespace core {

class StorageClient;

// done(nullptr) on success; the first error otherwise.
using Completion = std::function<void(std::exception_ptr)>;
// Disconnects the sync engine and clears its synced data and upload queue.
using ResetSyncData = std::function<void(Completion)>;

// First resetSyncData; when it has completed, deletes "localSettings", "businessId",
// "selectedPrinterAddress" and "tokenRecord" at once and waits for all four. The installation id,
// the database key, "firstLaunch" and "dataBackup" stay. A failed reset deletes nothing; a failed
// delete fails the whole, and the keys already deleted stay deleted.
void clearLocalSession(const ResetSyncData& resetSyncData, StorageClient& storage, Completion done);

}  // namespace core
