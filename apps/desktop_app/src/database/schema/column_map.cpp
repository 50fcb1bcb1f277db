/*
 * Keeps a write's columns in a plain vector searched from the front, so iteration gives the order
 * of first insertion and each lookup costs a scan.
 */
#include "database/schema/column_map.h"

#include <algorithm>

namespace database {

void ColumnMap::insert(const QString& column, const SqlValue& value) {
    for (auto& entry : entries_) {
        if (entry.first == column) {
            entry.second = value;
            return;
        }
    }
    entries_.emplace_back(column, value);
}

bool ColumnMap::contains(const QString& column) const { return find(column) != nullptr; }

const SqlValue* ColumnMap::find(const QString& column) const {
    for (const auto& entry : entries_)
        if (entry.first == column) return &entry.second;
    return nullptr;
}

// The sizes are equal and insert keeps names unique, so finding each entry in the other map is
// enough; no check the other way is needed.
bool ColumnMap::sameEntries(const ColumnMap& other) const {
    if (entries_.size() != other.entries_.size()) return false;
    return std::all_of(entries_.begin(), entries_.end(), [&](const Entry& entry) {
        const SqlValue* theirs = other.find(entry.first);
        return theirs && *theirs == entry.second;
    });
}

}  // namespace database
