#pragma once
// The columns of one write, keyed by SQL column name, in the order they were put.
#include "database/schema/sql_value.h"

#include <QString>
#include <utility>
#include <vector>

namespace database {

class ColumnMap {
public:
    using Entry = std::pair<QString, SqlValue>;

    // Puts a column; a second put of the same name replaces the value in place.
    void insert(const QString& column, const SqlValue& value);
    bool contains(const QString& column) const;
    // The value of a column; nullptr when absent.
    const SqlValue* find(const QString& column) const;
    bool isEmpty() const { return entries_.empty(); }
    int size() const { return int(entries_.size()); }
    const std::vector<Entry>& entries() const { return entries_; }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    // Equal entries in the same order.
    friend bool operator==(const ColumnMap& a, const ColumnMap& b) { return a.entries_ == b.entries_; }
    // Equal entries in any order.
    bool sameEntries(const ColumnMap& other) const;

private:
    std::vector<Entry> entries_;
};

}  // namespace database
