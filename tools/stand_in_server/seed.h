#pragma once
// Rows the application only reads and the server owns: transaction and party types, global pay
// modes, business types, roles, menus and permissions, settings levels; and the defaults of a
// new business.
#include <cstdint>
#include <string>

namespace standin {

class Store;

// The fixed ids the purchase price queries of the application look for.
inline constexpr const char* kPurchaseTypeId = "0cd6a2eb-85f6-4b8b-b158-0aeccee70a6c";
inline constexpr const char* kOpeningEntryTypeId = "9571fe76-18d0-4178-ab3b-47f9938eae9c";

// Writes the master rows once per data file (inside the caller's transaction).
void seedMasterData(Store& store, std::int64_t nowMs);
// The per-business rows of a new business: its settings details.
void seedBusinessDefaults(Store& store, const std::string& businessId, const std::string& userId, std::int64_t nowMs);
// The id of the role with this name; empty when unknown.
std::string roleIdByName(Store& store, const std::string& name);

}  // namespace standin
