/*
 * Assembles the main window's content: repositories, session, route table, navigator, update alert
 * and lifecycle handling, and then opens the first page. The constructor's order matters, because
 * the route table is built from what has been registered and created before it. Route changes
 * build pages and frames later, through lambdas that read the local database and this object's
 * members at that time. Watches on the database and on sync are wrapped as subscriptions, so that
 * whoever holds them can end them.
 */
#include "core/shell/application_view.h"

#include "accounts/data/auth_service.h"
#include "core/frame/main_frame.h"
#include "core/foundation/future_steps.h"
#include "core/storage/app_directories.h"
#include "core/update/data/update_installer.h"
#include "core/update/state/upgrader_client.h"
#include "core/update/ui/update_alert_wrapper.h"
#include "core/storage/storage_client.h"
#include "core/sync/sync_connector.h"
#include "core/sync/ui/sync_info_dialog.h"
#include "core/tokens/session_token_repository.h"
#include "core/shell/app_lifecycle_handler.h"
#include "core/shell/app_routes.h"
#include "core/shell/log_console_overlay.h"
#include "core/storage/storage_client.h"
#include "database/engine/database_client.h"
#include "reports/data/menu_repository.h"

#include "core/foundation/guarded.h"

#include <QJsonObject>
#include <QVBoxLayout>

namespace core {

InitialLocationInputs initialLocationInputs(const DependencyBundle& bundle) {
    InitialLocationInputs in;
    in.userSignedIn = !userAccountIsEmpty(bundle.user);
    in.currentBusinessId = bundle.currentBusiness.businessId;
    in.unlocked = false;  // a new application view always starts locked
    if (bundle.storageClient) {
        // A storage without this value has not been through onboarding yet, so a missing value
        // counts as a first launch. completeOnboarding stores false here.
        in.firstLaunch = bundle.storageClient->readStoredValue<bool>(storage_keys::kFirstLaunch).value_or(true);
        const auto settings = bundle.storageClient->readStoredValue<QJsonObject>(storage_keys::kLocalSettings);
        // Only a real JSON boolean is accepted. With a missing key or another type, such as the
        // string "true", usePin keeps its default.
        if (settings && settings->value(QStringLiteral("usePin")).isBool())
            in.usePin = settings->value(QStringLiteral("usePin")).toBool();
    }
    return in;
}

namespace {

// A database watch as a subscription the frame can hold.
Subscription holdWatch(database::engine::WatchSubscription watch) {
    // The watch is moved into shared ownership so that the cancel function can be copied; every
    // copy ends the same watch.
    auto held = std::make_shared<database::engine::WatchSubscription>(std::move(watch));
    return Subscription([held] { held->cancel(); });
}

MainFrame::Context frameContext(const DependencyBundle& bundle, Navigator* navigator, const QString& businessId,
                                Providers* providers) {
    MainFrame::Context context;
    context.navigator = navigator;
    // Without AuthService both signOut and onSignedOut stay unset, so the frame has no sign-out to
    // offer through this context.
    if (providers->has<accounts::AuthService>()) {
        context.sources.signOut = [providers, navigator](NavigationCubit::SignOutDone done) {
            QFuture<accounts::Refusal> request = providers->get<accounts::AuthService>().signOut(false);
            thenOn(request, navigator, [done](QFuture<accounts::Refusal> finished) {
                try {
                    // result() rethrows an exception stored in the future, so done gets either the
                    // service's answer with a null exception or no answer with the exception.
                    done(finished.result(), nullptr);
                } catch (...) {
                    done(std::nullopt, std::current_exception());
                }
            });
        };
        context.sources.onSignedOut = [navigator] { navigator->replace(QStringLiteral("sign_in")); };
    }
    context.appVersion = bundle.packageInfo.version;
    if (SyncConnector* sync = bundle.syncConnector) {
        context.sources.reconnectSyncForBusiness = completionOperation(
            [sync] { return sync->reconnectSyncForBusiness(std::nullopt, true); }, navigator);
        StorageClient* storage = bundle.storageClient;
        context.syncButton = [sync, storage](QWidget* parent, std::function<void()> refresh) -> QWidget* {
            // Holds the last sync state for the button to read. The watch below stores the new
            // state before it notifies the button, because the button fetches the state through
            // the reader; the other way round it would show the previous one.
            auto latest = std::make_shared<SyncState>();
            auto* button = new SyncInfoButton(
                SyncInfoReaders{[latest] { return *latest; },
                                [storage] { return storage ? readTokenRecordOrEmpty(*storage) : emptyTokenRecord; }},
                std::move(refresh), parent);
            // The watch lives as long as the button.
            auto watch = std::make_shared<Subscription>(sync->watchSyncState([latest, button](const SyncState& s) {
                *latest = s;
                button->syncStateChanged();
            }));
            // The watch callback holds a plain pointer to the button, so it has to be cancelled
            // when the button goes, or a later sync state would reach a deleted widget.
            QObject::connect(button, &QObject::destroyed, [watch] { watch->cancel(); });
            return button;
        };
    }
    database::engine::DatabaseClient* db = bundle.databaseClient;
    // The sources below all read the local database. Without one the frame gets only the
    // navigator, the version and the sign-out and sync parts set above.
    if (!db) return context;
    const QString userId = bundle.user.id;
    context.sources.watchCurrentUser = [db](std::function<void(const UserAccount&)> onUser) {
        return holdWatch(db->watch(signedInUserSelect(), {}, [onUser](const database::engine::QueryResult& rows) {
            // An empty users table is passed on as the empty account instead of being skipped, so
            // the frame learns of a sign-out as well. The business watch below treats an empty
            // result the same way.
            onUser(rows.isEmpty() ? kEmptyUserAccount : signedInUserFromRow(rows.rows.front()));
        }));
    };
    context.sources.watchUserBusiness = [db, userId, businessId](std::function<void(const UserBusinessSummary&)> on) {
        return holdWatch(db->watch(
            QStringLiteral("SELECT b.id, b.business_name, b.image FROM user_business ub "
                           "JOIN businesses b ON b.id = ub.business_id WHERE ub.business_id = ? AND ub.user_id = ?"),
            {businessId, userId}, [on](const database::engine::QueryResult& rows) {
                if (rows.isEmpty()) return on(UserBusinessSummary{});
                const QVariantList& r = rows.rows.front();
                on(UserBusinessSummary{r[0].toString(), r[1].toString(), r[2].toString()});
            }));
    };
    // The lambda's copy of the pointer keeps the repository alive for as long as the context can
    // still start a menu watch.
    auto menus = std::make_shared<reports::MenuRepository>(*db);
    context.watchMenuGroups = [menus, userId, businessId](
                                  std::function<void(const QList<reports::ReportMenuGroup>&)> onGroups) {
        return holdWatch(menus->watchMenuGroups({userId, businessId}, std::nullopt, std::move(onGroups)));
    };
    return context;
}

}  // namespace

ApplicationView::ApplicationView(DependencyBundlePtr bundle, InitialLocationInputs start, QWidget* parent)
    : QWidget(parent), bundle_(std::move(bundle)) {
    setObjectName("applicationView");
    Navigator::Options options;
    // Must come before applicationRoutes, which leaves out pages whose repositories are not
    // registered yet.
    provideAppRepositories(providers_, *bundle_);
    const DependencyBundle* b = bundle_.get();
    database::engine::DatabaseClient* db = b->databaseClient;
    // Created before the route table, which keeps the raw pointer. No unlock callback is given;
    // AppAccountSession tests for that before calling it.
    if (db && b->storageClient) accountSession_ = std::make_unique<AppAccountSession>(*db, *b->storageClient, nullptr);
    // The business and the user can change while the application runs (sign-in, business choice):
    // routes and the frame read them from the local database when they need them.
    auto currentBusinessId = [db, fallback = start.currentBusinessId] {
        return db ? storedCurrentBusinessId(*db) : fallback;
    };
    RouteSessionSource session = [b, db, currentBusinessId] {
        RouteSession s{!userAccountIsEmpty(b->user), b->user.id, b->user.userPhone, currentBusinessId(), false};
        if (db) {
            const QString userId = storedSignedInUserId(*db);
            // The bundle's user dates from the start, so the database wins when they differ. With
            // "u1" in the bundle and "u2" in users, the session is signed in as "u2", and the
            // phone is left empty because the known one belongs to "u1". With no row in users it
            // is signed out.
            if (userId != s.userId) s = RouteSession{!userId.isEmpty(), userId, QString(), s.businessId, false};
        }
        return s;
    };
    options.routes = applicationRoutes(*bundle_, providers_, session, accountSession_.get());
    options.currentBusinessId = currentBusinessId;
    options.onRouteChanged = [this](const RoutePair& pair) { routePair_ = pair; };
    options.frameFactory = [this](const QString& key, QWidget* frameStack) -> QWidget* {
        // navigator_ is read when a frame is built, not when this lambda is made, since the
        // navigator is only created from these options below.
        return new MainFrame(key, frameStack, frameContext(*bundle_, navigator_, key, &providers_));
    };
    navigator_ = new Navigator(std::move(options));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The update alert shows only while the local data is in sync with the server.
    auto synced = std::make_shared<bool>(false);
    if (SyncConnector* sync = bundle_->syncConnector) {
        auto watch = std::make_shared<Subscription>(
            sync->watchSyncState([synced](const SyncState& s) { *synced = s.status == LocalSyncStatus::synced; }));
        connect(this, &QObject::destroyed, [watch] { watch->cancel(); });
    }
    auto* upgrader = new UpgraderClient(
        UpdateCheckSettings{updateFeedUrl(), bundle_->packageInfo.appName, bundle_->packageInfo.version,
                            currentOsName(), currentOsVersion()},
        &fetchUpdateFeed, [synced] { return *synced; });
    launcher_ = systemProcessLauncher();
    QString documents;
    runGuarded([&] { documents = appDirectories().documentsDirectory; }, QStringLiteral("ApplicationView"));
    // The download controllers use the launcher through this plain pointer, while launcher_ owns
    // it, so they must not outlive the view.
    ProcessLauncher* launcher = launcher_.get();
    const QString appName = bundle_->packageInfo.appName;
    auto* routed = new UpdateAlertWrapper(new LogConsoleOverlay(navigator_), upgrader,
                                          [documents, appName, launcher](const AppcastItem& item) {
                                              return makeInstallerDownloadController(item, documents, appName, *launcher);
                                          });
    layout->addWidget(new AppLifecycleHandler(routed));
    // Comes last, once the session, navigator and layout that pages may use are in place. mid(1)
    // drops the first character, so "/sign_in" becomes "sign_in", the form also given to replace()
    // on sign-out.
    navigator_->go(initialLocation(start).mid(1));
}

ApplicationView::~ApplicationView() = default;

}  // namespace core
