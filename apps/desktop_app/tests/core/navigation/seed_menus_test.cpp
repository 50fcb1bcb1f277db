// The stand-in server's seed against the application's routes: every menu of the navigation
// panel opens a route the application knows (no route error), and every built screen that
// the panel or the settings open has its menu and setting rows in the seed. A new screen adds
// its row to the tables below, and the test fails until the seed carries it.
#include "core/navigation/route_table.h"
#include "testing/declared_routes.h"
#include "seed.h"
#include "uikit/assets.h"
#include "uikit/labels.h"
#include "uikit/small_views.h"

#include <QFile>

#include <gtest/gtest.h>

#include <QString>

namespace {

struct BuiltMenu {
    const char* key;
    const char* route;
};
// The built screens that open from the navigation panel, with the menu key that opens them.
const BuiltMenu kBuiltMenus[] = {
    {"sales", "sale_list"},
    {"sales_return", "sale_return_list"},
    {"installment", "installment"},
    {"purchase", "purchase_list"},
    {"purchase_return", "purchase_return_list"},
    {"purchase_order", "total_purchase_order_list"},
    {"invoice_scan", "invoice_scan"},
    {"product_name", "product_list"},
    {"product_brand", "product_brand_list"},
    {"product_category", "product_category_list"},
    {"stock", "stock_list"},
    {"low_stock_list", "stock_list"},
    {"expiring_items", "expiring_product_list"},
    {"expired_items", "expiring_product_list"},
    {"damaged_product", "damaged_product_list"},
    {"reuse_product_history", "reuse_product_history"},
    {"warranty_list", "warranty_list"},
    {"serial_number", "serial_number"},
    {"barcode_label_print", "barcode_label_print"},
    {"unit", "units"},
    {"service", "services"},
    {"payment_receive", "party_payment"},
    {"party_payment", "party_payment"},
    {"owner_cash_in", "owner_cash_in_out_list"},
    {"owner_cash_out", "owner_cash_in_out_list"},
    {"other_expense", "expense"},
    {"other_income", "other_income"},
    {"fund_transfer", "fund_transfer"},
    {"cash_flow", "cash_flow"},
    {"cash_counter", "cash_counter_list"},
    {"reports", "reports"},
    {"note", "note_entry"},
    {"reminder_list", "reminder_list"},
    {"sms_template", "sms_template"},
    {"purchase_sms", "purchase_sms"},
    {"sms_histories", "sms_histories"},
    {"settings", "settings"},
    {"pay_mode", "pay_mode_list"},
    {"additional_charges", "additional_charge_list"},
    {"user_management", "user_management"},
    {"business_management", "business_management"},
    {"close_financial_year", "close_financial_year"},
    {"referral_info", "referral_info"},
    {"video_tutorial", "video_tutorial"},
    {"help_and_support", "help_and_support"},
    {"data_backup", "data_backup"},
    {"import_product", "import_product"},
    {"party_list", "party_list"},
};

struct BuiltSetting {
    const char* key;
    bool isLocal;
    bool hasRoute;
};
// The setting rows the built settings screens act on.
const BuiltSetting kBuiltSettings[] = {
    {"app_language", true, false},    {"decimal_point", true, false},    {"date_format", true, false},
    {"use_pin_code", true, false},    {"thermal_printer", true, false},  {"regular_printer", true, false},
    {"change_pin_code", false, true}, {"invoice_template", false, true}, {"opening_balance", false, false},
    {"printer_devices", true, true},
};

const standin::SeededMenu* seededMenu(const char* key) {
    for (const standin::SeededMenu& m : standin::seededMenus())
        if (QString::fromLatin1(m.key) == QLatin1String(key)) return &m;
    return nullptr;
}

TEST(SeedMenus, EveryMenuOpensARouteTheApplicationKnows) {
    const core::RouteTable table = testing_support::declaredRoutes();
    for (const standin::SeededMenu& menu : standin::seededMenus()) {
        if (!menu.route) {
            EXPECT_STREQ(menu.key, "logout") << "only the sign-out menu has no page";
            continue;
        }
        EXPECT_TRUE(core::findRoute(table, QString::fromLatin1(menu.route)))
            << menu.key << " opens the unknown route " << menu.route;
    }
}

TEST(SeedMenus, EveryBuiltScreenOfThePanelHasItsMenuInTheSeed) {
    const core::RouteTable table = testing_support::declaredRoutes();
    for (const BuiltMenu& built : kBuiltMenus) {
        ASSERT_TRUE(core::findRoute(table, QString::fromLatin1(built.route))) << built.route;
        const standin::SeededMenu* menu = seededMenu(built.key);
        ASSERT_TRUE(menu) << "the seed lacks the menu " << built.key;
        ASSERT_TRUE(menu->route) << built.key;
        EXPECT_STREQ(menu->route, built.route) << built.key;
    }
}

TEST(SeedMenus, EverySettingRowOfTheBuiltSettingsScreensIsSeeded) {
    for (const BuiltSetting& built : kBuiltSettings) {
        const standin::SeededSetting* found = nullptr;
        for (const standin::SeededSetting& s : standin::seededSettings())
            if (QString::fromLatin1(s.key) == QLatin1String(built.key)) found = &s;
        ASSERT_TRUE(found) << "the seed lacks the setting " << built.key;
        EXPECT_EQ(found->isLocal, built.isLocal) << built.key;
        EXPECT_EQ(found->hasRoute, built.hasRoute) << built.key;
    }
}

// Every report screen opens from a tile of the reports list (the list itself is the panel's).
TEST(SeedMenus, EveryReportScreenHasItsTileInTheReportsList) {
    for (const core::RouteEntry& route : testing_support::declaredRoutes()) {
        if (route.area != QLatin1String("report_screens") || route.name == QLatin1String("reports")) continue;
        bool tiled = false;
        for (const standin::SeededMenu& menu : standin::seededReportMenus())
            tiled = tiled || route.name == QLatin1String(menu.route);
        EXPECT_TRUE(tiled) << "no report tile opens " << qPrintable(route.name);
    }
}

// The panel and the settings show a row by its content key's label; without one, Bangla shows the
// server's English name.
TEST(SeedMenus, EveryMenuGroupAndSettingKeyHasItsLabel) {
    const QStringList labelled = uikit::contentKeys();
    for (const standin::SeededMenu& menu : standin::seededMenus()) {
        EXPECT_TRUE(labelled.contains(QString::fromLatin1(menu.key))) << "menu " << menu.key;
        EXPECT_TRUE(labelled.contains(QString::fromLatin1(menu.group))) << "menu group " << menu.group;
    }
    for (const standin::SeededSetting& setting : standin::seededSettings())
        EXPECT_TRUE(labelled.contains(QString::fromLatin1(setting.key))) << "setting " << setting.key;
}

// The collapsed panel shows the groups and the "others" menus by their icon alone: each has a
// drawing of its own, not the generic one.
TEST(SeedMenus, EveryGroupAndEachOfTheOthersMenusHasItsIcon) {
    uikit::initUikitResources();
    auto drawn = [](const char* key) {
        return QFile::exists(uikit::assetPath(uikit::navigationIconPath(QString::fromLatin1(key))));
    };
    for (const standin::SeededMenu& menu : standin::seededMenus()) {
        EXPECT_TRUE(drawn(menu.group)) << "group " << menu.group;
        if (QLatin1String(menu.group) == QLatin1String("others") && menu.route) {
            EXPECT_TRUE(drawn(menu.key)) << "menu " << menu.key;
        }
    }
}

}  // namespace
