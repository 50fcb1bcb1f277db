/*
 * Sets up the accounts area in one pass: it declares the routes, claims the roles, registers the
 * repository factories and attaches the pages. The services reach the pages as small accessor
 * functions that look up the provider on each call, so no repository is fetched during
 * registration. The account accessors are built first, and the management and profile bundles
 * reuse them, so the three groups of pages read the same sources. The provider container, the
 * storage client and the connectivity service are held by address and must outlive the routes.
 */
#include "accounts/ui/accounts_area.h"

#include "accounts/ui/accounts_declared_routes.h"
#include "accounts/data/auth_service.h"
#include "core/foundation/open_carts.h"
#include "accounts/data/business_repository.h"
#include "accounts/data/business_user_repository.h"
#include "accounts/data/permission_repository.h"
#include "accounts/data/referral_repository.h"
#include "accounts/data/user_repository.h"
#include "accounts/ui/account_routes.h"
#include "accounts/ui/business_list_routes.h"
#include "accounts/ui/profile_routes.h"
#include "core/attachments/file_repository.h"
#include "core/navigation/route_roles.h"
#include "core/network/connectivity_service.h"
#include "uikit/file_dialogs.h"

namespace accounts {
namespace {

// Registers how to build each repository. The factories keep the address of the services struct,
// so it must stay in place until the last of them has run.
void provideRepositories(const core::AppServices& s) {
    core::Providers& r = s.repositories;
    const core::AppServices* b = &s;
    // AuthService is the one factory here that needs another provided object. AccountSync is not
    // registered in this function, so the application has to provide it before AuthService is
    // first requested.
    r.provide<AuthService>([b](core::Providers& p) {
        return std::make_unique<AuthService>(b->apiClient, b->storageClient, b->connectivityService,
                                             p.get<AccountSync>());
    });
    r.provide<UserRepository>([b](core::Providers&) {
        return std::make_unique<UserRepository>(b->apiClient, b->databaseClient, b->connectivityService,
                                                b->storageClient);
    });
    r.provide<BusinessRepository>([b](core::Providers&) {
        return std::make_unique<BusinessRepository>(b->apiClient, b->databaseClient, b->storageClient,
                                                    b->connectivityService);
    });
    r.provide<ReferralRepository>([b](core::Providers&) {
        return std::make_unique<ReferralRepository>(b->apiClient, b->storageClient, b->connectivityService);
    });
    r.provide<BusinessUserRepository>([b](core::Providers&) {
        return std::make_unique<BusinessUserRepository>(b->apiClient, b->storageClient, b->databaseClient);
    });
    r.provide<PermissionRepository>(
        [b](core::Providers&) { return std::make_unique<PermissionRepository>(b->databaseClient); });
    r.provide<BusinessTypeRepository>([b](core::Providers&) {
        return std::make_unique<BusinessTypeRepository>(b->apiClient, b->connectivityService);
    });
}

}  // namespace

void registerAccountsArea(core::AreaRegistry& registry, const core::AppServices& services) {
    // The declarations go in before any page is attached, and they use the same handles as the
    // attach calls, so names and argument types agree on both sides.
    registry.beginArea(accountRoutes());
    core::RouteRoles& roles = core::routeRoles(services.repositories);
    // Other areas reach these screens by role. Taking the name from the handle keeps a claim in
    // step with its declaration if a route is renamed.
    roles.claim(core::RouteRole::onboarding, routes::onboarding.name);
    roles.claim(core::RouteRole::signIn, routes::signIn.name);
    roles.claim(core::RouteRole::pinEntry, routes::pinEntry.name);
    roles.claim(core::RouteRole::userProfile, routes::userProfile.name);
    roles.claim(core::RouteRole::businessProfile, routes::businessProfile.name);
    provideRepositories(services);
    core::Providers* p = &services.repositories;
    core::StorageClient* storage = &services.storageClient;
    core::ConnectivityService* connectivity = &services.connectivityService;

    // The initialisers follow the field order of AccountServices. Each accessor returns a
    // different type, so swapping two of them does not compile. The progress source and the roles
    // keep their defaults here and are set below.
    AccountServices account{[p]() -> AuthService& { return p->get<AuthService>(); },
                            [p]() -> UserRepository& { return p->get<UserRepository>(); },
                            [p]() -> BusinessRepository& { return p->get<BusinessRepository>(); },
                            [p]() -> BusinessTypeRepository& { return p->get<BusinessTypeRepository>(); },
                            [p]() -> AccountSync& { return p->get<AccountSync>(); },
                            [p]() -> AccountSession& { return p->get<AccountSession>(); },
                            [storage]() -> core::StorageClient& { return *storage; }};
    // Adapts the session's progress subscription to a plain cancel function. The shared_ptr makes
    // the closure copyable, as std::function requires, and holds the subscription until the last
    // copy is gone.
    account.downloadProgress = [p](std::function<void(double)> onProgress) -> std::function<void()> {
        auto watch =
            std::make_shared<core::Subscription>(p->get<AccountSession>().watchDownloadProgress(std::move(onProgress)));
        return [watch] { watch->cancel(); };
    };
    // Must be set before the attach call, which copies the struct into its factories. A later
    // change would not reach the pages, and their home route would be empty.
    account.roles = &roles;
    attachAccountRoutes(registry, account);

    // This list is positional too. Open carts are optional: when nobody provides them the count is
    // 0, where asking for them directly would need a provider.
    ManagementServices management{account.businesses,
                                  account.businessTypes,
                                  [p]() -> BusinessUserRepository& { return p->get<BusinessUserRepository>(); },
                                  account.users,
                                  account.sync,
                                  account.session,
                                  [connectivity]() -> core::ConnectivityService& { return *connectivity; },
                                  [p] { return p->get<AccountSession>().downloadProgress(); },
                                  [p] { return p->has<core::OpenCarts>() ? p->get<core::OpenCarts>().count() : 0; },
                                  &roles};
    attachManagementRoutes(registry, management);

    AccountProfileServices profile;
    profile.users = account.users;
    profile.businesses = account.businesses;
    profile.referrals = [p]() -> ReferralRepository& { return p->get<ReferralRepository>(); };
    profile.connectivity = management.connectivity;
    profile.session = account.session;
    // Builds the set of file callbacks on demand. Two different repositories are involved: the
    // uikit one only picks an image and is made for that single call, while storing and deleting
    // go to the provided core one.
    profile.files = [p] {
        ProfileFiles files;
        files.pickImage = [] {
            return uikit::FileRepository(uikit::desktopFilePicker()).pickImageFile(uikit::PickSource::gallery);
        };
        files.storeAttachmentChange = [p](const QString& oldId, const QString& path) {
            return p->get<core::FileRepository>().storeAttachmentChange(oldId, path);
        };
        files.deleteAttachmentFile = [p](const QString& id) {
            return p->get<core::FileRepository>().deleteAttachmentFile(id);
        };
        return files;
    };
    // An empty name means there is no picture and gives an empty path without touching the file
    // repository. A name such as "abc" is looked up as attachment "abc" with the suffix ".jpg".
    profile.picturePath = [p](const QString& name) {
        return name.isEmpty() ? QString()
                              : p->get<core::FileRepository>().attachmentLocalPath(name, QStringLiteral(".jpg"));
    };
    attachAccountProfileRoutes(registry, profile);
}

}  // namespace accounts
