#pragma once
// Core's own screens (help and support, the video tutorials, the data backup and the product
// import) and the repositories of core's services (backups, tutorials, attachments).
#include "core/navigation/area_registry.h"
#include "core/startup/app_services.h"

namespace core {

void provideCoreRepositories(const AppServices& services);

void registerCoreScreens(AreaRegistry& registry, const AppServices& services);

}  // namespace core
