#pragma once
// What the dashboard reads beyond the large shop of bench/fixture: the sale lines, purchase and
// return lines with batches and expiry dates, opening entries, damages, the stock summary, the
// parties of the money rows, reminders, and the transaction types and pay modes by their content
// keys. Written through the download path on top of a filled large shop (or any fixture with the
// same products, vouchers and money rows).
#include "database/engine/sync_database.h"

#include <QString>

namespace bench {

// The business of the filled shop's products.
QString filledBusiness(database::engine::SyncDatabase& db);

// Adds the dashboard's rows; `now` places the expiry dates and reminders around it.
void fillDashboardRows(database::engine::SyncDatabase& db, qint64 now);

}  // namespace bench
