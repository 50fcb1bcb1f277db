/*
 * Builds the widget that runs the application once start-up has produced its services, and gathers
 * the values that choose the first screen. The view's constructor registers the areas' routes,
 * creates the application state and account session, then the navigator, and wraps that in the log
 * console, update alert and lifecycle widgets before going to the first location. Callbacks for
 * routes, permissions and the navigation services read the user and business ids from the local
 * database when called, because both can change while the view lives. Each frame gets its
 * callbacks from a context that leaves out whatever the bundle or providers lack. Closing the
 * window passes through an event filter that asks first while sale carts hold lines.
 */
#include "app/application_view.h"

#include "accounts/data/auth_service.h"
#include "accounts/data/business_user_repository.h"
#include "accounts/data/permission_repository.h"
#include "accounts/data/referral_repository.h"
#include "accounts/ui/business_list_routes.h"
#include "core/navigation/permission_guard.h"
#include "core/frame/frame_texts.h"
#include "core/frame/main_frame.h"
#include "core/foundation/future_steps.h"
#include "core/storage/app_directories.h"
#include "core/update/data/update_installer.h"
#include "core/update/state/upgrader_client.h"
#include "core/update/ui/update_alert_wrapper.h"
#include "core/storage/storage_client.h"
#include "core/sync/powersync_client.h"
#include "core/sync/sync_connector.h"
#include "core/sync/ui/sync_info_dialog.h"
#include "core/tokens/session_token_repository.h"
#include "app/app_lifecycle_handler.h"
#include "app/app_areas.h"
#include "app/camera_wiring.h"
#include "core/foundation/logger.h"
#include "app/app_state_wiring.h"
#include "app/log_console_overlay.h"
#include "core/storage/storage_client.h"
#include "database/engine/database_client.h"
#include "settings/data/local_settings.h"
#include "settings/ui/settings_pages.h"

#include "core/foundation/guarded.h"
#include "core/foundation/open_carts.h"

#include "uikit/dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QJsonObject>
#include <QPointer>
#include <QVBoxLayout>

namespace app {

// Reads the stored values straight from the bundle, so it needs no view. Without a storage client,
// firstLaunch and usePin keep the defaults of InitialLocationInputs.
InitialLocationInputs initialLocationInputs(const DependencyBundle& bundle) {
    InitialLocationInputs in;
    in.userSignedIn = !userAccountIsEmpty(bundle.user);
    in.currentBusinessId = bundle.currentBusiness.businessId;
    in.unlocked = false;  // a new application view always starts locked
    if (bundle.storageClient) {
        // A missing key counts as a first launch: value_or(true) turns "nothing stored" into true,
        // and only a stored false says otherwise.
        in.firstLaunch = bundle.storageClient->readStoredValue<bool>(storage_keys::kFirstLaunch).value_or(true);
        // Read as the settings area reads them: a map it cannot read stands for the defaults.
        settings::LocalSettings device = settings::kDefaultLocalSettings;
        // `device` already holds the defaults and is assigned only after the whole map has been
        // converted, so a throw while reading or converting leaves complete defaults, never a
        // half-filled mix.
        runGuarded(
            [&] {
                if (const auto stored =
                        bundle.storageClient->readStoredValue<QJsonObject>(storage_keys::kLocalSettings))
                    device = settings::localSettingsFromJson(*stored);
            },
            QStringLiteral("initialLocationInputs"));
        in.usePin = device.usePin;
    }
    return in;
}

namespace {

using settings::AppState;
using settings::AppStateObject;

// The frames' state over the local database, the sync connector and the sign-out of the
// accounts area; answers are delivered on the navigator's thread while it lives.
class AppNavigationServices : public NavigationServices {
public:
    // Keeps references to the bundle and providers, so both must outlive this object. The
    // navigator is held through a QPointer because it may be destroyed first.
    AppNavigationServices(const DependencyBundle& bundle, Providers& providers, Navigator& navigator)
        : bundle_(bundle),
          providers_(providers),
          navigator_(&navigator) {}

    // Without a database the returned subscription is empty and onUser is never called. With one,
    // an empty result is reported as kEmptyUserAccount, so the frame also hears that nobody is
    // signed in.
    Subscription watchCurrentUser(std::function<void(const UserAccount&)> onUser) override {
        database::engine::DatabaseClient* db = bundle_.databaseClient;
        if (!db) return {};
        return holdAsSubscription(
            db->watch(signedInUserSelect(), {}, [onUser](const database::engine::QueryResult& rows) {
                onUser(rows.isEmpty() ? kEmptyUserAccount : signedInUserFromRow(rows.rows.front()));
            }));
    }

    Subscription watchUserBusiness(const QString& businessId,
                                   std::function<void(const UserBusinessSummary&)> on) override {
        database::engine::DatabaseClient* db = bundle_.databaseClient;
        // The user id below is read once and bound into the query. The watch therefore stays with
        // that user; after a different sign-in a new watch has to be started.
        if (!db) return {};
        // Whoever is signed in now: on a fresh install the start-up values name nobody.
        const QString userId = storedSignedInUserId(*db);
        return holdAsSubscription(db->watch(
            QStringLiteral("SELECT b.id, b.business_name, b.image FROM user_business ub "
                           "JOIN businesses b ON b.id = ub.business_id WHERE ub.business_id = ? AND ub.user_id = ?"),
            {businessId, userId}, [on](const database::engine::QueryResult& rows) {
                // No row means this user has no link to the business or the business is not in the
                // local database; the callback still runs, with an empty summary, so old values do
                // not linger.
                if (rows.isEmpty()) return on(UserBusinessSummary{});
                const QVariantList& r = rows.rows.front();
                // The positions follow the column order of the SELECT: 0 is the id, 1 the name, 2
                // the image. Changing one means changing the other.
                on(UserBusinessSummary{r[0].toString(), r[1].toString(), r[2].toString()});
            }));
    }

    // A missing connector throws at once to the caller, while the outcome of the reconnect itself
    // arrives through `done`.
    void reconnectSyncForBusiness(Completion done) override {
        SyncConnector* sync = bundle_.syncConnector;
        if (!sync) throw StateError(QStringLiteral("No sync to refresh."));
        completionOperation([sync] { return sync->reconnectSyncForBusiness(std::nullopt, true); },
                            navigator_)(std::move(done));
    }

    // Without a registered AuthService this throws before any request starts, and `done` is not
    // called. Otherwise the answer comes later, as either a result or an exception.
    void signOut(SignOutDone done) override {
        if (!providers_.has<accounts::AuthService>()) throw StateError(QStringLiteral("No sign-out available."));
        QFuture<accounts::Refusal> request = providers_.get<accounts::AuthService>().signOut(false);
        thenOn(request, navigator_, [done](QFuture<accounts::Refusal> finished) {
            try {
                // result() rethrows an exception stored in the future, which is how a failed
                // sign-out reaches the catch block and is passed on as an exception_ptr.
                done(finished.result(), nullptr);
            } catch (...) {
                done(std::nullopt, std::current_exception());
            }
        });
    }

private:
    const DependencyBundle& bundle_;
    Providers& providers_;
    QPointer<Navigator> navigator_;
};

// The sale carts holding lines (none while the sales area has not answered).
int openCartsOf(Providers& providers) {
    return providers.has<core::OpenCarts>() ? providers.get<core::OpenCarts>().count() : 0;
}

// Asks before the window closes while sale carts hold lines, naming how many would go.
class CartsCloseGuard : public QObject {
public:
    CartsCloseGuard(QWidget* view, std::function<int()> openCarts)
        : QObject(view),
          view_(view),
          openCarts_(std::move(openCarts)) {
        // The filter sits on the application because the view may get its parent window only after
        // this constructor. It sees the events of every object, so eventFilter tests the event
        // type first.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only the Close of the window around the view is held back; when the view is itself the
        // top-level window, the event passes. With 3 carts, the first close is refused and asks; a
        // yes sets confirmed_, and the second close passes here.
        if (event->type() != QEvent::Close || confirmed_ || !view_ || watched != view_->window() || watched == view_)
            return false;
        const int carts = openCarts_ ? openCarts_() : 0;
        if (carts <= 0) return false;
        // Both steps are needed: returning true only keeps the event from the window, and a close
        // event starts out accepted, so without ignore() Qt would go on closing.
        event->ignore();
        // Closing again while the question is open is still refused but opens no second dialog.
        if (!asking_) {
            asking_ = true;
            // The dialog's callbacks can run after the guard is gone, so they hold a QPointer and
            // check it.
            QPointer<CartsCloseGuard> self(this);
            uikit::showConfirmationDialog(
                {core::withCartsThatWouldGo(uikit::tr2(frame_texts::closeWindowQuestion), carts),
                 [self] {
                     if (!self || !self->view_) return;
                     // Must be set before close(), which delivers the new Close event immediately;
                     // otherwise the filter would ask again.
                     self->confirmed_ = true;
                     self->view_->window()->close();
                 }},
                view_, [self](std::optional<bool>) {
                    // Runs whatever the answer was, so a later attempt to close after a no can ask
                    // again.
                    if (self) self->asking_ = false;
                });
        }
        return true;
    }

private:
    QPointer<QWidget> view_;
    std::function<int()> openCarts_;
    bool asking_ = false;
    bool confirmed_ = false;
};

// Fills one frame's context. The callbacks keep the raw pointers passed in, so navigator,
// services, providers and app must outlive the frame; `app` may be null, which leaves out the menu
// callbacks and changes where the sync state comes from.
MainFrame::Context frameContext(const DependencyBundle& bundle, Navigator* navigator, NavigationServices* services,
                                Providers* providers, AppStateObject* app, const QString& businessId) {
    MainFrame::Context context;
    context.navigator = navigator;
    context.services = services;
    if (app) context.onMenuItemSelected = [app](const core::ReportMenuItem& item) { app->selectMenuItem(item); };
    if (providers->has<accounts::AuthService>()) {
        context.onSignedOut = [navigator, providers] {
            // The next user of this machine must not see the last one's referrals.
            if (providers->isCreated<accounts::ReferralRepository>())
                providers->get<accounts::ReferralRepository>().clearCache();
            // Only a repository that has already been created is cleared; asking for it
            // unconditionally could build one just to empty it.
            if (providers->isCreated<accounts::BusinessUserRepository>())
                providers->get<accounts::BusinessUserRepository>().clearCache();
            navigator->replace(core::routeRoles(*providers).routeOf(core::RouteRole::signIn));
        };
    }
    context.openCarts = [providers] { return openCartsOf(*providers); };
    context.roles = &core::routeRoles(*providers);
    if (providers->has<core::PagesAhead>()) context.pagesAhead = &providers->get<core::PagesAhead>();
    context.appVersion = bundle.packageInfo.version;
    if (bundle.powersyncClient) context.attachmentsDirectory = bundle.powersyncClient->attachmentsDirectory();
    if (SyncConnector* sync = bundle.syncConnector) {
        // The pointers are copied out here so that the button factory, which runs later, holds no
        // reference to the bundle parameter.
        StorageClient* storage = bundle.storageClient;
        context.syncButton = [sync, storage, app](QWidget* parent, std::function<void()> refresh) -> QWidget* {
            // Shared between the button's reader and the watch: onSync stores the new state first
            // and then tells the button, which reads it back from here.
            auto latest = std::make_shared<SyncState>();
            RefusedChangeActions refused;
            refused.watch = [sync](std::function<void(const RefusedChanges&)> on) {
                return sync->watchRefusedChanges(on);
            };
            refused.retry = [sync](qint64 id) { return sync->retryRefusedChange(id); };
            refused.discard = [sync](qint64 id) { return sync->discardRefusedChange(id); };
            auto* button = new SyncInfoButton(
                SyncInfoReaders{[latest] { return *latest; },
                                [storage] { return storage ? readTokenRecordOrEmpty(*storage) : emptyTokenRecord; },
                                std::move(refused)},
                std::move(refresh), parent);
            // The button has to exist before the watch starts, since this callback uses it with
            // the first state delivered.
            auto onSync = [latest, button](const SyncState& s) {
                *latest = s;
                button->syncStateChanged();
            };
            // The watch lives as long as the button.
            auto watch =
                std::make_shared<Subscription>(app ? watchAppStateValue<SyncState>(
                                                         app, [](const AppState& a) { return a.syncState; }, onSync)
                                                   : sync->watchSyncState(onSync));
            // The connection's lambda owns the watch. Cancelling it on destruction keeps onSync
            // from reaching a deleted button.
            QObject::connect(button, &QObject::destroyed, [watch] { watch->cancel(); });
            return button;
        };
    }
    // Only the menu watch follows, so anything a frame needs without a database has to be set
    // above this line.
    if (!bundle.databaseClient) return context;
    if (app) {
        // The panel shows the state's menu once the state has reached this frame's business.
        context.watchMenuGroups = [app, businessId](std::function<void(const QList<core::ReportMenuGroup>&)> on) {
            using Groups = std::optional<QList<core::ReportMenuGroup>>;
            return watchAppStateValue<Groups>(
                app,
                [businessId](const AppState& a) {
                    // While a frame for business A is open and the state still holds business B,
                    // this yields nullopt and the callback below skips it, so B's menu never shows
                    // in A's frame.
                    return a.currentBusinessId == businessId ? Groups(a.menuGroups) : Groups();
                },
                [on](const Groups& groups) {
                    if (groups) on(*groups);
                });
        };
    }
    return context;
}

}  // namespace

AppServices appServicesOf(const DependencyBundle& bundle, Providers& repositories) {
    auto need = [](auto* service, const char* name) -> decltype(*service) {
        if (!service) throw StateError(QStringLiteral("The start handed no %1.").arg(QLatin1String(name)));
        return *service;
    };
    // A braced list is evaluated from left to right, so the first missing service in this order is
    // the one reported: a null apiClient gives "The start handed no ApiClient."
    return AppServices{bundle.packageInfo,
                       need(bundle.apiClient, "ApiClient"),
                       need(bundle.storageClient, "StorageClient"),
                       need(bundle.databaseClient, "DatabaseClient"),
                       need(bundle.connectivityService, "ConnectivityService"),
                       need(bundle.syncConnector, "SyncConnector"),
                       need(bundle.powersyncClient, "PowersyncClient"),
                       need(bundle.sessionTokenRepository, "SessionTokenRepository"),
                       repositories};
}

// The ids are read from the database itself: a page built in the turn after a sign-in or a
// business choice must not see the state's previous values, which follow a watch.
RouteSession ApplicationView::routeSession() const {
    database::engine::DatabaseClient& db = services_.databaseClient;
    const DependencyBundle& b = *bundle_;
    const settings::AppStateObject* app = appState_.get();
    const bool sendSms = app && app->state().businessSettingFlags.sendSms;
    // Starts from the user of the start-up bundle, which is right until someone signs in or out;
    // the business id is already the stored one.
    RouteSession s{!userAccountIsEmpty(b.user), b.user.id, b.user.userPhone, storedCurrentBusinessId(db), sendSms};
    const QString userId = storedSignedInUserId(db);
    if (userId != s.userId) {
        // The state can lag behind the database, so its phone is used only if it belongs to the
        // same user. If the bundle names nobody, the database says "u7" and the state is still
        // empty, the session is signed in as "u7" with an empty phone.
        const QString phone = app && app->state().user.id == userId ? app->state().user.userPhone : QString();
        s = RouteSession{!userId.isEmpty(), userId, phone, s.businessId, sendSms};
    }
    return s;
}

// services_ is built from *bundle_ and providers_, which works because both are declared before it
// in the class; members are initialised in that order, not in the order of this list.
ApplicationView::ApplicationView(DependencyBundlePtr bundle, InitialLocationInputs start, QWidget* parent)
    : QWidget(parent),
      bundle_(std::move(bundle)),
      services_(appServicesOf(*bundle_, providers_)) {
    setObjectName("applicationView");
    database::engine::DatabaseClient* db = &services_.databaseClient;
    // The business and the user can change while the application runs (sign-in, business choice):
    // routes and the frame read them from the local database when they need them.
    registry_ = std::make_unique<AreaRegistry>([this] { return routeSession(); }, providers_);
    registerAreas(*registry_, services_);
    installCameraPicture();
    for (const QString& problem : registry_->problems()) Logger::get(QStringLiteral("AppRouter")).warning(problem);
    provideAppStateRepositories(providers_, *bundle_);
    appStateServices_ = makeAppStateServices(*bundle_, providers_, this);
    appState_ = makeAppState(*bundle_, providers_, *appStateServices_);
    AppStateObject* app = appState_.get();
    if (app) {
        // The state may be absent; each later use of `app` in this constructor has to allow for
        // null.
        languageFollow_ = settings::followAppLanguage(*app);
        // Runs after the content has gone (members go in reverse order): the state stops its watches.
        stateClose_ = Subscription([app] { app->close(); });
        providers_.provideInstance<settings::AppStateObject>(*app);
    }
    // Without a state, unlocking does nothing and the first-launch callback is an empty
    // std::function.
    accountSession_ = std::make_unique<AppAccountSession>(
        *db, services_.storageClient,
        [app] {
            if (app) app->markUnlocked();
        },
        app ? std::function<void()>([app] { app->completeFirstLaunch(); }) : std::function<void()>());
    accountSession_->followDownloadProgress(app);
    providers_.provideInstance<accounts::AccountSession>(*accountSession_);

    Navigator::Options options;
    options.routes = registry_->routes();
    options.currentBusinessId = [db] { return storedCurrentBusinessId(*db); };
    options.onRouteChanged = [this, app](const RoutePair& pair) {
        // Stored before the state is told, so code reacting to the state finds the new pair in
        // routePair().
        routePair_ = pair;
        if (app)
            app->onRouteChanged(settings::RouteMatches{
                // An empty previous URL, as when there was no earlier route, becomes nullopt.
                pair.current, pair.previous.isEmpty() ? std::nullopt : std::optional<QUrl>(pair.previous)});
    };
    // The key serves as the frame's business id. navigator_ and navigation_ are read when a frame
    // is made, not here, as both are assigned further down; a frame made earlier would receive
    // null pointers.
    options.frameFactory = [this, app](const QString& key, QWidget* frameStack) -> QWidget* {
        return new MainFrame(key, frameStack,
                             frameContext(*bundle_, navigator_, navigation_.get(), &providers_, app, key));
    };
    // Menu permissions are read for the role the user holds in the business shown now.
    Providers* p = &providers_;
    options.guard = routePermissionGuard(accounts::routePermissionSource(
        [p]() -> accounts::PermissionRepository& { return p->get<accounts::PermissionRepository>(); },
        [db] {
            return accounts::PermissionViewer{storedSignedInUserId(*db), storedCurrentBusinessId(*db)};
        }));
    navigator_ = new Navigator(std::move(options));
    navigation_ = std::make_unique<AppNavigationServices>(*bundle_, providers_, *navigator_);
    // The update alert shows only while the local data is in sync with the server.
    auto synced = std::make_shared<bool>(false);
    // The flag starts false, so no alert can show before the first synced state arrives. It is
    // shared by the watch and the upgrader, and lives as long as either needs it.
    syncedWatch_ = services_.syncConnector.watchSyncState(
        [synced](const SyncState& s) { *synced = s.status == LocalSyncStatus::synced; });
    auto* upgrader =
        new UpgraderClient(UpdateCheckSettings{updateFeedUrl(), bundle_->packageInfo.appName,
                                               bundle_->packageInfo.version, currentOsName(), currentOsVersion()},
                           &fetchUpdateFeed, [synced] { return *synced; });
    launcher_ = systemProcessLauncher();
    installerVerifier_ = platformInstallerVerifier();
    QString documents;
    // If the folder lookup throws, `documents` stays empty and the view is still built.
    runGuarded([&] { documents = appDirectories().documentsDirectory; }, QStringLiteral("ApplicationView"));
    // The download callback keeps raw pointers to these two; their owners are declared before
    // content_ and so outlive the widgets that use them.
    ProcessLauncher* launcher = launcher_.get();
    const InstallerVerifier* verifier = installerVerifier_.get();
    const QString appName = bundle_->packageInfo.appName;
    auto* routed = new UpdateAlertWrapper(
        new LogConsoleOverlay(navigator_), upgrader, [documents, appName, launcher, verifier](const AppcastItem& item) {
            return makeInstallerDownloadController(item, documents, appName, *launcher, *verifier);
        });
    content_ = std::make_unique<AppLifecycleHandler>(routed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout also makes the content a child of this widget. There is no double delete:
    // content_ is destroyed before the QWidget base, and a dying child removes itself from its
    // parent.
    layout->addWidget(content_.get());
    new CartsCloseGuard(this, [providers = &providers_] { return openCartsOf(*providers); });
    // Comes last because going to a route can build pages and frames, which need the providers,
    // navigation services and layout set up above.
    navigator_->go(initialLocation(start, core::routeRoles(providers_)).mid(1));
}

// Defined here because the header only forward-declares ProcessLauncher, and destroying a
// unique_ptr needs the complete type.
ApplicationView::~ApplicationView() = default;

}  // namespace app
