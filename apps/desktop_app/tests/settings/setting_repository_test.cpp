#include "settings/data/setting_details_repository.h"

#include "core/foundation/logger.h"
#include "settings_fixture.h"
#include "testing/event_loop.h"
#include "testing/grouped_keys.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

using namespace settings;
using testing_support::waitUntil;

namespace {

// Starts with no seeded rows, unlike the cubit tests' fixture, so each test states the sections,
// groups and details it depends on.
class SettingRepositoryTest : public ::testing::Test {
protected:
    SettingRepositoryTest()
        : storage(settings_test::makeStorage(std::make_shared<settings_test::MemoryStore>())),
          repository(*database.client, *storage) {}

    // Turns the watch into a single answer: it subscribes, waits for the first list and drops the
    // subscription on return. The optional separates an empty list from no answer at all; without
    // an answer the expectation fails and an empty list is returned. The watch is declared after
    // the variable its callback writes to, so it is destroyed first.
    QList<SettingGroupItem> groupsOf(const QString& section) {
        std::optional<QList<SettingGroupItem>> got;
        auto watch =
            repository.watchSettingGroupsWithDetails(section, [&](const QList<SettingGroupItem>& g) { got = g; });
        EXPECT_TRUE(waitUntil([&] { return got.has_value(); }));
        return got.value_or(QList<SettingGroupItem>{});
    }

    settings_test::SettingsDatabase database;
    std::unique_ptr<core::StorageClient> storage;
    SettingDetailsRepository repository;
};

QStringList keysOf(const QList<SettingGroupItem>& groups) {
    return testing_support::groupedKeys(groups, &SettingGroupItem::contentKey, &SettingGroupItem::detailsList,
                                        &SettingDetailItem::contentKey);
}

}  // namespace

TEST_F(SettingRepositoryTest, SectionsBySerialAndAgainAfterAChange) {
    // Inserted against their serial order, so a list in insertion order would put the invoice
    // section first and fail.
    database.section("s2", 2, "Invoice", "invoice_settings");
    database.section("s1", 1, "General", "general_settings");
    std::vector<QList<SettingItem>> lists;
    auto watch = repository.watchSettings([&](const QList<SettingItem>& items) { lists.push_back(items); });
    // Exactly one list must have arrived by now; the second is expected only after the next
    // insert.
    ASSERT_TRUE(waitUntil([&] { return lists.size() == 1; }));
    ASSERT_EQ(lists[0].size(), 2);
    EXPECT_EQ(lists[0][0], (SettingItem{"s1", 1, "General", "general_settings"}));
    EXPECT_EQ(lists[0][1].id, "s2");
    database.section("s0", 0, "Security", "security_settings");
    ASSERT_TRUE(waitUntil([&] { return lists.size() == 2; }));
    // Serial 0 comes before 1 and 2, and the new list is a complete one, not just the added
    // section.
    EXPECT_EQ(lists[1].first().id, "s0");
}

TEST_F(SettingRepositoryTest, GroupsComeInTheOrderOfTheirFirstRow) {
    database.section("s1", 1, "General", "general_settings");
    database.section("s2", 2, "Other", "other_settings");
    database.group("gA", 1, "A", "group_a", "s1");
    database.group("gB", 2, "B", "group_b", "s1");
    database.group("gX", 1, "X", "group_x", "s2");
    // Group A's lowest row serial is 3 and group B's is 1, so B comes first although its own
    // serial, 2, is the higher one. Inside A the rows are ordered 3 then 5, which puts
    // product_image before note.
    database.detail("a1", 5, "note", 1, false, "gA");
    database.detail("a2", 3, "product_image", 0, false, "gA");
    database.detail("b1", 1, "manage_stock", 1, false, "gB", false, "Manage stock");
    // The lowest serial of them all, but in a group of the other section: it must not show up in
    // the answer for s1.
    database.detail("x1", 0, "send_sms", 1, false, "gX");
    const auto groups = groupsOf("s1");
    EXPECT_EQ(keysOf(groups), (QStringList{"group_b:manage_stock", "group_a:product_image,note"}));
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].settingsId, "s1");
    // Pins the mapping of a whole row. The business id "b-1" is the one the fixture's builder
    // gives to every detail.
    EXPECT_EQ(groups[0].detailsList[0],
              (SettingDetailItem{"b1", 1, "Manage stock", 1, "manage_stock", false, false, "b-1", "gB"}));
    // An unknown section answers with an empty list; the helper's inner expectation makes sure
    // that the list really was delivered.
    EXPECT_TRUE(groupsOf("s-none").isEmpty());
}

TEST(SettingGroupMergeTest, EqualDetailsOfAGroupAreDroppedOnce) {
    const SettingGroupItem g{"g", 1, "G", "group_g", "s", {}};
    const SettingDetailItem d{"d", 1, "n", 1, "note", false, false, "b", "g"};
    // Three pairs of the same group go in. The first two are equal and count once; the third has
    // value 0 instead of 1 and is kept, so one group with two details comes out. Comparing by id
    // alone would leave one.
    const auto merged = mergeSettingGroups({{g, d}, {g, d}, {g, d.withValue(0)}});
    ASSERT_EQ(merged.size(), 1);
    EXPECT_EQ(merged[0].detailsList.size(), 2);
}

TEST_F(SettingRepositoryTest, UpdateWritesTheValueColumnAlone) {
    database.detail("d1", 1, "manage_stock", 0, false, "g1");
    // Seeding may have queued uploads of its own. Emptying the queue leaves the update's entry as
    // the only one to be counted below.
    database.sql("DELETE FROM ps_crud");
    // Differs from the stored row in more than the value: serial, name, key, flags and owners are
    // changed too. Only the value may reach the table.
    SettingDetailItem item{"d1", 99, "renamed", 1, "other_key", true, true, "b-9", "g-9"};
    EXPECT_TRUE(repository.updateSettingDetails(item).ok());
    EXPECT_EQ(database.storedValue("d1"), 1);
    const auto row =
        database.client->getFirstOrNull("SELECT name, content_key, serial_no FROM settings_details WHERE id = 'd1'");
    ASSERT_TRUE(row);
    // The seeded name, which the builder takes from the key when none is given. "renamed" here
    // would mean that the update wrote more than its column.
    EXPECT_EQ(row->at(0).toString(), "manage_stock");
    EXPECT_EQ(row->at(2).toLongLong(), 1);
    // The queued upload names that column only.
    const auto crud = database.client->select("SELECT data FROM ps_crud");
    ASSERT_EQ(crud.size(), 1);
    const QJsonObject entry = QJsonDocument::fromJson(crud.rows[0][0].toString().toUtf8()).object();
    // A patch carries just the changed columns, so the upload cannot overwrite fields that were
    // edited elsewhere.
    EXPECT_EQ(entry.value("op").toString(), "PATCH");
    EXPECT_EQ(entry.value("data").toObject().keys(), QStringList{"value"});
}

TEST_F(SettingRepositoryTest, FailedUpdateAnswersItsTextAndLogsOnce) {
    database.detail("d1", 1, "manage_stock", 0, false, "g1");
    // The trigger's text, "refused", is looked for in the log record further down.
    database.sql("CREATE TRIGGER refuse BEFORE UPDATE ON settings_details BEGIN SELECT RAISE(ABORT, 'refused'); END");
    std::vector<core::LogRecord> records;
    // Listeners are registered with the logger as a whole, so records are filtered by the
    // repository's logger name; other parts may log meanwhile.
    const int id = core::Logger::addListener([&](const core::LogRecord& r) {
        if (r.loggerName == "SettingDetailsRepository") records.push_back(r);
    });
    EXPECT_EQ(
        repository.updateSettingDetails(SettingDetailItem{"d1", 1, "n", 1, "manage_stock", false, false, "b-1", "g1"})
            .failureText(),
        "Couldn't Update Setting Details!");
    // Removed before the test ends, because the listener holds a reference to the local list of
    // records.
    core::Logger::removeListener(id);
    EXPECT_EQ(database.storedValue("d1"), 0);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, core::LogLevel::Severe);
    // The caller gets a fixed text fit for display, while the cause reported by SQLite goes to the
    // log with the name of the method that failed.
    EXPECT_TRUE(records[0].message.startsWith("[Exception] updateSettingDetails: "))
        << records[0].message.toStdString();
    EXPECT_TRUE(records[0].message.contains("refused"));
}

TEST_F(SettingRepositoryTest, BusinessRowsLeaveTheLocalOnesOut) {
    database.detail("d1", 1, "manage_stock", 1, false, "g1");
    // Marked as local, so it has to be missing from the watched rows although it sits in the same
    // table and group.
    database.detail("d2", 2, "use_pin_code", 0, true, "g1");
    std::vector<QList<SettingDetailItem>> lists;
    auto watch =
        repository.watchBusinessSettingRows([&](const QList<SettingDetailItem>& rows) { lists.push_back(rows); });
    ASSERT_TRUE(waitUntil([&] { return lists.size() == 1; }));
    ASSERT_EQ(lists[0].size(), 1);
    EXPECT_EQ(lists[0][0].contentKey, "manage_stock");
    // Writing back the delivered row with another value closes the circle: the update touches the
    // table and the watch delivers a second list with 0.
    EXPECT_TRUE(repository.updateSettingDetails(lists[0][0].withValue(0)).ok());
    ASSERT_TRUE(waitUntil([&] { return lists.size() == 2; }));
    EXPECT_EQ(lists[1][0].value, 0);
}

TEST(SettingRowKindsTest, KindsOptionsAndVisibility) {
    // The key serves as name and part of the id too, since the functions below are checked by key
    // alone.
    auto item = [](const QString& key) {
        return SettingDetailItem{"i-" + key, 1, key, 0, key, false, false, "b", "g"};
    };
    EXPECT_EQ(settingDetailsTypeOf(item("decimal_point")), SettingDetailsType::dropdown);
    EXPECT_EQ(settingDetailsTypeOf(item("change_pin_code")), SettingDetailsType::route);
    EXPECT_EQ(settingDetailsTypeOf(item("invoice_template")), SettingDetailsType::route);
    EXPECT_EQ(settingDetailsTypeOf(item("printer_devices")), SettingDetailsType::bottomSheet);
    // A key without a kind of its own falls back to a switch.
    EXPECT_EQ(settingDetailsTypeOf(item("manage_stock")), SettingDetailsType::toggle);
    // The order is part of the contract, because a row's value is an index into this list: 0 means
    // two and 4 means six.
    EXPECT_EQ(settingOptionsOf(item("decimal_point")), (QStringList{"two", "three", "four", "five", "six"}));
    EXPECT_EQ(settingOptionsOf(item("invoice_paper_size")), (QStringList{"a5", "a4"}));
    EXPECT_TRUE(settingOptionsOf(item("manage_stock")).isEmpty());
    // Each option list matches the device setting's own value names.
    EXPECT_EQ(settingOptionsOf(item("date_format")), dateTypeNames());
    EXPECT_EQ(settingOptionsOf(item("app_language")), languageNames());

    // One row for the page printer, seven for the thermal printer and one, note, that belongs to
    // neither.
    const QList<SettingDetailItem> rows{
        item("invoice_paper_size"), item("thermal_paper_size"), item("show_QR_code"),
        item("printer_devices"),    item("printer_protocol"),   item("invoice_auto_cut"),
        item("auto_drawer_open"),   item("show_payment_mode"),  item("note")};
    auto keys = [](const QList<SettingDetailItem>& list) {
        QStringList out;
        for (const auto& r : list) out << r.contentKey;
        return out;
    };
    // With the thermal printer off, its seven rows go and 2 of the 9 remain. With it on, only the
    // page paper size goes and 8 remain, in their given order.
    EXPECT_EQ(keys(visibleSettingRows(rows, false)), (QStringList{"invoice_paper_size", "note"}));
    EXPECT_EQ(keys(visibleSettingRows(rows, true)),
              (QStringList{"thermal_paper_size", "show_QR_code", "printer_devices", "printer_protocol",
                           "invoice_auto_cut", "auto_drawer_open", "show_payment_mode", "note"}));
}
