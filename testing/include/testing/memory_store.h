#pragma once
// Protected storage in memory: a platform store that keeps its texts in a map (and can be told
// to refuse its writes), and a storage client over it.
#include "core/storage/platform_store.h"
#include "core/storage/storage_client.h"

#include <QMap>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

namespace testing_support {

class MemoryStore : public core::PlatformStore {
public:
    std::optional<QString> read(const QString& key) override;
    void write(const QString& key, const QString& value) override;
    void remove(const QString& key) override;

    QMap<QString, QString> values;
    bool failWrites = false;  // writes throw, as a store that cannot write does

private:
    std::mutex mutex_;
};

struct StorageOptions {
    QString databaseKey = QStringLiteral("db-key");
    QString installationId = QStringLiteral("install-1");
    // The cache holds the start-up keys as start-up reads them from the store; otherwise it
    // starts empty.
    bool readStartupKeys = true;
};

std::unique_ptr<core::StorageClient> makeStorage(std::shared_ptr<MemoryStore> store,
                                                 const StorageOptions& options = {});

}  // namespace testing_support
