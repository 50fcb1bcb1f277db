#pragma once
// The settings sections, groups and rows of the synced tables, the one write they allow (a
// row's "value"), and the device settings in protected storage.
#include "core/foundation/logger.h"
#include "core/storage/storage_client.h"
#include "database/engine/database_client.h"
#include "database/engine/repository_result.h"
#include "settings/data/local_settings.h"
#include "uikit/texts/repository_texts.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace settings {

inline constexpr uikit::Tx kUpdateSettingDetailsFailed = uikit::repository_texts::updateSettingDetailsFailed;
inline const QString kLocalSettingsUnparseable =
    QStringLiteral("Cached LocalSettings is unparseable - using defaults.");

class SettingDetailsRepository {
public:
    using ErrorCallback = std::function<void(const QString&)>;

    SettingDetailsRepository(database::engine::DatabaseClient& database, core::StorageClient& storage);

    // Every row of "settings" by "serial_no", again after each change of the table.
    [[nodiscard]] database::engine::WatchSubscription watchSettings(
        std::function<void(const QList<SettingItem>&)> onList, ErrorCallback onError = {});
    // The groups of one section with their rows (rows by "serial_no", then group "serial_no";
    // groups in the order of their first row), again after each change of either table.
    [[nodiscard]] database::engine::WatchSubscription watchSettingGroupsWithDetails(
        const QString& sectionId, std::function<void(const QList<SettingGroupItem>&)> onList,
        ErrorCallback onError = {});
    // The business setting rows ("is_local" 0), in the database's order.
    [[nodiscard]] database::engine::WatchSubscription watchBusinessSettingRows(
        std::function<void(const QList<SettingDetailItem>&)> onRows, ErrorCallback onError = {});

    // Writes the item's value into its row (that column alone); else kUpdateSettingDetailsFailed.
    database::RepositoryResult<> updateSettingDetails(const SettingDetailItem& item);

    // The cached device settings; the defaults when none is stored or it cannot be read (then a
    // WARNING is logged and the stored value stays as it is). Never fails.
    LocalSettings readLocalSettings() const;
    // Stores the settings under "localSettings" (then the cache holds them). A failure is logged.
    void saveLocalSettings(const LocalSettings& settings);

    core::StorageClient& storage() const { return storage_; }

private:
    database::engine::DatabaseClient& database_;
    core::StorageClient& storage_;
    const core::Logger& logger_;
};

}  // namespace settings
