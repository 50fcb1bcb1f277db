#include "app/app_state_wiring.h"

#include "accounts/data/user_repository.h"
#include "core/foundation/guarded.h"
#include "core/foundation/logger.h"
#include "core/network/connectivity_service.h"
#include "app/account_wiring.h"
#include "core/storage/storage_client.h"
#include "core/tokens/session_token_repository.h"
#include "database/engine/database_client.h"
#include "reports/data/menu_repository.h"
#include "settings/data/setting_details_repository.h"

#include <QThread>

namespace app {
namespace {

const Logger& wiringLogger() { return Logger::get(QStringLiteral("AppState")); }

// Storage listeners run on the thread that wrote the value; the state lives on the UI thread.
template <typename T>
std::function<void(const T&)> onThreadOf(QObject* context, std::function<void(const T&)> fn) {
    QPointer<QObject> guard(context);
    return [guard, fn = std::move(fn)](const T& value) {
        if (!guard) return;
        if (QThread::currentThread() == guard->thread()) return fn(value);
        QMetaObject::invokeMethod(
            guard.data(), [guard, fn, value] {
                if (guard) fn(value);
            },
            Qt::QueuedConnection);
    };
}

std::function<void(const QString&)> logWatchError(const QString& what) {
    return [what](const QString& error) { wiringLogger().warning(what + QStringLiteral(" failed."), error); };
}

accounts::UserAccount readStartUser(database::engine::DatabaseClient& db) {
    accounts::UserAccount user;
    runGuarded([&] {
        const auto rows = db.select(QStringLiteral("SELECT * FROM users LIMIT 1"));
        if (!rows.isEmpty()) user = accounts::userAccountFromRow(rows, 0);
    }, QStringLiteral("AppState start user"));
    return user;
}

}  // namespace

void provideAppStateRepositories(Providers& providers, const DependencyBundle& bundle) {
    database::engine::DatabaseClient* db = bundle.databaseClient;
    StorageClient* storage = bundle.storageClient;
    if (!db || !storage) return;
    if (!providers.has<settings::SettingDetailsRepository>())
        providers.provide<settings::SettingDetailsRepository>(
            [db, storage](Providers&) { return std::make_unique<settings::SettingDetailsRepository>(*db, *storage); });
    if (!providers.has<reports::MenuRepository>())
        providers.provide<reports::MenuRepository>(
            [db](Providers&) { return std::make_unique<reports::MenuRepository>(*db); });
}

settings::AppStateSources appStateSources(const DependencyBundle& bundle, Providers& providers, QObject* context) {
    settings::AppStateSources sources;
    Providers* p = &providers;
    database::engine::DatabaseClient* db = bundle.databaseClient;
    StorageClient* storage = bundle.storageClient;
    if (db && providers.has<accounts::UserRepository>()) {
        sources.watchCurrentUser = [p](std::function<void(const accounts::UserAccount&)> on) {
            return holdAsSubscription(p->get<accounts::UserRepository>().watchCurrentUser(accounts::CurrentUserMode::empty, on,
                                                                            logWatchError("The user watch")));
        };
        sources.watchCurrentBusinessId = [p](std::function<void(const QString&)> on) {
            return holdAsSubscription(p->get<accounts::UserRepository>().watchCurrentBusinessId(
                on, logWatchError("The current business watch")));
        };
    }
    if (ConnectivityService* connectivity = bundle.connectivityService) {
        sources.watchOnlineStatus = [connectivity](std::function<void(bool)> on) {
            std::shared_ptr<OnlineStatusWatch> watch = connectivity->watchOnlineStatus(std::move(on));
            return Subscription([watch]() mutable { watch.reset(); });
        };
    }
    if (providers.has<reports::MenuRepository>()) {
        sources.watchMenuGroups = [p](const settings::MenuViewerIds& viewer,
                                      std::function<void(const QList<core::ReportMenuGroup>&)> on) {
            return holdAsSubscription(p->get<reports::MenuRepository>().watchMenuGroups(
                reports::MenuViewer{viewer.userId, viewer.businessId}, std::nullopt, std::move(on),
                logWatchError("The menu watch")));
        };
    }
    if (providers.has<settings::SettingDetailsRepository>()) {
        sources.watchBusinessSettingRows = [p](std::function<void(const QList<settings::SettingDetailItem>&)> on) {
            return holdAsSubscription(p->get<settings::SettingDetailsRepository>().watchBusinessSettingRows(
                std::move(on), logWatchError("The business settings watch")));
        };
        sources.saveLocalSettings = [p](const settings::LocalSettings& s) {
            p->get<settings::SettingDetailsRepository>().saveLocalSettings(s);
        };
    }
    if (SyncConnector* sync = bundle.syncConnector) {
        sources.watchSyncState = [sync](std::function<void(const SyncState&)> on) {
            return sync->watchSyncState(std::move(on));
        };
        sources.reconnectSyncForBusiness = [sync](std::optional<QString> businessId, bool requireOnline) {
            (void)sync->reconnectSyncForBusiness(std::move(businessId), requireOnline);
        };
    }
    if (SessionTokenRepository* tokens = bundle.sessionTokenRepository) {
        sources.watchTokenRecord = [tokens, context](std::function<void(const TokenRecord&)> on) {
            return holdAsSubscription(tokens->watchTokenRecord(onThreadOf<TokenRecord>(context, std::move(on))));
        };
    }
    if (storage) {
        sources.storageWrite = [storage](const QString& key, const QJsonValue& value) {
            storage->storageWrite(key, value);
        };
    }
    return sources;
}

std::unique_ptr<settings::AppStateObject> makeAppState(const DependencyBundle& bundle, Providers& providers,
                                                      QObject* context) {
    database::engine::DatabaseClient* db = bundle.databaseClient;
    if (!db || !bundle.storageClient || !providers.has<settings::SettingDetailsRepository>()) return nullptr;
    settings::AppStateStart start = settings::appStateStartFromStorage(
        *bundle.storageClient, providers.get<settings::SettingDetailsRepository>(), bundle.packageInfo,
        storedCurrentBusinessId(*db), readStartUser(*db), bundle.isOnline);
    auto app = std::make_unique<settings::AppStateObject>(std::move(start),
                                                          appStateSources(bundle, providers, context));
    if (SyncConnector* sync = bundle.syncConnector) {
        QPointer<settings::AppStateObject> guard(app.get());
        sync->setAppStateReader([guard, db] {
            // After the state has gone (exit), the stored session still answers.
            if (guard) return syncAppStateOf(guard->state());
            SyncAppState fallback;
            fallback.currentBusinessId = storedCurrentBusinessId(*db);
            fallback.userId = storedSignedInUserId(*db);
            return fallback;
        });
    }
    return app;
}

SyncAppState syncAppStateOf(const settings::AppState& state) {
    SyncAppState s;
    s.isOnline = state.isOnline;
    s.currentBusinessId = state.currentBusinessId;
    s.userId = state.user.id;
    return s;
}

}  // namespace app
