/*
 * Checks the device settings in their three forms, as a struct, as stored JSON and as setting
 * rows, and the folding of business rows into flags. The storage tests put text into a memory
 * store and read it through SettingDetailsRepository, with LogCapture counting what the repository
 * logs. The row and flag tests call free functions that return a changed copy, so they need
 * neither storage nor a database. Most expected values are chosen to differ from the defaults,
 * because a fallback to the defaults would otherwise pass unnoticed.
 */
#include "settings/data/business_setting_flags.h"
#include "settings/data/local_settings.h"
#include "settings/data/setting_details_repository.h"

#include "core/foundation/logger.h"
#include "settings_fixture.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

using namespace settings;
using settings_test::MemoryStore;

namespace {

// Builds a device row unless told otherwise; the key also serves as the row's texts and as part of
// its id.
SettingDetailItem row(const QString& key, qint64 value, bool isLocal = true) {
    return SettingDetailItem{"id-" + key, 1, key, value, key, false, isLocal, "b-1", "g-1"};
}

// Log records of one logger for the life of the object.
struct LogCapture {
    // The listener captures this, so the object must stay where it was built until its destructor
    // removes the listener. Filtering by logger name keeps records of other code out of the
    // counts.
    explicit LogCapture(QString name) : name_(std::move(name)) {
        id_ = core::Logger::addListener([this](const core::LogRecord& r) {
            if (r.loggerName == name_) records.push_back(r);
        });
    }
    ~LogCapture() { core::Logger::removeListener(id_); }
    std::vector<core::LogRecord> records;

private:
    QString name_;
    int id_;
};

class LocalSettingsStorageTest : public ::testing::Test {
protected:
    // The text goes into the store before the storage client is made, because the client fills its
    // cache from the store. An absent text leaves the key out altogether, as on a first run.
    LocalSettings readWith(const std::optional<QString>& storedText) {
        auto store = std::make_shared<MemoryStore>();
        if (storedText) store->values.insert("localSettings", *storedText);
        storage = settings_test::makeStorage(store);
        SettingDetailsRepository repository(*database.client, *storage);
        return repository.readLocalSettings();
    }
    // Starts from a complete, valid object and applies the change last, so each case differs in
    // one point only. Bengali marks the object: reading it back shows the stored text was used,
    // reading English shows the defaults were.
    static QString validWith(const std::function<void(QJsonObject&)>& change) {
        QJsonObject json = localSettingsToJson(kDefaultLocalSettings);
        json.insert("language", "bengali");
        change(json);
        return QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact));
    }
    settings_test::SettingsDatabase database;
    std::unique_ptr<core::StorageClient> storage;
};

}  // namespace

TEST(LocalSettingsTest, DefaultsAndJsonFormInFieldOrder) {
    const QJsonObject json = localSettingsToJson(kDefaultLocalSettings);
    // A setting added to the JSON form makes this count fail, a reminder to extend the text below
    // as well.
    EXPECT_EQ(json.keys().size(), 16);
    EXPECT_EQ(QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact)),
              // QJsonObject sorts its keys; the values are what matter here.
              QStringLiteral("{\"autoDrawerOpen\":true,\"dateType\":\"simpleDate\",\"decimalPoint\":\"two\","
                             "\"invoiceAutoCut\":true,\"keepScreenLightOn\":false,\"language\":\"english\","
                             "\"multiTabSale\":true,\"nativePrinterDialog\":false,\"normalPaperSize\":\"a4\","
                             "\"notificationOn\":true,\"printerProtocol\":\"escPos\",\"quickOpen\":false,"
                             "\"regularPrinter\":false,\"thermalPaperSize\":\"mm80\",\"thermalPrinter\":true,"
                             "\"usePin\":true}"));
}

TEST(LocalSettingsTest, JsonRoundTripOfEveryNonDefaultValue) {
    // Every field is moved off its default, so one that is left out of the JSON in either
    // direction cannot come back equal.
    LocalSettings s = localSettingsCopyWith(kDefaultLocalSettings, [](LocalSettings& f) {
        f.notificationOn = false;
        f.language = Language::bengali;
        f.dateType = DateType::timeOfDayFormat;
        f.decimalPoint = DecimalPoint::six;
        f.quickOpen = true;
        f.keepScreenLightOn = true;
        f.usePin = false;
        f.multiTabSale = false;
        f.normalPaperSize = AppNormalPaperSize::a5;
        f.thermalPaperSize = AppThermalPaperSize::mm58;
        f.printerProtocol = AppThermalPrinterProtocol::tspl;
        f.nativePrinterDialog = true;
        f.regularPrinter = true;
        f.thermalPrinter = false;
        f.invoiceAutoCut = false;
        f.autoDrawerOpen = false;
    });
    EXPECT_EQ(localSettingsFromJson(localSettingsToJson(s)), s);
    // Enumerations are stored by name and not by index, so renaming an enumerator changes what
    // stored settings mean.
    EXPECT_EQ(localSettingsToJson(s).value("dateType").toString(), "timeOfDayFormat");
    EXPECT_NE(s, kDefaultLocalSettings);
}

TEST_F(LocalSettingsStorageTest, ReadingTable) {
    struct Case {
        const char* what;
        std::optional<QString> stored;
        bool expectDefaults;
        int expectWarnings;
    };
    // There are three outcomes. An absent key or a value that is no object gives the defaults
    // silently. An object with a missing key or a wrong value gives the defaults with one warning.
    // An unknown extra key is ignored and the rest is used.
    const std::vector<Case> cases{
        {"first run: no key", std::nullopt, true, 0},
        {"a value of another type", QStringLiteral("[1,2]"), true, 0},
        {"a key missing", validWith([](QJsonObject& j) { j.remove("autoDrawerOpen"); }), true, 1},
        {"an enum name that is no value", validWith([](QJsonObject& j) { j.insert("decimalPoint", "seven"); }), true,
         1},
        {"a boolean stored as 1", validWith([](QJsonObject& j) { j.insert("usePin", 1); }), true, 1},
        {"an extra key", validWith([](QJsonObject& j) { j.insert("somethingNew", 5); }), false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case before the read, so the count starts at zero.
        LogCapture log("SettingDetailsRepository");
        const LocalSettings read = readWith(c.stored);
        // One bad field rejects the whole object: the Bengali language is lost too, even when only
        // usePin was wrong.
        if (c.expectDefaults) {
            EXPECT_EQ(read, kDefaultLocalSettings);
        } else {
            EXPECT_EQ(read.language, Language::bengali);
        }
        // Asserted so that the first record is known to exist before it is read below.
        ASSERT_EQ(int(log.records.size()), c.expectWarnings);
        if (c.expectWarnings) {
            EXPECT_EQ(log.records[0].level, core::LogLevel::Warning);
            EXPECT_EQ(log.records[0].message, "Cached LocalSettings is unparseable - using defaults.");
            EXPECT_FALSE(log.records[0].error.isEmpty());
        }
    }
}

TEST_F(LocalSettingsStorageTest, SavedSettingsAreCachedAndSurviveARestart) {
    auto store = std::make_shared<MemoryStore>();
    storage = settings_test::makeStorage(store);
    std::vector<QJsonValue> seen;
    // Listens on the cache entry before the save, so the test sees that the save also reaches
    // those who watch the cached value.
    auto listening = storage->cacheEntry("localSettings")->listen([&](const QJsonValue& v) { seen.push_back(v); });
    SettingDetailsRepository repository(*database.client, *storage);
    const LocalSettings changed =
        localSettingsCopyWith(kDefaultLocalSettings, [](LocalSettings& f) { f.decimalPoint = DecimalPoint::three; });
    repository.saveLocalSettings(changed);
    EXPECT_EQ(repository.readLocalSettings(), changed);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().toObject().value("decimalPoint").toString(), "three");

    // A new process reads the store into a new cache.
    auto restarted = settings_test::makeStorage(store);
    SettingDetailsRepository again(*database.client, *restarted);
    EXPECT_EQ(again.readLocalSettings(), changed);
}

TEST_F(LocalSettingsStorageTest, FailedSaveIsLoggedAndKeepsTheStoredValue) {
    auto store = std::make_shared<MemoryStore>();
    storage = settings_test::makeStorage(store);
    SettingDetailsRepository repository(*database.client, *storage);
    store->failWrites = true;
    LogCapture log("SettingDetailsRepository");
    // The save does not throw when the store fails. The failure ends as one severe log record, and
    // the next read still gives the old settings, so the cache has not run ahead of the store.
    repository.saveLocalSettings(
        localSettingsCopyWith(kDefaultLocalSettings, [](LocalSettings& f) { f.usePin = false; }));
    EXPECT_EQ(repository.readLocalSettings(), kDefaultLocalSettings);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].level, core::LogLevel::Severe);
}

TEST(LocalSettingRowsTest, EveryRowKeyMapsBothWays) {
    struct Case {
        const char* key;
        qint64 value;
        std::function<bool(const LocalSettings&)> holds;
    };
    // Each value is picked to move its setting off the default: settings that start on get 0,
    // those that start off get 1, and enumerations get the index of another entry. A value equal
    // to the default would fail the inequality check in the loop.
    const std::vector<Case> cases{
        {"notification", 0, [](const LocalSettings& s) { return !s.notificationOn; }},
        {"app_language", 0, [](const LocalSettings& s) { return s.language == Language::bengali; }},
        {"date_format", 4, [](const LocalSettings& s) { return s.dateType == DateType::longDateFormat; }},
        {"decimal_point", 2, [](const LocalSettings& s) { return s.decimalPoint == DecimalPoint::four; }},
        {"quick_open", 1, [](const LocalSettings& s) { return s.quickOpen; }},
        {"keep_screen_light_on", 1, [](const LocalSettings& s) { return s.keepScreenLightOn; }},
        {"use_pin_code", 0, [](const LocalSettings& s) { return !s.usePin; }},
        {"multi_tab", 0, [](const LocalSettings& s) { return !s.multiTabSale; }},
        {"invoice_paper_size", 0, [](const LocalSettings& s) { return s.normalPaperSize == AppNormalPaperSize::a5; }},
        {"thermal_paper_size", 0,
         [](const LocalSettings& s) { return s.thermalPaperSize == AppThermalPaperSize::mm58; }},
        {"printer_protocol", 1,
         [](const LocalSettings& s) { return s.printerProtocol == AppThermalPrinterProtocol::tspl; }},
        {"native_printing_dialog", 1, [](const LocalSettings& s) { return s.nativePrinterDialog; }},
        {"thermal_printer", 0, [](const LocalSettings& s) { return !s.thermalPrinter && s.regularPrinter; }},
        {"regular_printer", 1, [](const LocalSettings& s) { return s.regularPrinter && !s.thermalPrinter; }},
        {"invoice_auto_cut", 0, [](const LocalSettings& s) { return !s.invoiceAutoCut; }},
        {"auto_drawer_open", 0, [](const LocalSettings& s) { return !s.autoDrawerOpen; }},
    };
    // The table must cover every key the settings know, so a new key needs a new case here.
    ASSERT_EQ(cases.size(), size_t(localSettingContentKeys().size()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The way back starts from a row holding 77, a value none of the cases uses, so the
        // expected number can only come from the changed settings.
        const LocalSettings changed = applyLocalSettingRow(kDefaultLocalSettings, row(c.key, c.value));
        EXPECT_TRUE(c.holds(changed));
        EXPECT_NE(changed, kDefaultLocalSettings);
        // Shown back, the row carries the value it was changed to.
        EXPECT_EQ(localSettingRowValue(row(c.key, 77), changed).value, c.value);
    }
}

TEST(LocalSettingRowsTest, PrinterPairAndOddValues) {
    // The two printer settings exclude each other. Turning the regular printer on turns the
    // thermal one off, and turning it off again brings the thermal one back, so one of them is on
    // at each step.
    const LocalSettings regular = applyLocalSettingRow(kDefaultLocalSettings, row("regular_printer", 1));
    EXPECT_TRUE(regular.regularPrinter);
    EXPECT_FALSE(regular.thermalPrinter);
    // The value already in the row is overruled by the settings: the thermal row comes in as 1 and
    // leaves as 0.
    EXPECT_EQ(localSettingRowValue(row("thermal_printer", 1), regular).value, 0);
    EXPECT_EQ(localSettingRowValue(row("regular_printer", 0), regular).value, 1);
    const LocalSettings back = applyLocalSettingRow(regular, row("regular_printer", 0));
    EXPECT_FALSE(back.regularPrinter);
    EXPECT_TRUE(back.thermalPrinter);
    // Only 1 is on.
    EXPECT_FALSE(applyLocalSettingRow(kDefaultLocalSettings, row("use_pin_code", 2)).usePin);
    // An index outside the enumeration keeps the settings.
    EXPECT_EQ(applyLocalSettingRow(kDefaultLocalSettings, row("decimal_point", 5)), kDefaultLocalSettings);
    // Negative indexes are refused as well as large ones. Decimal places run from two to six,
    // indexes 0 to 4, which makes the 5 above the first one out of range.
    EXPECT_EQ(applyLocalSettingRow(kDefaultLocalSettings, row("app_language", -1)), kDefaultLocalSettings);
    // Keys are exact.
    EXPECT_EQ(applyLocalSettingRow(kDefaultLocalSettings, row("Use_Pin_Code", 0)), kDefaultLocalSettings);
    // A business setting passes both ways unchanged.
    const SettingDetailItem note = row("note", 1, false);
    EXPECT_EQ(applyLocalSettingRow(kDefaultLocalSettings, note), kDefaultLocalSettings);
    EXPECT_EQ(localSettingRowValue(note, kDefaultLocalSettings), note);
    // English has index 1 and Bengali index 0, so the row's 0 is replaced by 1.
    EXPECT_EQ(localSettingRowValue(row("app_language", 0), kDefaultLocalSettings).value, 1);
}

TEST(BusinessSettingFlagsTest, FoldRules) {
    const auto b = [](const QString& key, qint64 value) { return row(key, value, false); };
    // With no rows, the flags come back as they were passed in.
    EXPECT_EQ(foldSettingsDetailsFlags(kDefaultBusinessSettingFlags, {}), kDefaultBusinessSettingFlags);
    EXPECT_TRUE(kDefaultBusinessSettingFlags.showSalesPrice);
    EXPECT_FALSE(kDefaultBusinessSettingFlags.manageStock);

    EXPECT_TRUE(foldSettingsDetailsFlags(kDefaultBusinessSettingFlags, {b("manage_stock", 1)}).manageStock);
    // Rows are applied in order and the last one for a key wins: 1 and then 0 leaves sendSms off.
    EXPECT_FALSE(foldSettingsDetailsFlags(kDefaultBusinessSettingFlags, {b("send_sms", 1), b("send_sms", 0)}).sendSms);
    // Only 1 turns a flag on; 2 counts as off.
    EXPECT_FALSE(foldSettingsDetailsFlags(kDefaultBusinessSettingFlags, {b("note", 2)}).note);
    // Keys are matched with their case. The lower-case row comes last and would turn the flag on
    // if it matched, so a false result shows that it was skipped.
    EXPECT_TRUE(foldSettingsDetailsFlags(kDefaultBusinessSettingFlags, {b("show_QR_code", 0), b("show_qr_code", 1)})
                    .showQrCode == false);
    // A device setting key and an unknown key are both passed over without touching a flag.
    EXPECT_EQ(foldSettingsDetailsFlags(kDefaultBusinessSettingFlags, {b("notification", 0), b("unknown", 1)}),
              kDefaultBusinessSettingFlags);
    // A key without a row keeps the flags it starts from.
    BusinessSettingFlags start = kDefaultBusinessSettingFlags;
    // The starting flags must differ from the defaults here, otherwise a fold that began from the
    // defaults would pass as well.
    start.showSeal = true;
    EXPECT_TRUE(foldSettingsDetailsFlags(start, {b("note", 1)}).showSeal);
}

TEST(BusinessSettingFlagsTest, EveryKeyReachesItsOwnField) {
    // A new business flag makes this number fail until it is raised.
    ASSERT_EQ(businessFlagKeys().size(), 36u);
    for (const auto& key : businessFlagKeys()) {
        SCOPED_TRACE(key.contentKey);
        // Each key carries a pointer to its member, so the loop can read any flag without naming
        // it.
        const bool defaultValue = kDefaultBusinessSettingFlags.*key.field;
        // Sends the opposite of the default: 0 for a flag that starts on, 1 for one that starts
        // off.
        const BusinessSettingFlags folded =
            foldSettingsDetailsFlags(kDefaultBusinessSettingFlags, {row(key.contentKey, defaultValue ? 0 : 1, false)});
        EXPECT_EQ(folded.*key.field, !defaultValue);
        // Exactly one field changed.
        int changed = 0;
        // Counts over the keys rather than the fields, so two keys sharing one field would give 2
        // and fail.
        for (const auto& other : businessFlagKeys())
            if (folded.*other.field != kDefaultBusinessSettingFlags.*other.field) ++changed;
        EXPECT_EQ(changed, 1);
    }
}
