/*
 * Wires the bulk update grid into the area registry: the product entry registration runs first and
 * returns the providers, two more repositories are added to them, and a builder is attached to the
 * route. Each opening of the route runs that builder, which reads the session, fills a cubit's
 * dependencies and the page's actions from the providers, and returns a page that takes over both.
 * Because the builder runs long after the registration, it works through captured pointers, so the
 * services and providers must outlive the routes.
 */
#include "products/ui/product_bulk_update_area.h"

#include "products/ui/product_bulk_update_declared_routes.h"
#include "books/data/transaction_repository.h"
#include "catalogue/data/named_catalogue_repository.h"
#include "catalogue/data/product_category_repository.h"
#include "catalogue/data/unit_repository.h"
#include "core/attachments/file_repository.h"
#include "core/foundation/future_steps.h"
#include "core/navigation/navigator.h"
#include "core/navigation/routes/route_parse.h"
#include "database/engine/database_client.h"
#include "products/data/product_barcode_check.h"
#include "products/data/product_excel_import_repository.h"
#include "products/data/product_repository.h"
#include "products/ui/product_bulk_update_page.h"
#include "uikit/file_dialogs.h"
#include "uikit/file_picking.h"

namespace products {
namespace {

// Rethrowing is how the type behind an exception_ptr is found. A picker failure gives its own
// message; whatever else was thrown goes through core::describeException().
QString failureText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const uikit::PickException& e) {
        return e.message();
    } catch (...) {
        return core::describeException(error).text;
    }
}

}  // namespace

void registerProductBulkUpdateArea(core::AreaRegistry& registry, const core::AppServices& services) {
    core::Providers& r = beginProductEntryArea(registry, services, productBulkUpdateRoutes());
    core::ApiClient* api = &services.apiClient;
    core::StorageClient* storage = &services.storageClient;
    core::ConnectivityService* connectivity = &services.connectivityService;
    // Registered only when the providers hold none yet, so an earlier registration of the type
    // stays in use. The same holds for the import repository below.
    if (!r.has<ProductBarcodeCheck>())
        r.provide<ProductBarcodeCheck>([api, storage, connectivity](core::Providers&) {
            return std::make_unique<ProductBarcodeCheck>(*api, *storage, *connectivity);
        });
    if (!r.has<ProductExcelImportRepository>())
        r.provide<ProductExcelImportRepository>([api, storage, connectivity](core::Providers&) {
            return std::make_unique<ProductExcelImportRepository>(*api, *storage, *connectivity);
        });

    // The lambdas below run after this function has returned, so they capture this pointer and a
    // copy of the session source by value, not the locals.
    core::Providers* p = &r;
    const core::RouteSessionSource session = registry.session();
    auto hooks = [p, session](core::Navigator& navigator) { return productEntryHooks(p, session, navigator); };
    registry.attach<core::PermissionArgs>(
        routes::productBulkUpdates,
        [p, session, hooks](core::RouteContext& context, const core::PermissionArgs& args) -> QWidget* {
            // Read on each opening, not at registration, so the cubit gets the business and user
            // of that moment.
            const core::RouteSession s = core::readSession(session);
            // The file repository is optional: without one a null pointer goes on to
            // productEntryFiles().
            core::FileRepository* files = p->has<core::FileRepository>() ? &p->get<core::FileRepository>() : nullptr;
            const ProductEntryFiles f = productEntryFiles(files);
            ProductBarcodeCheck* check = &p->get<ProductBarcodeCheck>();
            auto cubit = std::make_unique<BulkProductUpdateCubit>(
                BulkProductUpdateDeps{
                    p->get<ProductRepository>(), p->get<books::TransactionRepository>(),
                    p->get<catalogue::ProductCategoryRepository>(), p->get<catalogue::ProductBrandRepository>(),
                    p->get<catalogue::GenericNameRepository>(), p->get<catalogue::UnitRepository>(), f,
                    [check](const QStringList& barcodes) { return check->checkBarcodesOnServer(barcodes); },
                    s.businessId, s.userId},
                args.permission);
            core::Navigator* navigator = &context.navigator;
            const ProductEntryHooks entryHooks = hooks(*navigator);
            BulkGridActions actions;
            actions.leave = [navigator] { navigator->pop(); };
            actions.openImport = [navigator] { navigator->push(QStringLiteral("product_excel_import")); };
            ProductExcelImportRepository* imports = &p->get<ProductExcelImportRepository>();
            // Another name for `actions`: what is set through it is part of the object moved into
            // the page at the end, so it must be filled before that move.
            BulkGridActions& a = actions;
            a.downloadTemplate = [imports](QObject* owner, std::function<void(bool, const QString&)> done) {
                core::whenFinished(owner, imports->downloadProductImportTemplate(), [done](QFuture<QByteArray> bytes) {
                    // result() rethrows a failed download, so a failure to fetch the template and
                    // a failure to save it end in the same handler, and `done` is called either
                    // way.
                    try {
                        const QString path =
                            uikit::FileRepository(uikit::desktopFilePicker()).saveProductImportTemplate(bytes.result());
                        done(true, QStringLiteral("Template saved to ") + path);
                    } catch (...) {
                        done(false, failureText(std::current_exception()));
                    }
                });
            };
            a.addGenericName = entryHooks.addGenericName;
            a.addCategory = entryHooks.addCategory;
            a.addBrand = entryHooks.addBrand;
            a.addUnit = entryHooks.addUnit;
            a.imagePath = f.pathOf;
            return new ProductBulkUpdatePage(std::move(cubit), std::move(actions));
        });
}

}  // namespace products
