#pragma once
// Holder of the sync engine's open database, its connection side, and the attachments folder
// its record images live in. Created once by the start-up sequence, on the UI thread.
#include <QString>

#include <memory>

namespace database::engine {
class SyncDatabase;
}

namespace core {

class SyncEngine;

class PowersyncClient {
public:
    static inline const QString kServiceName = QStringLiteral("PowersyncClient");

    // Logs "Instance is initialized." on "PowersyncClient". The absolute attachments folder is
    // the application folders' one once they are computed, else Documents + the relative folder.
    PowersyncClient(std::shared_ptr<database::engine::SyncDatabase> database, QString attachmentsRelativeDirectory);
    PowersyncClient(std::shared_ptr<database::engine::SyncDatabase> database, QString attachmentsRelativeDirectory,
                    QString attachmentsDirectory);
    ~PowersyncClient();

    database::engine::SyncDatabase& database() const { return *database_; }
    std::shared_ptr<database::engine::SyncDatabase> sharedDatabase() const { return database_; }
    const QString& attachmentsRelativeDirectory() const { return attachmentsRelativeDirectory_; }
    const QString& attachmentsDirectory() const { return attachmentsDirectory_; }

    // The connection side of the engine, made on first use on the calling (UI) thread.
    SyncEngine& engine();

private:
    std::shared_ptr<database::engine::SyncDatabase> database_;
    QString attachmentsRelativeDirectory_;
    QString attachmentsDirectory_;
    std::unique_ptr<SyncEngine> engine_;
};

}  // namespace core
