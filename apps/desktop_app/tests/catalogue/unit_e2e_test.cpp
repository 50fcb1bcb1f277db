// Units as a person reaches them: the whole application against the stand-in server on free
// loopback ports, signed up and into a new business, then from the navigation panel the unit
// "Box" and, on its details page, the conversion Box = 12 Piece (Piece is a seeded global unit).
#include "app/app_boot_services.h"
#include "app/application_view.h"
#include "app/root_view.h"
#include "core/navigation/route_table.h"
#include "core/startup/startup_settings.h"
#include "http_server.h"
#include "testing/event_loop.h"
#include "testing/screen_driver.h"
#include "testing/stand_in_launcher.h"
#include "uikit/pin_pad.h"
#include "uikit/tables.h"
#include "uikit/text_fields.h"
#include "uikit/toasts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>

using namespace core;
using namespace app;
using testing_support::ScreenDriver;
using testing_support::waitUntil;

namespace {

const QString kNational = QStringLiteral("1711000078");

class UnitsFromThePanel : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        launcher = std::make_unique<testing_support::StandInLauncher>(
            home.filePath("server.db"), [](standin::ServerOptions& o) { o.signingKey = "unit-e2e-signing-key"; });
        server = &launcher->server();
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
        qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
        qputenv("XDG_DOCUMENTS_DIR", (home.path() + "/Documents").toUtf8());
        qputenv("BRIVANO_API_BASE", QStringLiteral("http://127.0.0.1:%1").arg(server->apiPort()).toUtf8());
        qputenv("BRIVANO_SYNC_BASE", QStringLiteral("http://127.0.0.1:%1").arg(server->syncPort()).toUtf8());
        QCoreApplication::setOrganizationName("Brivano");
        QCoreApplication::setApplicationName("brivano-unit-e2e");
        setServerMode(ServerMode::remote);
        setRouteTableBuilder(&routeTable);
        services = std::make_unique<AppBootServices>();
        root = std::make_unique<RootView>(*services, [](DependencyBundlePtr bundle) {
            const InitialLocationInputs start = initialLocationInputs(*bundle);
            return new ApplicationView(std::move(bundle), start);
        });
        root->bootState().setHandOverDelayMs(20);
        root->resize(1366, 768);
        root->show();
        root->activateWindow();
    }
    void TearDown() override {
        root.reset();
        services.reset();
        server = nullptr;
        launcher.reset();
    }

    int codeFor(const QString& national) { return launcher->lastCodeFor(national).value_or(-1); }
    QStringList toasts() {
        QStringList texts;
        for (auto* toast : uikit::visibleStatusToasts(root.get())) texts << toast->message();
        return texts;
    }
    // Onboarding, sign-up with the code, the PIN and a new business, to the main frame.
    void signUpIntoANewBusiness(ScreenDriver& screen) {
        screen.click("onboardingNext");
        screen.click("onboardingNext");
        auto* phone = screen.find<uikit::LabeledTextField>("phoneNumber");
        ASSERT_TRUE(phone);
        screen.typeInto(phone->lineEdit(), "0" + kNational);
        screen.click("signInNext");
        auto* name = screen.find<uikit::LabeledTextField>("signUpName");
        ASSERT_TRUE(name);
        screen.typeInto(name->lineEdit(), "Rupa");
        screen.click("signUpTerms");
        screen.click("signUpContinue");
        auto* code = screen.find<uikit::PinCodeField>("otpCode");
        ASSERT_TRUE(code);
        ASSERT_TRUE(waitUntil([&] { return codeFor(kNational) > 0; }, 20000));
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == code->editor(); }));
        screen.type(QString::number(codeFor(kNational)));
        screen.click("otpVerify");
        auto* newPin = screen.find<uikit::PinCodeField>("newPinField");
        ASSERT_TRUE(newPin);
        screen.click(newPin);
        screen.type("4826");
        screen.click(screen.find<uikit::PinCodeField>("confirmPinField"));
        screen.type("4826");
        screen.click("pinConfirmButton");
        screen.click("noBusinessButton");
        auto* types = screen.find<QComboBox>("businessTypeBox");
        ASSERT_TRUE(types);
        ASSERT_TRUE(waitUntil([&] { return types->count() > 0; }));
        screen.click(types);
        screen.press(Qt::Key_Down);
        screen.press(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return types->currentIndex() >= 0; }));
        screen.typeInto(screen.find<uikit::LabeledTextField>("businessNameField")->lineEdit(), "Rupa Pharmacy");
        screen.typeInto(screen.find<uikit::LabeledTextField>("businessAddressField")->lineEdit(), "Sylhet");
        screen.click("createBusinessSave");
        ASSERT_TRUE(screen.waitForText("Rupa Pharmacy"));
        screen.click("selectBusinessNext");
        ASSERT_TRUE(waitUntil(
            [&] {
                auto* label = screen.visible<QLabel>("appBarBusinessName");
                return label && label->text() == "Rupa Pharmacy";
            },
            30000));
    }
    // The row of the table whose name column reads `name`, or -1.
    static int rowNamed(uikit::FlexTable* table, const QString& name, int column) {
        for (int row = 0; row < table->model()->rowCount(); ++row)
            if (table->model()->index(row, column).data().toString() == name) return row;
        return -1;
    }
    void typeIntoField(ScreenDriver& screen, const QString& field, const QString& text) {
        auto* f = screen.find<uikit::LabeledTextField>(field);
        ASSERT_TRUE(f) << field.toStdString();
        root->activateWindow();
        ASSERT_TRUE(waitUntil([&] { return root->isActiveWindow(); }));
        screen.typeInto(f->lineEdit(), text);
    }
    void openFromPanel(ScreenDriver& screen, const QString& menu) {
        auto* panel = screen.find("navigationPanel");
        ASSERT_TRUE(panel);
        QTest::mouseMove(panel, panel->rect().center());
        if (!screen.visible<QWidget>("menuTile_" + menu)) screen.click("menuGroup_stock");
        screen.click("menuTile_" + menu);
    }
    QTemporaryDir home;
    std::unique_ptr<testing_support::StandInLauncher> launcher;
    standin::StandInServer* server = nullptr;
    std::unique_ptr<AppBootServices> services;
    std::unique_ptr<RootView> root;
};

TEST_F(UnitsFromThePanel, TheUnitBoxAndTheConversionBoxEqualsTwelvePieces) {
    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, "unit_e2e");
    signUpIntoANewBusiness(screen);
    if (HasFatalFailure()) return;

    openFromPanel(screen, "unit");
    auto* units = screen.find<uikit::FlexTable>("unitTable");
    ASSERT_TRUE(units);
    ASSERT_TRUE(waitUntil([&] { return rowNamed(units, "Piece", 1) >= 0; }, 30000)) << "the global units arrive";
    screen.click(screen.find("unitListPage")->findChild<QWidget*>("headerAdd"));
    ASSERT_TRUE(screen.waitForText("Add New Unit"));
    typeIntoField(screen, "unitNameField", "Box");
    typeIntoField(screen, "unitShortNameField", "bx");
    screen.click("unitEntrySave");
    ASSERT_TRUE(waitUntil([&] { return !screen.visible<QWidget>("unitEntryDialog"); })) << "the dialog closes";
    ASSERT_TRUE(waitUntil([&] { return rowNamed(units, "Box", 1) >= 0; }));
    screen.shot("unit_list");

    const QRect view = units->rowActionRect(rowNamed(units, "Box", 1), "View");
    ASSERT_FALSE(view.isEmpty());
    QTest::mouseClick(units->view()->viewport(), Qt::LeftButton, {}, view.center());
    ASSERT_TRUE(screen.waitForText("Unit Conversion"));
    ASSERT_TRUE(screen.waitForText("Currently have no records!"));
    screen.click(screen.find("unitDetailsPage")->findChild<QWidget*>("headerAdd"));
    ASSERT_TRUE(screen.waitForText("Add New Unit Conversion"));
    auto* secondary = screen.find<uikit::LabeledTextField>("conversionSecondaryField");
    ASSERT_TRUE(secondary);
    screen.click(secondary->lineEdit());
    auto* search = screen.find<QLineEdit>("unitPickerSearch");
    ASSERT_TRUE(search);
    root->activateWindow();
    screen.typeInto(search, "Piece");
    ASSERT_TRUE(screen.waitForText("Piece"));
    screen.click(screen.find("unitPickerSheet")->findChild<QWidget*>("unitPickerRow"));
    ASSERT_TRUE(waitUntil([&] { return secondary->text() == "Piece"; }));
    typeIntoField(screen, "conversionRateField", "12");
    ASSERT_TRUE(screen.waitForText("1 Box = 12 Piece"));
    screen.click("conversionSave");
    auto* conversions = screen.find<uikit::FlexTable>("unitConversionTable");
    ASSERT_TRUE(conversions);
    ASSERT_TRUE(waitUntil([&] { return rowNamed(conversions, "1 Box = 12.0 Piece", 1) == 0; }));
    EXPECT_FALSE(screen.visible<QWidget>("unitConversionEntryDialog"));
    screen.shot("unit_details");
}

}  // namespace
