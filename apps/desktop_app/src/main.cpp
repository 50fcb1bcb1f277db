#include "core/foundation/cubit.h"
#include "core/foundation/guarded.h"
#include "core/navigation/route_table.h"
#include "app/app_boot_services.h"
#include "app/application_view.h"
#include "app/guarded_application.h"
#include "app/root_view.h"
#include "app/single_instance.h"
#include "core/startup/startup_settings.h"
#include "uikit/theme.h"

#include <QScreen>
#include <QStandardPaths>

#include <algorithm>

int main(int argc, char** argv) {
    core::setServerMode(core::ServerMode::remote);
    core::setRouteTableBuilder(&core::routeTable);

    // Everything from here runs guarded: what nothing else catches is logged SEVERE.
    app::installLogging();
    app::installToolkitMessageHandler();
    int exitCode = 1;
    core::runGuarded(
        [&] {
            app::GuardedApplication app(argc, argv);
            QCoreApplication::setOrganizationName(QStringLiteral("Brivano"));
            QCoreApplication::setApplicationName(QStringLiteral("brivano"));
            QCoreApplication::setApplicationVersion(core::appPackageInfo().version);
            // A second start of the same profile shows the running window and opens nothing.
            app::SingleInstance instance(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
            if (!instance.claim()) {
                exitCode = 0;
                return;
            }
            uikit::applyAppTheme(app);
            static core::AppBlocObserver observer;
            core::setCubitObserver(&observer);

            app::AppBootServices services;
            app::RootView root(services, [](core::DependencyBundlePtr bundle) {
                const core::InitialLocationInputs start = app::initialLocationInputs(*bundle);
                return new app::ApplicationView(std::move(bundle), start);
            });
            // The panel, the quick entries and the sale layout need room.
            root.setMinimumSize(800, 600);
            // 1280 x 800, or less on a smaller screen (a 1366 x 768 laptop shows the whole window).
            const QRect room = root.screen() ? root.screen()->availableGeometry() : QRect(0, 0, 1280, 800);
            root.resize(std::min(1280, room.width()), std::min(800, room.height()));
            root.show();
            QObject::connect(&instance, &app::SingleInstance::activationRequested, &root,
                             [&root] { app::bringToFront(&root); });
            exitCode = app.exec();
        },
        QStringLiteral("main"));
    return exitCode;
}
