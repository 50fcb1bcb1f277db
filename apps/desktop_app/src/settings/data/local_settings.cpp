#include "settings/data/local_settings.h"

#include "core/foundation/errors.h"

namespace settings {
namespace {

template <typename E>
QString nameOf(const QStringList& names, E value) {
    return names.value(int(value));
}

template <typename E>
bool enumAt(const QStringList& names, qint64 index, E& out) {
    if (index < 0 || index >= names.size()) return false;
    out = E(int(index));
    return true;
}

bool readBool(const QJsonObject& json, const char* key) {
    const QJsonValue v = json.value(QLatin1String(key));
    if (!v.isBool()) throw core::AppException(QStringLiteral("LocalSettings: \"%1\" is not a boolean").arg(key));
    return v.toBool();
}

template <typename E>
E readEnum(const QJsonObject& json, const char* key, const QStringList& names) {
    const QJsonValue v = json.value(QLatin1String(key));
    const int index = v.isString() ? int(names.indexOf(v.toString())) : -1;
    if (index < 0) throw core::AppException(QStringLiteral("LocalSettings: \"%1\" names no value").arg(key));
    return E(index);
}

}  // namespace

const QStringList& languageNames() {
    static const QStringList names{"bengali", "english"};
    return names;
}
const QStringList& dateTypeNames() {
    static const QStringList names{"simpleDate",     "fullDate",       "mediumDateFormat",
                                   "simpleDateTime", "longDateFormat", "timeOfDayFormat"};
    return names;
}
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

const QStringList& localSettingContentKeys() {
    static const QStringList keys{
        "notification",       "app_language",         "date_format",      "decimal_point",
        "quick_open",         "keep_screen_light_on", "use_pin_code",     "multi_tab",
        "invoice_paper_size", "thermal_paper_size",   "printer_protocol", "native_printing_dialog",
        "regular_printer",    "thermal_printer",      "invoice_auto_cut", "auto_drawer_open"};
    return keys;
}

QJsonObject localSettingsToJson(const LocalSettings& s) {
    QJsonObject json;
    json.insert("notificationOn", s.notificationOn);
    json.insert("language", nameOf(languageNames(), s.language));
    json.insert("dateType", nameOf(dateTypeNames(), s.dateType));
    json.insert("decimalPoint", nameOf(decimalPointNames(), s.decimalPoint));
    json.insert("quickOpen", s.quickOpen);
    json.insert("keepScreenLightOn", s.keepScreenLightOn);
    json.insert("usePin", s.usePin);
    json.insert("multiTabSale", s.multiTabSale);
    json.insert("normalPaperSize", nameOf(normalPaperSizeNames(), s.normalPaperSize));
    json.insert("thermalPaperSize", nameOf(thermalPaperSizeNames(), s.thermalPaperSize));
    json.insert("printerProtocol", nameOf(printerProtocolNames(), s.printerProtocol));
    json.insert("nativePrinterDialog", s.nativePrinterDialog);
    json.insert("regularPrinter", s.regularPrinter);
    json.insert("thermalPrinter", s.thermalPrinter);
    json.insert("invoiceAutoCut", s.invoiceAutoCut);
    json.insert("autoDrawerOpen", s.autoDrawerOpen);
    return json;
}

LocalSettings localSettingsFromJson(const QJsonObject& json) {
    LocalSettings s;
    s.notificationOn = readBool(json, "notificationOn");
    s.language = readEnum<Language>(json, "language", languageNames());
    s.dateType = readEnum<DateType>(json, "dateType", dateTypeNames());
    s.decimalPoint = readEnum<DecimalPoint>(json, "decimalPoint", decimalPointNames());
    s.quickOpen = readBool(json, "quickOpen");
    s.keepScreenLightOn = readBool(json, "keepScreenLightOn");
    s.usePin = readBool(json, "usePin");
    s.multiTabSale = readBool(json, "multiTabSale");
    s.normalPaperSize = readEnum<AppNormalPaperSize>(json, "normalPaperSize", normalPaperSizeNames());
    s.thermalPaperSize = readEnum<AppThermalPaperSize>(json, "thermalPaperSize", thermalPaperSizeNames());
    s.printerProtocol = readEnum<AppThermalPrinterProtocol>(json, "printerProtocol", printerProtocolNames());
    s.nativePrinterDialog = readBool(json, "nativePrinterDialog");
    s.regularPrinter = readBool(json, "regularPrinter");
    s.thermalPrinter = readBool(json, "thermalPrinter");
    s.invoiceAutoCut = readBool(json, "invoiceAutoCut");
    s.autoDrawerOpen = readBool(json, "autoDrawerOpen");
    return s;
}

LocalSettings localSettingsCopyWith(const LocalSettings& settings, const std::function<void(LocalSettings&)>& change) {
    LocalSettings copy = settings;
    if (change) change(copy);
    return copy;
}

LocalSettings applyLocalSettingRow(const LocalSettings& settings, const SettingDetailItem& item) {
    LocalSettings s = settings;
    const qint64 v = item.value;
    const bool on = v == 1;
    const QString& key = item.contentKey;
    // An index outside its enumeration keeps the settings as they are.
    if (key == "notification")
        s.notificationOn = on;
    else if (key == "app_language") {
        if (!enumAt(languageNames(), v, s.language)) return settings;
    } else if (key == "date_format") {
        if (!enumAt(dateTypeNames(), v, s.dateType)) return settings;
    } else if (key == "decimal_point") {
        if (!enumAt(decimalPointNames(), v, s.decimalPoint)) return settings;
    } else if (key == "quick_open")
        s.quickOpen = on;
    else if (key == "keep_screen_light_on")
        s.keepScreenLightOn = on;
    else if (key == "use_pin_code")
        s.usePin = on;
    else if (key == "multi_tab")
        s.multiTabSale = on;
    else if (key == "invoice_paper_size") {
        if (!enumAt(normalPaperSizeNames(), v, s.normalPaperSize)) return settings;
    } else if (key == "thermal_paper_size") {
        if (!enumAt(thermalPaperSizeNames(), v, s.thermalPaperSize)) return settings;
    } else if (key == "printer_protocol") {
        if (!enumAt(printerProtocolNames(), v, s.printerProtocol)) return settings;
    } else if (key == "native_printing_dialog")
        s.nativePrinterDialog = on;
    else if (key == "thermal_printer") {
        s.thermalPrinter = on;
        s.regularPrinter = !on;
    } else if (key == "regular_printer") {
        s.regularPrinter = on;
        s.thermalPrinter = !on;
    } else if (key == "invoice_auto_cut")
        s.invoiceAutoCut = on;
    else if (key == "auto_drawer_open")
        s.autoDrawerOpen = on;
    return s;
}

SettingDetailItem localSettingRowValue(const SettingDetailItem& item, const LocalSettings& s) {
    const QString& key = item.contentKey;
    auto flag = [&](bool b) { return item.withValue(b ? 1 : 0); };
    auto index = [&](auto e) { return item.withValue(qint64(int(e))); };
    if (key == "notification") return flag(s.notificationOn);
    if (key == "app_language") return index(s.language);
    if (key == "date_format") return index(s.dateType);
    if (key == "decimal_point") return index(s.decimalPoint);
    if (key == "quick_open") return flag(s.quickOpen);
    if (key == "keep_screen_light_on") return flag(s.keepScreenLightOn);
    if (key == "use_pin_code") return flag(s.usePin);
    if (key == "multi_tab") return flag(s.multiTabSale);
    if (key == "invoice_paper_size") return index(s.normalPaperSize);
    if (key == "thermal_paper_size") return index(s.thermalPaperSize);
    if (key == "printer_protocol") return index(s.printerProtocol);
    if (key == "native_printing_dialog") return flag(s.nativePrinterDialog);
    if (key == "regular_printer") return flag(s.regularPrinter);
    if (key == "thermal_printer") return flag(s.thermalPrinter);
    if (key == "invoice_auto_cut") return flag(s.invoiceAutoCut);
    if (key == "auto_drawer_open") return flag(s.autoDrawerOpen);
    return item;
}

}  // namespace settings
