/*
 * Reads the menus a user's role opens in a business, either as a live watch or as one permission.
 * watchMenuGroups builds the SQL, and each result passes through groupRows, which turns flat rows
 * into groups, before it reaches the caller. readMenuPermission joins the role in the same way but
 * does not filter on is_read or is_menu, so it can return a permission whose isRead is false.
 */
#include "core/navigation/menu_repository.h"

#include "database/engine/query_rows.h"

#include "uikit/texts/repository_texts.h"

#include <QSet>

#include <map>

namespace core {
namespace {

// Permissions are joined through the user's own "user_business" row, so a role the user does not
// hold in this business never grants anything, whatever other roles' rows the database holds.
const QString kMenuSelect = QStringLiteral(
    "SELECT m.id, m.name, m.content_key, m.is_menu, m.route, m.is_parent, m.parent_id, m.group_id, m.serial_no, "
    "p.id, p.name, p.is_read, p.is_write, p.is_delete, p.is_print, p.role_id, p.menu_id, "
    "g.id, g.name, g.content_key, g.serial_no "
    "FROM menus m "
    "JOIN menu_permissions p ON p.menu_id = m.id "
    "JOIN menu_groups g ON g.id = m.group_id "
    "JOIN user_business ub ON ub.role_id = p.role_id AND ub.user_id = ? AND ub.business_id = ? "
    "WHERE p.is_read = 1 AND m.is_menu = 1");

const QSet<QString>& reportGroupKeys() {
    static const QSet<QString> keys{"transaction_reports", "party_reports", "expense_reports", "item_stock_reports"};
    return keys;
}

using database::engine::optionalText;

// A null column converts to 0 and so reads as false.
bool flag(const QVariant& v) { return v.toLongLong() != 0; }

}  // namespace

MenuRepository::MenuRepository(database::engine::DatabaseClient& database)
    : database_(database),
      logger_(Logger::get(QStringLiteral("MenuRepository"))) {}

QList<ReportMenuGroup> MenuRepository::groupRows(const database::engine::QueryResult& result, bool dropReportGroups) {
    QList<ReportMenuGroup> groups;
    // Maps a group id to its position in groups. The positions hold because the loop only appends;
    // removal waits until the loop is over.
    std::map<QString, qsizetype> indexOf;
    for (const QVariantList& r : result.rows) {
        // Columns are read by position in the order of kMenuSelect: 0 to 8 the menu, 9 to 16 its
        // permission, 17 to 20 its group. A change to that list must be made here too.
        ReportMenuItem item{r[0].toString(),
                            r[1].toString(),
                            r[2].toString(),
                            flag(r[3]),
                            optionalText(r[4]),
                            flag(r[5]),
                            optionalText(r[6]),
                            r[7].toString(),
                            r[8].toLongLong(),
                            MenuPermission{r[9].toString(), r[10].toString(), flag(r[11]), flag(r[12]), flag(r[13]),
                                           flag(r[14]), r[15].toString(), r[16].toString()}};
        const QString groupId = r[17].toString();
        auto it = indexOf.find(groupId);
        if (it == indexOf.end()) {
            indexOf.emplace(groupId, groups.size());
            groups.append(ReportMenuGroup{groupId, r[18].toString(), r[19].toString(), r[20].toLongLong(), {item}});
        } else if (!groups[it->second].items.contains(item)) {
            // The comparison covers the whole item, so an exact repeat of a row is dropped, while
            // the same menu with another permission row stays as a second item.
            groups[it->second].items.append(item);
        }
    }
    if (dropReportGroups) groups.removeIf([](const ReportMenuGroup& g) { return reportGroupKeys().contains(g.key); });
    return groups;
}

database::engine::WatchSubscription MenuRepository::watchMenuGroups(
    const MenuViewer& viewer, const std::optional<QString>& parentId,
    std::function<void(const QList<ReportMenuGroup>&)> onGroups, std::function<void(const QString&)> onError) {
    QString sql = kMenuSelect;
    QVariantList params{viewer.userId, viewer.businessId};
    if (parentId) {
        sql += QStringLiteral(" AND m.parent_id = ?");
        // The user and business placeholders stand in the join, ahead of this one, so the parent
        // id must come last.
        params << *parentId;
    }
    // The menu's serial number sorts first and groups keep the order of their first row. A group
    // with serial 2 whose first menu has serial 1 therefore precedes a group with serial 1 whose
    // first menu has serial 5.
    sql += QStringLiteral(" ORDER BY m.serial_no ASC, g.serial_no ASC");
    const bool drop = !parentId.has_value();
    return database::startWatch(
        [&] {
            // The enclosing lambda refers to this call's locals and moves onGroups out, so it can
            // serve one run, within this call.
            return database_.watch(
                sql, params,
                [onGroups = std::move(onGroups), drop](const database::engine::QueryResult& rows) {
                    onGroups(groupRows(rows, drop));
                },
                onError);
        },
        onError);
}

database::RepositoryResult<MenuPermission> MenuRepository::readMenuPermission(const MenuViewer& viewer,
                                                                              const QString& menuKey) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("readMenuPermission"), uikit::tr2(uikit::repository_texts::readMenuPermissionFailed),
        [&] {
            // If several permission rows match, ordering by p.id makes the choice repeatable: the
            // lowest id wins.
            const std::optional<QVariantList> row = database_.getFirstOrNull(
                QStringLiteral(
                    "SELECT p.id, p.name, p.is_read, p.is_write, p.is_delete, p.is_print, p.role_id, p.menu_id "
                    "FROM menus m JOIN menu_permissions p ON p.menu_id = m.id "
                    "JOIN user_business ub ON ub.role_id = p.role_id AND ub.user_id = ? AND ub.business_id = ? "
                    "WHERE m.content_key = ? ORDER BY p.id LIMIT 1"),
                {viewer.userId, viewer.businessId, menuKey});
            if (!row) return kEmptyMenuPermission;
            const QVariantList& r = *row;
            return MenuPermission{r[0].toString(), r[1].toString(), flag(r[2]),      flag(r[3]),
                                  flag(r[4]),      flag(r[5]),      r[6].toString(), r[7].toString()};
        });
}

}  // namespace core
