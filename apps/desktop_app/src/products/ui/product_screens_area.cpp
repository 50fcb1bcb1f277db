/*
 * Connects the product list, product details and serial history routes to the pages that show
 * them. Registration puts the needed repositories into the shared provider container and attaches
 * a builder to a route; a builder runs later, when its route opens, and then reads the session and
 * looks the repositories up. The pages do not know the routes they lead to: they call the actions
 * filled in here, which push a route with a map of extras. The keys of such a map must match what
 * the target's parser reads.
 */
#include "products/ui/product_screens_area.h"

#include "core/navigation/route_roles.h"
#include "products/ui/product_screens_declared_routes.h"
#include "books/data/transaction_repository.h"
#include "catalogue/data/named_catalogue_repository.h"
#include "catalogue/data/product_category_repository.h"
#include "core/attachments/file_repository.h"
#include "core/navigation/navigator.h"
#include "core/navigation/routes/route_parse.h"
#include "core/navigation/voucher_openers.h"
#include "database/engine/database_client.h"
#include "products/data/product_deletion.h"
#include "products/data/product_repository.h"
#include "products/data/product_activity.h"
#include "products/ui/product_details_page.h"
#include "products/ui/product_list_page.h"
#include "core/navigation/menu_repository.h"

namespace products {

// The keys are the ones the list's view action pushes below, matched by their text, so a rename
// has to be made at both ends.
core::Parsed<ProductDetailsArgs> parseProductDetails(const core::RouteExtras& extras) {
    core::ExtrasReader in(extras, core::MapMark::optional);
    ProductDetailsArgs args;
    args.productId = in.requiredElseError<QString>("productId");
    args.permission = in.requiredElseError<core::MenuPermission>("permission");
    return in.finish(args);
}

// The area is opened with its declared routes first, and the attach calls then fill in those
// routes.
void registerProductScreensArea(core::AreaRegistry& registry, const core::AppServices& services,
                                ProductScreensHooks hooks) {
    registry.beginArea(productScreensRoutes());
    core::Providers& r = services.repositories;
    // Other areas can find the details page by this role instead of its route name, the way
    // stockAdjust below finds the damaged product entry.
    core::routeRoles(r).claim(core::RouteRole::productDetails, routes::productDetails.name);
    database::engine::DatabaseClient* db = &services.databaseClient;
    core::provideIfMissing<ProductRepository>(r, db);
    core::provideIfMissing<catalogue::ProductCategoryRepository>(r, db);
    core::provideIfMissing<catalogue::ProductBrandRepository>(r, db);
    core::provideIfMissing<books::TransactionRepository>(r, db);
    core::provideIfMissing<core::MenuRepository>(r, db);
    core::provideIfMissing<ProductActivityRepository>(r, db);
    // The catalogue's brand and category details delete products through it.
    if (!r.has<catalogue::FiledProductRemoval>())
        r.provide<catalogue::FiledProductRemoval>([](core::Providers& p) {
            // The factory takes its repositories from the container it is handed, so they are
            // looked up when the removal is built and not while areas are still registering.
            return std::make_unique<CatalogueProductRemoval>(p.get<ProductRepository>(),
                                                             p.get<books::TransactionRepository>());
        });

    // The builders outlive this call, so they hold a pointer to the container, which has to stay
    // alive as long as the routes can be opened.
    core::Providers* p = &r;
    // The source is kept rather than a session, so each opening of the list or the details reads
    // the user and business of that moment.
    const core::RouteSessionSource session = registry.session();
    registry.attach<core::PermissionArgs>(
        routes::productList, [p, session](core::RouteContext& context, const core::PermissionArgs& args) -> QWidget* {
            const core::RouteSession s = core::readSession(session);
            // The rights on sales are read apart from the route's own permission. A failed read
            // does not stop the page: the cubit then gets a default MenuPermission in place of the
            // stored one.
            const auto sales =
                p->get<core::MenuRepository>().readMenuPermission({s.userId, s.businessId}, QStringLiteral("sales"));
            // File storage is optional here. Without a registered repository the list gets a null
            // pointer, so code that uses it has to check first.
            core::FileRepository* files = p->has<core::FileRepository>() ? &p->get<core::FileRepository>() : nullptr;
            ProductListRepositories repositories{p->get<ProductRepository>(), p->get<books::TransactionRepository>(),
                                                 p->get<catalogue::ProductCategoryRepository>(),
                                                 p->get<catalogue::ProductBrandRepository>(), files};
            // The actions run long after this builder has returned. They capture the navigator's
            // address and a copy of the permission, and nothing of context or args.
            core::Navigator* navigator = &context.navigator;
            const core::MenuPermission permission = args.permission;
            ProductListPage::Actions actions;
            actions.addNew = [navigator] { navigator->push(QStringLiteral("product_entry"), core::RouteExtras::none()); };
            // Adding and editing share one route: product_entry without extras starts a new
            // product, and with a productId it opens that product.
            actions.edit = [navigator](const QString& id) {
                navigator->push(QStringLiteral("product_entry"), core::RouteExtras::map({{QStringLiteral("productId"), id}}));
            };
            // The details page gets the same permission as the list, and parseProductDetails
            // requires it beside the id.
            actions.view = [navigator, permission](const QString& id) {
                navigator->push(QStringLiteral("product_details"),
                                core::RouteExtras::map({{QStringLiteral("productId"), id},
                                                        {QStringLiteral("permission"), permission}}));
            };
            actions.bulkUpdate = [navigator, permission] {
                navigator->push(QStringLiteral("product_bulk_updates"),
                                core::RouteExtras::map({{QStringLiteral("permission"), permission}}));
            };
            // The permission goes in twice: the cubit receives it together with the sales rights,
            // and the page keeps its own copy.
            return new ProductListPage(
                std::make_unique<ProductListCubit>(repositories, s.businessId, permission,
                                                   sales.ok() ? sales.value() : core::MenuPermission{}),
                permission, std::move(actions));
        });
    registry.attach<ProductDetailsArgs>(
        routes::productDetails,
        [p, session, hooks](core::RouteContext& context, const ProductDetailsArgs& args) -> QWidget* {
            const core::RouteSession s = core::readSession(session);
            core::Navigator* navigator = &context.navigator;
            ProductDetailsPage::Actions actions;
            // The route name comes from the caller, and the voucher travels as std::any under
            // "entry", so this action needs no knowledge of the voucher's type.
            actions.openVoucher = [navigator](const QString& route, const std::any& voucher,
                                              const core::MenuPermission& permission) {
                QMap<QString, std::any> values;
                values.insert(QStringLiteral("entry"), voucher);
                values.insert(QStringLiteral("permission"), permission);
                navigator->push(route, core::RouteExtras::map(values));
            };
            // The product is copied into a shared constant object, so the opened page does not
            // depend on the details page's own product staying alive or unchanged. The target
            // route is resolved by its role at the press, so the area that claims the role may
            // register after this one.
            actions.stockAdjust = [navigator, p](const Product& product) {
                QMap<QString, std::any> values;
                values.insert(QStringLiteral("product"), core::Ref<Product>(std::make_shared<const Product>(product)));
                navigator->push(core::routeRoles(*p).routeOf(core::RouteRole::damagedProductEntry),
                                core::RouteExtras::map(values));
            };
            // The batches come from the stock area, which provides their source.
            ProductDetailsRepositories repositories{p->get<ProductRepository>(), p->get<BatchStockSource>(),
                                                    p->get<ProductActivityRepository>(),
                                                    p->get<core::MenuRepository>()};
            // An activity row opens its voucher through the opener its kind's area provides.
            ProductVoucherReaders readers;
            // The page's actions keep the address of these openers, so this must stay a reference
            // to the container's object and not become a local copy.
            const core::VoucherOpeners& vouchers = core::voucherOpeners(*p);
            actions.vouchers = &vouchers;
            // A kind without a route cannot be opened, so it gets no reader. With two kinds of
            // which one has an empty route, byKind ends up with a single entry. The readers are
            // bound to the business of this session.
            for (const QString& kind : vouchers.kinds())
                if (!ProductDetailsCubit::routeOf(vouchers, kind).isEmpty())
                    readers.byKind.insert(kind, vouchers.readerFor(kind, s.businessId));
            return new ProductDetailsPage(
                std::make_unique<ProductDetailsCubit>(repositories, std::move(readers),
                                                      core::MenuViewer{s.userId, s.businessId}, args.productId),
                std::move(actions));
        });
    // The serial history page belongs to another area, so its route gets a builder only when that
    // area has lent the hook. The builder copies hooks because the parameter ends with this call.
    if (hooks.serialNumberPage)
        registry.attach<core::PermissionArgs>(
            routes::serialNumber, [hooks](core::RouteContext& context, const core::PermissionArgs& args) -> QWidget* {
                return hooks.serialNumberPage(context.navigator, args.permission);
            });
}

}  // namespace products
