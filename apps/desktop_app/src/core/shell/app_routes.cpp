/*
 * Builds the route table that the navigator uses and registers the repositories its pages need.
 * provideAppRepositories must run first, because applicationRoutes asks the providers which
 * repositories are registered before it puts in the pages that depend on them. It starts from the
 * full registry table and overrides entries by name, so an area whose services are absent keeps
 * the registry's page. The pages receive getters instead of objects, which delays the creation of
 * a repository until a page asks for it. The bundle, the providers and the session objects are
 * captured by pointer and must outlive the table.
 */
#include "core/shell/app_routes.h"

#include "accounts/data/auth_service.h"
#include "accounts/data/business_repository.h"
#include "accounts/data/user_repository.h"
#include "accounts/data/referral_repository.h"
#include "accounts/data/business_user_repository.h"
#include "accounts/data/permission_repository.h"
#include "accounts/ui/account_routes.h"
#include "accounts/ui/business_list_routes.h"
#include "accounts/ui/profile_routes.h"
#include "core/attachments/file_repository.h"
#include "core/shell/app_state_wiring.h"
#include "core/sync/powersync_client.h"
#include "uikit/file_picking.h"
#include "core/backup/data/data_repo.h"
#include "core/shell/account_wiring.h"
#include "core/backup/ui/backup_routes.h"
#include "core/foundation/logger.h"
#include "core/help/data/media_player.h"
#include "core/help/data/tutorial_repository.h"
#include "core/help/ui/help_routes.h"
#include "core/network/connectivity_service.h"
#include "core/storage/app_directories.h"
#include "database/engine/database_client.h"
#include "cash/data/transaction_repository.h"
#include "settings/data/additional_charge_repository.h"
#include "settings/data/pay_mode_repository.h"
#include "settings/data/setting_details_repository.h"
#include "settings/state/app_state.h"
#include "settings/ui/additional_charge_routes.h"
#include "settings/ui/pay_mode_routes.h"
#include "settings/ui/settings_routes.h"

#include <QPromise>

namespace core {

bool overrideRoute(RouteTable& table, const RouteEntry& entry) {
    for (RouteEntry& existing : table) {
        // The first entry with the name is changed in place, so the table keeps its order and
        // length. If two areas override the same name, the later call wins.
        if (existing.name != entry.name) continue;
        existing.build = entry.build;
        existing.keyRule = entry.keyRule;
        return true;
    }
    Logger::get(QStringLiteral("AppRouter")).warning(QStringLiteral("No route to put a page in: ") + entry.name);
    return false;
}

void provideAppRepositories(Providers& providers, const DependencyBundle& bundle) {
    // The factories keep this pointer and read the bundle's fields when they run, not now. The
    // bundle must therefore stay alive, and the fields checked below must not be cleared, for as
    // long as a repository may still be created.
    const DependencyBundle* b = &bundle;
    providers.provide<DataRepo>([b](Providers&) {
        const AppDirectories& dirs = appDirectories();
        return std::make_unique<DataRepo>(*b->apiClient, *b->storageClient,
                                          BackupLocations{dirs.supportDirectory, dirs.backupsDirectory});
    });
    providers.provide<TutorialRepository>([b](Providers&) {
        return std::make_unique<TutorialRepository>(*b->apiClient, *b->storageClient, *b->connectivityService);
    });
    // The checks are made at registration because the factories dereference without checking. A
    // repository left out here makes has<T>() answer false, and applicationRoutes relies on that
    // for several of its pages.
    if (b->databaseClient) {
        providers.provide<settings::PayModeRepository>(
            [b](Providers&) { return std::make_unique<settings::PayModeRepository>(*b->databaseClient); });
        providers.provide<cash::TransactionRepository>(
            [b](Providers&) { return std::make_unique<cash::TransactionRepository>(*b->databaseClient); });
        providers.provide<settings::AdditionalChargeRepository>(
            [b](Providers&) { return std::make_unique<settings::AdditionalChargeRepository>(*b->databaseClient); });
    }
    // Past this point all four clients are non-null, so the account repositories below can use
    // whichever of them they need without further tests.
    if (!b->databaseClient || !b->connectivityService || !b->apiClient || !b->storageClient) return;
    // AuthService is registered only together with AccountSync, because its factory asks the
    // providers for one. AccountSync is registered under the interface's type, so the accounts
    // area never sees the connector class.
    if (b->syncConnector) {
        providers.provide<accounts::AccountSync>([b](Providers&) -> std::unique_ptr<accounts::AccountSync> {
            return std::make_unique<ConnectorAccountSync>(*b->syncConnector, *b->storageClient);
        });
        providers.provide<accounts::AuthService>([b](Providers& p) {
            return std::make_unique<accounts::AuthService>(*b->apiClient, *b->storageClient, *b->connectivityService,
                                                           p.get<accounts::AccountSync>());
        });
    }
    providers.provide<accounts::UserRepository>([b](Providers&) {
        return std::make_unique<accounts::UserRepository>(*b->apiClient, *b->databaseClient, *b->connectivityService,
                                                          *b->storageClient);
    });
    providers.provide<accounts::BusinessRepository>([b](Providers&) {
        return std::make_unique<accounts::BusinessRepository>(*b->apiClient, *b->databaseClient, *b->storageClient,
                                                              *b->connectivityService);
    });
    providers.provide<accounts::ReferralRepository>([b](Providers&) {
        return std::make_unique<accounts::ReferralRepository>(*b->apiClient, *b->storageClient, *b->connectivityService);
    });
    // Without a PowerSync client there is no attachment folder to work in. FileRepository then
    // stays unregistered, and applicationRoutes leaves out the profile pages.
    if (b->powersyncClient)
        providers.provide<FileRepository>([b](Providers&) {
            return std::make_unique<FileRepository>(b->powersyncClient->sharedDatabase(),
                                                    b->powersyncClient->attachmentsDirectory(),
                                                    b->powersyncClient->attachmentsRelativeDirectory());
        });
    providers.provide<accounts::BusinessUserRepository>([b](Providers&) {
        return std::make_unique<accounts::BusinessUserRepository>(*b->apiClient, *b->storageClient, *b->databaseClient);
    });
    providers.provide<accounts::PermissionRepository>(
        [b](Providers&) { return std::make_unique<accounts::PermissionRepository>(*b->databaseClient); });
    providers.provide<accounts::BusinessTypeRepository>([b](Providers&) {
        return std::make_unique<accounts::BusinessTypeRepository>(*b->apiClient, *b->connectivityService);
    });
}

namespace {

// The business's type as the import page needs it, from the user's membership of the business.
BusinessTypeLookup businessTypeLookup(database::engine::DatabaseClient* db) {
    // The query runs on the calling thread and the returned future is already finished. Errors are
    // put into the future instead of being thrown at the caller, so the import page has one place
    // to handle them.
    return [db](const QString& businessId, const QString& userId) {
        QPromise<std::optional<ImportBusinessType>> promise;
        promise.start();
        std::optional<ImportBusinessType> type;
        try {
            // The inner joins give no row when the user is not a member of the business or the
            // business has no matching type. The future then holds nullopt, which is a normal
            // answer and not an error.
            const auto row = db->getFirstOrNull(
                QStringLiteral("SELECT t.id, t.name, t.content_key, t.source_business_id FROM user_business ub "
                               "JOIN businesses b ON b.id = ub.business_id "
                               "JOIN business_types t ON t.id = b.business_type_id "
                               "WHERE ub.business_id = ? AND ub.user_id = ?"),
                {businessId, userId});
            if (row) {
                // A NULL source_business_id becomes nullopt, not an empty string, so that "no
                // source business" stays distinct from a stored value.
                const QVariant source = row->at(3);
                type = ImportBusinessType{row->at(0).toString(), row->at(1).toString(), row->at(2).toString(),
                                          source.isNull() ? std::nullopt : std::optional<QString>(source.toString())};
            }
            promise.addResult(type);
        } catch (...) {
            promise.setException(std::current_exception());
        }
        // Needed after a result and after an exception alike: a QPromise destroyed unfinished
        // cancels its future.
        promise.finish();
        return promise.future();
    };
}

}  // namespace

namespace {

void addSettingsRoutes(RouteTable& table, Providers& providers, settings::AppStateObject* appState) {
    // The pages need both the state object and the repository. If either is absent, the registry's
    // entries stay as they are.
    if (!appState || !providers.has<settings::SettingDetailsRepository>()) return;
    Providers* p = &providers;
    settings::SettingsRouteDeps deps;
    // The lookup happens when the page calls the getter. Calling get here instead would create the
    // repository while the table is being built.
    deps.repository = [p] { return &p->get<settings::SettingDetailsRepository>(); };
    deps.appState = [appState] { return appState; };
    overrideRoute(table, settings::settingsRoute(deps));
    overrideRoute(table, settings::settingDetailsRoute(deps));
    settings::PayModeRouteDeps payModes;
    payModes.repository = [p] { return &p->get<settings::PayModeRepository>(); };
    payModes.transactions = [p] { return &p->get<cash::TransactionRepository>(); };
    payModes.appState = [appState] { return appState; };
    for (const RouteEntry& entry : settings::payModeRoutes(payModes)) overrideRoute(table, entry);
    // Only the invoice template needs the business repository, so the settings and pay mode pages
    // put in above stay in place when this returns.
    if (!providers.has<accounts::BusinessRepository>()) return;
    overrideRoute(table, settings::invoiceTemplateRoute([appState] { return appState; }, [p] {
        settings::InvoiceTemplateCubit::Sources sources;
        sources.watchCurrentBusiness = [p](const QString& businessId,
                                           std::function<void(const accounts::Business&)> on) {
            return holdAsSubscription(
                p->get<accounts::BusinessRepository>().watchCurrentBusiness(businessId, std::move(on)));
        };
        sources.updateBusinessProfile = [p](const accounts::Business& business,
                                            std::function<void(std::optional<QString>)> done) {
            // The update runs to its end first and done is called with its result before this
            // function returns, so the caller must be ready for done inside its own call.
            done(p->get<accounts::BusinessRepository>().updateBusinessProfile(business));
        };
        return sources;
    }));
}

}  // namespace

RouteTable applicationRoutes(const DependencyBundle& bundle, Providers& providers, const RouteSessionSource& session,
                             accounts::AccountSession* accountSession, settings::AppStateObject* appState) {
    // The session function is handed on uncalled. The pages below call it when they need an id, so
    // one table serves sign-in and changes of business.
    RouteTable table = routeTableFor(session);
    Providers* p = &providers;
    ConnectivityService* connectivity = bundle.connectivityService;
    overrideRoute(table, helpAndSupportRoute());
    // These getters turn the pointer into a reference, so the pages may be put in only when the
    // service exists. The help page above needs no service and is always put in.
    if (connectivity) {
        overrideRoute(table, dataBackupRoute([p]() -> DataRepo& { return p->get<DataRepo>(); }));
        overrideRoute(table, videoTutorialRoute(VideoTutorialRouteDeps{
                                 [connectivity]() -> ConnectivityService& { return *connectivity; },
                                 [p]() -> const TutorialRepository& { return p->get<TutorialRepository>(); },
                                 VideoPlayback{passThroughResolver(), mpvPlayerFactory()}}));
        // businessTypeLookup keeps the database pointer and dereferences it at each lookup, so the
        // import page is left out when there is no database.
        if (bundle.databaseClient)
            overrideRoute(table, importProductRoute(ImportProductRouteDeps{
                                     [p]() -> DataRepo& { return p->get<DataRepo>(); },
                                     [connectivity]() -> ConnectivityService& { return *connectivity; },
                                     businessTypeLookup(bundle.databaseClient),
                                     [session] { return session().businessId; },
                                     [session] { return session().userId; }}));
    }
    // One test for AuthService covers the whole group. provideAppRepositories registers it only
    // when the API, storage, database, connectivity and sync clients are all present, and in that
    // case it also registers the user, business, business type and sync entries used here. The
    // storage and connectivity pointers dereferenced below are non-null for the same reason.
    if (accountSession && providers.has<accounts::AuthService>()) {
        StorageClient* storage = bundle.storageClient;
        accounts::AccountServices services{
            [p]() -> accounts::AuthService& { return p->get<accounts::AuthService>(); },
            [p]() -> accounts::UserRepository& { return p->get<accounts::UserRepository>(); },
            [p]() -> accounts::BusinessRepository& { return p->get<accounts::BusinessRepository>(); },
            [p]() -> accounts::BusinessTypeRepository& { return p->get<accounts::BusinessTypeRepository>(); },
            [p]() -> accounts::AccountSync& { return p->get<accounts::AccountSync>(); },
            [accountSession]() -> accounts::AccountSession& { return *accountSession; },
            [storage]() -> StorageClient& { return *storage; }};
        if (appState)
            services.downloadProgress = [appState](std::function<void(double)> onProgress) -> std::function<void()> {
                // std::function needs a target that can be copied, so the subscription sits behind
                // a shared pointer. Copies of the returned stop function then all cancel the same
                // watch, which lives as long as one of them does.
                auto watch = std::make_shared<Subscription>(watchAppStateValue<double>(
                    appState, [](const settings::AppState& a) { return a.syncState.downloadProgress; },
                    std::move(onProgress)));
                return [watch] { watch->cancel(); };
            };
        for (const RouteEntry& entry : accounts::accountRoutes(services, session)) overrideRoute(table, entry);
        // The getters are shared with the account pages, so both groups reach the same
        // repositories. Without an app state the last member is an empty std::function, which
        // throws if it is called untested.
        accounts::ManagementServices management{
            services.businesses,
            services.businessTypes,
            [p]() -> accounts::BusinessUserRepository& { return p->get<accounts::BusinessUserRepository>(); },
            services.users,
            services.sync,
            services.session,
            [connectivity]() -> ConnectivityService& { return *connectivity; },
            appState ? std::function<double()>([appState] { return appState->state().syncState.downloadProgress; })
                     : std::function<double()>()};
        for (const RouteEntry& entry : accounts::managementRoutes(management)) overrideRoute(table, entry);
    }
    // The profile pages store pictures as attachments: without the attachment folder they stay unbuilt.
    if (accountSession && connectivity && providers.has<accounts::UserRepository>() && providers.has<FileRepository>()) {
        accounts::AccountProfileServices profile;
        profile.users = [p]() -> accounts::UserRepository& { return p->get<accounts::UserRepository>(); };
        profile.businesses = [p]() -> accounts::BusinessRepository& { return p->get<accounts::BusinessRepository>(); };
        profile.referrals = [p]() -> accounts::ReferralRepository& { return p->get<accounts::ReferralRepository>(); };
        profile.connectivity = [connectivity]() -> ConnectivityService& { return *connectivity; };
        profile.session = [accountSession]() -> accounts::AccountSession& { return *accountSession; };
        {
            // A new ProfileFiles is made on each call. Its functions capture at most the providers
            // pointer, so they stay usable after this lambda has returned.
            profile.files = [p] {
                accounts::ProfileFiles files;
                files.pickImage = [] {
                    // This is the UI kit's FileRepository, which opens the file picker. It is a
                    // different class from core's FileRepository, which stores and deletes the
                    // attachments below.
                    return uikit::FileRepository(uikit::desktopFilePicker()).pickImageFile(uikit::PickSource::gallery);
                };
                files.storeAttachmentChange = [p](const QString& oldId, const QString& path) {
                    return p->get<FileRepository>().storeAttachmentChange(oldId, path);
                };
                files.deleteAttachmentFile = [p](const QString& id) {
                    return p->get<FileRepository>().deleteAttachmentFile(id);
                };
                return files;
            };
            profile.picturePath = [p](const QString& name) {
                // An empty name is answered with an empty path before the repository is asked;
                // otherwise it would be asked for a file that has only the ".jpg" extension.
                return name.isEmpty() ? QString() : p->get<FileRepository>().attachmentLocalPath(name, QStringLiteral(".jpg"));
            };
        }
        for (const RouteEntry& entry : accounts::accountProfileRoutes(profile)) overrideRoute(table, entry);
    }
    // Comes after the account blocks but does not depend on them: its own checks decide which
    // settings pages are put in.
    addSettingsRoutes(table, providers, appState);
    if (bundle.databaseClient)
        for (const RouteEntry& entry : settings::additionalChargeRoutes(settings::AdditionalChargeRouteDeps{
                 [p] { return &p->get<settings::AdditionalChargeRepository>(); },
                 [session] { return session().businessId; }, [session] { return session().userId; }}))
            overrideRoute(table, entry);
    return table;
}

}  // namespace core
