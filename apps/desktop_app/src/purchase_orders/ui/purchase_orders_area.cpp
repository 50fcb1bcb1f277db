/*
 * Wires the order list, the order editor and the two invoice scan pages into the app's navigation.
 * Registration declares the routes, puts the repositories they need into the shared provider
 * registry, then attaches one page factory per route. A factory runs when its route is opened: it
 * reads the session, builds the state object and the callbacks, and returns a new page that owns
 * them. Pages reach each other only by pushing a route name with extras. Whether orders can be
 * printed is settled once, during registration, so the printer has to be in the registry before
 * this area registers.
 */
#include "purchase_orders/ui/purchase_orders_area.h"

#include "core/navigation/route_roles.h"
#include "purchase_orders/ui/purchase_orders_declared_routes.h"
#include "core/attachments/file_repository.h"
#include "core/navigation/navigator.h"
#include "purchase_orders/data/purchase_order_printer.h"
#include "core/navigation/routes/route_parse.h"
#include "database/engine/database_client.h"
#include "parties/data/party_repository.h"
#include "products/data/product_repository.h"
#include "purchase_orders/data/invoice_scan_repository.h"
#include "purchase_orders/data/low_stock_draft.h"
#include "purchase_orders/state/purchase_order_services.h"
#include "purchase_orders/ui/invoice_scan_review_page.h"
#include "purchase_orders/ui/invoice_scan_upload_page.h"
#include "purchase_orders/ui/purchase_order_entry_page.h"
#include "purchase_orders/ui/purchase_order_route_args.h"
#include "purchase_orders/ui/total_purchase_order_list_page.h"
#include "uikit/file_dialogs.h"
#include "uikit/file_picking.h"
#include "vouchers/entry/data/entry_repositories.h"

#include <QDateTime>
#include <QPointer>

#include <memory>

namespace purchase_orders {
namespace {

// Keeps what the editor's state object reads for as long as the page lives; made a child of the
// page after the state object, so it goes after it.
class EditorServicesHolder : public QObject {
public:
    // Takes the feeds over from the editor's factory. Moving the pointer leaves the object at its
    // address, so what was built on `*feeds` earlier stays valid.
    EditorServicesHolder(std::unique_ptr<PurchaseOrderEditorFeeds> feeds, QObject* parent = nullptr)
        : QObject(parent), feeds(std::move(feeds)) {}
    std::unique_ptr<PurchaseOrderEditorFeeds> feeds;
};

// The upload page's file picker, kept as long as the page.
class FilePickerHolder : public QObject {
public:
    explicit FilePickerHolder(QObject* parent = nullptr)
        : QObject(parent), files(std::make_unique<uikit::FileRepository>(uikit::desktopFilePicker())) {}
    std::unique_ptr<uikit::FileRepository> files;
};

// The printing page is found by its role at the moment of the push, so this area never names that
// route. The document goes in as one whole value, not as a map of named extras.
void pushOrderPrintPage(core::Navigator& navigator, core::Providers* p, std::any extra) {
    navigator.push(core::routeRoles(*p).routeOf(core::RouteRole::printInvoice),
                   core::RouteExtras::value(std::move(extra)));
}

void attachInvoiceScanRoutes(core::AreaRegistry& registry, core::Providers* p) {
    const core::RouteSessionSource session = registry.session();
    // The session source is captured and read inside the factory, so a page gets the business and
    // user that hold when it is opened, not those of registration.
    registry.attach(routes::invoiceScan, [p, session](core::RouteContext& context, const core::NoArgs&) -> QWidget* {
        const core::RouteSession who = core::readSession(session);
        // The callbacks run long after this call has returned, so they keep the navigator's
        // address and not the context. The navigator has to outlive the page.
        core::Navigator* navigator = &context.navigator;
        // Made without a parent because the state object needs the file repository before there is
        // a page to own the holder; setParent below hands it over.
        auto* picker = new FilePickerHolder;
        auto cubit = std::make_unique<PurchaseInvoiceScanUploadCubit>(
            p->get<PurchaseInvoiceScanRepository>(), p->get<parties::PartyRepository>(), *picker->files, who.businessId);
        PurchaseInvoiceScanUploadPage::Actions actions;
        actions.openReview = [navigator](const QString& scanId) {
            navigator->push(routes::invoiceScanReview.name, invoiceScanReviewExtras(scanId));
        };
        actions.close = [navigator] {
            // A page that is the last on the stack stays open; the check keeps pop from being
            // called with nothing beneath it.
            if (navigator->canPop()) navigator->pop();
        };
        auto* page = new PurchaseInvoiceScanUploadPage(std::move(cubit), std::move(actions));
        // Made a child after the state object, so it goes after it.
        picker->setParent(page);
        return page;
    });
    registry.attach(routes::invoiceScanReview,
                    [p, session](core::RouteContext& context, const InvoiceScanReviewArgs& args) -> QWidget* {
                        const core::RouteSession who = core::readSession(session);
                        core::Navigator* navigator = &context.navigator;
                        return new PurchaseInvoiceScanReviewPage(
                            std::make_unique<PurchaseInvoiceScanReviewCubit>(
                                p->get<PurchaseInvoiceScanRepository>(), p->get<products::ProductRepository>(),
                                p->get<parties::PartyRepository>(), who.businessId, who.userId),
                            args.entry, [navigator] {
                                if (navigator->canPop()) navigator->pop();
                            });
                    });
}

}  // namespace

// The factories and providers set up here keep the addresses of `services` and its members, so the
// caller's object has to outlive both the registry's routes and the providers.
void registerPurchaseOrdersArea(core::AreaRegistry& registry, const core::AppServices& services) {
    registry.beginArea(purchaseOrderRoutes());
    core::Providers* p = &services.repositories;
    // The printing area's order document; without it orders are not printed.
    PurchaseOrderPrintDocument printDocument;
    // Without a printer the function stays empty, and both order pages test it before they offer
    // printing. The printer itself is looked up again for each document.
    if (p->has<PurchaseOrderPrinter>())
        printDocument = [p](const PurchaseOrder& order, bool withPrice, std::function<void(std::any)> ready) {
            p->get<PurchaseOrderPrinter>().purchaseOrderDocument(order, withPrice, std::move(ready));
        };
    database::engine::DatabaseClient* db = &services.databaseClient;
    core::provideIfMissing<PurchaseOrderRepository>(*p, db);
    const core::AppServices* app = &services;
    const core::RouteSessionSource session = registry.session();
    // This repository is built from the API client, storage and connectivity instead of the
    // database, so it has its own check and factory where the others share a helper.
    if (!p->has<PurchaseInvoiceScanRepository>())
        p->provide<PurchaseInvoiceScanRepository>([app](core::Providers&) {
            return std::make_unique<PurchaseInvoiceScanRepository>(app->apiClient, app->storageClient,
                                                                   app->connectivityService);
        });
    // The stock and parties areas provide the same repositories when they register first.
    core::provideIfMissing<parties::PartyRepository>(*p, db);
    core::provideIfMissing<products::ProductRepository>(*p, db);
    // The stock area's low stock list reaches the drafts through it.
    p->provide<stock::DraftPurchaseOrders>([](core::Providers& r) -> std::unique_ptr<stock::DraftPurchaseOrders> {
        return std::make_unique<LowStockDraftOrders>(r.get<PurchaseOrderRepository>(),
                                                     r.get<products::ProductRepository>());
    });
    attachInvoiceScanRoutes(registry, p);

    registry.attach(routes::totalPurchaseOrderList,
                    [p, session, printDocument](core::RouteContext& context, const core::PermissionArgs& args) -> QWidget* {
                        const core::RouteSession who = core::readSession(session);
                        core::Navigator* navigator = &context.navigator;
                        const core::MenuPermission permission = args.permission;
                        std::function<void(const PurchaseOrder&)> printPurchaseOrderFromList;
                        // The print callback goes into the page's constructor but needs the page
                        // itself. It therefore holds a shared slot that is filled right after
                        // construction. QPointer turns null when the page is destroyed, so a late
                        // call finds no dangling pointer.
                        auto shownPage = std::make_shared<QPointer<QWidget>>();
                        if (printDocument)
                            printPurchaseOrderFromList = [p, navigator, printDocument, shownPage](const PurchaseOrder& order) {
                                // Only the id of the listed order is passed on, along with the
                                // repository, and not the row that the list is showing.
                                printPurchaseOrder(*shownPage, p->get<PurchaseOrderRepository>(), order.id,
                                                   printDocument, [navigator, p](std::any extra) {
                                                       pushOrderPrintPage(*navigator, p, std::move(extra));
                                                   });
                            };
                        auto* page = new TotalPurchaseOrderListPage(
                            std::make_unique<TotalPurchaseOrderListCubit>(p->get<PurchaseOrderRepository>(),
                                                                          permission, who.businessId),
                            [navigator, permission](const std::optional<PurchaseOrder>& order) {
                                // The editor is opened with the list's own permission, copied
                                // beforehand because `args` is a reference that belongs to the
                                // factory call.
                                navigator->push(routes::purchaseOrderEntry.name,
                                                purchaseOrderEntryExtras(permission, order));
                            },
                            nullptr, std::move(printPurchaseOrderFromList));
                        *shownPage = page;
                        return page;
                    });

    registry.attach(routes::purchaseOrderEntry, [p, db, app, session, printDocument](core::RouteContext& context,
                                                                      const PurchaseOrderEntryArgs& args) -> QWidget* {
        const core::RouteSession who = core::readSession(session);
        core::Navigator* navigator = &context.navigator;
        // The feeds are held by a local pointer at first, since the state object is built on them
        // before the page exists. They move to a holder under the page at the end.
        auto feeds = repositoryPurchaseOrderEditorFeeds(*db, who.businessId);
        // Texting needs both message repositories; if either is absent the pointer stays null, and
        // the editor is set up without the service.
        auto* sms = p->has<messages::SmsRepository>() && p->has<messages::PartySmsRepository>()
                        ? new ApiPurchaseOrderSms(p->get<messages::SmsRepository>(),
                                                  p->get<messages::PartySmsRepository>(), who.businessId, who.userId)
                        : nullptr;
        PurchaseOrderEntryServices services{p->get<PurchaseOrderRepository>(), *feeds};
        services.files = p->has<core::FileRepository>() ? &p->get<core::FileRepository>() : nullptr;
        services.sms = sms;
        services.connectivity = &app->connectivityService;
        PurchaseOrderEntrySetup setup;
        setup.businessId = who.businessId;
        setup.userId = who.userId;
        setup.permission = args.permission;
        // An empty entry leaves `setup.order` unset, which is how the editor is told to start a
        // new order.
        if (args.entry) setup.order = *args.entry;
        // Passed as a function so that the time, in milliseconds since the epoch, is taken when it
        // is asked for and not when the page opens.
        setup.now = [] { return QDateTime::currentMSecsSinceEpoch(); };
        auto cubit = std::make_unique<PurchaseOrderEntryCubit>(services, std::move(setup));
        PurchaseOrderEntryActions actions;
        actions.close = [navigator] {
            if (navigator->canPop()) navigator->pop();
        };
        const core::MenuPermission permission = args.permission;
        actions.openList = [navigator, permission] {
            // The helper for the editor's extras serves the list too: with no order given, the
            // extras carry the permission, which is what the list's parser requires.
            navigator->push(routes::totalPurchaseOrderList.name, purchaseOrderEntryExtras(permission, std::nullopt));
        };
        // Each pick makes its own repository, which lasts for that call only, so no holder is
        // needed here as it is for the upload page.
        actions.pickFile = [] { return uikit::FileRepository(uikit::desktopFilePicker()).pickAttachmentFile(); };
        actions.smsAllowed = who.sendSms;
        PurchaseOrderEntryPage* page = nullptr;
        if (printDocument) {
            // The same late-filled slot as in the list. The print action has to be set before the
            // actions are moved into the page, so the page pointer can only follow afterwards.
            auto orderPrint = std::make_shared<QPointer<QWidget>>();
            actions.print = [p, navigator, printDocument, orderPrint](const QString& orderId) {
                printPurchaseOrder(
                    *orderPrint, p->get<PurchaseOrderRepository>(), orderId, printDocument,
                    [navigator, p](std::any extra) { pushOrderPrintPage(*navigator, p, std::move(extra)); });
            };
            page = new PurchaseOrderEntryPage(std::move(cubit), std::move(actions));
            *orderPrint = page;
        } else {
            page = new PurchaseOrderEntryPage(std::move(cubit), std::move(actions));
        }
        // The holder and the SMS service become children only once the page has taken its state
        // object, so that what the state object uses is not deleted ahead of it.
        new EditorServicesHolder(std::move(feeds), page);
        if (sms) sms->setParent(page);
        return page;
    });
}

}  // namespace purchase_orders
