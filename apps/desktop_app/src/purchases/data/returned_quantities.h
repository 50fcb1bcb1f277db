#pragma once
// What stored purchase returns took back of bill lines: read by the purchase's edit (a line may
// not drop below it) and by the return entry (what is left to return).
#include "database/engine/database_client.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace purchases {

// The returned quantity of each of these purchase lines, in the product's own unit (a return
// line's quantity ÷ the rate of its unit), by line id; the lines of exceptReturnId left out when
// given. Nothing without lines. Throws as the database does.
QHash<QString, double> readReturnedQuantities(database::engine::DatabaseClient& client, const QStringList& lineIds,
                                              const std::optional<QString>& exceptReturnId = std::nullopt);

}  // namespace purchases
