// The purchase order road as a person takes it: the whole application against the stand-in
// server, signed up into a new business whose supplier, brand and two products came from another
// device. From the order list a draft with two lines is keyed into the grid and saved, reopened
// from the list and submitted with the SMS tick; the stand-in sends the supplier's SMS and the list
// shows the order as submitted. "Add to Draft PO" on the low stock list puts a product on a draft.
#include "app/application_view.h"
#include "app/root_view.h"
#include "backend.h"
#include "database/engine/app_database.h"
#include "database/engine/database_client.h"
#include "database/generated/schema_tables.h"
#include "http_server.h"
#include "parties/data/party_repository.h"
#include "products/data/product_repository.h"
#include "purchase_orders/ui/purchase_order_entry_page.h"
#include "purchase_orders/ui/total_purchase_order_list_page.h"
#include "settings/state/app_state.h"
#include "stock/ui/add_to_draft_purchase_order_dialog.h"
#include "stock/ui/stock_list_page.h"
#include "testing/application_road.h"
#include "testing/road_accounts.h"
#include "testing/event_loop.h"
#include "testing/page_actions.h"
#include "testing/screen_driver.h"
#include "uikit/grid_cells.h"
#include "uikit/list_views.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/tables.h"
#include "uikit/text_fields.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using testing_support::chooseOnlyMatch;
using testing_support::focusIs;
using testing_support::ScreenDriver;
using testing_support::waitUntil;
using json = nlohmann::json;

namespace {

// Adds to the shared application fixture the two steps this road needs: paying for an SMS bundle
// on the server and typing a number into a grid cell. Both use ASSERT, which leaves only the
// helper itself, so a caller has to check HasFatalFailure() afterwards.
class PurchaseOrderRoad : public testing_support::ApplicationOnStandIn {
protected:
    // The business buys an SMS bundle through the stand-in's bKash checkout.
    void buySms(const std::string& token, const std::string& business, const std::string& user) {
        // The steps must run in this order: create the payment, report it as paid through the
        // callback, then verify it with the bundle it was for.
        auto& backend = launcher->server().backend();
        const json bundle = backend.smsBundles(token).body["smsPackage"].at(0);
        const std::string url = backend
                                    .createBkashPayment(token,
                                                        json{{"callBackUrl", "string"},
                                                             {"payerReference", business},
                                                             {"amount", "50.0"},
                                                             {"merchantInvoiceNumber", "INV-1"}}
                                                            .dump(),
                                                        "http://127.0.0.1:" + std::to_string(launcher->server().apiPort()))
                                    .body["bkashUrl"];
        // The text "paymentID=" is 10 characters long, so the id starts 10 after the match.
        // Everything from there to the end is taken, which requires the id to be the last part of
        // the URL.
        const std::string paymentId = url.substr(url.find("paymentID=") + 10);
        // This request goes over HTTP, unlike the direct backend calls around it. It takes the
        // place of the payment page reporting success.
        httplib::Client cli("127.0.0.1", launcher->server().apiPort());
        ASSERT_EQ(cli.Get(("/standin/bkash/callback?paymentID=" + paymentId + "&status=success").c_str())->status, 200);
        const json verify = {{"paymentID", paymentId}, {"userId", user}, {"packageId", bundle["id"]}, {"purchaseType", 0}};
        ASSERT_EQ(backend.verifyBkashPayment(token, verify.dump()).body["success"], true);
    }

    // Clicks the cell and waits for the focus, because keys sent earlier would go to another
    // widget. Ctrl+A selects the present content so that the text replaces it; typing 2 into a
    // cell holding 1 could otherwise give 12.
    void typeNumber(ScreenDriver& screen, QLineEdit* cell, const QString& text) {
        screen.click(cell);
        ASSERT_TRUE(focusIs(cell));
        screen.press(Qt::Key_A, Qt::ControlModifier);
        screen.type(text);
    }
};

// The stages build on each other: the submit needs the saved draft, and the count of one draft at
// the end holds only because the first order has been submitted by then.
TEST_F(PurchaseOrderRoad, ADraftIsKeyedSavedReopenedAndSubmittedWithTheSmsAndALowStockProductGoesOnADraft) {
    // The lambda looks root up whenever it is called, so the driver does not hold on to the widget
    // that exists at this moment.
    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, "purchase_orders_e2e");
    const testing_support::SignedUpBusiness signedUp =
        signUpToNewBusiness(screen, testing_support::road_accounts::purchaseOrder);
    // A failed ASSERT inside a helper returns from the helper only, so without this check the test
    // would carry on with a half-finished sign-up.
    if (HasFatalFailure()) return;
    auto& backend = launcher->server().backend();
    (void)backend;
    // The unit is read from the synced data, not written into the test. Both products use it, and
    // the grid is later expected to fill it in by itself.
    const std::string unit = localValue("SELECT id FROM mst_tbl_units WHERE is_global = 1 ORDER BY name LIMIT 1")
                                 .toString()
                                 .toStdString();
    const std::string supplierType =
        localValue("SELECT id FROM party_types WHERE content_key = 'supplier'").toString().toStdString();
    const std::string openingType =
        localValue("SELECT id FROM transaction_type WHERE content_key = 'product_opening_entry'").toString().toStdString();
    // A lookup that finds nothing gives an empty string. Stopping here keeps rows with empty
    // references from being uploaded.
    ASSERT_FALSE(signedUp.token.empty() || unit.empty() || supplierType.empty() || openingType.empty());
    // One time serves all uploaded rows; the opening stock entry is dated a second earlier.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Adds the ownership data of the new business to a row. It captures by reference, so it can
    // only be used while signedUp and now are in scope.
    auto common = [&](json data) { return signedUp.owned(std::move(data), now); };
    // The other prices follow from the purchase price: Napa at 100 gets an MRP of 150 and a sale
    // price of 120. The order totals below are built on the purchase price and the VAT.
    auto productRow = [&](const char* id, const char* barcode, const char* name, double price, double vat) {
        return common(testing_support::stockProduct(id, barcode, name, "e2e-cat", unit,
                                                    {{"purchase_price", price},
                                                     {"mrp_price", price * 1.5},
                                                     {"sale_price", price * 1.2},
                                                     {"vat", vat},
                                                     {"min_stock_level", 5}}));
    };
    upload(signedUp.token, "other-device-1",
           {{"product_categories",
             common({{"id", "e2e-cat"}, {"name", "Medicine"}, {"is_global", 0}, {"is_parent", 0}})},
            {"product_brands", common({{"id", "e2e-brand"}, {"name", "Square"}, {"is_global", 0}})},
            {"products", productRow("e2e-napa", "770100", "Napa", 100, 15)},
            {"products", productRow("e2e-seclo", "770200", "Seclo", 50, 0)},
            {"parties", common({{"id", "e2e-rahim"}, {"name", "Rahim Pharma"}, {"company_name", ""},
                                {"phone", "01711223355"}, {"address", "Dhaka"}, {"party_type_id", supplierType}})},
            // Two of each in stock as opening stock, below the minimum of five: both are low.
            {"transaction", common(testing_support::openingEntry("e2e-open", openingType, now - 1000))},
            {"transaction_detail", common(testing_support::openingLine("e2e-open", 1, "e2e-napa", 2, 100, 200))},
            {"transaction_detail", common(testing_support::openingLine("e2e-open", 2, "e2e-seclo", 2, 50, 100))}});
    // The rows may arrive in several steps, so everything needed later is waited for together. The
    // check on total_op_qty makes sure that the opening stock has reached the stock summary as
    // well, not just the product rows.
    ASSERT_TRUE(waitUntil([&] {
        return localValue("SELECT COUNT(*) FROM products WHERE id IN ('e2e-napa', 'e2e-seclo')").toInt() == 2 &&
               localValue("SELECT COUNT(*) FROM parties WHERE id = 'e2e-rahim'").toInt() == 1 &&
               localValue("SELECT COUNT(*) FROM product_brands WHERE id = 'e2e-brand'").toInt() == 1 &&
               localValue("SELECT COUNT(*) FROM product_stock_summary WHERE product_id IN ('e2e-napa', 'e2e-seclo') "
                          "AND total_op_qty > 0").toInt() == 2;
    }, 30000)) << "the products, the brand and the supplier came down";
    {
        // Counting rows does not show that the repository can read the product, so one is read in
        // full here. The message adds the category count because the wait above does not cover the
        // category.
        const auto read = products::ProductRepository(local()).readProductDetails("e2e-napa");
        ASSERT_TRUE(read.ok() && read.value()) << read.failureText().toStdString() << " cat "
            << localValue("SELECT COUNT(*) FROM product_categories WHERE id = 'e2e-cat'").toInt();
    }
    buySms(signedUp.token, signedUp.business, signedUp.user);
    if (HasFatalFailure()) return;
    // The owner turns "Send SMS" on.
    local().batch([](database::engine::Batch& b) {
        // Changes the setting directly in the local database. The wait that follows shows that the
        // running application picks it up without a restart.
        database::ColumnMap on;
        on.insert(QStringLiteral("value"), qint64(1));
        database::engine::batchUpdate(b, database::SettingsDetailsTable::definition(), on,
                                      QStringLiteral("\"content_key\" = ?"), {QStringLiteral("send_sms")});
    });
    ASSERT_TRUE(waitUntil([&] { return view()->appState()->state().businessSettingFlags.sendSms; }, 20000));

    // From the order list, a new order.
    testing_support::openFromPanel(screen, "purchase", "purchase_order");
    auto* list = screen.find<purchase_orders::TotalPurchaseOrderListPage>("totalPurchaseOrderListPage");
    ASSERT_TRUE(list);
    screen.click("newPurchaseOrderButton");
    purchase_orders::PurchaseOrderEntryPage* page = nullptr;
    // The pointer is set inside the wait and tested before use, so the wait can begin before the
    // editor exists. The products must be loaded too, because the item cells choose from them. The
    // failure text tells a missing editor from an empty product list.
    ASSERT_TRUE(waitUntil([&] {
        page = screen.visible<purchase_orders::PurchaseOrderEntryPage>("purchaseOrderEntryPage");
        // The supplier picker searches as it is typed into: chooseOnlyMatch() waits for its answer.
        return page && !page->cubit()->state().products.isEmpty();
    }, 20000)) << (page ? QString("products %1").arg(page->cubit()->state().products.size()).toStdString()
                        : std::string("no editor"));
    chooseOnlyMatch(screen, page->supplierDropdown()->dropdown(), "Rahim");
    if (HasFatalFailure()) return;
    // Waits for the choice in the cubit's state, not in the field, since saving works on the order
    // held there.
    ASSERT_TRUE(waitUntil([&] { return page->cubit()->state().order.supplierId == "e2e-rahim"; }));
    chooseOnlyMatch(screen, page->brandDropdown()->dropdown(), "Squ");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitUntil([&] { return page->cubit()->state().order.brandId == QString("e2e-brand"); }));

    // Napa gives 2 * 100 plus 15% VAT = 230 and Seclo 4 * 50 without VAT = 200, so the saved grand
    // total must be 430.
    const struct {
        const char* product;
        const char* quantity;
    } lines[] = {{"Napa", "2"}, {"Seclo", "4"}};
    for (int i = 0; i < 2; ++i) {
        screen.click(page->addItemButton());
        ASSERT_TRUE(waitUntil([&] { return page->gridRows().size() == i + 1; }));
        // The row is fetched from the page again on each pass, after the wait has confirmed that
        // the new row exists.
        purchase_orders::PurchaseOrderGridRow* row = page->gridRows()[i];
        chooseOnlyMatch(screen, row->itemCell(), lines[i].product);
        if (HasFatalFailure()) return;
        // The quantity is typed only after the chosen product has reached the state, so the two
        // edits of the row do not overlap.
        ASSERT_TRUE(waitUntil([&] { return !page->cubit()->state().rows[i].line.productId.isEmpty(); }));
        typeNumber(screen, row->quantityCell(), lines[i].quantity);
        if (HasFatalFailure()) return;
        // The cell hands its text over 300 ms after the last key.
        ASSERT_TRUE(waitUntil([&] {
            return page->cubit()->state().rows[i].line.quantity == QString(lines[i].quantity).toDouble();
        }));
    }
    // Nobody chose a unit in the grid; it has to come from the product.
    ASSERT_TRUE(waitUntil([&] { return page->cubit()->state().rows.at(0).line.uomId == QString::fromStdString(unit); }));
    screen.shot("editor_two_lines");
    screen.click(page->saveButton());
    ASSERT_TRUE(screen.waitForText("Purchase order saved as draft"));
    // The message on the screen is not taken as proof: both lines and the total must also be in
    // the local database.
    ASSERT_TRUE(waitUntil([&] {
        return localValue("SELECT COUNT(*) FROM purchase_order_details").toInt() == 2 &&
               localValue("SELECT grand_total FROM purchase_orders").toDouble() == 230 + 200;
    }));
    // The test never typed this number. It is kept to recognise the reopened order and to find the
    // order's SMS on the server.
    const QString poNumber = page->cubit()->state().order.poNumber;

    // Back to the list; the draft opens again from it.
    screen.click("totalPurchaseOrdersButton");
    // Cleared so that the wait must find the visible list page again instead of relying on the
    // pointer from before the editor was opened.
    list = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        list = screen.visible<purchase_orders::TotalPurchaseOrderListPage>("totalPurchaseOrderListPage");
        return list && list->table()->view()->model()->rowCount() == 1;
    }, 20000));
    // Column 4 of the order list shows the status; the wait after the submit reads the same
    // column.
    EXPECT_EQ(list->table()->view()->model()->index(0, 4).data().toString(), "DRAFT");
    // The action is clicked through its rectangle in the table's viewport, because the test has no
    // button widget to address for it.
    QTest::mouseClick(list->table()->view()->viewport(), Qt::LeftButton, {},
                      list->table()->rowActionRect(0, "View").center());
    // Waits for both saved lines as well as for the page, since the editor can be visible before
    // the order has been loaded into it.
    ASSERT_TRUE(waitUntil([&] {
        page = screen.visible<purchase_orders::PurchaseOrderEntryPage>("purchaseOrderEntryPage");
        return page && page->gridRows().size() == 2 && !page->cubit()->state().products.isEmpty();
    }, 20000));
    EXPECT_EQ(page->poNumberField()->text(), poNumber);

    // Submitted with the SMS tick.
    screen.click(page->smsTick());
    // The tick does not reach the state at once, hence the long wait. If it stays off, the output
    // shows the editor's message, the SMS balance, the connection status and whether the tick is
    // enabled.
    ASSERT_TRUE(waitUntil([&] { return page->cubit()->state().sendSms; }, 20000))
        << page->cubit()->state().message.toStdString() << " | "
        << backend.smsBalance(signedUp.token, signedUp.business).body.dump() << " | online "
        << view()->bundle().connectivityService->lastKnownStatus().value_or(false) << " | tick enabled "
        << page->smsTick()->isEnabled();
    screen.click(page->submitButton());
    ASSERT_TRUE(screen.waitForText("Purchase order submitted"));
    ASSERT_TRUE(waitUntil([&] { return localValue("SELECT status FROM purchase_orders").toString() == "submitted"; }));
    // A submitted order can no longer be edited: neither saving nor adding an item is offered.
    EXPECT_FALSE(page->saveButton()->isEnabled());
    EXPECT_FALSE(page->addItemButton()->isEnabled());
    // The SMS goes out on the server, so its history is polled there. Searching the whole reply
    // for the order number ties the entry to this order without depending on the reply's layout.
    ASSERT_TRUE(waitUntil(
        [&] {
            return backend.smsSentHistory(signedUp.token, signedUp.business).body.dump().find(poNumber.toStdString()) !=
                   std::string::npos;
        },
        20000))
        << backend.smsSentHistory(signedUp.token, signedUp.business).body.dump();
    screen.shot("editor_submitted");

    screen.click("totalPurchaseOrdersButton");
    ASSERT_TRUE(waitUntil([&] {
        list = screen.visible<purchase_orders::TotalPurchaseOrderListPage>("totalPurchaseOrderListPage");
        return list && list->table()->view()->model()->rowCount() == 1 &&
               list->table()->view()->model()->index(0, 4).data().toString() == "SUBMITTED";
    }, 20000));
    // An invalid rectangle means that the row has no such action: a submitted order cannot be
    // deleted from the list.
    EXPECT_FALSE(list->table()->rowActionRect(0, "Delete").isValid());
    screen.shot("order_list");

    // "Add to Draft PO" from the low stock list: both products are below their minimum.
    testing_support::openFromPanel(screen, "stock", "low_stock_list");
    stock::StockListPage* stockPage = nullptr;
    // Both products must still be low, since ordering does not add stock: if Seclo's 4 ordered
    // pieces counted, it would stand at 6 and leave the list. The row count can be right while the
    // texts are still empty, so column 1 is checked in both rows. In the failure text -1 means
    // that the page was not found.
    ASSERT_TRUE(waitUntil([&] {
        stockPage = screen.visible<stock::StockListPage>("stockListPage");
        // Both rows arrived (they are read beside the window).
        return stockPage && stockPage->table()->view()->model()->rowCount() == 2 &&
               !stockPage->table()->view()->model()->index(0, 1).data().toString().isEmpty() &&
               !stockPage->table()->view()->model()->index(1, 1).data().toString().isEmpty() &&
               !stockPage->cubit()->state().brands.isEmpty();
    }, 20000)) << (stockPage ? stockPage->table()->view()->model()->rowCount() : -1) << " rows, "
               << (stockPage ? stockPage->cubit()->state().brands.size() : -1) << " brands";
    // Searches all cells for the name, so the test depends neither on the sort order nor on the
    // column of the product. The -1 remains if there is no match and is caught before the click.
    int napa = -1;
    auto* model = stockPage->table()->view()->model();
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->index(r, c).data().toString().contains("Napa")) napa = r;
    ASSERT_GE(napa, 0);
    QTest::mouseClick(stockPage->table()->view()->viewport(), Qt::LeftButton, {},
                      stockPage->table()->rowActionRect(napa, "Add to Draft PO", 7).center());
    auto* dialog = screen.find<stock::AddToDraftPurchaseOrderDialog>("addToDraftPurchaseOrderDialog");
    ASSERT_TRUE(dialog);
    // The dialog can be open before its suppliers have arrived, and the picker is read directly
    // below.
    ASSERT_TRUE(waitUntil([&] { return !dialog->supplierDropdown()->dropdown()->entries().empty(); }));
    {
        // Typed texts offer what the picker's ranking offered over every party, in its order.
        std::optional<QList<parties::Party>> all;
        // The optional tells a watch that has not answered yet from one that answered with an
        // empty list.
        auto watch = parties::PartyRepository(local()).watchPartiesByName(
            QString::fromStdString(signedUp.business), [&](const QList<parties::Party>& list) { all = list; });
        ASSERT_TRUE(waitUntil([&] { return all.has_value(); }));
        std::vector<uikit::DropdownEntry> entries;
        // Entries are built in the order of the parties, so an index returned by the ranking can
        // be used directly on that list.
        for (const parties::Party& p : *all) entries.push_back({p.partyName, p.mobileNumber, true});
        uikit::SearchableDropdown* picker = dialog->supplierDropdown()->dropdown();
        // The texts cover names and phone numbers: "ra" begins Rahim Pharma, and "0171" begins its
        // number 01711223355. A text without any match is covered too, as both lists are then
        // empty and equal.
        for (const QString typed : {"ra", "General", "n/a", "0171", "zzz"}) {
            screen.click(picker->lineEdit());
            screen.press(Qt::Key_A, Qt::ControlModifier);
            screen.type(typed);
            // Waits until the field holds the new text and the search has ended; otherwise
            // matches() could still belong to the previous text.
            ASSERT_TRUE(waitUntil([&] { return picker->lineEdit()->text() == typed && !picker->isSearching(); }));
            QStringList expected, offered;
            for (int i : uikit::rankDropdownMatches(entries, typed)) expected << (*all)[i].partyName;
            for (int i : picker->matches()) offered << picker->entries()[size_t(i)].displayText;
            // Comparing the lists as a whole checks the order of the offers as well as their
            // content.
            EXPECT_EQ(offered, expected) << "typed \"" << typed.toStdString() << "\"";
        }
    }
    chooseOnlyMatch(screen, dialog->supplierDropdown()->dropdown(), "Rahim");
    if (HasFatalFailure()) return;
    chooseOnlyMatch(screen, dialog->brandDropdown()->dropdown(), "Squ");
    if (HasFatalFailure()) return;
    screen.typeInto(dialog->quantityField()->lineEdit(), "3");
    screen.shot("add_to_draft_dialog");
    screen.click(dialog->addButton());
    ASSERT_TRUE(screen.waitForText("Added to Draft PO"));
    // The only earlier order is submitted, so this must have created a new draft, with a single
    // line of 3.
    ASSERT_TRUE(waitUntil([&] {
        return localValue("SELECT COUNT(*) FROM purchase_orders WHERE status = 'draft'").toInt() == 1 &&
               localValue("SELECT quantity FROM purchase_order_details d JOIN purchase_orders o ON "
                          "o.id = d.purchase_order_id WHERE o.status = 'draft'")
                       .toDouble() == 3;
    }));
    // The stock page must follow the new draft without being reopened. It shows 3 and not 5,
    // because the 2 Napa on the submitted order are no longer a draft quantity.
    ASSERT_TRUE(waitUntil([&] { return stockPage->cubit()->state().draftQuantities.value("e2e-napa") == 3; }));
    screen.shot("low_stock_with_draft");
}

}  // namespace
