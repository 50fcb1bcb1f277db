#include "settings/ui/settings_pages.h"
#include "settings/ui/settings_routes.h"

#include "core/navigation/error_page.h"
#include "core/navigation/navigator.h"
#include "core/navigation/route_table.h"
#include "settings/ui/settings_declared_routes.h"
#include "repository_app_state_services.h"
#include "settings_fixture.h"
#include "testing/event_loop.h"
#include "testing/visible_texts.h"
#include "uikit/cards.h"
#include "uikit/dropdowns.h"
#include "uikit/l10n.h"
#include "uikit/theme.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <tuple>
#include <vector>

using namespace settings;
using testing_support::waitUntil;

namespace {

class SettingsPagesTest : public ::testing::Test {
protected:
    // Seeds three sections, two groups and eight rows, then builds the application state from
    // default start values. English is set first because the language outlives a single test.
    // Following the application's language last connects a change in the state to the labels on
    // screen.
    SettingsPagesTest()
        : storage(settings_test::makeStorage(std::make_shared<settings_test::MemoryStore>())),
          repository(*database.client, *storage) {
        uikit::setCurrentLanguage(uikit::Language::english);
        database.section("s1", 1, "General", "general_settings");
        database.section("s2", 2, "Invoice", "invoice_settings");
        // The key has no label in the translations, so the stored name is displayed in either
        // language; group g2 below works the same way.
        database.section("s3", 3, "Shop extras", "shop_extras_unlabelled");
        database.group("g1", 1, "General", "general_settings", "s1");
        database.group("g2", 2, "Printing", "printing_unlabelled", "s1");
        database.detail("d1", 1, "app_language", 1, true, "g1");
        database.detail("d2", 2, "decimal_point", 0, true, "g1");
        database.detail("d3", 3, "manage_stock", 0, false, "g1", false, "Manage Stock");
        database.detail("d4", 4, "change_pin_code", 0, false, "g1", true, "Change Pin");
        database.detail("d5", 5, "thermal_printer", 1, true, "g2");
        database.detail("d6", 6, "invoice_paper_size", 1, true, "g2");
        database.detail("d7", 7, "thermal_paper_size", 1, true, "g2");
        // Both paper sizes are seeded, and the printer kind decides which one a page displays.
        database.detail("d8", 8, "printer_devices", 0, false, "g2", false);
        // Default start values stand in for saved settings here; the tests below rely on them
        // having the thermal printer chosen.
        app = std::make_unique<AppStateObject>(AppStateStart{}, services);
        language = followAppLanguage(*app);
    }
    // Puts English back, so that a test which switched to Bengali does not change the texts the
    // next one expects.
    ~SettingsPagesTest() override { uikit::setCurrentLanguage(uikit::Language::english); }

    // Collects the labels with this object name in the order they are found under the page, which
    // the list test compares with the order of the sections.
    static QStringList labelTexts(QWidget* page, const QString& objectName) {
        QStringList out;
        for (auto* label : page->findChildren<QLabel*>(objectName)) out << label->text();
        return out;
    }
    // Saves a picture of the page for people to look at; the tests here do not compare it with
    // anything.
    static void shoot(QWidget* page, const QString& name) {
        QTest::qWait(50);  // newly rendered views are shown on the next turn of the loop
        page->grab().save(testing_support::testOutputDir("settings") + "/" + name + ".png");
    }

    settings_test::SettingsDatabase database;
    std::unique_ptr<core::StorageClient> storage;
    SettingDetailsRepository repository;
    // Leaves the business rows out, so the application state does not follow the table here. The
    // pages still show business rows, since their cubit watches the groups itself.
    settings_test::RepositoryAppStateServices services{repository,
                                                       settings_test::RepositoryAppStateServices::Rows::leftOut};
    // Declared before the language subscription, so the subscription ends before the state it
    // listens to is destroyed.
    std::unique_ptr<AppStateObject> app;
    core::Subscription language;
};

}  // namespace

TEST_F(SettingsPagesTest, ListTilesFollowTheLanguageAndOpenTheirSection) {
    std::vector<SettingItem> opened;
    // The page takes over the cubit; the callback stands in for the navigation that opens a
    // section.
    SettingListPage page(std::make_unique<SettingListCubit>(repository),
                         [&](const SettingItem& i) { opened.push_back(i); });
    page.resize(1100, 500);
    page.show();
    ASSERT_TRUE(waitUntil([&] { return !page.findChildren<QLabel*>("settingTileTitle").isEmpty(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(labelTexts(&page, "settingTileTitle"),
              (QStringList{"General Settings", "Invoice Settings", "Shop extras"}));
    shoot(&page, "setting_list_en");

    // The page stays open during the switch: its tiles must take the new labels without being
    // opened again.
    uikit::setCurrentLanguage(uikit::Language::bengali);
    // The second round runs what the first one may have posted, so the labels are read after the
    // change has settled.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(labelTexts(&page, "settingTileTitle"), (QStringList{"সাধারণ সেটিংস", "চালান সেটিংস", "Shop extras"}));
    shoot(&page, "setting_list_bn");
    const QStringList listLeft = testing_support::englishLeftovers(&page, {"Shop", "extras"});  // a stored name
    EXPECT_TRUE(listLeft.isEmpty()) << listLeft.join(" | ").toStdString();

    // Looked up after the language switch, so the pointers belong to the tiles as they are now.
    auto tiles = page.findChildren<uikit::AccentCard*>("settingTile");
    ASSERT_EQ(tiles.size(), 3);
    QTest::mouseClick(tiles[1], Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);
    // The second tile is the section with serial 2; the callback receives the section itself, not
    // just a position.
    EXPECT_EQ(opened[0].id, "s2");
}

TEST_F(SettingsPagesTest, EmptyListShowsNoData) {
    // Emptied before the page exists, so its first list is already the empty one.
    database.sql("DELETE FROM settings");
    SettingListPage page(std::make_unique<SettingListCubit>(repository), {});
    page.show();
    ASSERT_TRUE(waitUntil([&] { return !page.findChildren<QLabel*>("statusMessageText").isEmpty(); }));
    EXPECT_EQ(page.findChildren<QLabel*>("statusMessageText").first()->text(), "No Data Found!");
}

TEST_F(SettingsPagesTest, DetailsRowsByKindAndThermalFilterAndLanguageSwitch) {
    std::vector<QString> routes;
    int sheets = 0;
    SettingDetailsActions actions;
    actions.openRoute = [&](const QString& name) { routes.push_back(name); };
    actions.showPrinterDevicesSheet = [&] { ++sheets; };
    const SettingItem section{"s1", 1, "General", "general_settings"};
    SettingDetailsPage page(std::make_unique<SettingDetailsCubit>(repository, registerSettingsRefresh(*app), section),
                            *app, section, actions);
    page.resize(1100, 600);
    page.show();
    ASSERT_TRUE(waitUntil([&] { return page.windowTitle() == QStringLiteral("General Settings Details"); }));
    QCoreApplication::processEvents();
    // The window's bar draws the back arrow and the heading; the page draws neither.
    EXPECT_FALSE(page.findChild<QLabel*>("settingDetailsTitle"));
    EXPECT_FALSE(page.findChild<uikit::BackTitleBar*>());
    // Thermal printer chosen: the page paper size is hidden, the roll width shown.
    EXPECT_FALSE(page.findChild<QWidget*>("settingDropdown_invoice_paper_size"));
    EXPECT_TRUE(page.findChild<QWidget*>("settingDropdown_thermal_paper_size"));
    auto* decimals = page.findChild<uikit::LabeledDropdownRow*>("settingDropdown_decimal_point");
    ASSERT_TRUE(decimals);
    EXPECT_EQ(decimals->comboBox()->itemText(4), "(6.666666)");
    shoot(&page, "setting_details_en");

    // Route rows push their route; the printer row (without "has_route") does nothing.
    page.findChild<QToolButton*>("settingNavigationTile_change_pin_code")->click();
    page.findChild<QToolButton*>("settingNavigationTile_printer_devices")->click();
    EXPECT_EQ(routes, std::vector<QString>{"change_pin_code"});
    EXPECT_EQ(sheets, 0);

    // Choosing Bengali re-labels the open screen.
    auto* languageRow = page.findChild<uikit::LabeledDropdownRow*>("settingDropdown_app_language");
    ASSERT_TRUE(languageRow);
    emit languageRow->chosen(0);
    ASSERT_TRUE(waitUntil([&] { return page.windowTitle() == QStringLiteral("সাধারণ সেটিংস বিস্তারিত"); }));
    EXPECT_EQ(app->state().localSettings.language, uikit::Language::bengali);
    shoot(&page, "setting_details_bn");
    // "Printing" is the stored name of a group without a label; "mm" the unit of the roll widths.
    const QStringList detailsLeft = testing_support::englishLeftovers(&page, {"Printing", "mm"});
    EXPECT_TRUE(detailsLeft.isEmpty()) << detailsLeft.join(" | ").toStdString();

    // Switching to the page printer swaps the printing rows at once.
    auto* thermal = page.findChild<QWidget*>("settingSwitch_thermal_printer");
    ASSERT_TRUE(thermal);
    thermal->findChild<QAbstractButton*>()->click();
    ASSERT_TRUE(waitUntil([&] { return page.findChild<QWidget*>("settingDropdown_invoice_paper_size") != nullptr; }));
    EXPECT_FALSE(page.findChild<QWidget*>("settingDropdown_thermal_paper_size"));
    EXPECT_FALSE(page.findChild<QWidget*>("settingNavigationTile_printer_devices"));
}

TEST_F(SettingsPagesTest, ARefusedBusinessSwitchSaysSoAndStaysAsStored) {
    const SettingItem section{"s1", 1, "General", "general_settings"};
    SettingDetailsPage page(std::make_unique<SettingDetailsCubit>(repository, registerSettingsRefresh(*app), section),
                            *app, section, {});
    page.resize(1100, 600);
    page.show();
    ASSERT_TRUE(waitUntil([&] { return page.findChild<QWidget*>("settingSwitch_manage_stock") != nullptr; }));
    database.sql("CREATE TRIGGER refuse BEFORE UPDATE ON settings_details BEGIN SELECT RAISE(ABORT, 'no'); END");
    const QString failed = uikit::tr2(kUpdateSettingDetailsFailed);
    auto toastShown = [&] {
        for (auto* label : page.findChildren<QLabel*>())
            if (label->isVisible() && label->text() == failed) return true;
        return false;
    };
    auto* row = page.findChild<QWidget*>("settingSwitch_manage_stock");
    auto* toggle = row->findChild<QAbstractButton*>();
    ASSERT_TRUE(toggle);
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(waitUntil(toastShown)) << "the failure is shown";
    // The rows are drawn again from the stored value: the switch stays off.
    auto* shownToggle = page.findChild<QWidget*>("settingSwitch_manage_stock")->findChild<QAbstractButton*>();
    ASSERT_TRUE(shownToggle);
    EXPECT_FALSE(shownToggle->isChecked());
    EXPECT_EQ(database.storedValue("d3"), 0);
}

// The application and invoice rows a new shop has, at a 1024 px window (the page is what the
// navigation rail leaves) in four columns: every row fits its cell, so the page never scrolls
// sideways, and every label stays whole.
TEST_F(SettingsPagesTest, AtTheSmallWindowNoRowWidensThePage) {
    database.section("s4", 4, "Settings", "settings");
    database.group("g4", 1, "Application Settings", "application_settings", "s4");
    database.group("g5", 2, "Invoice Settings", "invoice_settings", "s4");
    int serial = 20;
    for (const auto& [key, value, local, route, group] :
         std::vector<std::tuple<QString, int, bool, bool, QString>>{{"app_language", 1, true, false, "g4"},
                                                                   {"date_format", 0, true, false, "g4"},
                                                                   {"decimal_point", 0, true, false, "g4"},
                                                                   {"multi_tab", 1, true, false, "g4"},
                                                                   {"keep_screen_light_on", 0, true, false, "g4"},
                                                                   {"invoice_template", 0, false, true, "g5"},
                                                                   {"regular_printer", 0, true, false, "g5"},
                                                                   {"thermal_printer", 1, true, false, "g5"},
                                                                   {"printer_devices", 0, true, true, "g5"},
                                                                   {"thermal_paper_size", 1, true, false, "g5"},
                                                                   {"printer_protocol", 0, true, false, "g5"},
                                                                   {"invoice_auto_cut", 1, true, false, "g5"},
                                                                   {"auto_drawer_open", 1, true, false, "g5"}}) {
        ++serial;
        database.detail("d" + QString::number(serial), serial, key, value, local, group, route);
    }
    const SettingItem section{"s4", 4, "Settings", "settings"};
    uikit::applyAppTheme(*qApp);  // the application's fonts decide the widths
    for (const uikit::Language language : {uikit::Language::english, uikit::Language::bengali}) {
        uikit::setCurrentLanguage(language);
        QWidget window;
        window.resize(1024, 700);
        SettingDetailsPage page(
            std::make_unique<SettingDetailsCubit>(repository, registerSettingsRefresh(*app), section), *app, section,
            {}, &window);
        page.setGeometry(78, 0, 1024 - 78, 700);
        window.show();
        ASSERT_TRUE(waitUntil([&] { return page.findChild<QWidget*>("settingDropdown_printer_protocol") != nullptr; }));
        auto* scroll = page.findChild<QScrollArea*>();
        ASSERT_TRUE(scroll);
        ASSERT_TRUE(waitUntil([&] {
            QCoreApplication::processEvents();
            return scroll->widget()->width() <= scroll->viewport()->width();
        })) << "page " << scroll->widget()->width() << " wide in a viewport of " << scroll->viewport()->width();
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
        for (auto* row : page.findChildren<uikit::LabeledDropdownRow*>()) {
            auto* label = row->findChild<QLabel*>();
            ASSERT_TRUE(label);
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text().trimmed()))
                << row->objectName().toStdString() << ": the label is cut";
            EXPECT_LE(row->mapTo(scroll->viewport(), QPoint(row->width(), 0)).x(), scroll->viewport()->width())
                << row->objectName().toStdString() << " runs past the page";
            // The chosen value is whole (a date, a decimal sample).
            QComboBox* combo = row->comboBox();
            EXPECT_GE(combo->width(), combo->minimumSizeHint().width()) << row->objectName().toStdString();
            EXPECT_GT(combo->minimumSizeHint().width(), combo->fontMetrics().horizontalAdvance(combo->currentText()))
                << row->objectName().toStdString() << ": its value is cut";
        }
    }
}

// A page taller than the window: a click on its scroll bar scrolls it, and a switch flipped down
// there keeps the page where it is (the rows are updated, not built again).
TEST_F(SettingsPagesTest, AFlippedSwitchKeepsThePageScrolledWhereTheUserLeftIt) {
    const SettingItem section{"s1", 1, "General", "general_settings"};
    SettingDetailsPage page(std::make_unique<SettingDetailsCubit>(repository, registerSettingsRefresh(*app), section),
                            *app, section, {});
    page.resize(1100, 170);
    page.show();
    ASSERT_TRUE(waitUntil([&] { return page.findChild<QWidget*>("settingSwitch_manage_stock") != nullptr; }));
    auto* scroll = page.findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    QScrollBar* bar = scroll->verticalScrollBar();
    ASSERT_TRUE(waitUntil([&] { return bar->isVisible() && bar->maximum() > 0; })) << "the page scrolls";
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 4));
    ASSERT_TRUE(waitUntil([&] { return bar->value() > 0; })) << "the scroll bar takes the click";
    const int scrolled = bar->value();

    auto* toggle = page.findChild<QWidget*>("settingSwitch_manage_stock")->findChild<QAbstractButton*>();
    ASSERT_TRUE(toggle);
    QTest::mouseClick(toggle, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return database.storedValue("d3") == 1; }));
    ASSERT_TRUE(waitUntil([&] { return toggle->isChecked(); })) << "the same switch shows the stored value";
    QCoreApplication::processEvents();
    EXPECT_EQ(page.findChild<QScrollArea*>(), scroll) << "the page was not built again";
    EXPECT_EQ(bar->value(), scrolled) << "the page did not jump back to the top";
}

TEST(OpenSettingTargetTest, SheetOnlyForThePrinterRowWithARoute) {
    std::vector<QString> routes;
    int sheets = 0;
    // The first action is left empty, as these rows do not need it; the other two record what was
    // opened.
    SettingDetailsActions actions{{}, [&](const QString& n) { routes.push_back(n); }, [&] { ++sheets; }};
    auto item = [](const QString& key, bool hasRoute) {
        return SettingDetailItem{"i", 1, key, 0, key, hasRoute, false, "b", "g"};
    };
    // Without a route the row does nothing, even though its key is the one with a sheet.
    openSettingTarget(item("printer_devices", false), actions);
    EXPECT_EQ(sheets, 0);
    openSettingTarget(item("printer_devices", true), actions);
    EXPECT_EQ(sheets, 1);
    // The printer row with a route opens the sheet in place of a route, so the list of routes is
    // still empty.
    EXPECT_TRUE(routes.empty());
    // Another key with a route goes the ordinary way and is pushed under its content key.
    openSettingTarget(item("invoice_template", true), actions);
    EXPECT_EQ(routes, std::vector<QString>{"invoice_template"});
}

TEST_F(SettingsPagesTest, DetailsRouteWithoutItsSectionShowsTheErrorPage) {
    SettingsRouteDeps deps;
    deps.repository = [this]() -> SettingDetailsRepository& { return repository; };
    deps.appState = [this]() -> AppStateObject& { return *app; };
    core::Providers repositories;
    core::AreaRegistry registry({}, repositories);
    registry.beginArea(settingsRoutes());
    attachSettingsRoutes(registry, deps);
    core::Navigator::Options options;
    options.routes = registry.routes();
    core::Navigator navigator(std::move(options));
    navigator.go("setting_details");
    auto* error = qobject_cast<core::ErrorPage*>(navigator.topPage());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->type(), core::ErrorType::missing);

    navigator.go("settings");
    ASSERT_TRUE(
        waitUntil([&] { return !navigator.topPage()->findChildren<uikit::AccentCard*>("settingTile").isEmpty(); }));
    QTest::mouseClick(navigator.topPage()->findChildren<uikit::AccentCard*>("settingTile").first(), Qt::LeftButton);
    EXPECT_EQ(navigator.topName(), "setting_details");
    auto* details = qobject_cast<SettingDetailsPage*>(navigator.topPage());
    ASSERT_TRUE(details);
    EXPECT_EQ(details->cubit().sectionId(), "s1");
}
