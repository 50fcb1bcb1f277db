#pragma once
// A column map as text, one "name=value" a column in its order, so a test compares it as a list.
#include "database/schema/column_map.h"

#include <QStringList>

namespace database {

inline QStringList describe(const ColumnMap& map) {
    QStringList out;
    for (const auto& [name, value] : map) out << name + u'=' + value.debugText();
    return out;
}

}  // namespace database
