#include "testing/stand_in_data.h"

#include "backend.h"
#include "http_server.h"

#include <httplib.h>
#include <sqlite3.h>

#include <gtest/gtest.h>

namespace testing_support {

using json = nlohmann::json;

// Returns the first column of the first row: text as a string, any other value as a double. The
// result is JSON null for SQL NULL, for no row and after an error, but only an error in opening or
// preparing also fails the test.
json serverValue(StandInLauncher& launcher, const std::string& sql, const std::vector<std::string>& params) {
    sqlite3* file = nullptr;
    const std::string path = launcher.server().backend().options().dataFile;
    json value;
    if (sqlite3_open_v2(path.c_str(), &file, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it still has to be
        // closed.
        sqlite3_close(file);
        ADD_FAILURE() << "cannot open the server's data";
        return value;
    }
    // The running server may hold a lock on the same file, so a read waits up to five seconds for
    // it.
    sqlite3_busy_timeout(file, 5000);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(file, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
        // SQLite numbers its parameters from 1, so params[0] goes to the first question mark. All
        // are bound as text.
        for (size_t i = 0; i < params.size(); ++i)
            sqlite3_bind_text(stmt, int(i + 1), params[i].c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            if (sqlite3_column_type(stmt, 0) == SQLITE_TEXT)
                value = std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            else if (sqlite3_column_type(stmt, 0) != SQLITE_NULL)
                value = sqlite3_column_double(stmt, 0);
        }
    } else {
        ADD_FAILURE() << sqlite3_errmsg(file);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(file);
    return value;
}

ServerMasterIds serverMasterIds(StandInLauncher& launcher, const std::string& business) {
    // Anything but text becomes an empty string, so callers test for a missing id with empty().
    auto text = [&](const std::string& sql, const std::vector<std::string>& params = {}) {
        const json value = serverValue(launcher, sql, params);
        return value.is_string() ? value.get<std::string>() : std::string();
    };
    return {.cash = text("SELECT id FROM mst_tbl_payment_mode WHERE content_key = 'cash'"),
            .saleType = text("SELECT id FROM transaction_type WHERE content_key = 'sale'"),
            .openingType = text("SELECT id FROM transaction_type WHERE content_key = 'product_opening_entry'"),
            .unit = text("SELECT id FROM mst_tbl_units WHERE is_global = 1 ORDER BY name LIMIT 1"),
            .supplierType = text("SELECT id FROM party_types WHERE content_key = 'supplier'"),
            .walkIn = text("SELECT id FROM parties WHERE business_id = ? AND phone = 'N/A'", {business})};
}

void uploadAsAnotherDevice(StandInLauncher& launcher, const std::string& token, const std::string& txn,
                           const UploadRows& rows, UploadCheck check) {
    // All rows carry the same txn and travel in one request.
    json entries = json::array();
    for (const auto& [table, data] : rows)
        entries.push_back({{"txn", txn}, {"method", "PUT"}, {"location", table}, {"data", data}});
    httplib::Client cli("127.0.0.1", launcher.server().apiPort());
    cli.set_read_timeout(10, 0);
    httplib::Headers headers{{"Authorization", "Bearer " + token}};
    auto r = cli.Post("/api/sync", headers, entries.dump(), "application/json");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200) << r->body;
    // Other modes stop at the HTTP status, so a test can send rows that the server answers with
    // 200 but does not accept.
    if (check == UploadCheck::accepted) {
        const json answer = json::parse(r->body, nullptr, false);
        ASSERT_EQ(answer.value("success", false), true) << r->body;
    }
}

}  // namespace testing_support
