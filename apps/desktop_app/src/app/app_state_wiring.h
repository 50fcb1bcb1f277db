#pragma once
// The application-wide state over the start-up services: what it listens to, where it stores,
// and the views of it that the router, the frame and the sync connector read.
#include "app/app_namespace.h"
#include "core/foundation/subscription.h"
#include "core/navigation/routes/route_parse.h"
#include "core/foundation/providers.h"
#include "core/startup/dependency_bundle.h"
#include "core/sync/sync_connector.h"
#include "settings/state/app_state.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace app {

// Registers the repositories the application state reads (the setting details repository, the
// menu repository) when the bundle has a database and protected storage.
void provideAppStateRepositories(Providers& providers, const DependencyBundle& bundle);

// The streams and stores of the state (to be kept as long as the state). Streams that deliver off
// the UI thread are brought onto `context`'s thread. A service the bundle lacks leaves its stream out.
std::unique_ptr<settings::AppStateServices> makeAppStateServices(const DependencyBundle& bundle, Providers& providers,
                                                                 QObject* context);

// The state as start-up leaves it: the first business and user from the local database, the
// device settings, the first-launch flag, the printer and the token record from protected
// storage. None without a database or storage.
std::unique_ptr<settings::AppStateObject> makeAppState(const DependencyBundle& bundle, Providers& providers,
                                                       settings::AppStateServices& services);

// The sync connector's view of the state.
SyncAppState syncAppStateOf(const settings::AppState& state);

// One value of the state, now and after each change of it, for as long as the subscription
// lives; nothing once the state object is gone.
template <typename T>
Subscription watchAppStateValue(settings::AppStateObject* app, std::function<T(const settings::AppState&)> select,
                                std::function<void(const T&)> onValue) {
    if (!app) return {};
    auto last = std::make_shared<T>(select(app->state()));
    onValue(*last);
    return app->subscribe([select, onValue, last](const settings::AppState& state) {
        T next = select(state);
        if (next == *last) return;
        *last = next;
        onValue(*last);
    });
}

}  // namespace app
