#include "purchases/ui/purchases_area.h"

#include "accounts/data/business_repository.h"
#include "cash/data/transaction_repository.h"
#include "core/attachments/file_repository.h"
#include "core/navigation/navigator.h"
#include "database/engine/database_client.h"
#include "purchases/state/purchase_entry_feeds.h"
#include "purchases/state/purchase_sms_service.h"
#include "purchases/ui/purchase_list_pages.h"

#include <QMap>

#include <any>

#include <QDateTime>

#include <memory>

namespace purchases {
namespace {

void provideRepositories(const core::AppServices& s) {
    core::Providers& r = s.repositories;
    database::engine::DatabaseClient* db = &s.databaseClient;
    if (!r.has<PurchaseRepository>())
        r.provide<PurchaseRepository>([db](core::Providers&) { return std::make_unique<PurchaseRepository>(*db); });
    if (!r.has<cash::TransactionRepository>())
        r.provide<cash::TransactionRepository>(
            [db](core::Providers&) { return std::make_unique<cash::TransactionRepository>(*db); });
}

core::RouteExtras purchaseExtras(const std::optional<Purchase>& purchase, const core::MenuPermission& permission) {
    QMap<QString, std::any> values;
    if (purchase) values.insert(QStringLiteral("entry"), core::Ref<Purchase>(std::make_shared<const Purchase>(*purchase)));
    values.insert(QStringLiteral("permission"), permission);
    return core::RouteExtras::map(values);
}

PurchaseListServices listServices(core::Providers* p) {
    PurchaseListServices s{p->get<PurchaseRepository>(), p->get<cash::TransactionRepository>()};
    s.businesses = p->has<accounts::BusinessRepository>() ? &p->get<accounts::BusinessRepository>() : nullptr;
    if (s.businesses) {
        auto* businesses = &p->get<accounts::BusinessRepository>();
        s.creatorName = [businesses](const QString& userId) {
            return businesses->watchUserBusiness(userId).then([](const accounts::UserBusiness& ub) { return ub.userName; });
        };
    }
    return s;
}

// No printing hook exists yet: the print actions stay hidden.
PurchasePageActions pageActions(core::Navigator* navigator, const core::MenuPermission& permission) {
    PurchasePageActions actions;
    actions.open = [navigator, permission](const QString& route, const std::optional<Purchase>& purchase) {
        navigator->push(route, purchaseExtras(purchase, permission));
    };
    return actions;
}

void attachListRoutes(core::AreaRegistry& registry, core::Providers* p, const core::RouteSessionSource& session) {
    registry.attach<core::PermissionArgs>(
        routes::purchaseList, [p, session](core::RouteContext& context, const core::PermissionArgs& args) -> QWidget* {
            const core::RouteSession who = session ? session() : core::RouteSession{};
            return new PurchaseListPage(std::make_unique<PurchaseListCubit>(listServices(p), who.businessId),
                                        args.permission, pageActions(&context.navigator, args.permission));
        });
    registry.attach<core::PurchaseDetailsArgs>(
        routes::purchaseDetails,
        [p, session](core::RouteContext& context, const core::PurchaseDetailsArgs& args) -> QWidget* {
            const core::RouteSession who = session ? session() : core::RouteSession{};
            core::FileRepository* files = p->has<core::FileRepository>() ? &p->get<core::FileRepository>() : nullptr;
            std::function<QString(const QString&)> path;
            if (files) path = [files](const QString& name) { return files->attachmentLocalPath(name, ".jpg"); };
            return new PurchaseDetailsPage(std::make_unique<PurchaseDetailsCubit>(listServices(p), who.businessId),
                                           *args.entry, args.permission,
                                           pageActions(&context.navigator, args.permission), path);
        });
    registry.attach<core::TotalPurchaseListArgs>(
        routes::totalPurchaseList,
        [p, session](core::RouteContext& context, const core::TotalPurchaseListArgs& args) -> QWidget* {
            const core::RouteSession who = session ? session() : core::RouteSession{};
            auto cubit = std::make_unique<TotalPurchaseListCubit>(
                p->get<PurchaseRepository>(), who.businessId, args.type, args.range.range, args.range.rangeGiven,
                args.partyId, args.mode);
            // The details opened from here print nothing yet, so they need no right of the menu.
            const core::MenuPermission permission{};
            return new TotalPurchaseListPage(std::move(cubit), permission,
                                             pageActions(&context.navigator, permission));
        });
}

}  // namespace

void registerPurchasesArea(core::AreaRegistry& registry, const core::AppServices& services,
                           std::function<PurchaseAreaHooks(core::Navigator&)> hooks) {
    provideRepositories(services);
    core::Providers* p = &services.repositories;
    database::engine::DatabaseClient* db = &services.databaseClient;
    const core::AppServices* app = &services;
    const core::RouteSessionSource session = registry.session();
    registry.attach<core::PurchaseEntryArgs>(
        routes::purchaseEntry,
        [p, db, app, session, hooks](core::RouteContext& context, const core::PurchaseEntryArgs& args) -> QWidget* {
            const core::RouteSession who = session ? session() : core::RouteSession{};
            core::Navigator* navigator = &context.navigator;
            const PurchaseAreaHooks wired = hooks ? hooks(*navigator) : PurchaseAreaHooks{};
            // One set of feeds for every bill of the page; the page deletes its bills first.
            std::shared_ptr<PurchaseEntryFeeds> feeds = repositoryPurchaseEntryFeeds(*db, who.businessId);
            const core::MenuPermission permission = args.permission;
            const std::optional<parties::Party> fromParty =
                args.fromParty ? std::optional(*args.fromParty) : std::nullopt;
            // One SMS service for every bill of the page, with the session's business and user.
            auto sms = std::make_shared<ApiPurchaseSms>(app->apiClient, app->connectivityService, app->storageClient,
                                                        who.businessId, who.userId);
            auto make = [p, app, feeds, sms, who, wired, permission, fromParty](const std::optional<Purchase>& entry) {
                PurchaseEntryServices services{p->get<PurchaseRepository>(), p->get<cash::TransactionRepository>(),
                                               *feeds};
                services.attachments = p->has<core::FileRepository>() ? &p->get<core::FileRepository>() : nullptr;
                services.businesses =
                    p->has<accounts::BusinessRepository>() ? &p->get<accounts::BusinessRepository>() : nullptr;
                services.sms = sms.get();
                services.connectivity = &app->connectivityService;
                PurchaseEntrySetup setup;
                setup.businessId = who.businessId;
                setup.userId = who.userId;
                setup.userName = wired.userName;
                setup.decimalPlaces = wired.settings.decimalPlaces;
                setup.creditLimit = wired.settings.creditLimit;
                setup.permission = permission;
                setup.entry = entry;
                setup.fromParty = fromParty;
                setup.now = [] { return QDateTime::currentMSecsSinceEpoch(); };
                return std::make_unique<PurchaseEntryCubit>(services, std::move(setup));
            };
            PurchaseEntryActions actions;
            actions.close = [navigator] {
                if (navigator->canPop()) navigator->pop();
            };
            actions.addSupplier = wired.addSupplier;
            actions.addCharge = wired.addCharge;
            actions.pickImage = wired.pickImage;
            actions.smsAllowed = wired.settings.sendSms;
            actions.itemWiseDiscount = wired.settings.itemWiseDiscount;
            const std::optional<Purchase> entry = args.entry ? std::optional(*args.entry) : std::nullopt;
            return new PurchaseEntryPage(std::move(make), entry, args.pop, std::move(actions));
        });
    attachListRoutes(registry, p, session);
}

}  // namespace purchases
