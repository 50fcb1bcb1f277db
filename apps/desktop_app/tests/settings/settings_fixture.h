/*
 * Gives the settings tests a temporary database they can fill with one short call per row, and a
 * storage client backed by memory. The builders take just the columns the tests vary and write
 * them as rows through the shared seeding helper. Sections are seeded with their id, groups name
 * their section and details name their group, which is how the repository later joins them.
 */
#pragma once
// The settings tests' database (the shared temporary database) with builders of the settings
// sections, groups and rows, and protected storage in memory.
#include "database/generated/rows.h"
#include "settings/data/setting_details_repository.h"
#include "testing/app_database.h"
#include "testing/memory_store.h"
#include "testing/row_builders.h"

#include <memory>

namespace settings_test {

using testing_support::MemoryStore;

// A storage client whose cache holds the given start-up values, as start-up would have read them.
inline std::unique_ptr<core::StorageClient> makeStorage(std::shared_ptr<MemoryStore> store) {
    // Forwards to the shared helper, so the settings tests need no include or namespace of their
    // own for it. The caller may keep a copy of the shared pointer, as the cubit tests do, to look
    // at what was saved.
    return testing_support::makeStorage(std::move(store));
}

class SettingsDatabase : public testing_support::TempAppDatabase {
public:
    void section(const QString& id, int serial, const QString& name, const QString& key) {
        testing_support::seedRows(
            *client, database::SettingsTableData({.id = id, .serialNo = serial, .name = name, .contentKey = key}));
    }
    void group(const QString& id, int serial, const QString& name, const QString& key, const QString& sectionId) {
        testing_support::seedRows(
            *client, database::SettingsGroupTableData(
                         {.id = id, .serialNo = serial, .name = name, .contentKey = key, .settingsId = sectionId}));
    }
    // All details get the same business id, "b-1", which expected rows have to repeat. With no
    // name given the key is stored as the name, so a test that checks labels should pass one.
    void detail(const QString& id, int serial, const QString& key, qint64 value, bool isLocal, const QString& groupId,
                bool hasRoute = false, const QString& name = {}) {
        testing_support::seedRows(*client, database::SettingsDetailsTableData({.id = id,
                                                                               .businessId = QStringLiteral("b-1"),
                                                                               .serialNo = serial,
                                                                               .name = name.isEmpty() ? key : name,
                                                                               .value = value,
                                                                               .contentKey = key,
                                                                               .hasRoute = hasRoute,
                                                                               .isLocal = isLocal,
                                                                               .settingsGroupId = groupId}));
    }
    // Reads the column by SQL, past the repository and its overlay of device settings, so it tells
    // what is stored and not what is displayed. A missing row gives -1, which differs from the 0
    // and 1 the tests compare with.
    qint64 storedValue(const QString& id) {
        const auto row = client->getFirstOrNull("SELECT value FROM settings_details WHERE id = ?", {id});
        return row ? row->at(0).toLongLong() : -1;
    }
};

}  // namespace settings_test
