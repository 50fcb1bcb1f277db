/*
 * Connects the application state to the start-up bundle: registers the repositories the state
 * reads, wraps streams and stores behind one interface, and builds the state object from stored
 * values. A missing service becomes an empty subscription or a store that does nothing, so the
 * state can run with only part of them. The order of calls matters: the repositories must be
 * provided before the services wrapper is made, because it notes once which of them exist, and
 * before the state is made, because without the settings repository there is none.
 */
#include "app/app_state_wiring.h"

#include "accounts/data/user_repository.h"
#include "core/foundation/guarded.h"
#include "core/foundation/logger.h"
#include "core/network/connectivity_service.h"
#include "app/account_wiring.h"
#include "core/storage/storage_client.h"
#include "core/tokens/session_token_repository.h"
#include "database/engine/database_client.h"
#include "core/navigation/menu_repository.h"
#include "core/navigation/route_roles.h"
#include "settings/data/setting_details_repository.h"

#include "uikit/l10n.h"

#include <QJsonObject>
#include <QThread>

namespace app {
namespace {

const Logger& wiringLogger() { return Logger::get(QStringLiteral("AppState")); }

// Storage listeners run on the thread that wrote the value; the state lives on the UI thread.
template <typename T>
std::function<void(const T&)> onThreadOf(QObject* context, std::function<void(const T&)> fn) {
    QPointer<QObject> guard(context);
    // The guard is tested twice, on arrival and again when the queued call runs, because the
    // context can be destroyed between the two.
    return [guard, fn = std::move(fn)](const T& value) {
        if (!guard) return;
        // On the context's own thread the listener runs at once, before the writer's call returns.
        // From another thread it runs later, from the event loop, so a writer there must not
        // expect the state to have changed yet.
        if (QThread::currentThread() == guard->thread()) return fn(value);
        QMetaObject::invokeMethod(
            guard.data(),
            [guard, fn, value] {
                // The value is captured by copy, since the writer's reference may no longer be
                // valid when this runs.
                if (guard) fn(value);
            },
            Qt::QueuedConnection);
    };
}

// Builds an error handler that only logs: "The menu watch" gives the warning "The menu watch
// failed." with the error attached. The state is not told, so it keeps the last value it received.
std::function<void(const QString&)> logWatchError(const QString& what) {
    return [what](const QString& error) { wiringLogger().warning(what + QStringLiteral(" failed."), error); };
}

// The user is declared outside the guarded body, so a default one is returned when the table is
// empty or the body ends before assigning it.
accounts::UserAccount readStartUser(database::engine::DatabaseClient& db) {
    accounts::UserAccount user;
    runGuarded(
        [&] {
            const auto rows = db.select(QStringLiteral("SELECT * FROM users LIMIT 1"));
            if (!rows.isEmpty()) user = accounts::userAccountFromRow(rows, 0);
        },
        QStringLiteral("AppState start user"));
    return user;
}

}  // namespace

void provideAppStateRepositories(Providers& providers, const DependencyBundle& bundle) {
    database::engine::DatabaseClient* db = bundle.databaseClient;
    StorageClient* storage = bundle.storageClient;
    // Both pointers are needed further down: the factories dereference them later, so the database
    // and the storage must outlive the repositories made from them.
    if (!db || !storage) return;
    // A repository that is already provided is left alone, which makes a repeated call harmless
    // and lets an earlier registration win.
    if (!providers.has<settings::SettingDetailsRepository>())
        providers.provide<settings::SettingDetailsRepository>(
            [db, storage](Providers&) { return std::make_unique<settings::SettingDetailsRepository>(*db, *storage); });
    if (!providers.has<core::MenuRepository>())
        providers.provide<core::MenuRepository>(
            [db](Providers&) { return std::make_unique<core::MenuRepository>(*db); });
}

namespace {

// The state's streams and stores over the bundle's services and the provided repositories. What
// the bundle or the providers lack when it is made stays the base's nothing.
class BundleAppStateServices : public settings::AppStateServices {
public:
    // The flags are worked out once, here. A repository provided after this point stays unnoticed,
    // and its streams remain empty. The user streams need the bundle's database as well as the
    // repository.
    BundleAppStateServices(const DependencyBundle& bundle, Providers& providers, QObject* context)
        : providers_(providers),
          context_(context),
          hasUsers_(bundle.databaseClient && providers.has<accounts::UserRepository>()),
          hasMenus_(providers.has<core::MenuRepository>()),
          hasSettings_(providers.has<settings::SettingDetailsRepository>()),
          connectivity_(bundle.connectivityService),
          sync_(bundle.syncConnector),
          tokens_(bundle.sessionTokenRepository),
          storage_(bundle.storageClient) {}

    Subscription watchCurrentUser(Listener<accounts::UserAccount> on) override {
        if (!hasUsers_) return {};
        return holdAsSubscription(providers_.get<accounts::UserRepository>().watchCurrentUser(
            accounts::CurrentUserMode::empty, on, logWatchError("The user watch")));
    }
    Subscription watchCurrentBusinessId(Listener<QString> on) override {
        if (!hasUsers_) return {};
        return holdAsSubscription(providers_.get<accounts::UserRepository>().watchCurrentBusinessId(
            on, logWatchError("The current business watch")));
    }
    Subscription watchOnlineStatus(Listener<bool> on) override {
        if (!connectivity_) return {};
        std::shared_ptr<OnlineStatusWatch> watch = connectivity_->watchOnlineStatus(std::move(on));
        // The returned subscription owns the watch through the shared pointer, and ending it drops
        // that share. The lambda is mutable because reset() changes its captured copy.
        return Subscription([watch]() mutable { watch.reset(); });
    }
    Subscription watchMenuGroups(const settings::MenuViewerIds& viewer,
                                 Listener<QList<core::ReportMenuGroup>> on) override {
        if (!hasMenus_) return {};
        return holdAsSubscription(providers_.get<core::MenuRepository>().watchMenuGroups(
            core::MenuViewer{viewer.userId, viewer.businessId}, std::nullopt, std::move(on),
            logWatchError("The menu watch")));
    }
    Subscription watchBusinessSettingRows(Listener<QList<settings::SettingDetailItem>> on) override {
        if (!hasSettings_) return {};
        return holdAsSubscription(providers_.get<settings::SettingDetailsRepository>().watchBusinessSettingRows(
            std::move(on), logWatchError("The business settings watch")));
    }
    Subscription watchSyncState(Listener<SyncState> on) override {
        if (!sync_) return {};
        return sync_->watchSyncState(std::move(on));
    }
    Subscription watchTokenRecord(Listener<TokenRecord> on) override {
        if (!tokens_) return {};
        // Only this listener is moved to the context's thread; the other streams in this class
        // receive theirs unwrapped.
        return holdAsSubscription(tokens_->watchTokenRecord(onThreadOf<TokenRecord>(context_, std::move(on))));
    }
    void reconnectSyncForBusiness(std::optional<QString> businessId, bool requireOnline) override {
        // The result is discarded on purpose with the cast, so the state does not learn here how
        // the reconnection ended.
        if (sync_) (void)sync_->reconnectSyncForBusiness(std::move(businessId), requireOnline);
    }
    void storageWrite(const QString& key, const QJsonValue& value) override {
        if (storage_) storage_->storageWrite(key, value);
    }
    void saveLocalSettings(const settings::LocalSettings& s) override {
        if (hasSettings_) providers_.get<settings::SettingDetailsRepository>().saveLocalSettings(s);
    }

private:
    // Held by reference and asked again at each call, so the container must outlive this object.
    Providers& providers_;
    QObject* context_;
    const bool hasUsers_;
    const bool hasMenus_;
    const bool hasSettings_;
    ConnectivityService* connectivity_;
    SyncConnector* sync_;
    SessionTokenRepository* tokens_;
    StorageClient* storage_;
};

}  // namespace

std::unique_ptr<settings::AppStateServices> makeAppStateServices(const DependencyBundle& bundle, Providers& providers,
                                                                 QObject* context) {
    return std::make_unique<BundleAppStateServices>(bundle, providers, context);
}

std::unique_ptr<settings::AppStateObject> makeAppState(const DependencyBundle& bundle, Providers& providers,
                                                       settings::AppStateServices& services) {
    database::engine::DatabaseClient* db = bundle.databaseClient;
    if (!db || !bundle.storageClient || !providers.has<settings::SettingDetailsRepository>()) return nullptr;
    // These reads finish before the state object exists, so it starts with the stored user and
    // business instead of waiting for the first stream event.
    settings::AppStateStart start = settings::appStateStartFromStorage(
        *bundle.storageClient, providers.get<settings::SettingDetailsRepository>(), bundle.packageInfo,
        storedCurrentBusinessId(*db), readStartUser(*db), bundle.isOnline);
    // No device settings stored (a new installation, or a sign-out deleted them): the language
    // stays the one shown now, which the installation remembers apart from them.
    if (!bundle.storageClient->readStoredValue<QJsonObject>(storage_keys::kLocalSettings))
        start.localSettings.language = uikit::currentLanguage();
    // The home route comes from the route roles in the container, so the role must have its route
    // by now. It is set here because `start` is moved away in the next step; later changes to it
    // would be lost.
    start.homeMenuItem = core::dashboardMenuItem(core::routeRoles(providers).routeOf(core::RouteRole::home));
    auto app = std::make_unique<settings::AppStateObject>(std::move(start), services);
    if (SyncConnector* sync = bundle.syncConnector) {
        QPointer<settings::AppStateObject> guard(app.get());
        // The connector may keep this reader longer than the state lives, hence the guarded
        // pointer. The database is captured as a plain pointer and must last as long as the reader
        // can be called.
        sync->setAppStateReader([guard, db] {
            // After the state has gone (exit), the stored session still answers.
            if (guard) return syncAppStateOf(guard->state());
            // Only the two ids are filled in from the database; the online flag keeps the default
            // of SyncAppState.
            SyncAppState fallback;
            fallback.currentBusinessId = storedCurrentBusinessId(*db);
            fallback.userId = storedSignedInUserId(*db);
            return fallback;
        });
    }
    return app;
}

// Returns a snapshot by value, so the connector holds no reference into the state and has to ask
// again to see a change.
SyncAppState syncAppStateOf(const settings::AppState& state) {
    SyncAppState s;
    s.isOnline = state.isOnline;
    s.currentBusinessId = state.currentBusinessId;
    s.userId = state.user.id;
    return s;
}

}  // namespace app
