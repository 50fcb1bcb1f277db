#include "purchases/ui/purchases_area.h"

#include "accounts/data/business_repository.h"
#include "cash/data/transaction_repository.h"
#include "core/attachments/file_repository.h"
#include "core/navigation/navigator.h"
#include "database/engine/database_client.h"
#include "purchases/state/purchase_entry_feeds.h"
#include "purchases/state/purchase_sms_service.h"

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
}

}  // namespace purchases
