#include "products/ui/product_excel_import_declared_routes.h"

#include "products/ui/product_excel_import_area.h"

namespace products {

core::AreaRoutes productExcelImportRoutes() {
    return {QStringLiteral("product_excel_import"),
            {core::declareRoute(routes::productExcelImport, core::WindowKind::frame)}};
}

}  // namespace products
