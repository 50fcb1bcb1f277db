/*
 * Puts the catalogue on the application's map: it provides the repositories and the quick-add
 * dialogs, then attaches page builders to routes. registerCatalogueArea declares the routes first,
 * fills the providers next and attaches the builders last. A builder runs with its route's
 * arguments, makes a page around a new state object and gives it callbacks that open dialogs or
 * push further routes. The builders and callbacks outlive the call that registers them, so they
 * hold the providers, the database client and the navigator as pointers to objects that must live
 * at least as long.
 */
#include "catalogue/ui/catalogue_area.h"

#include "catalogue/ui/catalogue_declared_routes.h"
#include "catalogue/data/attribute_repository.h"
#include "catalogue/data/catalogue_quick_add.h"
#include "catalogue/data/named_catalogue_repository.h"
#include "catalogue/data/product_category_repository.h"
#include "catalogue/ui/catalogue_details_pages.h"
#include "catalogue/ui/attribute_entry_dialogs.h"
#include "catalogue/ui/catalogue_entry_dialogs.h"
#include "catalogue/ui/catalogue_pages.h"
#include "catalogue/ui/catalogue_route_args.h"
#include "catalogue/ui/unit_pages.h"
#include "catalogue/ui/unit_service_routes.h"
#include "core/attachments/file_repository.h"
#include "core/navigation/navigator.h"
#include "core/navigation/route_roles.h"
#include "core/navigation/routes/route_parse.h"
#include "database/engine/database_client.h"

namespace catalogue {
namespace {

// The factories capture the client's address and not `s`, so they can run after this call has
// returned, as long as the client itself still lives.
void provideRepositories(const core::AppServices& s) {
    core::Providers& r = s.repositories;
    database::engine::DatabaseClient* db = &s.databaseClient;
    r.provide<ProductCategoryRepository>(
        [db](core::Providers&) { return std::make_unique<ProductCategoryRepository>(*db); });
    r.provide<ProductBrandRepository>([db](core::Providers&) { return std::make_unique<ProductBrandRepository>(*db); });
    r.provide<GenericNameRepository>([db](core::Providers&) { return std::make_unique<GenericNameRepository>(*db); });
    r.provide<AttributeRepository>([db](core::Providers&) { return std::make_unique<AttributeRepository>(*db); });
    r.provide<AttributeValueRepository>(
        [db](core::Providers&) { return std::make_unique<AttributeValueRepository>(*db); });
}

// Copies the record into shared, read-only storage, so the route's extras keep their own snapshot
// and don't depend on the list row that was pressed.
core::Ref<ProductBrand> refOf(const ProductBrand& brand) { return core::Ref<ProductBrand>(std::make_shared<const ProductBrand>(brand)); }
core::Ref<ProductCategory> refOf(const ProductCategory& c) {
    return core::Ref<ProductCategory>(std::make_shared<const ProductCategory>(c));
}

// The products are the products area's: their routes are asked by their parts.
DetailsActions detailsActions(core::Navigator* navigator, const core::MenuPermission& permission,
                              const core::RouteRoles* roles) {
    // The callbacks hold `navigator` and `roles` as plain pointers, so both must outlive the page
    // that keeps these actions. routeOf is asked on the press and not here, so the page can be
    // built without resolving the product routes.
    DetailsActions actions;
    // The permission is captured by value and sent along, so the product's details open with the
    // rights of the page they were opened from.
    actions.openProduct = [navigator, permission, roles](const FiledProduct& p) {
        navigator->push(
            roles->routeOf(core::RouteRole::productDetails),
            core::RouteExtras::map({{QStringLiteral("productId"), p.id}, {QStringLiteral("permission"), permission}}));
    };
    actions.editProduct = [navigator, roles](const FiledProduct& p) {
        navigator->push(roles->routeOf(core::RouteRole::productEntry),
                        core::RouteExtras::map({{QStringLiteral("productId"), p.id}}));
    };
    // The same route as editing, but without a productId, as there is no product to name yet.
    actions.addProduct = [navigator, roles] {
        navigator->push(roles->routeOf(core::RouteRole::productEntry), core::RouteExtras::none());
    };
    actions.back = [navigator] { navigator->pop(); };
    return actions;
}

// The catalogue's quick-add dialogs for the screens of other areas.
void provideQuickAdd(core::Providers& providers) {
    // The struct holds only callbacks. Each one looks its repository up when it is called, so
    // making CatalogueQuickAdd needs none of the repositories, but the providers must outlive it.
    providers.provide<CatalogueQuickAdd>([](core::Providers& from) {
        core::Providers* p = &from;
        using Author = CatalogueQuickAdd::Author;
        CatalogueQuickAdd add;
        // With std::nullopt for the edited record the dialog opens in add mode; `names` are the
        // names the typed one is checked against.
        add.addGenericName = [p](QWidget* over, const Author& a, const QStringList& names) {
            showGenericNameEntryDialog(p->get<GenericNameRepository>(), {a.userId, a.businessId, a.canWrite}, names,
                                       std::nullopt, over);
        };
        // The two empty optionals are the edited record and the parent: the quick-add neither
        // renames a category nor files the new one under another.
        add.addCategory = [p](QWidget* over, const Author& a, const QStringList& names) {
            showCategoryEntryDialog(p->get<ProductCategoryRepository>(), {a.userId, a.businessId, a.canWrite}, names,
                                    std::nullopt, std::nullopt, over);
        };
        add.addBrand = [p](QWidget* over, const Author& a, const QStringList& names) {
            showBrandEntryDialog(p->get<ProductBrandRepository>(), {a.userId, a.businessId, a.canWrite}, names,
                                 std::nullopt, over);
        };
        // UnitRepository is not among the repositories provided above, so it has to be in the
        // providers by the time this runs. No list of names is passed for units.
        add.addUnit = [p](QWidget* over, const Author& a) {
            showUnitEntryDialog(p->get<UnitRepository>(), {a.userId, a.businessId, a.canWrite}, std::nullopt, over);
        };
        // Unlike the four dialogs above, the attribute dialogs take a callback that receives the
        // saved record, and their author carries no write right, so `a.canWrite` is not passed on.
        add.addAttribute = [p](QWidget* over, const Author& a, std::function<void(const Attribute&)> onSaved) {
            showAttributeEntryDialog(p->get<AttributeRepository>(), {a.userId, a.businessId}, std::move(onSaved), over);
        };
        // The value belongs to one attribute, so the caller names it by `attributeId`.
        add.addAttributeValue = [p](QWidget* over, const QString& attributeId, const Author& a,
                                    std::function<void(const AttributeValue&)> onSaved) {
            showAttributeValueEntryDialog(p->get<AttributeValueRepository>(), attributeId, {a.userId, a.businessId},
                                          std::move(onSaved), over);
        };
        return std::make_unique<CatalogueQuickAdd>(std::move(add));
    });
}

}  // namespace

void registerCatalogueArea(core::AreaRegistry& registry, const core::AppServices& services) {
    // Comes first, since the attach calls below refer to the routes declared here.
    registry.beginArea(catalogueRoutes());
    provideRepositories(services);
    core::Providers* p = &services.repositories;
    provideQuickAdd(*p);
    database::engine::DatabaseClient* db = &services.databaseClient;
    // Holds the source of the session, not a session, so the two helpers below read the user and
    // business afresh on each call.
    const core::RouteSessionSource session = registry.session();
    // Answers an empty id when no session source is set. The list builders call it while making
    // the page, so a list's state object is given the business that is current at that moment.
    auto businessId = [session] { return session ? session().businessId : QString(); };
    // The entry callbacks call this as a dialog opens, so the record is saved for the user and
    // business of that moment, while the write right stays that of the route that opened the list.
    auto author = [session](const core::MenuPermission& permission) {
        const core::RouteSession s = core::readSession(session);
        return CatalogueAuthor{s.userId, s.businessId, permission.isWrite};
    };
    // Runs when a details page is built, not during registration, so FiledProductRemoval has to be
    // provided only by then. The file repository is optional: without one the deletion gets a null
    // pointer.
    auto deletion = [p]() {
        // The products area provides the delete when it registers.
        return ProductDeletion{p->get<FiledProductRemoval>(),
                               p->has<core::FileRepository>() ? &p->get<core::FileRepository>() : nullptr};
    };

    registry.attach<core::PermissionArgs>(
        routes::productCategoryList,
        [p, businessId, author](core::RouteContext& context, const core::PermissionArgs& args) -> QWidget* {
            // `context` is only a parameter of the builder, so the callbacks keep the navigator's
            // address and not a reference to the context.
            core::Navigator* navigator = &context.navigator;
            const core::MenuPermission permission = args.permission;
            CategoryListActions actions;
            // One callback serves adding and editing: an empty `edited` adds a category, and
            // `parent` is the category it is filed under, if there is one.
            actions.openEntry = [p, author, permission](std::optional<ProductCategory> edited,
                                                        std::optional<ProductCategory> parent,
                                                        const QStringList& names, QWidget* over) {
                showCategoryEntryDialog(p->get<ProductCategoryRepository>(), author(permission), names,
                                        std::move(edited), std::move(parent), over);
            };
            actions.openDetails = [navigator, permission](const ProductCategory& c) {
                // The route name is written as text, so it must change together with
                // routes::productCategoryDetails, under which the builder below is attached. That
                // builder uses the entry and the permission sent here.
                navigator->push(QStringLiteral("product_category_details"),
                                core::RouteExtras::map({{QStringLiteral("entry"), refOf(c)},
                                                        {QStringLiteral("permission"), permission}}));
            };
            return new ProductCategoryListPage(
                std::make_unique<ProductCategoryListCubit>(p->get<ProductCategoryRepository>(), businessId()),
                permission, std::move(actions));
        });
    // The details state object works on the database client directly and starts from the entry
    // carried by the route. The page and its product actions get the same permission.
    registry.attach<ProductCategoryDetailsArgs>(
        routes::productCategoryDetails,
        [db, deletion, p](core::RouteContext& context, const ProductCategoryDetailsArgs& args) -> QWidget* {
            return new ProductCategoryDetailsPage(
                std::make_unique<ProductCategoryDetailsCubit>(*db, deletion(), *args.entry), args.permission,
                detailsActions(&context.navigator, args.permission, &core::routeRoles(*p)));
        });

    registry.attach<core::PermissionArgs>(
        routes::productBrandList,
        [p, businessId, author](core::RouteContext& context, const core::PermissionArgs& args) -> QWidget* {
            core::Navigator* navigator = &context.navigator;
            const core::MenuPermission permission = args.permission;
            NamedListActions<ProductBrand> actions;
            // As for categories, but brands have no parent, so there is only the edited record to
            // pass on.
            actions.openEntry = [p, author, permission](std::optional<ProductBrand> edited, const QStringList& names,
                                                        QWidget* over) {
                showBrandEntryDialog(p->get<ProductBrandRepository>(), author(permission), names, std::move(edited),
                                     over);
            };
            // Hands on a snapshot of the brand with the list's permission, so the details page
            // offers its product actions under the same rights.
            actions.openDetails = [navigator, permission](const ProductBrand& brand) {
                navigator->push(QStringLiteral("product_brand_details"),
                                core::RouteExtras::map({{QStringLiteral("entry"), refOf(brand)},
                                                        {QStringLiteral("permission"), permission}}));
            };
            return new ProductBrandListPage(
                std::make_unique<ProductBrandListCubit>(p->get<ProductBrandRepository>(), businessId()), permission,
                std::move(actions));
        });
    registry.attach<ProductBrandDetailsArgs>(
        routes::productBrandDetails,
        [db, deletion, p](core::RouteContext& context, const ProductBrandDetailsArgs& args) -> QWidget* {
            return new ProductBrandDetailsPage(std::make_unique<ProductBrandDetailsCubit>(*db, deletion(), *args.entry),
                                               args.permission,
                                               detailsActions(&context.navigator, args.permission, &core::routeRoles(*p)));
        });

    // Generic names have no details route, so openDetails stays unset and the builder has no use
    // for its context.
    registry.attach<core::PermissionArgs>(
        routes::genericName,
        [p, businessId, author](core::RouteContext&, const core::PermissionArgs& args) -> QWidget* {
            const core::MenuPermission permission = args.permission;
            NamedListActions<GenericName> actions;
            actions.openEntry = [p, author, permission](std::optional<GenericName> edited, const QStringList& names,
                                                        QWidget* over) {
                showGenericNameEntryDialog(p->get<GenericNameRepository>(), author(permission), names,
                                           std::move(edited), over);
            };
            return new GenericNameListPage(
                std::make_unique<GenericNameListCubit>(p->get<GenericNameRepository>(), businessId()), permission,
                std::move(actions));
        });

    // The unit and service routes are declared in catalogueRoutes with the others, so this call
    // also has to come after beginArea.
    registerUnitAndServiceRoutes(registry, services);
}

}  // namespace catalogue
