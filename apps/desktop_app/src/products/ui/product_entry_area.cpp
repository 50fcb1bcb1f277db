/*
 * Registers the product entry route and supplies what its page needs from the rest of the
 * application. Registration puts the repositories into the shared providers and attaches a
 * factory, which runs later, when the route is opened. The factory then reads the session and the
 * write right, gathers the repositories and builds the page with its file steps, hooks and a maker
 * of cubits. Much of this is done in lambdas that outlive the function creating them, so they hold
 * pointers to the providers, the navigator and the file store, all of which must live longer than
 * the page.
 */
#include "products/ui/product_entry_area.h"

#include "products/ui/product_entry_declared_routes.h"
#include "books/data/transaction_repository.h"
#include "catalogue/data/catalogue_quick_add.h"
#include "catalogue/data/named_catalogue_repository.h"
#include "catalogue/data/product_category_repository.h"
#include "catalogue/data/unit_repository.h"
#include "core/attachments/file_repository.h"
#include "core/navigation/navigator.h"
#include "core/navigation/route_roles.h"
#include "core/navigation/routes/route_parse.h"
#include "database/engine/database_client.h"
#include "parties/data/party_dialogs.h"
#include "parties/data/party_repository.h"
#include "settings/data/app_settings_source.h"
#include "products/data/product_repository.h"
#include "core/navigation/menu_repository.h"
#include "uikit/file_dialogs.h"

namespace products {
namespace {

using core::provideIfMissing;

// The products menu's write right decides whether the entry may save.
const QString kProductsMenuKey = QStringLiteral("product_name");

}  // namespace

// Both values may be absent: without a productId the field stays empty, which stands for a new
// product, and without pop it is false.
core::Parsed<ProductEntryArgs> parseProductEntry(const core::RouteExtras& extras) {
    core::ExtrasReader in(extras, core::MapMark::optional);
    ProductEntryArgs args;
    args.productId = in.optional<QString>("productId");
    args.pop = in.optionalOr<bool>("pop", false);
    return in.finish(args);
}

// Starts the area and fills services.repositories, the registry that it returns. Callers add their
// own repositories to that same registry, as registerProductEntryArea() does.
core::Providers& beginProductEntryArea(core::AreaRegistry& registry, const core::AppServices& services,
                                       const core::AreaRoutes& area) {
    registry.beginArea(area);
    core::Providers& r = services.repositories;
    // The repositories are given the address of the application's client, not one of their own, so
    // the client must outlive them.
    database::engine::DatabaseClient* db = &services.databaseClient;
    provideIfMissing<ProductRepository>(r, db);
    provideIfMissing<catalogue::UnitRepository>(r, db);
    provideIfMissing<catalogue::ProductCategoryRepository>(r, db);
    provideIfMissing<catalogue::ProductBrandRepository>(r, db);
    provideIfMissing<catalogue::GenericNameRepository>(r, db);
    provideIfMissing<books::TransactionRepository>(r, db);
    return r;
}

// Without a file store only pickImage is set and the three attachment steps keep their defaults,
// so their user must allow for that. With a store, the lambdas keep the raw pointer and do not own
// it.
ProductEntryFiles productEntryFiles(core::FileRepository* files) {
    ProductEntryFiles f;
    f.pickImage = [] {
        // The picker is a uikit::FileRepository made anew for each pick; it is a different class
        // from the core::FileRepository that stores the attachments.
        return uikit::FileRepository(uikit::desktopFilePicker()).pickImageFile(uikit::PickSource::gallery);
    };
    if (files) {
        f.storeAttachmentChange = [files](const QString& oldId, const QString& path) {
            return files->storeAttachmentChange(oldId, path);
        };
        f.deleteAttachmentFile = [files](const QString& id) { return files->deleteAttachmentFile(id); };
        f.pathOf = [files](const QString& name) { return files->attachmentLocalPath(name, QStringLiteral(".jpg")); };
    }
    return f;
}

// Collects the page's links to other areas. The session and the write right are read once, here,
// and copied into the dialogs' lambdas, so a right changed while the page is open takes effect
// there only when the hooks are built again.
ProductEntryHooks productEntryHooks(core::Providers* p, const core::RouteSessionSource& session,
                                    core::Navigator& navigator) {
    ProductEntryHooks hooks;
    const core::RouteSession s = core::readSession(session);
    // The quick-add dialogs save with the entry's own right.
    bool canWrite = false;
    // The right starts as false and turns true only if the menu repository exists, the read
    // succeeds and the permission has isWrite. A failed read therefore leaves the dialogs without
    // the write right.
    if (p->has<core::MenuRepository>()) {
        const auto permission =
            p->get<core::MenuRepository>().readMenuPermission({s.userId, s.businessId}, QStringLiteral("product_name"));
        canWrite = permission.ok() && permission.value().isWrite;
    }
    const catalogue::CatalogueQuickAdd::Author author{s.userId, s.businessId, canWrite};
    // The quick-add service is looked up when the dialog is asked for, not now, so it may be
    // registered after these hooks are built. The other quick-add hooks work the same way.
    hooks.addGenericName = [p, author](QWidget* over, const QStringList& names) {
        p->get<catalogue::CatalogueQuickAdd>().addGenericName(over, author, names);
    };
    hooks.addCategory = [p, author](QWidget* over, const QStringList& names) {
        p->get<catalogue::CatalogueQuickAdd>().addCategory(over, author, names);
    };
    hooks.addBrand = [p, author](QWidget* over, const QStringList& names) {
        p->get<catalogue::CatalogueQuickAdd>().addBrand(over, author, names);
    };
    hooks.addUnit = [p, author](QWidget* over) { p->get<catalogue::CatalogueQuickAdd>().addUnit(over, author); };
    // Without a registered scanner the hook is null, which is also the default inside
    // ProductEntryScanner.
    hooks.scanner = p->has<ProductEntryScanner>() ? p->get<ProductEntryScanner>().scanner : nullptr;
    // The lambdas copy this pointer; capturing the reference parameter by value would try to copy
    // the navigator itself.
    core::Navigator* nav = &navigator;
    // The search and the callback arrive by value and are moved on to the picker. Its last
    // argument opens the party entry, whose route is found by role at that moment, so this area
    // need not know the route's name.
    hooks.pickSupplier = [p, nav](QWidget* over, ProductEntryHooks::PartySearch search,
                                  std::function<void(const parties::Party&)> onPicked) {
        p->get<parties::PartyDialogs>().picker(over, std::move(search), std::move(onPicked), [p, nav] {
            nav->push(core::routeRoles(*p).routeOf(core::RouteRole::partyEntry));
        });
    };
    hooks.variations.addAttribute = [p, author](QWidget* over,
                                                std::function<void(const catalogue::Attribute&)> onSaved) {
        p->get<catalogue::CatalogueQuickAdd>().addAttribute(over, author, std::move(onSaved));
    };
    hooks.variations.addAttributeValue = [p, author](QWidget* over, const QString& attributeId,
                                                     std::function<void(const catalogue::AttributeValue&)> onSaved) {
        p->get<catalogue::CatalogueQuickAdd>().addAttributeValue(over, attributeId, author, std::move(onSaved));
    };
    const settings::AppSettingsSource& app = settings::appSettingsOf(*p);
    // If the settings are not available, hooks.flags keeps its default values.
    if (app.available()) {
        const settings::BusinessSettingFlags flags = app.businessSettingFlags();
        // The flags are assigned by position, so this order must match the fields of hooks.flags;
        // a swap could compile and switch the wrong feature.
        hooks.flags = {flags.note, flags.productImage, flags.manageStock, flags.batchWiseStock};
    }
    return hooks;
}

// The shared repositories come first, because beginProductEntryArea() returns the registry that
// the rest adds to. The ones provided below must be there before the route opens, as the factory
// gets them without asking whether they exist.
void registerProductEntryArea(core::AreaRegistry& registry, const core::AppServices& services) {
    core::Providers& r = beginProductEntryArea(registry, services, productEntryRoutes());
    // Claiming the role lets other areas reach this route through routeRoles, as pickSupplier does
    // for the party entry.
    core::routeRoles(r).claim(core::RouteRole::productEntry, routes::productEntry.name);
    database::engine::DatabaseClient* db = &services.databaseClient;
    provideIfMissing<catalogue::UnitConversionRepository>(r, db);
    provideIfMissing<parties::PartyRepository>(r, db);
    provideIfMissing<core::MenuRepository>(r, db);
    provideIfMissing<catalogue::AttributeRepository>(r, db);
    provideIfMissing<catalogue::AttributeValueRepository>(r, db);
    provideIfMissing<ProductVariantRepository>(r, db);

    // The lambdas run after this function has returned, so they keep a pointer to the registry in
    // services.
    core::Providers* p = &r;
    // The source is kept, not a session read from it. The factory reads it at each opening, so a
    // later change of user or business is seen by the next page.
    const core::RouteSessionSource session = registry.session();
    auto hooks = [p, session](core::Navigator& navigator) { return productEntryHooks(p, session, navigator); };
    registry.attach<ProductEntryArgs>(
        routes::productEntry,
        [p, session, hooks](core::RouteContext& context, const ProductEntryArgs& args) -> QWidget* {
            const core::RouteSession s = core::readSession(session);
            const auto permission =
                p->get<core::MenuRepository>().readMenuPermission({s.userId, s.businessId}, kProductsMenuKey);
            // The value is read only after ok() holds; a failed permission read opens the entry
            // without the write right.
            const ProductEntrySession who{s.userId, s.businessId, permission.ok() && permission.value().isWrite};
            // The file store is optional: null goes on to productEntryFiles(), which then leaves
            // out the attachment steps.
            core::FileRepository* files = p->has<core::FileRepository>() ? &p->get<core::FileRepository>() : nullptr;
            // Filled by position, so the order must follow the fields of the struct. The last
            // three are passed as addresses, unlike those before them.
            ProductEntryRepositories repositories{p->get<ProductRepository>(),
                                                  p->get<catalogue::UnitRepository>(),
                                                  p->get<catalogue::ProductCategoryRepository>(),
                                                  p->get<catalogue::ProductBrandRepository>(),
                                                  p->get<catalogue::GenericNameRepository>(),
                                                  p->get<books::TransactionRepository>(),
                                                  p->get<catalogue::UnitConversionRepository>(),
                                                  p->get<parties::PartyRepository>(),
                                                  &p->get<catalogue::AttributeRepository>(),
                                                  &p->get<catalogue::AttributeValueRepository>(),
                                                  &p->get<ProductVariantRepository>()};
            // The page gets a maker instead of a finished cubit, so it chooses the product id for
            // each one. Each call builds a new cubit with its own file steps, but with the session
            // and right read when the route opened.
            auto make = [repositories, files, who](const std::optional<QString>& productId) {
                return std::make_unique<ProductEntryCubit>(repositories, productEntryFiles(files), who, productId);
            };
            core::Navigator* navigator = &context.navigator;
            ProductEntryPage::Setup setup;
            setup.productId = args.productId;
            setup.pop = args.pop;
            // Closing hands the given id to pop(), while going back pops without a result.
            setup.close = [navigator](const QString& id) { navigator->pop(id); };
            setup.back = [navigator] { navigator->pop(); };
            return new ProductEntryPage(std::move(make), std::move(setup), hooks(*navigator));
        });
}

}  // namespace products
