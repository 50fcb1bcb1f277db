#include "products/ui/product_excel_import_area.h"

#include "products/ui/product_excel_import_declared_routes.h"
#include "core/navigation/navigator.h"
#include "core/navigation/routes/route_parse.h"
#include "products/data/product_excel_import_repository.h"
#include "products/ui/product_excel_import_page.h"
#include "uikit/file_dialogs.h"

namespace products {

void registerProductExcelImportArea(core::AreaRegistry& registry, const core::AppServices& services) {
    registry.beginArea(productExcelImportRoutes());
    core::Providers& r = services.repositories;
    if (!r.has<ProductExcelImportRepository>()) {
        core::ApiClient* api = &services.apiClient;
        core::StorageClient* storage = &services.storageClient;
        core::ConnectivityService* connectivity = &services.connectivityService;
        r.provide<ProductExcelImportRepository>([api, storage, connectivity](core::Providers&) {
            return std::make_unique<ProductExcelImportRepository>(*api, *storage, *connectivity);
        });
    }
    core::Providers* p = &r;
    const core::RouteSessionSource session = registry.session();
    registry.attach<core::NoArgs>(routes::productExcelImport,
                                  [p, session](core::RouteContext& context, const core::NoArgs&) -> QWidget* {
                                      // The business and the user as they are when the page opens.
                                      const core::RouteSession s = core::readSession(session);
                                      ProductExcelImportRepository* repository = &p->get<ProductExcelImportRepository>();
                                      core::Navigator* navigator = &context.navigator;
                                      return new ProductExcelImportPage(
                                          std::make_unique<uikit::FileRepository>(uikit::desktopFilePicker()),
                                          [repository, s](uikit::FileRepository& files) {
                                              return std::make_unique<ProductExcelImportCubit>(*repository, files,
                                                                                               s.businessId, s.userId);
                                          },
                                          [navigator] { navigator->pop(); });
                                  });
}

}  // namespace products
