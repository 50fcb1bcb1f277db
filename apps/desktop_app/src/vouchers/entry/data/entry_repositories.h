#pragma once
// The repositories an area's entry screens read, made on first use over the database unless
// another area has provided them already.
#include "core/foundation/providers.h"
#include "database/engine/database_client.h"

namespace vouchers::entry {

// What every entry with a party, its payments and charges and the stock reads: the pay modes,
// the additional charges, the parties, the stock, the units and the menus' rights.
void provideEntryRepositories(core::Providers& providers, database::engine::DatabaseClient* db);

}  // namespace vouchers::entry
