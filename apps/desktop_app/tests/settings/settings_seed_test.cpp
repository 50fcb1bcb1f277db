// The stand-in server's settings rows against the application's settings: every business switch
// and every device setting the application reads has its row, in the group and kind the settings
// screen draws, and a new business starts from the application's own defaults.
#include "seed.h"
#include "settings/data/business_setting_flags.h"
#include "settings/data/local_settings.h"
#include "settings/data/setting_models.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

namespace {

// The server's own choices for a new shop, on where a business without the row has them off.
const QStringList kServerChoices{"allow_invoice_preview", "product_image", "manage_stock", "opening_balance"};
// Device settings nothing in the application reads yet: a row for them would be a switch that
// does nothing.
const QStringList kUnreadDeviceSettings{"notification", "quick_open", "native_printing_dialog"};

const standin::SeededSetting* seeded(const QString& key) {
    for (const standin::SeededSetting& s : standin::seededSettings())
        if (key == QLatin1String(s.key)) return &s;
    return nullptr;
}

settings::SettingDetailItem itemOf(const standin::SeededSetting& s) {
    settings::SettingDetailItem item;
    item.contentKey = QString::fromLatin1(s.key);
    item.value = s.value;
    item.hasRoute = s.hasRoute;
    item.isLocal = s.isLocal;
    return item;
}

TEST(SettingsSeed, EveryBusinessSwitchHasItsRowWithTheApplicationsDefault) {
    for (const settings::BusinessFlagKey& key : settings::businessFlagKeys()) {
        const QString name = QString::fromLatin1(key.contentKey);
        const standin::SeededSetting* row = seeded(name);
        ASSERT_TRUE(row) << "no row for " << key.contentKey;
        EXPECT_FALSE(row->isLocal) << key.contentKey;
        EXPECT_EQ(settings::settingDetailsTypeOf(itemOf(*row)), settings::SettingDetailsType::toggle) << key.contentKey;
        const bool byDefault = settings::kDefaultBusinessSettingFlags.*key.field;
        if (kServerChoices.contains(name))
            EXPECT_EQ(row->value, 1) << key.contentKey;
        else
            EXPECT_EQ(row->value == 1, byDefault) << key.contentKey;
    }
    // The folded flags of a new business are the defaults but for the server's choices.
    QList<settings::SettingDetailItem> rows;
    for (const standin::SeededSetting& s : standin::seededSettings())
        if (!s.isLocal) rows << itemOf(s);
    settings::BusinessSettingFlags expected = settings::kDefaultBusinessSettingFlags;
    expected.allowInvoicePreview = expected.productImage = expected.manageStock = expected.openingBalance = true;
    EXPECT_EQ(settings::foldSettingsDetailsFlags(settings::kDefaultBusinessSettingFlags, rows), expected);
}

TEST(SettingsSeed, EveryDeviceSettingTheApplicationReadsHasItsLocalRow) {
    for (const QString& key : settings::localSettingContentKeys()) {
        const standin::SeededSetting* row = seeded(key);
        if (kUnreadDeviceSettings.contains(key)) {
            EXPECT_FALSE(row) << qPrintable(key);
            continue;
        }
        ASSERT_TRUE(row) << "no row for " << qPrintable(key);
        EXPECT_TRUE(row->isLocal) << qPrintable(key);
        const settings::SettingDetailItem item = itemOf(*row);
        EXPECT_EQ(settings::localSettingRowValue(item, settings::kDefaultLocalSettings).value, row->value)
            << qPrintable(key) << " carries the device default";
        const QStringList options = settings::settingOptionsOf(item);
        if (!options.isEmpty()) {
            EXPECT_LT(row->value, options.size()) << qPrintable(key);
        }
    }
    // Each printer choice shows its own rows: the receipt printer's size, protocol, cutter, drawer
    // and devices; the page printer's paper size.
    auto shownKeys = [](bool thermal) {
        QList<settings::SettingDetailItem> rows;
        for (const standin::SeededSetting& s : standin::seededSettings()) rows << itemOf(s);
        QStringList keys;
        for (const settings::SettingDetailItem& row : settings::visibleSettingRows(rows, thermal)) keys << row.contentKey;
        return keys;
    };
    for (const QString& key : settings::thermalOnlySettingKeys()) {
        EXPECT_TRUE(shownKeys(true).contains(key)) << qPrintable(key);
        EXPECT_FALSE(shownKeys(false).contains(key)) << qPrintable(key);
    }
    EXPECT_TRUE(shownKeys(false).contains(QStringLiteral("invoice_paper_size")));
}

TEST(SettingsSeed, RowsOpeningAScreenCarryTheirRouteAndEachKeyIsSeededOnce) {
    QStringList keys;
    for (const standin::SeededSetting& s : standin::seededSettings()) {
        EXPECT_FALSE(keys.contains(QLatin1String(s.key))) << s.key << " twice";
        keys << QString::fromLatin1(s.key);
        const auto type = settings::settingDetailsTypeOf(itemOf(s));
        const bool opens = type == settings::SettingDetailsType::route || type == settings::SettingDetailsType::bottomSheet;
        EXPECT_EQ(s.hasRoute, opens) << s.key;
    }
}

}  // namespace
