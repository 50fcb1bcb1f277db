// The sale list as a person reaches it: the whole application against the stand-in server,
// signed up into a new business; a sale that another device uploaded comes down, shows in the
// list opened from the navigation panel, opens in its details, and its delete takes its rows
// here and, after the upload, on the server, whose stock summary goes back.
#include "app/application_view.h"
#include "app/root_view.h"
#include "database/engine/database_client.h"
#include "backend.h"
#include "http_server.h"
#include "settings/state/app_state.h"
#include "testing/application_road.h"
#include "testing/event_loop.h"
#include "testing/screen_driver.h"
#include "uikit/dialogs.h"
#include "uikit/tables.h"
#include "uikit/toasts.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

using testing_support::ScreenDriver;
using testing_support::waitUntil;
using json = nlohmann::json;

namespace {

const testing_support::NewAccount kAccount{.national = QStringLiteral("1711000088"),
                                          .person = "Mitu",
                                          .pin = "4826",
                                          .business = "Mitu Traders",
                                          .address = "Khulna"};

class SalesFromThePanel : public testing_support::ApplicationOnStandIn {
protected:
    SalesFromThePanel() : ApplicationOnStandIn("sales-e2e-signing-key", "brivano-sales-e2e") {}

    int localCount(const QString& table, const QString& id) const {
        const auto row = local().getFirstOrNull(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE id = ?").arg(table), {id});
        return row ? row->at(0).toInt() : -1;
    }

    // One value of the server's data, read from its file.
    json serverValue(const std::string& sql, const std::vector<std::string>& params = {}) {
        sqlite3* file = nullptr;
        const std::string path = launcher->server().backend().options().dataFile;
        json value;
        if (sqlite3_open_v2(path.c_str(), &file, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(file);
            ADD_FAILURE() << "cannot open the server's data";
            return value;
        }
        sqlite3_busy_timeout(file, 5000);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(file, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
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

    // One upload transaction, as another device of the user sends it.
    void upload(const std::string& token, const std::string& txn, const std::vector<std::pair<std::string, json>>& rows) {
        json entries = json::array();
        for (const auto& [table, data] : rows)
            entries.push_back({{"txn", txn}, {"method", "PUT"}, {"location", table}, {"data", data}});
        httplib::Client cli("127.0.0.1", launcher->server().apiPort());
        cli.set_read_timeout(10, 0);
        httplib::Headers headers{{"Authorization", "Bearer " + token}};
        auto r = cli.Post("/api/sync", headers, entries.dump(), "application/json");
        ASSERT_TRUE(r);
        ASSERT_EQ(r->status, 200) << r->body;
        const json answer = json::parse(r->body, nullptr, false);
        ASSERT_EQ(answer.value("success", false), true) << r->body;
    }

    QStringList toasts() {
        QStringList texts;
        for (auto* toast : uikit::visibleStatusToasts(root.get())) texts << toast->message();
        return texts;
    }
};

TEST_F(SalesFromThePanel, ASaleFromTheServerIsListedOpenedAndDeletedHereAndThere) {
    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, "sales_e2e");
    signUpIntoANewBusiness(screen, *launcher, kAccount);
    if (HasFatalFailure()) return;
    const settings::AppState& app = view()->appState()->state();
    const std::string token = app.tokenRecord.token.toStdString();
    const std::string business = app.currentBusinessId.toStdString();
    const std::string user = app.user.id.toStdString();
    ASSERT_FALSE(token.empty());

    const std::string cash = serverValue("SELECT id FROM mst_tbl_payment_mode WHERE content_key = 'cash'");
    const std::string saleType = serverValue("SELECT id FROM transaction_type WHERE content_key = 'sale'");
    const std::string openingType =
        serverValue("SELECT id FROM transaction_type WHERE content_key = 'product_opening_entry'");
    const std::string unit = serverValue("SELECT id FROM mst_tbl_units WHERE is_global = 1 ORDER BY name LIMIT 1");
    const std::string customer = serverValue("SELECT id FROM parties WHERE business_id = ? AND phone = 'N/A'", {business});
    ASSERT_FALSE(cash.empty() || saleType.empty() || openingType.empty() || unit.empty() || customer.empty());
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    auto common = [&](json data) {
        data["business_id"] = business;
        data["created_by"] = user;
        data["created_at"] = now;
        return data;
    };
    // The product with an opening stock of 10, then a sale of 3 of it.
    upload(token, "other-device-1",
           {{"product_categories", common({{"id", "e2e-cat"}, {"name", "Grains"}})},
            {"products", common({{"id", "e2e-rice"}, {"barcode", "890100"}, {"name", "Rice"}, {"is_batch_wise", 0},
                                 {"is_manage_stock", 1}, {"category_id", "e2e-cat"}, {"unit_id", unit},
                                 {"is_serialized", 0}, {"purchase_price", 50}, {"sale_price", 60}})},
            {"transaction", common({{"id", "e2e-open"}, {"transaction_type_id", openingType},
                                    {"transaction_date", now - 1000}})},
            {"transaction_detail", common({{"id", "e2e-open-1"}, {"transaction_id", "e2e-open"},
                                           {"product_id", "e2e-rice"}, {"quantity", 10}, {"unit_price", 50},
                                           {"total_amount", 500}})}});
    upload(token, "other-device-2",
           {{"sales", common({{"id", "e2e-sale"}, {"invoice_no", "INV-E2E-1"}, {"invoice_date", now},
                              {"total_invoice_amount", 180}, {"total_paid", 180}, {"due_collection", 0},
                              {"is_quick_sale", 0}, {"customer_id", customer}, {"payment_mode_id", cash}})},
            {"sale_details", common({{"id", "e2e-line"}, {"quantity", 3}, {"price", 60}, {"sale_id", "e2e-sale"},
                                     {"product_id", "e2e-rice"}, {"unit_id", unit}})},
            {"transaction", common({{"id", "e2e-sale-tx"}, {"transaction_type_id", saleType},
                                    {"transaction_date", now}, {"reference_no", "e2e-sale"},
                                    {"customer_id", customer}, {"payment_mode_id", cash}, {"total_amount", 180},
                                    {"cash", 180}})},
            {"transaction_detail", common({{"id", "e2e-sale-1"}, {"transaction_id", "e2e-sale-tx"},
                                           {"reference_no", "e2e-line"}, {"product_id", "e2e-rice"},
                                           {"quantity", 3}, {"unit_price", 60}, {"total_amount", 180}})}});
    ASSERT_TRUE(waitUntil([&] {
        return serverValue("SELECT current_stock FROM product_stock_summary WHERE product_id = 'e2e-rice'") == json(7.0);
    }));

    testing_support::openFromPanel(screen, "sales", "sales");
    auto* table = screen.find<uikit::FlexTable>("saleListTable");
    ASSERT_TRUE(table);
    // The row, once its page has arrived (it is read beside the window).
    ASSERT_TRUE(waitUntil(
        [&] {
            return table->model()->rowCount() == 1 &&
                   !table->model()->data(table->model()->index(0, 1), Qt::DisplayRole).toString().isEmpty();
        },
        30000))
        << "the sale came down";
    EXPECT_EQ(table->model()->data(table->model()->index(0, 1), Qt::DisplayRole).toString(), "INV-E2E-1");
    EXPECT_EQ(table->model()->data(table->model()->index(0, 2), Qt::DisplayRole).toString(), "General Customer");
    screen.shot("sale_list");

    QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, {}, table->rowActionRect(0, "View").center());
    ASSERT_TRUE(screen.waitForText("Invoice No: INV-E2E-1"));
    auto* lines = screen.find<uikit::FlexTable>("saleDetailsLines");
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->model()->data(lines->model()->index(0, 1), Qt::DisplayRole).toString(), "Rice");
    screen.shot("sale_details");

    testing_support::openFromPanel(screen, "sales", "sales");
    table = screen.find<uikit::FlexTable>("saleListTable");
    ASSERT_TRUE(table);
    ASSERT_TRUE(waitUntil([&] {
        return table->model()->rowCount() == 1 &&
               table->model()->data(table->model()->index(0, 1), Qt::DisplayRole).toString() == "INV-E2E-1";
    }));
    QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, {}, table->rowActionRect(0, "Delete").center());
    ASSERT_TRUE(screen.waitForText("Delete Invoice No: INV-E2E-1?"));
    screen.click("confirmationYes");
    ASSERT_TRUE(waitUntil([&] { return toasts().contains("General Customer Delete Successfully"); }));
    ASSERT_TRUE(waitUntil([&] { return table->model()->rowCount() == 0; }));
    for (const auto& [tableName, id] : std::vector<std::pair<QString, QString>>{{"sales", "e2e-sale"},
                                                                                {"sale_details", "e2e-line"},
                                                                                {"transaction", "e2e-sale-tx"},
                                                                                {"transaction_detail", "e2e-sale-1"}})
        EXPECT_EQ(localCount(tableName, id), 0) << tableName.toStdString();
    EXPECT_EQ(localCount("transaction", "e2e-open"), 1) << "the opening stock stays";

    ASSERT_TRUE(waitUntil(
        [&] { return serverValue("SELECT COUNT(*) FROM sales WHERE id = 'e2e-sale'") == json(0.0); }, 30000))
        << "the delete went up";
    EXPECT_EQ(serverValue("SELECT COUNT(*) FROM sale_details WHERE id = 'e2e-line'"), json(0.0));
    EXPECT_EQ(serverValue("SELECT COUNT(*) FROM \"transaction\" WHERE id = 'e2e-sale-tx'"), json(0.0));
    EXPECT_EQ(serverValue("SELECT COUNT(*) FROM transaction_detail WHERE id = 'e2e-sale-1'"), json(0.0));
    ASSERT_TRUE(waitUntil([&] {
        return serverValue("SELECT current_stock FROM product_stock_summary WHERE product_id = 'e2e-rice'") == json(10.0);
    })) << "the server's stock is back";
    screen.shot("sale_deleted");
}

}  // namespace
