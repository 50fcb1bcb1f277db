#include "core/foundation/cubit.h"
#include "core/foundation/guarded.h"
#include "core/navigation/route_table.h"
#include "core/shell/app_boot_services.h"
#include "core/shell/application_view.h"
#include "core/shell/guarded_application.h"
#include "core/shell/root_view.h"
#include "core/shell/single_instance.h"
#include "core/startup/startup_settings.h"
#include "uikit/theme.h"

#include <QScreen>
#include <QStandardPaths>

#include <algorithm>

int main(int argc, char** argv) {
    core::setServerMode(core::ServerMode::remote);
    core::setRouteTableBuilder(&core::routeTable);

    // Everything from here runs guarded: what nothing else catches is logged SEVERE.
    core::installLogging();
    core::installToolkitMessageHandler();
    int exitCode = 1;
    core::runGuarded(
        [&] {
            core::GuardedApplication app(argc, argv);
            QCoreApplication::setOrganizationName(QStringLiteral("Brivano"));
            QCoreApplication::setApplicationName(QStringLiteral("brivano"));
            QCoreApplication::setApplicationVersion(core::appPackageInfo().version);
            // A second start of the same profile shows the running window and opens nothing.
            core::SingleInstance instance(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
            if (!instance.claim()) {
                exitCode = 0;
                return;
            }
            uikit::applyAppTheme(app);
            static core::AppBlocObserver observer;
            core::setCubitObserver(&observer);

            core::AppBootServices services;
            core::RootView root(services, [](core::DependencyBundlePtr bundle) {
                const core::InitialLocationInputs start = core::initialLocationInputs(*bundle);
                return new core::ApplicationView(std::move(bundle), start);
            });
            // The panel, the quick entries and the sale layout need room.
            root.setMinimumSize(800, 600);
            // 1280 x 800, or less on a smaller screen (a 1366 x 768 laptop shows the whole window).
            const QRect room = root.screen() ? root.screen()->availableGeometry() : QRect(0, 0, 1280, 800);
            root.resize(std::min(1280, room.width()), std::min(800, room.height()));
            root.show();
            QObject::connect(&instance, &core::SingleInstance::activationRequested, &root,
                             [&root] { core::bringToFront(&root); });
            exitCode = app.exec();
        },
        QStringLiteral("main"));
    return exitCode;
}
