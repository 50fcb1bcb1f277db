// The sale list as a person reaches it: the whole application against the stand-in server,
// signed up into a new business; a sale that another device uploaded comes down, shows in the
// list opened from the navigation panel, opens in its details, and its delete takes its rows
// here and, after the upload, on the server, whose stock summary goes back.
#include "app/application_view.h"
#include "app/root_view.h"
#include "database/engine/database_client.h"
#include "testing/application_road.h"
#include "testing/road_accounts.h"
#include "testing/event_loop.h"
#include "testing/screen_driver.h"
#include "uikit/dialogs.h"
#include "uikit/tables.h"
#include "uikit/toasts.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

using testing_support::ScreenDriver;
using testing_support::UploadCheck;
using testing_support::waitUntil;
using json = nlohmann::json;

namespace {

// Adds to the signed-up road a count of local rows by id, which the test uses to see that a delete
// took some rows and left others.
class SalesFromThePanel : public testing_support::SignedUpRoad {
protected:
    // The table name goes inside double quotes because "transaction" is an SQL keyword, while the
    // id is bound as a parameter. The qualified call reaches the base overload that takes a whole
    // query; an unqualified call would find this method first and recurse without end.
    int localCount(const QString& table, const QString& id) const {
        return ApplicationOnStandIn::localCount(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE id = ?").arg(table), {id});
    }
};

TEST_F(SalesFromThePanel, ASaleFromTheServerIsListedOpenedAndDeletedHereAndThere) {
    // The lambda reads root at each call, so the driver is not tied to the widget that exists at
    // this moment.
    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, "sales_e2e");
    using Ids = testing_support::ServerMasterIds;
    // The member pointers pick which master ids are asked for; the uploads below rely on them
    // through server.unit and server.openingType, and on the token of this sign-up.
    signUpWithMasters(screen, testing_support::road_accounts::saleList,
                      {&Ids::cash, &Ids::saleType, &Ids::openingType, &Ids::unit, &Ids::walkIn});
    // A fatal assertion inside a helper only leaves that helper, so the test has to stop itself
    // here.
    if (HasFatalFailure()) return;
    // The product with an opening stock of 10, then a sale of 3 of it.
    upload(signedUp.token, "other-device-1",
           {{"product_categories", common({{"id", "e2e-cat"}, {"name", "Grains"}})},
            {"products", common(testing_support::stockProduct("e2e-rice", "890100", "Rice", "e2e-cat", server.unit,
                                                              {{"purchase_price", 50}, {"sale_price", 60}}))},
            {"transaction", common(testing_support::openingEntry("e2e-open", server.openingType, now - 1000))},
            {"transaction_detail", common(testing_support::openingLine("e2e-open", 1, "e2e-rice", 10, 50, 500))}},
           UploadCheck::accepted);
    // Three of the ten at 60 each, dated one second after the opening entry, which was stamped now
    // - 1000.
    const testing_support::UploadedSale sale =
        testing_support::walkInCashSale(server, "INV-E2E-1", "e2e-rice", 3, 60, now);
    upload(signedUp.token, "other-device-2", saleRows(sale), UploadCheck::accepted);
    // Waits until the server's summary has taken in both uploads: 10 - 3 = 7. The same figure is
    // the starting point for the check after the delete.
    ASSERT_TRUE(waitUntil([&] {
        return serverValue("SELECT current_stock FROM product_stock_summary WHERE product_id = 'e2e-rice'") == json(7.0);
    }));

    testing_support::openFromPanel(screen, "sales", "sales");
    auto* table = screen.find<uikit::FlexTable>("saleListTable");
    ASSERT_TRUE(table);
    // The row, once its page has arrived (it is read beside the window).
    ASSERT_TRUE(waitUntil(
        [&] {
            // The row count alone is not enough, so the wait also asks for text in the invoice
            // column before the cells are compared.
            return table->model()->rowCount() == 1 &&
                   !table->model()->data(table->model()->index(0, 1), Qt::DisplayRole).toString().isEmpty();
        },
        30000))
        << "the sale came down";
    EXPECT_EQ(table->model()->data(table->model()->index(0, 1), Qt::DisplayRole).toString(), "INV-E2E-1");
    EXPECT_EQ(table->model()->data(table->model()->index(0, 2), Qt::DisplayRole).toString(), "General Customer");
    screen.shot("sale_list");

    // Item views receive mouse events on their viewport, so the click goes there and not to the
    // view itself.
    QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, {}, table->rowActionRect(0, "View").center());
    ASSERT_TRUE(screen.waitForText("Invoice No: INV-E2E-1"));
    auto* lines = screen.find<uikit::FlexTable>("saleDetailsLines");
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->model()->data(lines->model()->index(0, 1), Qt::DisplayRole).toString(), "Rice");
    screen.shot("sale_details");

    // The list is opened anew and the table looked up again, because the pointer from before the
    // details may belong to a screen that is gone.
    testing_support::openFromPanel(screen, "sales", "sales");
    table = screen.find<uikit::FlexTable>("saleListTable");
    ASSERT_TRUE(table);
    ASSERT_TRUE(waitUntil([&] {
        return table->model()->rowCount() == 1 &&
               table->model()->data(table->model()->index(0, 1), Qt::DisplayRole).toString() == "INV-E2E-1";
    }));
    // This click only raises the question; the delete starts with the "Yes" of the dialog, whose
    // text names the invoice.
    QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, {}, table->rowActionRect(0, "Delete").center());
    ASSERT_TRUE(screen.waitForText("Delete Invoice No: INV-E2E-1?"));
    screen.click("confirmationYes");
    ASSERT_TRUE(waitUntil([&] { return toasts().contains("General Customer Delete Successfully"); }));
    ASSERT_TRUE(waitUntil([&] { return table->model()->rowCount() == 0; }));
    // One sale spans four tables: its header, its product line, its money transaction and its
    // stock line. The ids must match those in the uploaded sale, or a count of 0 would prove
    // nothing. EXPECT lets all four be reported in one run.
    for (const auto& [tableName, id] : std::vector<std::pair<QString, QString>>{{"sales", "e2e-sale"},
                                                                                {"sale_details", "e2e-line"},
                                                                                {"transaction", "e2e-sale-tx"},
                                                                                {"transaction_detail", "e2e-sale-1"}})
        EXPECT_EQ(localCount(tableName, id), 0) << tableName.toStdString();
    // Guards against a delete that reaches beyond the sale's own transaction.
    EXPECT_EQ(localCount("transaction", "e2e-open"), 1) << "the opening stock stays";

    // The local delete reaches the server later, through the upload, hence the longer wait.
    ASSERT_TRUE(waitUntil(
        [&] { return serverValue("SELECT COUNT(*) FROM sales WHERE id = 'e2e-sale'") == json(0.0); }, 30000))
        << "the delete went up";
    // These three are read once without waiting, so they count on the whole delete being applied
    // on the server by the time the header is gone.
    EXPECT_EQ(serverValue("SELECT COUNT(*) FROM sale_details WHERE id = 'e2e-line'"), json(0.0));
    EXPECT_EQ(serverValue("SELECT COUNT(*) FROM \"transaction\" WHERE id = 'e2e-sale-tx'"), json(0.0));
    EXPECT_EQ(serverValue("SELECT COUNT(*) FROM transaction_detail WHERE id = 'e2e-sale-1'"), json(0.0));
    // The summary is waited for separately from the rows: 7 + 3 = 10 again.
    ASSERT_TRUE(waitUntil([&] {
        return serverValue("SELECT current_stock FROM product_stock_summary WHERE product_id = 'e2e-rice'") == json(10.0);
    })) << "the server's stock is back";
    screen.shot("sale_deleted");
}

}  // namespace
