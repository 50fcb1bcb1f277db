#pragma once
// The warranty routes: the list, the entry of a new case and one case's details.
#include "core/navigation/area_registry.h"
#include "stock/data/warranty_repository.h"
#include "stock/data/warranty_sales.h"

#include <functional>

namespace stock {

struct WarrantyRouteDeps {
    std::function<WarrantyRepository&()> warranties;
    // Served by the sales area.
    std::function<const WarrantySaleSource&()> sales;
    std::function<QString()> businessId;
    std::function<QString()> userId;
    // The role's write right on the warranty menu; the entry and the details routes carry no permission.
    std::function<bool()> canWrite;
};

void attachWarrantyRoutes(core::AreaRegistry& registry, WarrantyRouteDeps deps);

}  // namespace stock
