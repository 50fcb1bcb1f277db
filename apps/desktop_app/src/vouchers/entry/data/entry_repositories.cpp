/*
 * Registers the repositories the entry screens read, all over the same database client. Each type
 * is added only where it is missing, so a second call changes nothing and a repository provided
 * earlier stays in use.
 */
#include "vouchers/entry/data/entry_repositories.h"

#include "catalogue/data/unit_repository.h"
#include "parties/data/party_repository.h"
#include "core/navigation/menu_repository.h"
#include "settings/data/additional_charge_repository.h"
#include "settings/data/pay_mode_repository.h"
#include "stock/data/stock_repository.h"

namespace vouchers::entry {

void provideEntryRepositories(core::Providers& providers, database::engine::DatabaseClient* db) {
    core::provideIfMissing<settings::PayModeRepository>(providers, db);
    core::provideIfMissing<settings::AdditionalChargeRepository>(providers, db);
    core::provideIfMissing<parties::PartyRepository>(providers, db);
    core::provideIfMissing<stock::StockRepository>(providers, db);
    core::provideIfMissing<catalogue::UnitRepository>(providers, db);
    // menuPermissionOf takes its repository from these providers.
    core::provideIfMissing<core::MenuRepository>(providers, db);
}

}  // namespace vouchers::entry
