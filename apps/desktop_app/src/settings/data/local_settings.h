#pragma once
// The settings of this installation (never synced): one JSON object under "localSettings" in
// protected storage. On the settings screens they appear as "settings_details" rows with
// "is_local" 1, whose stored value is never used: the value shown and changed is this record's.
#include "settings/data/setting_models.h"
#include "uikit/dates.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace settings {

using uikit::DateType;
using uikit::DecimalPoint;
using uikit::Language;

enum class AppNormalPaperSize { a5, a4 };
enum class AppThermalPaperSize { mm58, mm80 };
enum class AppThermalPrinterProtocol { escPos, tspl };

struct LocalSettings {
    bool notificationOn = true;
    Language language = Language::english;
    DateType dateType = DateType::simpleDate;
    DecimalPoint decimalPoint = DecimalPoint::two;
    bool quickOpen = false;
    bool keepScreenLightOn = false;
    bool usePin = true;
    bool multiTabSale = true;
    AppNormalPaperSize normalPaperSize = AppNormalPaperSize::a4;
    AppThermalPaperSize thermalPaperSize = AppThermalPaperSize::mm80;
    AppThermalPrinterProtocol printerProtocol = AppThermalPrinterProtocol::escPos;
    bool nativePrinterDialog = false;
    // Two views of one choice (page printer or receipt printer).
    bool regularPrinter = false;
    bool thermalPrinter = true;
    bool invoiceAutoCut = true;
    bool autoDrawerOpen = true;
    bool operator==(const LocalSettings&) const = default;
};

inline const LocalSettings kDefaultLocalSettings{};

// Value names of the enumerations in index order (what the JSON object carries).
const QStringList& languageNames();
const QStringList& dateTypeNames();
const QStringList& decimalPointNames();
const QStringList& normalPaperSizeNames();
const QStringList& thermalPaperSizeNames();
const QStringList& printerProtocolNames();

// The sixteen content keys of the local setting rows, in field order.
const QStringList& localSettingContentKeys();

// The sixteen keys in field order; enumerations by value name.
QJsonObject localSettingsToJson(const LocalSettings& settings);
// Strict: every key present with a value of its type (extra keys ignored); otherwise throws
// core::AppException naming the key.
LocalSettings localSettingsFromJson(const QJsonObject& json);
// A copy with the changes `change` makes.
LocalSettings localSettingsCopyWith(const LocalSettings& settings, const std::function<void(LocalSettings&)>& change);

// The settings after a change of the local setting row `item` (its value already the new one).
// Another content key, or an index outside its enumeration, leaves the settings unchanged.
LocalSettings applyLocalSettingRow(const LocalSettings& settings, const SettingDetailItem& item);
// The item as shown: its value replaced by what `settings` holds for its content key
// (1/0 for booleans, the index for enumerations). Other content keys pass unchanged.
SettingDetailItem localSettingRowValue(const SettingDetailItem& item, const LocalSettings& settings);

}  // namespace settings
