#pragma once
// Route entries of the backup and import pages, for the route table.
#include "core/backup/state/import_product_cubit.h"
#include "core/navigation/area_registry.h"

#include <functional>

namespace core {

class ConnectivityService;
class DataRepo;

// "data_backup" and "import_product" as core declares them: no extras, their app bar titles.
std::vector<RouteDeclaration> backupRouteDeclarations();

// "data_backup": DataBackupPage with a new DataBackupCubit over the repository.
RouteEntry dataBackupRoute(std::function<DataRepo&()> dataRepo);

// What "import_product" reads when it builds its page.
struct ImportProductRouteDeps {
    std::function<DataRepo&()> dataRepo;
    std::function<ConnectivityService&()> connectivity;
    BusinessTypeLookup businessTypeLookup;
    std::function<QString()> currentBusinessId;  // from the application state
    std::function<QString()> currentUserId;      // the signed-in user's id
};

// "import_product": ImportProductPage with a new ImportProductCubit.
RouteEntry importProductRoute(ImportProductRouteDeps deps);

}  // namespace core
