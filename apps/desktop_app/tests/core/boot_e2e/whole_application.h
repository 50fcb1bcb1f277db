#pragma once
// The whole application as scripts/run starts it, against the stand-in server in this process:
// the real start-up services, the application state and the real sync, in a window of the laptop
// screen the screenshots are looked at on (1366 x 768).
#include "app/app_boot_services.h"
#include "app/application_view.h"
#include "app/root_view.h"
#include "core/navigation/navigator.h"
#include "core/navigation/route_table.h"
#include "core/startup/startup_settings.h"
#include "http_server.h"
#include "testing/event_loop.h"
#include "testing/stand_in_launcher.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

namespace e2e {

using namespace core;
using namespace app;
using testing_support::waitUntil;

class WholeApplication : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        launcher = std::make_unique<testing_support::StandInLauncher>(
            home.filePath("server.db"),
            [](standin::ServerOptions& o) { o.signingKey = "whole-application-signing-key"; });
        server = &launcher->server();
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
        qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
        qputenv("XDG_DOCUMENTS_DIR", (home.path() + "/Documents").toUtf8());
        qputenv("BRIVANO_API_BASE", QStringLiteral("http://127.0.0.1:%1").arg(server->apiPort()).toUtf8());
        qputenv("BRIVANO_SYNC_BASE", QStringLiteral("http://127.0.0.1:%1").arg(server->syncPort()).toUtf8());
        QCoreApplication::setOrganizationName("Brivano");
        QCoreApplication::setApplicationName("brivano-app-e2e");
        setServerMode(ServerMode::remote);
        setRouteTableBuilder(&routeTable);
    }
    void TearDown() override {
        root.reset();
        services.reset();
        server = nullptr;
        launcher.reset();
    }

    int codeFor(const QString& national) { return launcher->lastCodeFor(national).value_or(-1); }
    ApplicationView* view() const { return qobject_cast<ApplicationView*>(root->applicationView()); }
    void startApplication() {
        services = std::make_unique<AppBootServices>();
        root = std::make_unique<RootView>(*services, [](DependencyBundlePtr bundle) {
            const InitialLocationInputs start = initialLocationInputs(*bundle);
            return new ApplicationView(std::move(bundle), start);
        });
        root->bootState().setHandOverDelayMs(20);
        root->resize(1366, 768);  // the laptop screen the screenshots are looked at on
        root->show();
        root->activateWindow();
    }
    // Closes the window and starts again on the same profile and server.
    void restartApplication() {
        root.reset();
        services.reset();
        QCoreApplication::processEvents();
        startApplication();
    }
    template <typename Page>
    Page* waitForPage(const QString& name) {
        Navigator& nav = view()->navigator();
        const bool ok = waitUntil([&] { return nav.topName() == name && qobject_cast<Page*>(nav.topPage()); }, 20000);
        EXPECT_TRUE(ok) << "expected " << name.toStdString() << ", at " << nav.topName().toStdString();
        return ok ? qobject_cast<Page*>(nav.topPage()) : nullptr;
    }

    QTemporaryDir home;
    std::unique_ptr<testing_support::StandInLauncher> launcher;
    standin::StandInServer* server = nullptr;
    std::unique_ptr<AppBootServices> services;
    std::unique_ptr<RootView> root;
};

}  // namespace e2e
