/*
 * Converts the local settings to and from JSON and to and from single settings rows, all driven by
 * one table of fields. Each entry describes either a switch or an enumeration, and the conversions
 * branch on which of the two it is. Enumerations travel as names in JSON but as zero-based indexes
 * in rows, so the name lists must keep the order of their enumerations. Reading JSON is strict and
 * throws on a bad value, while a row that does not fit leaves the settings unchanged.
 */
#include "settings/data/local_settings.h"

#include "core/foundation/errors.h"

#include <array>
#include <type_traits>

namespace settings {
namespace {

// A missing key reads as an undefined value, so it throws just as null, the number 1 or the text
// "true" does.
bool readBool(const QJsonObject& json, const char* key) {
    const QJsonValue v = json.value(QLatin1String(key));
    if (!v.isBool()) throw core::AppException(QStringLiteral("LocalSettings: \"%1\" is not a boolean").arg(key));
    return v.toBool();
}

// The index is the position of the name in the list, matched case-sensitively. A missing key, a
// value that is not a string and an unknown name all end as -1 and throw.
int readEnumIndex(const QJsonObject& json, const char* key, const QStringList& names) {
    const QJsonValue v = json.value(QLatin1String(key));
    const int index = v.isString() ? int(names.indexOf(v.toString())) : -1;
    if (index < 0) throw core::AppException(QStringLiteral("LocalSettings: \"%1\" names no value").arg(key));
    return index;
}

// One setting: its row's content key, its JSON key, and either a switch (flag) or an enumeration
// (its value names, its index read and set). `opposite` is the other view of the same choice.
struct SettingField {
    const char* contentKey;
    const char* jsonKey;
    // A set flag marks the entry as a switch. The three function pointers below are then null, so
    // code must test this member before calling them.
    bool LocalSettings::*flag = nullptr;
    bool LocalSettings::*opposite = nullptr;
    const QStringList& (*names)() = nullptr;
    int (*indexOf)(const LocalSettings&) = nullptr;
    void (*setIndex)(LocalSettings&, int) = nullptr;
};

// Needs no functions of its own, as a switch is read and written directly through its member
// pointer.
constexpr SettingField flagField(const char* contentKey, const char* jsonKey, bool LocalSettings::*flag,
                                 bool LocalSettings::*opposite = nullptr) {
    return {contentKey, jsonKey, flag, opposite};
}

// The member is a template argument, so the two lambdas capture nothing and can turn into the
// plain function pointers that the entry holds.
template <auto Member>
constexpr SettingField enumField(const char* contentKey, const char* jsonKey, const QStringList& (*names)()) {
    using E = std::remove_cvref_t<decltype(LocalSettings{}.*Member)>;
    return {contentKey, jsonKey, nullptr, nullptr, names, [](const LocalSettings& s) { return int(s.*Member); },
            [](LocalSettings& s, int index) { s.*Member = E(index); }};
}

}  // namespace

// In this list and those below, a name's position is the number stored in a row and cast to the
// enumeration. Reordering or inserting names would change the meaning of rows already stored.
const QStringList& languageNames() {
    static const QStringList names{"bengali", "english"};
    return names;
}
const QStringList& dateTypeNames() {
    static const QStringList names{"simpleDate",     "fullDate",       "mediumDateFormat",
                                   "simpleDateTime", "longDateFormat", "timeOfDayFormat"};
    return names;
}
// Positions count from 0, not from the number named: a "decimal_point" row with value 2 selects
// "four".
const QStringList& decimalPointNames() {
    static const QStringList names{"two", "three", "four", "five", "six"};
    return names;
}
const QStringList& normalPaperSizeNames() {
    static const QStringList names{"a5", "a4"};
    return names;
}
const QStringList& thermalPaperSizeNames() {
    static const QStringList names{"mm58", "mm80"};
    return names;
}
const QStringList& printerProtocolNames() {
    static const QStringList names{"escPos", "tspl"};
    return names;
}

namespace {

// The sixteen settings in field order (the rows' content keys, the JSON keys).
const std::array<SettingField, 16>& settingFields() {
    // The array size must follow the number of entries: one too many does not compile, and one too
    // few leaves an entry with null keys and no functions.
    static const std::array<SettingField, 16> fields{
        flagField("notification", "notificationOn", &LocalSettings::notificationOn),
        enumField<&LocalSettings::language>("app_language", "language", languageNames),
        enumField<&LocalSettings::dateType>("date_format", "dateType", dateTypeNames),
        enumField<&LocalSettings::decimalPoint>("decimal_point", "decimalPoint", decimalPointNames),
        flagField("quick_open", "quickOpen", &LocalSettings::quickOpen),
        flagField("keep_screen_light_on", "keepScreenLightOn", &LocalSettings::keepScreenLightOn),
        flagField("use_pin_code", "usePin", &LocalSettings::usePin),
        flagField("multi_tab", "multiTabSale", &LocalSettings::multiTabSale),
        enumField<&LocalSettings::normalPaperSize>("invoice_paper_size", "normalPaperSize", normalPaperSizeNames),
        enumField<&LocalSettings::thermalPaperSize>("thermal_paper_size", "thermalPaperSize", thermalPaperSizeNames),
        enumField<&LocalSettings::printerProtocol>("printer_protocol", "printerProtocol", printerProtocolNames),
        flagField("native_printing_dialog", "nativePrinterDialog", &LocalSettings::nativePrinterDialog),
        flagField("regular_printer", "regularPrinter", &LocalSettings::regularPrinter, &LocalSettings::thermalPrinter),
        flagField("thermal_printer", "thermalPrinter", &LocalSettings::thermalPrinter, &LocalSettings::regularPrinter),
        flagField("invoice_auto_cut", "invoiceAutoCut", &LocalSettings::invoiceAutoCut),
        flagField("auto_drawer_open", "autoDrawerOpen", &LocalSettings::autoDrawerOpen),
    };
    return fields;
}

// The pointer leads into the static table and stays valid; a key that names no setting gives null,
// which callers must test.
const SettingField* settingFieldOf(const QString& contentKey) {
    for (const SettingField& f : settingFields())
        if (contentKey == QLatin1String(f.contentKey)) return &f;
    return nullptr;
}

}  // namespace

// The list is derived from the field table on first use, so a new setting appears here without a
// second edit.
const QStringList& localSettingContentKeys() {
    static const QStringList keys = [] {
        QStringList list;
        for (const SettingField& f : settingFields()) list.append(QString::fromLatin1(f.contentKey));
        return list;
    }();
    return keys;
}

QJsonObject localSettingsToJson(const LocalSettings& s) {
    QJsonObject json;
    // An index outside the name list is written as an empty string, because value() returns a
    // default instead of failing; reading that JSON back would throw.
    for (const SettingField& f : settingFields()) {
        if (f.flag)
            json.insert(QLatin1String(f.jsonKey), s.*f.flag);
        else
            json.insert(QLatin1String(f.jsonKey), f.names().value(f.indexOf(s)));
    }
    return json;
}

// Every setting must be present and valid. The first bad one throws, so no half-filled result
// reaches the caller. Both printer switches are taken as written, without the pairing that
// applyLocalSettingRow applies.
LocalSettings localSettingsFromJson(const QJsonObject& json) {
    LocalSettings s;
    for (const SettingField& f : settingFields()) {
        if (f.flag)
            s.*f.flag = readBool(json, f.jsonKey);
        else
            f.setIndex(s, readEnumIndex(json, f.jsonKey, f.names()));
    }
    return s;
}

LocalSettings localSettingsCopyWith(const LocalSettings& settings, const std::function<void(LocalSettings&)>& change) {
    LocalSettings copy = settings;
    // An empty function is skipped, since calling it would throw; the result is then a plain copy.
    if (change) change(copy);
    return copy;
}

LocalSettings applyLocalSettingRow(const LocalSettings& settings, const SettingDetailItem& item) {
    const SettingField* f = settingFieldOf(item.contentKey);
    if (!f) return settings;
    LocalSettings s = settings;
    const qint64 v = item.value;
    if (f->flag) {
        s.*f->flag = v == 1;
        // Keeps the printer pair exclusive: a "regular_printer" row with 1 turns regularPrinter on
        // and thermalPrinter off, and one with 0 does the reverse.
        if (f->opposite) s.*f->opposite = v != 1;
        return s;
    }
    // An index outside its enumeration keeps the settings as they are.
    if (v < 0 || v >= f->names().size()) return settings;
    // The range was checked on the 64-bit value, so narrowing to int here cannot turn a huge
    // number into a valid index.
    f->setIndex(s, int(v));
    return s;
}

// The reverse of applyLocalSettingRow: the item comes back with the current setting as its value,
// 1 or 0 for a switch and the index for an enumeration. An item with an unknown key is returned
// unchanged.
SettingDetailItem localSettingRowValue(const SettingDetailItem& item, const LocalSettings& s) {
    const SettingField* f = settingFieldOf(item.contentKey);
    if (!f) return item;
    if (f->flag) return item.withValue(s.*f->flag ? 1 : 0);
    return item.withValue(qint64(f->indexOf(s)));
}

}  // namespace settings
