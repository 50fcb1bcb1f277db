#include "purchase_orders/ui/purchase_orders_area.h"

#include "core/attachments/file_repository.h"
#include "core/navigation/navigator.h"
#include "database/engine/database_client.h"
#include "purchase_orders/state/purchase_order_services.h"
#include "purchase_orders/ui/purchase_order_entry_page.h"
#include "purchase_orders/ui/purchase_order_route_args.h"
#include "purchase_orders/ui/total_purchase_order_list_page.h"
#include "uikit/file_dialogs.h"
#include "uikit/file_picking.h"

#include <QDateTime>

namespace purchase_orders {
namespace {

// Keeps what the editor's state object reads for as long as the page lives; made a child of the
// page after the state object, so it goes after it.
class EditorServicesHolder : public QObject {
public:
    EditorServicesHolder(std::unique_ptr<PurchaseOrderEditorFeeds> feeds, QObject* parent = nullptr)
        : QObject(parent), feeds(std::move(feeds)) {}
    std::unique_ptr<PurchaseOrderEditorFeeds> feeds;
};

}  // namespace

void registerPurchaseOrdersArea(core::AreaRegistry& registry, const core::AppServices& services) {
    registry.beginArea(QStringLiteral("purchase_orders"));
    core::Providers* p = &services.repositories;
    database::engine::DatabaseClient* db = &services.databaseClient;
    if (!p->has<PurchaseOrderRepository>())
        p->provide<PurchaseOrderRepository>(
            [db](core::Providers&) { return std::make_unique<PurchaseOrderRepository>(*db); });
    const core::AppServices* app = &services;
    const core::RouteSessionSource session = registry.session();

    registry.attach(routes::totalPurchaseOrderList,
                    [p, session](core::RouteContext& context, const core::PermissionArgs& args) -> QWidget* {
                        const core::RouteSession who = session ? session() : core::RouteSession{};
                        core::Navigator* navigator = &context.navigator;
                        const core::MenuPermission permission = args.permission;
                        return new TotalPurchaseOrderListPage(
                            std::make_unique<TotalPurchaseOrderListCubit>(p->get<PurchaseOrderRepository>(),
                                                                          permission, who.businessId),
                            [navigator, permission](const std::optional<PurchaseOrder>& order) {
                                navigator->push(routes::purchaseOrderEntry.name,
                                                purchaseOrderEntryExtras(permission, order));
                            });
                    });

    registry.attach(routes::purchaseOrderEntry, [p, db, app, session](core::RouteContext& context,
                                                                      const PurchaseOrderEntryArgs& args) -> QWidget* {
        const core::RouteSession who = session ? session() : core::RouteSession{};
        core::Navigator* navigator = &context.navigator;
        auto feeds = repositoryPurchaseOrderEditorFeeds(*db, who.businessId);
        auto* sms = new ApiPurchaseOrderSms(app->apiClient, app->connectivityService, app->storageClient,
                                            who.businessId, who.userId);
        PurchaseOrderEntryServices services{p->get<PurchaseOrderRepository>(), *feeds};
        services.files = p->has<core::FileRepository>() ? &p->get<core::FileRepository>() : nullptr;
        services.sms = sms;
        services.connectivity = &app->connectivityService;
        PurchaseOrderEntrySetup setup;
        setup.businessId = who.businessId;
        setup.userId = who.userId;
        setup.permission = args.permission;
        if (args.entry) setup.order = *args.entry;
        setup.now = [] { return QDateTime::currentMSecsSinceEpoch(); };
        auto cubit = std::make_unique<PurchaseOrderEntryCubit>(services, std::move(setup));
        PurchaseOrderEntryActions actions;
        actions.close = [navigator] {
            if (navigator->canPop()) navigator->pop();
        };
        const core::MenuPermission permission = args.permission;
        actions.openList = [navigator, permission] {
            navigator->push(routes::totalPurchaseOrderList.name, purchaseOrderEntryExtras(permission, std::nullopt));
        };
        actions.pickFile = [] { return uikit::FileRepository(uikit::desktopFilePicker()).pickAttachmentFile(); };
        actions.smsAllowed = who.sendSms;
        auto* page = new PurchaseOrderEntryPage(std::move(cubit), std::move(actions));
        new EditorServicesHolder(std::move(feeds), page);
        sms->setParent(page);
        return page;
    });
}

}  // namespace purchase_orders
