/*
 * Declares the backup and import pages for the route table and pairs each with a builder that
 * resolves its dependencies only when the page is opened.
 */
#include "core/backup/ui/backup_routes.h"

#include "core/backup/data/data_repo.h"
#include "core/backup/ui/data_backup_page.h"
#include "core/backup/ui/backup_texts.h"
#include "core/backup/ui/import_product_page.h"

namespace core {

std::vector<RouteDeclaration> backupRouteDeclarations() {
    // Names and window kinds here match the route entries below; change both together.
    return {declareRoute(routeHandle<NoArgs>("data_backup", parseNoExtras), WindowKind::frame,
                         backup_texts::dataBackupTitle),
            declareRoute(routeHandle<NoArgs>("import_product", parseNoExtras), WindowKind::frame,
                         backup_texts::importProductTitle)};
}

RouteEntry dataBackupRoute(std::function<DataRepo&()> dataRepo) {
    return RouteEntry{QStringLiteral("data_backup"), WindowKind::frame,
                      [dataRepo](RouteContext&, const RouteExtras&) -> QWidget* {
                          // Called per page build, so the repository may be created after the
                          // route is registered; the cubit keeps this reference, so it must
                          // outlive the page.
                          DataRepo& repo = dataRepo();
                          return new DataBackupPage(std::make_unique<DataBackupCubit>(repo), repo.backupsDirectory());
                      }};
}

RouteEntry importProductRoute(ImportProductRouteDeps deps) {
    return RouteEntry{
        QStringLiteral("import_product"), WindowKind::frame, [deps](RouteContext&, const RouteExtras&) -> QWidget* {
            // Both ids are read anew for each page, so one opened after a business switch gets the
            // new id.
            return new ImportProductPage(
                std::make_unique<ImportProductCubit>(deps.currentBusinessId(), deps.businessTypeLookup, deps.dataRepo(),
                                                     deps.connectivity(), deps.currentUserId()));
        }};
}

}  // namespace core
