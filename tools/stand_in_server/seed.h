#pragma once
// Rows the application only reads and the server owns: transaction and party types, global pay
// modes, business types, roles, menus and permissions, settings levels; and the defaults of a
// new business.
#include "seeded_master_rows.h"

#include <cstdint>
#include <string>
#include <vector>

namespace standin {

class Store;

// The two party types of a new data file; rows sent by clients must name one that exists.
inline constexpr const char* kCustomerPartyTypeId = "3f1b6c2e-8a4d-4e7b-9c55-1d2e3f4a5b6c";
inline constexpr const char* kSupplierPartyTypeId = "7a2c9d4e-1b3f-4c6a-8e7d-2f3a4b5c6d7e";
// The business type whose shops hand out returnable items with their sales.
inline constexpr const char* kReuseProductShopTypeId = "7ba16347-c804-47c4-b986-ae2ec4c3a7b2";

// The business type whose ready-made catalogue PUT "/api/Product/import" copies, and the business
// (no members, never on any client's stream) that keeps that catalogue.
inline constexpr const char* kCatalogueBusinessTypeKey = "grocery_shop";
inline constexpr const char* kCatalogueBusinessId = "5d1c7a3e-2b64-4f0a-9c1e-6a8f3b2d7e41";

// A menu of the navigation panel; `route` is what the application opens (none: no page).
struct SeededMenu {
    const char* group;
    const char* key;
    const char* name;
    const char* route;
    int readLevel = 1;  // the lowest role authority that may see the menu
};
// A settings row every new business gets; local rows are device settings, route rows open a screen.
struct SeededSetting {
    const char* group;
    const char* key;
    const char* name;
    int value;
    bool isLocal = false;
    bool hasRoute = false;
};
const std::vector<SeededMenu>& seededMenus();
// The reports under the "reports" menu, in their report groups.
const std::vector<SeededMenu>& seededReportMenus();
const std::vector<SeededSetting>& seededSettings();

// Writes the master rows once per data file; menus and settings levels that a data file lacks
// are added each time (inside the caller's transaction).
void seedMasterData(Store& store, std::int64_t nowMs);
// The per-business rows of a new business: its settings details.
void seedBusinessDefaults(Store& store, const std::string& businessId, const std::string& userId, std::int64_t nowMs);
// The id of the role with this name; empty when unknown.
std::string roleIdByName(Store& store, const std::string& name);

}  // namespace standin
