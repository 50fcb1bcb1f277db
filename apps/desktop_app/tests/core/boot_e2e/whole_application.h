#pragma once
// The whole application as scripts/run starts it, against the stand-in server in this process:
// the real start-up services, the application state and the real sync, in a window of the laptop
// screen the screenshots are looked at on (1366 x 768).
#include "app/app_boot_services.h"
#include "app/application_view.h"
#include "app/root_view.h"
#include "core/api/api_client.h"
#include "core/navigation/navigator.h"
#include "core/navigation/route_table.h"
#include "core/startup/startup_settings.h"
#include "core/storage/app_directories.h"
#include "core/storage/storage_client.h"
#include "http_server.h"
#include "testing/application_road.h"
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

// The process keeps one API client, store and set of folders; forgotten after a test, the next
// test starts on a home and a server of its own, as a fresh install does.
inline void forgetProcessServices() {
    ApiClient::resetForTests();
    resetStorageClientForTests();
    resetAppDirectoriesForTests();
}

class WholeApplication : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        launcher = std::make_unique<testing_support::StandInLauncher>(
            home.filePath("server.db"),
            [](standin::ServerOptions& o) { o.signingKey = "whole-application-signing-key"; });
        server = &launcher->server();
        testing_support::pointApplicationAt(home.path(), *launcher, "brivano-app-e2e");
    }
    void TearDown() override {
        root.reset();
        services.reset();
        server = nullptr;
        launcher.reset();
        forgetProcessServices();
    }

    int codeFor(const QString& national) { return launcher->lastCodeFor(national).value_or(-1); }
    ApplicationView* view() const { return qobject_cast<ApplicationView*>(root->applicationView()); }
    void startApplication() {
        services = std::make_unique<AppBootServices>();
        root = testing_support::showApplication(*services);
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
