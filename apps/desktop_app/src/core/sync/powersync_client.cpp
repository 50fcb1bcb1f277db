#include "core/sync/powersync_client.h"

#include "core/foundation/logger.h"
#include "database/engine/sync_database.h"

namespace core {

PowersyncClient::PowersyncClient(std::shared_ptr<database::engine::SyncDatabase> database,
                                 QString attachmentsRelativeDirectory)
    : database_(std::move(database)), attachmentsRelativeDirectory_(std::move(attachmentsRelativeDirectory)) {
    Logger::get(kServiceName).info(QStringLiteral("Instance is initialized."));
}

}  // namespace core
