#pragma once
#include "core/navigation/menu_models.h"

#include "core/foundation/logger.h"
#include "database/engine/database_client.h"
#include "database/engine/repository_result.h"

#include <functional>
#include <optional>

namespace core {

// Whose permissions count: the role the user holds in the current business.
struct MenuViewer {
    QString userId;
    QString businessId;
};

class MenuRepository {
public:
    explicit MenuRepository(database::engine::DatabaseClient& database);

    // The readable menus in groups, re-delivered whenever a menu table or the user's role changes.
    // With a parent id: that menu's children only; without: every group but the report groups.
    [[nodiscard]] database::engine::WatchSubscription watchMenuGroups(
        const MenuViewer& viewer, const std::optional<QString>& parentId,
        std::function<void(const QList<ReportMenuGroup>&)> onGroups, std::function<void(const QString&)> onError = {});

    // The permission of the menu with that key for the viewer's role; the empty permission when none.
    database::RepositoryResult<MenuPermission> readMenuPermission(const MenuViewer& viewer, const QString& menuKey);

    // The groups of a query result in the watch's row layout (public for tests of the grouping).
    static QList<ReportMenuGroup> groupRows(const database::engine::QueryResult& rows, bool dropReportGroups);

private:
    database::engine::DatabaseClient& database_;
    const Logger& logger_;
};

}  // namespace core
