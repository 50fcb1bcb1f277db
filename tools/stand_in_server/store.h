#pragma once
// The server's SQLite file: one table per synced table of the generated schema (plain, typed
// columns, "id" text key), the op log the sync stream reads, and the server's own bookkeeping.
// Not thread-safe: the backend serialises every use.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct sqlite3;

namespace database {
struct SyncTable;
}

namespace standin {

using json = nlohmann::json;
using ojson = nlohmann::ordered_json;

// Who may see a row on the sync stream.
enum class TableScope {
    Global,          // master tables: every client
    Business,        // rows of one business ("business_id"; null counts as global where "is_global" exists)
    BusinessRow,     // "businesses": the row whose id is the business
    UserRow,         // "users", "user_packages": the row whose id is the user
    UserOrBusiness,  // "user_business": the user's own memberships and the business's users
    Role,            // "menu_permissions": the rows of the token's role
};

TableScope tableScope(const database::SyncTable& table);

// Buckets of the sync stream: "global[]" (master rows), and business["<id>"], user["<id>"],
// role["<id>"]. A row is in the buckets its scope gives it (user_business rows in two).
std::string globalBucket();
std::string bucketName(const std::string& kind, const std::string& key);
std::vector<std::string> bucketsOfRow(const database::SyncTable& table, const std::string& id, const ojson& row);

class SqlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Store {
public:
    explicit Store(const std::string& path);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    void exec(const std::string& sql);
    // Rows as objects keyed by column name; parameters bound in order (null, bool, integer,
    // real, text).
    std::vector<ojson> query(const std::string& sql, const std::vector<json>& params = {});
    std::int64_t run(const std::string& sql, const std::vector<json>& params = {});  // changed rows

    void begin();
    void commit();
    void rollback();

    // Synced tables of the schema that the server keeps (every one but the local-only queue).
    const std::vector<const database::SyncTable*>& tables() const { return tables_; }
    const database::SyncTable* table(const std::string& name) const;

    std::optional<ojson> row(const database::SyncTable& table, const std::string& id);
    // Writes a whole row (missing columns become null) and logs a PUT.
    void putRow(const database::SyncTable& table, const std::string& id, const json& data);
    // Updates the given columns of an existing row and logs a PUT; false when there is no row.
    bool patchRow(const database::SyncTable& table, const std::string& id, const json& data);
    // Deletes the row and logs a REMOVE; false when there was none.
    bool removeRow(const database::SyncTable& table, const std::string& id);

    std::int64_t latestOpId();
    std::int64_t lastInsertId();
    std::string meta(const std::string& key);
    void setMeta(const std::string& key, const std::string& value);

private:
    void createSchema();
    void logOp(const database::SyncTable& table, const std::string& id, const char* op, const ojson& row);

    sqlite3* db_ = nullptr;
    std::vector<const database::SyncTable*> tables_;
};

// A value of a JSON upload, checked against the column's sync type: texts for "text", integers
// (and booleans as 0/1) for "integer", numbers for "real", null for any.
bool valueFitsColumn(const json& value, const char* syncType);

}  // namespace standin
