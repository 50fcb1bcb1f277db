/*
 * Keeps the server's rows in SQLite and turns each row change into ops for the sync stream.
 * Opening a Store creates one table per synced schema table plus the srv_ bookkeeping tables;
 * statements with parameters then go through query or run, each of which prepares, binds and steps
 * a short-lived Statement. putRow, patchRow and removeRow change a row and hand it to logOp, which
 * compares the buckets it belongs in now with those in srv_row_buckets and appends to
 * srv_bucket_ops. None of these opens a transaction, so callers needing all or nothing use begin
 * and commit.
 */
#include "store.h"

#include <cstring>
#include <set>

#include "crypto.h"

#include <sqlite3.h>

#include <cstring>

#include "database/schema/sync_schema.h"

namespace standin {

namespace {
// SQL parameters cannot stand for table or column names, so names are quoted into the text. An
// inner quote is doubled: a"b becomes "a""b".
std::string quotedName(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"')
            out += "\"\"";
        else
            out += c;
    }
    return out + "\"";
}

bool hasColumn(const database::SyncTable& t, const char* name) { return t.column(name) != nullptr; }

class Statement {
public:
    // A failed prepare leaves no statement behind, so throwing here, where the destructor will not
    // run, leaks nothing. Just the first statement of the text is compiled; several at once go
    // through Store::exec.
    Statement(sqlite3* db, const std::string& sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK)
            throw SqlError(std::string("SQL prepare failed: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    // SQLite numbers parameters from 1, so params[0] fills the first question mark. Missing
    // parameters stay NULL, while a surplus one makes the bind fail and throws.
    void bind(const std::vector<json>& params) {
        for (std::size_t i = 0; i < params.size(); ++i) {
            const int idx = static_cast<int>(i) + 1;
            const json& p = params[i];
            int rc = SQLITE_OK;
            // The integer test must come before is_number, which is true for integers too;
            // otherwise 5 would be bound as 5.0. Booleans become 1 or 0, as SQLite has no boolean
            // storage.
            if (p.is_null())
                rc = sqlite3_bind_null(stmt_, idx);
            else if (p.is_boolean())
                rc = sqlite3_bind_int64(stmt_, idx, p.get<bool>() ? 1 : 0);
            else if (p.is_number_integer())
                rc = sqlite3_bind_int64(stmt_, idx, p.get<std::int64_t>());
            else if (p.is_number())
                rc = sqlite3_bind_double(stmt_, idx, p.get<double>());
            else if (p.is_string()) {
                const auto& s = p.get_ref<const std::string&>();
                rc = sqlite3_bind_text(stmt_, idx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
            } else {
                // Arrays and objects are stored as their JSON text. This string dies before step
                // runs, so SQLITE_TRANSIENT is needed to make SQLite take its own copy.
                const std::string s = p.dump();
                rc = sqlite3_bind_text(stmt_, idx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
            }
            if (rc != SQLITE_OK) throw SqlError(std::string("SQL bind failed: ") + sqlite3_errmsg(db_));
        }
    }
    // Callers see just SQLITE_ROW or SQLITE_DONE; a constraint violation or a lock that outlasts
    // the busy timeout arrives as SqlError.
    int step() {
        const int rc = sqlite3_step(stmt_);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            throw SqlError(std::string("SQL step failed: ") + sqlite3_errmsg(db_));
        return rc;
    }
    // Valid only after step returned SQLITE_ROW. The switch follows the type of the stored value,
    // not the column's declared type, and two result columns of the same name collapse into one
    // key.
    ojson currentRow() {
        ojson row = ojson::object();
        const int n = sqlite3_column_count(stmt_);
        for (int i = 0; i < n; ++i) {
            const char* name = sqlite3_column_name(stmt_, i);
            switch (sqlite3_column_type(stmt_, i)) {
                case SQLITE_INTEGER:
                    row[name] = sqlite3_column_int64(stmt_, i);
                    break;
                case SQLITE_FLOAT:
                    row[name] = sqlite3_column_double(stmt_, i);
                    break;
                case SQLITE_TEXT:
                    row[name] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i)),
                                            static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i)));
                    break;
                case SQLITE_BLOB:
                    // The bytes go into the string unchanged and need not be UTF-8; dumping such a
                    // row as JSON with the default error handler would throw.
                    row[name] = std::string(static_cast<const char*>(sqlite3_column_blob(stmt_, i)),
                                            static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i)));
                    break;
                default:
                    row[name] = nullptr;
            }
        }
        return row;
    }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};
}  // namespace

// The names are tested before the column: user_business rows are also keyed by business_id, and
// the general rule would give them the business bucket alone, without the user's own.
TableScope tableScope(const database::SyncTable& t) {
    const std::string name = t.name;
    if (name == "businesses") return TableScope::BusinessRow;
    if (name == "users" || name == "user_packages") return TableScope::UserRow;
    if (name == "user_business") return TableScope::UserOrBusiness;
    if (name == "menu_permissions") return TableScope::Role;
    if (hasColumn(t, "business_id")) return TableScope::Business;
    return TableScope::Global;
}

// The JSON number's own kind decides: 3.0 is refused for "integer" although it is whole, while 3
// is accepted for "real". With an unknown sync type nothing but null fits.
bool valueFitsColumn(const json& value, const char* syncType) {
    if (value.is_null()) return true;
    if (std::strcmp(syncType, "text") == 0) return value.is_string();
    if (std::strcmp(syncType, "integer") == 0) return value.is_number_integer() || value.is_boolean();
    if (std::strcmp(syncType, "real") == 0) return value.is_number();
    return false;
}

// tables_ keeps pointers into the schema list, not copies, so that list must outlive the Store. It
// has to be filled before createSchema, which loops over it.
Store::Store(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails. The message is read from it
        // first, since closing the handle ends its life.
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw SqlError("cannot open the data file " + path + ": " + message);
    }
    // Waits up to 5000 ms for a lock held by another connection before a statement fails as busy.
    sqlite3_busy_timeout(db_, 5000);
    for (const auto& t : database::syncSchemaTables())
        if (!t.localOnly) tables_.push_back(&t);
    // Switching to WAL does not work inside a transaction, so this runs before createSchema begins
    // one.
    exec("PRAGMA journal_mode = WAL");
    exec("PRAGMA synchronous = NORMAL");
    createSchema();
}

Store::~Store() { sqlite3_close(db_); }

void Store::exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw SqlError("SQL failed: " + message);
    }
}

std::vector<ojson> Store::query(const std::string& sql, const std::vector<json>& params) {
    Statement st(db_, sql);
    st.bind(params);
    std::vector<ojson> rows;
    while (st.step() == SQLITE_ROW) rows.push_back(st.currentRow());
    return rows;
}

// Stepping to the end matters for statements that also return rows. The count is that of the
// latest INSERT, UPDATE or DELETE on the connection, so it means nothing after other kinds of
// statement.
std::int64_t Store::run(const std::string& sql, const std::vector<json>& params) {
    Statement st(db_, sql);
    st.bind(params);
    while (st.step() == SQLITE_ROW) {}
    return sqlite3_changes64(db_);
}

// IMMEDIATE takes the write lock at once, so waiting for another writer happens here and not
// halfway through. SQLite refuses a BEGIN inside an open transaction, so calls must not nest.
void Store::begin() { exec("BEGIN IMMEDIATE"); }
void Store::commit() { exec("COMMIT"); }
// SQLite ends the transaction by itself on some errors; autocommit is then back on and there is
// nothing to roll back. Errors are ignored, so a catch block can call this and still rethrow the
// first one.
void Store::rollback() {
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

const database::SyncTable* Store::table(const std::string& name) const {
    for (const auto* t : tables_)
        if (name == t->name) return t;
    return nullptr;
}

// Runs at every start in one transaction, so a failure leaves no half-made schema. Tables and
// indexes that exist already are left as they are.
void Store::createSchema() {
    begin();
    try {
        for (const auto* t : tables_) {
            std::string sql =
                "CREATE TABLE IF NOT EXISTS " + quotedName(t->name) + " (\"id\" TEXT PRIMARY KEY NOT NULL";
            // The key column is written above and is not among the schema's columns. A type other
            // than text or integer becomes REAL.
            for (const auto& c : t->columns)
                sql += ", " + quotedName(c.name) + " " +
                       (std::strcmp(c.type, "text") == 0      ? "TEXT"
                        : std::strcmp(c.type, "integer") == 0 ? "INTEGER"
                                                              : "REAL");
            exec(sql + ")");
            for (const auto& ix : t->indexes) {
                std::string key;
                for (const char* column : ix.columns) key += (key.empty() ? "" : ", ") + quotedName(column);
                // Index names share one namespace across the whole database, so the table's name
                // goes in front: index x of sales becomes sales__x.
                exec("CREATE INDEX IF NOT EXISTS " + quotedName(std::string(t->name) + "__" + ix.name) + " ON " +
                     quotedName(t->name) + " (" + key + ")");
            }
        }
        // The op log of each bucket (what the sync stream serves, with per-op checksums) and the
        // buckets each row is in now.
        exec(
            "CREATE TABLE IF NOT EXISTS srv_bucket_ops (op_id INTEGER PRIMARY KEY AUTOINCREMENT, bucket TEXT NOT NULL, "
            "tbl TEXT NOT NULL, row_id TEXT NOT NULL, op TEXT NOT NULL, data TEXT, checksum INTEGER NOT NULL)");
        // Lets a reader fetch one bucket's ops in op order, from a given op id on, without
        // scanning the log.
        exec("CREATE INDEX IF NOT EXISTS srv_bucket_ops_bucket ON srv_bucket_ops (bucket, op_id)");
        exec(
            "CREATE TABLE IF NOT EXISTS srv_row_buckets (tbl TEXT NOT NULL, row_id TEXT NOT NULL, bucket TEXT NOT "
            "NULL, "
            "PRIMARY KEY (tbl, row_id, bucket))");
        exec(
            "CREATE TABLE IF NOT EXISTS srv_write_checkpoints (user_id TEXT NOT NULL, client_id TEXT NOT NULL, "
            "checkpoint INTEGER NOT NULL, op_id INTEGER NOT NULL, PRIMARY KEY (user_id, client_id))");
        exec("CREATE TABLE IF NOT EXISTS srv_meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
        exec("CREATE TABLE IF NOT EXISTS srv_applied_txn (key TEXT PRIMARY KEY, applied_at INTEGER NOT NULL)");
        exec(
            "CREATE TABLE IF NOT EXISTS srv_otp (phone TEXT NOT NULL, otp_type INTEGER NOT NULL, code INTEGER NOT "
            "NULL, "
            "expires_at INTEGER NOT NULL, tries INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (phone, otp_type))");
        exec("CREATE TABLE IF NOT EXISTS srv_otp_sends (phone TEXT NOT NULL, sent_at INTEGER NOT NULL)");
        exec(
            "CREATE TABLE IF NOT EXISTS srv_refresh_tokens (token_hash TEXT PRIMARY KEY, user_id TEXT NOT NULL, "
            "business_id TEXT NOT NULL, device_id TEXT NOT NULL, expires_at INTEGER NOT NULL)");
        exec(
            "CREATE TABLE IF NOT EXISTS srv_attachments (name TEXT PRIMARY KEY, media_type TEXT, content BLOB NOT "
            "NULL, "
            "uploaded_by TEXT, uploaded_at INTEGER NOT NULL, business_id TEXT)");
        // Files of an earlier data file have no owning business: only their uploader reaches them.
        if (query("SELECT name FROM pragma_table_info('srv_attachments') WHERE name = 'business_id'", {}).empty())
            exec("ALTER TABLE srv_attachments ADD COLUMN business_id TEXT");
        exec(
            "CREATE TABLE IF NOT EXISTS srv_sms_balance (business_id TEXT PRIMARY KEY, purchased INTEGER NOT NULL, "
            "sent INTEGER NOT NULL)");
        exec(
            "CREATE TABLE IF NOT EXISTS srv_sms_sent (id TEXT PRIMARY KEY, user_id TEXT, business_id TEXT NOT NULL, "
            "party_id TEXT, party_name TEXT, party_phone TEXT, sent_date INTEGER NOT NULL, text_message TEXT NOT "
            "NULL)");
        exec(
            "CREATE TABLE IF NOT EXISTS srv_sms_purchase (trx_id TEXT PRIMARY KEY, user_id TEXT, business_id TEXT NOT "
            "NULL, "
            "trx_date INTEGER NOT NULL, payer_mobile TEXT, amount REAL NOT NULL, package_id TEXT, package_name TEXT, "
            "method TEXT)");
        exec(
            "CREATE TABLE IF NOT EXISTS srv_scans (scan_id TEXT PRIMARY KEY, business_id TEXT NOT NULL, status TEXT "
            "NOT NULL, "
            "media_type TEXT, content BLOB NOT NULL, created_at INTEGER NOT NULL, document TEXT NOT NULL)");
        exec(
            "CREATE TABLE IF NOT EXISTS srv_payments (payment_id TEXT PRIMARY KEY, business_id TEXT NOT NULL, amount "
            "TEXT NOT NULL, "
            "invoice TEXT, status TEXT NOT NULL, created_at INTEGER NOT NULL)");
        commit();
    } catch (...) {
        rollback();
        throw;
    }
}

std::optional<ojson> Store::row(const database::SyncTable& t, const std::string& id) {
    auto rows = query("SELECT * FROM " + quotedName(t.name) + " WHERE \"id\" = ?", {id});
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

// Loops over the schema's columns, so unknown keys in data are ignored, and so is an "id" there:
// the id argument decides. An existing row with this id is replaced whole.
void Store::putRow(const database::SyncTable& t, const std::string& id, const json& data) {
    std::string cols = "\"id\"";
    std::string marks = "?";
    std::vector<json> params{id};
    for (const auto& c : t.columns) {
        cols += ", " + quotedName(c.name);
        marks += ", ?";
        params.push_back(data.contains(c.name) ? data[c.name] : json(nullptr));
    }
    run("INSERT OR REPLACE INTO " + quotedName(t.name) + " (" + cols + ") VALUES (" + marks + ")", params);
    // The row is read back so that the op carries what SQLite stored, for example 1 where the
    // upload said true.
    logOp(t, id, "PUT", *row(t, id));
}

// A column missing from data keeps its value, while an explicit null clears it. Without a known
// column no UPDATE runs, yet the PUT is still logged.
bool Store::patchRow(const database::SyncTable& t, const std::string& id, const json& data) {
    if (!row(t, id)) return false;
    std::string sets;
    std::vector<json> params;
    for (const auto& c : t.columns) {
        if (!data.contains(c.name)) continue;
        if (!sets.empty()) sets += ", ";
        sets += quotedName(c.name) + " = ?";
        params.push_back(data[c.name]);
    }
    if (!sets.empty()) {
        // The id is bound last because its question mark follows those of the SET list.
        params.push_back(id);
        run("UPDATE " + quotedName(t.name) + " SET " + sets + " WHERE \"id\" = ?", params);
    }
    logOp(t, id, "PUT", *row(t, id));
    return true;
}

bool Store::removeRow(const database::SyncTable& t, const std::string& id) {
    auto old = row(t, id);
    if (!old) return false;
    run("DELETE FROM " + quotedName(t.name) + " WHERE \"id\" = ?", {id});
    logOp(t, id, "REMOVE", *old);
    return true;
}

// A missing, null or non-text key reads as empty, and add drops empty keys. A user_business row of
// business b1 and user u1 yields business["b1"] and user["u1"].
std::vector<std::string> bucketsOfRow(const database::SyncTable& t, const std::string& id, const ojson& r) {
    auto text = [&](const char* col) -> std::string {
        if (r.contains(col) && r[col].is_string()) return r[col].get<std::string>();
        return {};
    };
    std::vector<std::string> out;
    auto add = [&](const std::string& kind, const std::string& key) {
        if (!key.empty()) out.push_back(bucketName(kind, key));
    };
    switch (tableScope(t)) {
        case TableScope::Global:
            out.push_back(globalBucket());
            break;
        case TableScope::Business:
            // Without a business the row goes to the global bucket if the table has an is_global
            // column, whatever its value; otherwise it is in no bucket and logs no PUT.
            if (text("business_id").empty()) {
                if (hasColumn(t, "is_global")) out.push_back(globalBucket());
            } else {
                add("business", text("business_id"));
            }
            break;
        case TableScope::BusinessRow:
            add("business", id);
            break;
        case TableScope::UserRow:
            add("user", id);
            break;
        case TableScope::UserOrBusiness:
            add("business", text("business_id"));
            if (text("user_id") != "") add("user", text("user_id"));
            break;
        case TableScope::Role:
            add("role", text("role_id"));
            break;
    }
    return out;
}

std::string globalBucket() { return "global[]"; }
// The key is written as a JSON string, so a quote inside it is escaped and cannot end the name
// early.
std::string bucketName(const std::string& kind, const std::string& key) { return kind + "[" + json(key).dump() + "]"; }

// Compares the recorded buckets with those the row belongs in now. A row moved from business b1 to
// b2 logs a REMOVE in b1 and a PUT in b2. For a deleted row the second set is empty, so each
// recorded bucket gets a REMOVE.
void Store::logOp(const database::SyncTable& t, const std::string& id, const char* op, const ojson& r) {
    std::set<std::string> before;
    for (auto& b : query("SELECT bucket FROM srv_row_buckets WHERE tbl = ? AND row_id = ?", {t.name, id}))
        before.insert(b["bucket"].get<std::string>());
    std::set<std::string> after;
    if (std::strcmp(op, "PUT") == 0)
        for (auto& b : bucketsOfRow(t, id, r)) after.insert(b);
    ojson data = r;
    data.erase("id");
    const std::string text = data.dump();
    auto append = [&](const std::string& bucket, bool put) {
        // The op id is part of the digest but is known only after the insert, so the checksum
        // starts as 0 and is updated below. lastInsertId must be read before another insert on
        // this connection.
        const std::int64_t opId =
            run("INSERT INTO srv_bucket_ops (bucket, tbl, row_id, op, data, checksum) VALUES (?, ?, ?, ?, ?, 0)",
                {bucket, t.name, id, put ? "PUT" : "REMOVE", put ? json(text) : json(nullptr)}) > 0
                ? lastInsertId()
                : 0;
        // A checksum of the op's content, as the service gives each op one.
        const std::string digest = sha256Hex(std::to_string(opId) + "|" + bucket + "|" + t.name + "|" + id + "|" +
                                             (put ? text : std::string("REMOVE")));
        // Eight hex digits are 32 bits, so the checksum lies between 0 and 4294967295; "0000001f"
        // gives 31.
        run("UPDATE srv_bucket_ops SET checksum = ? WHERE op_id = ?",
            {std::stoll(digest.substr(0, 8), nullptr, 16), opId});
    };
    for (const auto& b : before)
        if (!after.count(b)) {
            append(b, false);
            run("DELETE FROM srv_row_buckets WHERE tbl = ? AND row_id = ? AND bucket = ?", {t.name, id, b});
        }
    for (const auto& b : after) {
        append(b, true);
        // A row that stays in its bucket is recorded already, and OR IGNORE lets that duplicate
        // pass.
        run("INSERT OR IGNORE INTO srv_row_buckets (tbl, row_id, bucket) VALUES (?, ?, ?)", {t.name, id, b});
    }
}

std::int64_t Store::lastInsertId() { return sqlite3_last_insert_rowid(db_); }

// MAX over an empty log is NULL; COALESCE makes it 0, below the first id SQLite hands out.
std::int64_t Store::latestOpId() {
    auto rows = query("SELECT COALESCE(MAX(op_id), 0) AS n FROM srv_bucket_ops");
    return rows.front()["n"].get<std::int64_t>();
}

// A missing key and a stored empty text both come back as an empty string, so callers cannot tell
// them apart.
std::string Store::meta(const std::string& key) {
    auto rows = query("SELECT value FROM srv_meta WHERE key = ?", {key});
    return rows.empty() ? std::string() : rows.front()["value"].get<std::string>();
}

void Store::setMeta(const std::string& key, const std::string& value) {
    run("INSERT OR REPLACE INTO srv_meta (key, value) VALUES (?, ?)", {key, value});
}

}  // namespace standin
