#pragma once
// Holder of the sync engine's open database and of the attachments folder its record images
// live in. Created once by the start-up sequence.
#include <QString>

#include <memory>

namespace database::engine {
class SyncDatabase;
}

namespace core {

class PowersyncClient {
public:
    static inline const QString kServiceName = QStringLiteral("PowersyncClient");

    // Logs "Instance is initialized." on "PowersyncClient".
    PowersyncClient(std::shared_ptr<database::engine::SyncDatabase> database, QString attachmentsRelativeDirectory);

    database::engine::SyncDatabase& database() const { return *database_; }
    std::shared_ptr<database::engine::SyncDatabase> sharedDatabase() const { return database_; }
    const QString& attachmentsRelativeDirectory() const { return attachmentsRelativeDirectory_; }

private:
    std::shared_ptr<database::engine::SyncDatabase> database_;
    QString attachmentsRelativeDirectory_;
};

}  // namespace core
