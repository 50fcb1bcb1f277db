#include "core/foundation/cubit.h"
#include "core/foundation/guarded.h"
#include "core/navigation/route_table.h"
#include "app/app_boot_services.h"
#include "app/application_view.h"
#include "app/guarded_application.h"
#include "app/root_view.h"
#include "app/remembered_language.h"
#include "app/single_instance.h"
#include "app/window_placement.h"
#include "core/startup/process_memory.h"
#include "core/startup/startup_settings.h"
#include "uikit/theme.h"

#include <QSettings>
#include <QStandardPaths>

int main(int argc, char** argv) {
    core::configureProcessMemory();
    core::setServerMode(core::ServerMode::remote);
    core::setRouteTableBuilder(&core::coreRoutes);

    // Everything from here runs guarded: what nothing else catches is logged SEVERE.
    app::installLogging();
    app::installToolkitMessageHandler();
    int exitCode = 1;
    core::runGuarded(
        [&] {
            // The payment browser (Qt WebEngine) is loaded as a module on first use; it needs
            // shared GL contexts, which must be asked for before the application exists.
            QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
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

            // The splash already speaks the language chosen last, even after a sign-out.
            QSettings windowSettings;
            app::keepLanguageRemembered(&app, windowSettings);
            app::AppBootServices services;
            app::RootView root(services, [](core::DependencyBundlePtr bundle) {
                const core::InitialLocationInputs start = app::initialLocationInputs(*bundle);
                return new app::ApplicationView(std::move(bundle), start);
            });
            // Maximised at the first start, then where the window last closed.
            app::restoreWindowPlacement(root, windowSettings);
            app::WindowPlacementKeeper keeper(root, windowSettings);
            root.show();
            QObject::connect(&instance, &app::SingleInstance::activationRequested, &root,
                             [&root] { app::bringToFront(&root); });
            exitCode = app.exec();
            app::saveWindowPlacement(root, windowSettings);
        },
        QStringLiteral("main"));
    return exitCode;
}
