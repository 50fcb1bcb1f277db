#pragma once
// The settings as the synced tables hold them: sections ("settings"), groups inside a section
// ("settings_group") and single settings inside a group ("settings_details").
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace settings {

// One section row of "settings" (no business column: every business sees the same sections).
struct SettingItem {
    QString id;
    qint64 serialNo = 0;
    QString name;
    QString contentKey;
    bool operator==(const SettingItem&) const = default;
};

// One "settings_details" row. A copy that changes only `value` is the only change ever made.
struct SettingDetailItem {
    QString id;
    qint64 serialNo = 0;
    QString name;
    qint64 value = 0;
    QString contentKey;
    bool hasRoute = false;
    bool isLocal = false;
    QString businessId;
    QString settingsGroupId;
    bool operator==(const SettingDetailItem&) const = default;
    SettingDetailItem withValue(qint64 newValue) const {
        SettingDetailItem copy = *this;
        copy.value = newValue;
        return copy;
    }
};

// One "settings_group" row with its settings in display order.
struct SettingGroupItem {
    QString id;
    qint64 serialNo = 0;
    QString name;
    QString contentKey;
    QString settingsId;
    QList<SettingDetailItem> detailsList;
    bool operator==(const SettingGroupItem&) const = default;
};

QJsonObject settingDetailItemToJson(const SettingDetailItem& item);
QJsonObject settingGroupItemToJson(const SettingGroupItem& group);

// How a row is drawn, chosen by its content key.
enum class SettingDetailsType { dropdown, route, bottomSheet, toggle };
SettingDetailsType settingDetailsTypeOf(const SettingDetailItem& item);
// The option names of a dropdown row, in index order (empty for every other key).
QStringList settingOptionsOf(const SettingDetailItem& item);
// The rows of receipt printers only.
const QStringList& thermalOnlySettingKeys();
// The rows shown for the printer choice: without the thermal printer every row but the
// thermal-only ones; with it every row but "invoice_paper_size". Order kept.
QList<SettingDetailItem> visibleSettingRows(const QList<SettingDetailItem>& rows, bool thermalPrinter);

// Rows of a section query (group columns then detail columns) merged by group id in
// insertion order; a detail equal to one already in its group is dropped.
struct SettingGroupRow {
    SettingGroupItem group;  // without details
    SettingDetailItem detail;
};
QList<SettingGroupItem> mergeSettingGroups(const QList<SettingGroupRow>& rows);

}  // namespace settings
