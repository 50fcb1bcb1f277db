#pragma once
// The schema source as the generator reads it, with the rules it must keep.
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace schema_gen {

struct Column {
    std::string name;
    std::string type;  // text, integer, real, bool
    bool nullable = false;
    std::string clientDefault;    // "" or "uuid"
    std::string constantDefault;  // "" or "false" / "true"
    bool check = false;
    std::string references;
    std::string field;
    bool secret = false;
    int line = 0;

    bool required() const { return !nullable && clientDefault.empty() && constantDefault.empty(); }
};

struct SyncColumn {
    std::string name;
    std::string type;  // text, integer, real
};

struct Index {
    std::string name;
    std::vector<std::string> columns;  // ascending, in key order
    int line = 0;
};

struct Table {
    std::string name;
    std::string tableClass;
    std::string rowClass;
    bool validated = true;
    bool localOnly = false;
    bool companion = false;
    std::vector<std::string> aliases;
    bool ormTable = true;  // false for a table only the sync engine knows
    std::vector<Column> columns;
    int syncPosition = 0;
    std::vector<SyncColumn> syncColumns;
    std::vector<Index> indexes;
    int ormPosition = 0;
    int line = 0;
};

struct Schema {
    std::vector<Table> tables;             // ORM tables in ORM order, then sync-only ones
    std::map<std::string, long> expected;  // the totals the source promises
    std::string path;

    std::vector<const Table*> ormTables() const;
    std::vector<const Table*> syncOrder() const;
    const Table* find(const std::string& name) const;
};

// A broken rule, with the file and line it was found at.
class SchemaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

Schema readSchema(const std::string& path);
// Checks every rule; throws SchemaError naming the first broken one.
void checkSchema(const Schema& schema);

std::string camelCase(const std::string& snake);
std::string sqlType(const std::string& type);
std::string syncTypeOf(const std::string& type);
std::string constraintText(const Column& column);

}  // namespace schema_gen
