#pragma once
// Pieces of the text form of rows and companions.
#include "database/schema/sql_value.h"

#include <QString>

namespace database {

// Shortest text that reads back as the same double, with ".0" when it has no fraction
// part: 250 gives "250.0", 0.5 gives "0.5".
QString realText(double value);

// A value as the text form shows it: null, true/false, the number, the text unquoted.
QString valueText(const SqlValue& value);

}  // namespace database
