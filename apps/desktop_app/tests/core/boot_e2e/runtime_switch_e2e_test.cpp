// The language and the business switched while the application runs, as a shopkeeper switches
// them: every frame screen opened once, the language chosen in the settings, every screen opened
// again, a second business activated from the business management page, every screen opened
// once more. Pages left with work in flight and pages built after a switch must not take the
// window down, and each switch shows on the screen: the navigation panel and the app bar are built
// again in the language, and for the second business.
#include "core/navigation/navigator.h"
#include "settings/state/app_state.h"
#include "testing/application_road.h"
#include "testing/road_accounts.h"
#include "testing/event_loop.h"
#include "testing/screen_driver.h"
#include "uikit/l10n.h"
#include "uikit/choice_fields.h"
#include "uikit/tables.h"

#include "backend.h"
#include "http_server.h"
#include "route_walk.h"
#include "whole_application.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTest>

namespace {

using testing_support::ScreenDriver;
using testing_support::waitUntil;

const testing_support::NewAccount& kAccount = testing_support::road_accounts::runtimeSwitch;

class RuntimeSwitches : public testing_support::ApplicationOnStandIn {
protected:
    void TearDown() override {
        ApplicationOnStandIn::TearDown();
        uikit::setCurrentLanguage(uikit::Language::english);
        e2e::forgetProcessServices();
    }
    // Opens each frame route as its menu opens it and waits for its page; answers how many opened.
    int walkEveryScreen() {
        core::Navigator& nav = view()->navigator();
        int opened = 0;
        for (const core::RouteEntry& route : view()->areas().routes()) {
            if (route.window != core::WindowKind::frame) continue;
            nav.go(route.name, e2e::menuExtrasOf(*view()->appState(), route.name));
            EXPECT_TRUE(waitUntil([&] { return nav.topName() == route.name && nav.topPage(); }))
                << route.name.toStdString();
            ++opened;
        }
        nav.go(QStringLiteral("dashboard"));
        return opened;
    }
    // The frame rebuilt after a switch: every entry of the navigation panel and the app bar's
    // title of the dashboard in the language's script (no Latin word on a Bangla frame, no Bangla
    // letter on an English one).
    void expectFrameIn(bool bangla) {
        static const QRegularExpression latinWord(QStringLiteral("[A-Za-z]{2,}"));
        static const QRegularExpression bengaliLetter(QStringLiteral("[\\x{0980}-\\x{09FF}]"));
        const auto inScript = [&](const QString& text) {
            return !text.isEmpty() && (bangla ? !text.contains(latinWord) && text.contains(bengaliLetter)
                                              : !text.contains(bengaliLetter));
        };
        QStringList wrong;
        const bool read = waitUntil([&] {
            wrong.clear();
            const QList<QPushButton*> tiles =
                root->findChildren<QPushButton*>(QRegularExpression(QStringLiteral("^menuTile_")));
            for (const QPushButton* tile : tiles)
                if (!inScript(tile->text())) wrong << tile->objectName() + ": " + tile->text();
            auto* title = root->findChild<QLabel*>(QStringLiteral("appBarTitle"));
            if (!title || !inScript(title->text())) wrong << QStringLiteral("appBarTitle: ") + (title ? title->text() : QString());
            return !tiles.isEmpty() && wrong.isEmpty();
        });
        EXPECT_TRUE(read) << wrong.join('\n').toStdString();
    }
    // The settings' language drop-down, opened and set to its first (Bangla) or last choice.
    void chooseLanguage(ScreenDriver& screen, bool bangla) {
        testing_support::openFromPanel(screen, "settings", "settings");
        ASSERT_TRUE(waitUntil([&] { return screen.visible<QWidget>(QStringLiteral("settingTile")) != nullptr; }));
        screen.click(screen.visible<QWidget>(QStringLiteral("settingTile")));
        QComboBox* language = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            auto* row = screen.visible<uikit::LabeledDropdownRow>(QStringLiteral("settingDropdown_app_language"));
            language = row ? row->comboBox() : nullptr;
            return language != nullptr;
        }));
        for (QWidget* up = language->parentWidget(); up; up = up->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(up)) {
                area->ensureWidgetVisible(language);
                break;
            }
        screen.click(language);
        ASSERT_TRUE(waitUntil([&] { return language->view()->isVisible(); }));
        screen.press(bangla ? Qt::Key_Home : Qt::Key_End);
        screen.press(Qt::Key_Return);
        const uikit::Language wanted = bangla ? uikit::Language::bengali : uikit::Language::english;
        ASSERT_TRUE(waitUntil([&] { return uikit::currentLanguage() == wanted; }));
    }
};

TEST_F(RuntimeSwitches, EveryScreenOpensBeforeAndAfterALanguageAndABusinessSwitch) {
    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, "runtime_switches");
    const testing_support::SignedUpBusiness first = signUpToNewBusiness(screen, kAccount);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitUntil([&] { return !view()->appState()->state().menuGroups.isEmpty(); }, 20000));
    const int screens = walkEveryScreen();
    EXPECT_GT(screens, 100);
    expectFrameIn(false);

    // Bangla chosen in the settings: the open page and every page built later read in Bangla.
    ASSERT_NO_FATAL_FAILURE(chooseLanguage(screen, true));
    EXPECT_TRUE(screen.waitForText(QStringLiteral("সেটিংস")));
    EXPECT_EQ(walkEveryScreen(), screens);
    EXPECT_TRUE(screen.waitForText(QStringLiteral("ড্যাশবোর্ড")));
    expectFrameIn(true);

    // A second business of the owner, made on the server, activated from the business list.
    const QString userId = view()->appState()->state().user.id;
    const QString typeId = localValue(QStringLiteral("SELECT id FROM business_types LIMIT 1")).toString();
    const standin::Reply made = launcher->server().backend().createBusiness(
        first.token, nlohmann::json{{"userId", userId.toStdString()}, {"businessName", "Runa Second"},
                                    {"businessAddress", "Bhola"}, {"businessTypeId", typeId.toStdString()}}
                         .dump());
    ASSERT_FALSE(made.body.value("businessId", std::string()).empty()) << made.body.dump();
    testing_support::openFromPanel(screen, "settings", "business_management");
    QWidget* page = screen.find("businessManagementPage");
    ASSERT_TRUE(page);
    auto* table = page->findChild<uikit::FlexTable*>();
    ASSERT_TRUE(table);
    ASSERT_TRUE(waitUntil([&] { return table->model()->rowCount() == 2; }, 20000));
    int other = -1;
    ASSERT_TRUE(waitUntil([&] {
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < table->model()->columnCount(); ++column)
                if (table->model()->index(row, column).data().toString() == QLatin1String("Runa Second")) other = row;
        return other >= 0;
    }));
    QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, {},
                      table->rowActionRect(other, QStringLiteral("Activate Business")).center());
    screen.click("confirmationYes");
    ASSERT_TRUE(waitUntil(
        [&] {
            auto* name = screen.visible<QLabel>("appBarBusinessName");
            return name && name->text() == QLatin1String("Runa Second");
        },
        60000));
    ASSERT_TRUE(waitUntil([&] { return !view()->appState()->state().menuGroups.isEmpty(); }, 20000));
    EXPECT_EQ(walkEveryScreen(), screens);
    // The frame of the second business is built anew, still in Bangla.
    expectFrameIn(true);

    // Back to English in the new business.
    ASSERT_NO_FATAL_FAILURE(chooseLanguage(screen, false));
    EXPECT_TRUE(screen.waitForText(QStringLiteral("Settings")));
    EXPECT_EQ(walkEveryScreen(), screens);
    EXPECT_TRUE(screen.waitForText(QStringLiteral("Dashboard")));
    expectFrameIn(false);
}

}  // namespace
