/*
 * Holds the rules that decide how setting rows are drawn, which options they offer and which are
 * shown, all keyed on the row's content key, along with the JSON form of rows and groups. It also
 * folds the flat rows of a joined query into groups with nested details. The functions keep no
 * state beyond constant key lists, so a new kind of setting is mostly a matter of adding its key
 * to the matching places here.
 */
#include "settings/data/setting_models.h"

#include <QJsonArray>

namespace settings {

QJsonObject settingDetailItemToJson(const SettingDetailItem& item) {
    return QJsonObject{
        {"id", item.id},           {"serialNo", item.serialNo},     {"name", item.name},
        {"value", item.value},     {"contentKey", item.contentKey}, {"hasRoute", item.hasRoute},
        {"isLocal", item.isLocal}, {"businessId", item.businessId}, {"settingsGroupId", item.settingsGroupId}};
}

// The details keep their order in the array; a group without details gives an empty array, not a
// missing key.
QJsonObject settingGroupItemToJson(const SettingGroupItem& group) {
    QJsonArray details;
    for (const auto& d : group.detailsList) details.append(settingDetailItemToJson(d));
    return QJsonObject{{"id", group.id},
                       {"serialNo", group.serialNo},
                       {"name", group.name},
                       {"contentKey", group.contentKey},
                       {"settingsId", group.settingsId},
                       {"detailsList", details}};
}

// The content key alone decides, not hasRoute. A key that is not listed becomes a toggle, so a new
// dropdown key has to be added here and, with its names, in settingOptionsOf.
SettingDetailsType settingDetailsTypeOf(const SettingDetailItem& item) {
    static const QStringList dropdowns{"app_language",       "decimal_point",      "date_format",
                                       "thermal_paper_size", "invoice_paper_size", "printer_protocol"};
    const QString& key = item.contentKey;
    if (dropdowns.contains(key)) return SettingDetailsType::dropdown;
    if (key == QLatin1String("change_pin_code") || key == QLatin1String("invoice_template"))
        return SettingDetailsType::route;
    if (key == QLatin1String("printer_devices")) return SettingDetailsType::bottomSheet;
    return SettingDetailsType::toggle;
}

// Positions matter: for "decimal_point" index 0 is "two" and index 2 is "four". Inserting or
// reordering names gives existing indexes another meaning.
QStringList settingOptionsOf(const SettingDetailItem& item) {
    const QString& key = item.contentKey;
    if (key == QLatin1String("app_language")) return {"bengali", "english"};
    if (key == QLatin1String("decimal_point")) return {"two", "three", "four", "five", "six"};
    if (key == QLatin1String("date_format"))
        return {"simpleDate", "fullDate", "mediumDateFormat", "simpleDateTime", "longDateFormat", "timeOfDayFormat"};
    if (key == QLatin1String("thermal_paper_size")) return {"mm58", "mm80"};
    if (key == QLatin1String("invoice_paper_size")) return {"a5", "a4"};
    if (key == QLatin1String("printer_protocol")) return {"escPos", "tspl"};
    return {};
}

const QStringList& thermalOnlySettingKeys() {
    static const QStringList keys{"thermal_paper_size", "show_QR_code",     "show_payment_mode", "printer_devices",
                                  "printer_protocol",   "invoice_auto_cut", "auto_drawer_open"};
    return keys;
}

QList<SettingDetailItem> visibleSettingRows(const QList<SettingDetailItem>& rows, bool thermalPrinter) {
    QList<SettingDetailItem> out;
    for (const auto& row : rows) {
        // Of the rows "thermal_paper_size", "invoice_paper_size" and "app_language", the thermal
        // printer shows the first and third, another printer the second and third.
        const bool shown = thermalPrinter ? row.contentKey != QLatin1String("invoice_paper_size")
                                          : !thermalOnlySettingKeys().contains(row.contentKey);
        if (shown) out.append(row);
    }
    return out;
}

// Rows of one group need not be adjacent. The rows (B, d1), (A, d2), (B, d3) give B with d1 and
// d3, then A with d2.
QList<SettingGroupItem> mergeSettingGroups(const QList<SettingGroupRow>& rows) {
    QList<SettingGroupItem> groups;
    for (const auto& row : rows) {
        // Searched anew for each row, since appending to the list can invalidate an earlier
        // iterator.
        auto it =
            std::find_if(groups.begin(), groups.end(), [&](const SettingGroupItem& g) { return g.id == row.group.id; });
        if (it == groups.end()) {
            SettingGroupItem group = row.group;
            group.detailsList = {row.detail};
            // Equality covers every field, so two details with the same id but different values
            // are both kept.
            groups.append(group);
        } else if (!it->detailsList.contains(row.detail)) {
            it->detailsList.append(row.detail);
        }
    }
    return groups;
}

}  // namespace settings
