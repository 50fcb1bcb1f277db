/*
 * Turns SQL rows of the settings tables into item lists for callbacks, writes back a single row's
 * value, and converts the device settings to and from stored JSON. The three watches share a
 * shape: a query, a row conversion by column position, and a callback for the list. Two of them
 * read detail rows through one shared column list and one shared reader, which have to agree on
 * order. The device settings take another path, through the storage client, where conversion and
 * write errors end in the log instead of reaching the caller.
 */
#include "settings/data/setting_details_repository.h"

#include "database/engine/app_database.h"
#include "database/generated/schema_tables.h"

#include <QVariant>

namespace settings {

using database::engine::QueryResult;
using database::engine::WatchSubscription;

namespace {

// The order is a contract with detailAt, which reads these nine columns by position. The "d."
// prefix means that a query using the list must give settings_details the alias d.
const char* const kDetailColumns =
    "d.id, d.serial_no, d.name, d.value, d.content_key, d.has_route, d.is_local, d.business_id, d.settings_group_id";

// Detail columns starting at `at` of a row selected with kDetailColumns.
SettingDetailItem detailAt(const QVariantList& r, int at) {
    // A flag is true for exactly 1; 0, NULL or another number reads as false. With `at` 5 the id
    // comes from column 5 and the group id from column 13.
    return SettingDetailItem{
        r[at].toString(),     r[at + 1].toLongLong(),      r[at + 2].toString(),        r[at + 3].toLongLong(),
        r[at + 4].toString(), r[at + 5].toLongLong() == 1, r[at + 6].toLongLong() == 1, r[at + 7].toString(),
        r[at + 8].toString()};
}

// Callers may leave onError out, and calling an empty std::function throws, hence the test.
void reportError(const std::function<void(const QString&)>& onError, const QString& error) {
    if (onError) onError(error);
}

}  // namespace

SettingDetailsRepository::SettingDetailsRepository(database::engine::DatabaseClient& database,
                                                   core::StorageClient& storage)
    : database_(database),
      storage_(storage),
      logger_(core::Logger::get(QStringLiteral("SettingDetailsRepository"))) {}

WatchSubscription SettingDetailsRepository::watchSettings(std::function<void(const QList<SettingItem>&)> onList,
                                                          ErrorCallback onError) {
    return database::startWatch(
        [&] {
            // The row callbacks hold onList and onError by copy, because they run again on later
            // table changes, when this call's parameters are gone.
            return database_.watch(
                QStringLiteral("SELECT id, serial_no, name, content_key FROM settings ORDER BY serial_no ASC"), {},
                [onList](const QueryResult& result) {
                    QList<SettingItem> items;
                    for (const auto& r : result.rows)
                        items.append(SettingItem{r[0].toString(), r[1].toLongLong(), r[2].toString(), r[3].toString()});
                    onList(items);
                },
                [onError](const QString& e) { reportError(onError, e); });
        },
        onError);
}

WatchSubscription SettingDetailsRepository::watchSettingGroupsWithDetails(
    const QString& sectionId, std::function<void(const QList<SettingGroupItem>&)> onList, ErrorCallback onError) {
    // Only the column list is pasted in through %1; the section id stays a bound parameter. The
    // inner join yields no row for a group without details, so such a group is absent from the
    // result. Sorting by the detail's serial number first decides the group order: if detail 1 is
    // in group B and detail 2 in group A, B comes first.
    const QString sql = QStringLiteral(
                            "SELECT g.id, g.serial_no, g.name, g.content_key, g.settings_id, %1 "
                            "FROM settings_details d INNER JOIN settings_group g ON g.id = d.settings_group_id "
                            "WHERE g.settings_id = ? ORDER BY d.serial_no ASC, g.serial_no ASC")
                            .arg(QLatin1String(kDetailColumns));
    return database::startWatch(
        [&] {
            return database_.watch(
                sql, {sectionId},
                [onList](const QueryResult& result) {
                    QList<SettingGroupRow> rows;
                    for (const auto& r : result.rows) {
                        // Columns 0 to 4 fill the group; its detail list stays empty here and is
                        // filled by mergeSettingGroups.
                        SettingGroupItem group{r[0].toString(), r[1].toLongLong(), r[2].toString(),
                                               r[3].toString(), r[4].toString(),   {}};
                        // The 5 is the number of group columns selected before the detail columns.
                        // A group column added to the query has to move it as well.
                        rows.append(SettingGroupRow{group, detailAt(r, 5)});
                    }
                    onList(mergeSettingGroups(rows));
                },
                [onError](const QString& e) { reportError(onError, e); });
        },
        onError);
}

WatchSubscription SettingDetailsRepository::watchBusinessSettingRows(
    std::function<void(const QList<SettingDetailItem>&)> onRows, ErrorCallback onError) {
    return database::startWatch(
        [&] {
            // The detail columns come first in this query, so detailAt starts at 0.
            return database_.watch(
                QStringLiteral("SELECT %1 FROM settings_details d WHERE d.is_local = 0")
                    .arg(QLatin1String(kDetailColumns)),
                {},
                [onRows](const QueryResult& result) {
                    QList<SettingDetailItem> rows;
                    for (const auto& r : result.rows) rows.append(detailAt(r, 0));
                    onRows(rows);
                },
                [onError](const QString& e) { reportError(onError, e); });
        },
        onError);
}

database::RepositoryResult<> SettingDetailsRepository::updateSettingDetails(const SettingDetailItem& item) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("updateSettingDetails"), uikit::tr2(kUpdateSettingDetailsFailed), [&] {
            // Only `value` is set in the companion, so the item's other fields, which may be older
            // than the row, are not written over it.
            const database::SettingsDetailsTableCompanion values({.value = item.value});
            database_.batch([&](database::engine::Batch& batch) {
                database::engine::batchUpdate(batch, database::SettingsDetailsTable::definition(), values.toColumns(),
                                              QStringLiteral("\"id\" = ?"), {item.id});
            });
        });
}

LocalSettings SettingDetailsRepository::readLocalSettings() const {
    const auto stored = storage_.readStoredValue<QJsonObject>(core::storage_keys::kLocalSettings);
    if (!stored) return kDefaultLocalSettings;
    try {
        // A conversion that throws leads to the defaults for this call only. Nothing is written
        // back, so the next read tries the same stored JSON again, until saveLocalSettings
        // replaces it.
        return localSettingsFromJson(*stored);
    } catch (...) {
        const auto described = core::describeException(std::current_exception());
        logger_.warning(kLocalSettingsUnparseable, described.text + QStringLiteral("\n") + described.stackTrace);
        return kDefaultLocalSettings;
    }
}

// The caller gets no sign of a failed write: the exception stops here and is logged.
void SettingDetailsRepository::saveLocalSettings(const LocalSettings& settings) {
    try {
        storage_.storageWrite(core::storage_keys::kLocalSettings, localSettingsToJson(settings));
    } catch (...) {
        const auto described = core::describeException(std::current_exception());
        logger_.severe(QStringLiteral("Couldn't save LocalSettings."), described.text, described.stackTrace);
    }
}

}  // namespace settings
