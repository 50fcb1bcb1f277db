// A sale return as a person makes it in the whole application against the stand-in server: signed
// up into a new business, a sale of serialised goods that another device uploaded comes down; on
// the sale return entry the invoice and its sold line are chosen, a serial taken back, a charge
// made from the charges dialog, the refund filled in and saved. The page closes, the return's rows
// are here, and after the upload the server counts the returned piece back into stock. Then the
// return is listed, opened, edited and deleted from the sale return list.
#include "app/application_view.h"
#include "app/root_view.h"
#include "database/engine/database_client.h"
#include "returns/ui/sale_return_entry_page.h"
#include "returns/ui/sale_return_line_editor.h"
#include "returns/ui/sale_return_list_pages.h"
#include "uikit/dialogs.h"
#include "testing/application_road.h"
#include "testing/road_accounts.h"
#include "testing/event_loop.h"
#include "testing/screen_driver.h"
#include "testing/page_actions.h"
#include "uikit/buttons.h"
#include "uikit/choice_fields.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/tables.h"
#include "uikit/text_fields.h"
#include "uikit/toasts.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QListView>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using testing_support::pickFirstMatch;
using testing_support::pressRowAction;
using testing_support::ScreenDriver;
using testing_support::UploadCheck;
using testing_support::waitUntil;
using json = nlohmann::json;

namespace {

// Runs one long scenario on a signed-up application: rows are uploaded to the server as if by
// other devices, the screens are worked through a driver, and results are read back from both the
// local database and the server. Each step builds on the one before, with stock going 5, 3, 4 and
// the return's total going 65, 60, gone, so steps can't be reordered or run alone. The helpers
// only shorten the local row counts and the retyping of a field.
class SaleReturnOnTheApplication : public testing_support::SignedUpRoad {
protected:
    // This overload takes a table name and hides the inherited one, which takes a whole query. The
    // call therefore has to be qualified: without the class name it would call itself without end.
    // The quotes around the name let a table called by an SQL keyword, such as transaction, be
    // counted too.
    int localCount(const QString& table) const {
        return ApplicationOnStandIn::localCount(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table));
    }

    // Types into the drop-down, walks into its list and chooses the first match.
    static void retype(ScreenDriver& screen, uikit::LabeledTextField* field, const QString& text) {
        testing_support::retypeLine(screen, field->lineEdit(), text);
    }
};

TEST_F(SaleReturnOnTheApplication, AnInvoiceLineWithItsSerialAChargeAndARefundAreReturnedAndCountedBack) {
    // The root widget is handed over as a lambda, so it can be read when the driver needs it
    // instead of being fixed here, before the sign-up has run.
    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, "returns_e2e");
    using Ids = testing_support::ServerMasterIds;
    // The master rows wanted are named by pointers to members. The uploads below read ids such as
    // server.unit and server.openingType, so this has to come first.
    signUpWithMasters(screen, testing_support::road_accounts::saleReturn,
                      {&Ids::cash, &Ids::saleType, &Ids::openingType, &Ids::unit, &Ids::walkIn});
    // A failed ASSERT inside a helper leaves only that helper, so the test has to look for it and
    // stop itself.
    if (HasFatalFailure()) return;
    // Five phones in stock, then a sale of two of them with their serials.
    upload(signedUp.token, "other-device-1",
           {{"product_categories", common({{"id", "e2e-cat"}, {"name", "Phones"}})},
            {"products",
             common(testing_support::stockProduct("e2e-phone", "880200", "Phone", "e2e-cat", server.unit,
                                                  {{"is_serialized", 1}, {"purchase_price", 50}, {"sale_price", 60}}))},
            {"transaction", common(testing_support::openingEntry("e2e-open", server.openingType, now - 1000))},
            {"transaction_detail", common(testing_support::openingLine("e2e-open", 1, "e2e-phone", 5, 50, 250))}},
           UploadCheck::accepted);
    // The opening entry is dated 1000 before this sale, so the stock is there before it is sold.
    // The serial rows below name the sale by the literal e2e-sale, which has to stay in step with
    // the id used in these rows.
    const testing_support::UploadedSale sale =
        testing_support::walkInCashSale(server, "INV-E2E-44", "e2e-phone", 2, 60, now);
    upload(signedUp.token, "other-device-2",
           {{"sales", common(sale.sale)},
            {"sale_details", common(sale.line)},
            {"sale_product_serial", common({{"id", "e2e-sn-1"}, {"serial_no", "IMEI-001"}, {"product_id", "e2e-phone"},
                                            {"sale_id", "e2e-sale"}})},
            {"sale_product_serial", common({{"id", "e2e-sn-2"}, {"serial_no", "IMEI-002"}, {"product_id", "e2e-phone"},
                                            {"sale_id", "e2e-sale"}})},
            {"transaction", common(sale.entry)},
            {"transaction_detail", common(sale.entryLine)}},
           UploadCheck::accepted);
    // 5 opened less 2 sold leaves 3. Waiting for it here, before the screens are touched, gives
    // the later check for 4 a known start. The JSON comparison goes by numeric value, so a whole 3
    // from the server equals 3.0.
    ASSERT_TRUE(waitUntil([&] {
        return serverValue("SELECT current_stock FROM product_stock_summary WHERE product_id = 'e2e-phone'") == json(3.0);
    }));

    // The return list, from the navigation panel, opens a new entry.
    testing_support::openFromPanel(screen, QStringLiteral("sales"), QStringLiteral("sales_return"));
    // This pointer is used again after the entry, details and edit pages have closed, so the test
    // relies on the list page staying alive beneath them.
    auto* list = screen.find<returns::SaleReturnListPage>(QStringLiteral("saleReturnListPage"));
    ASSERT_TRUE(list);
    screen.click(list->header()->addButton());
    auto* page = screen.find<returns::SaleReturnEntryPage>(QStringLiteral("saleReturnEntryPage"));
    ASSERT_TRUE(page);
    returns::SaleReturnLineEditor* editor = page->lineEditor();
    returns::SaleReturnPaymentPanel* panel = page->panel();
    // The invoice can be offered only once the uploaded sale has reached this device, hence the
    // longer limit of 30 seconds.
    ASSERT_TRUE(waitUntil([&] { return !editor->invoiceField()->entries().empty(); }, 30000)) << "the sale came down";
    pickFirstMatch(screen, editor->invoiceField(), QStringLiteral("INV-E2E-44"));
    // The sold lines follow from the chosen invoice, which has a single line: 2 phones at 60.
    ASSERT_TRUE(waitUntil([&] { return editor->soldLineField()->entries().size() == 1; }));
    pickFirstMatch(screen, editor->soldLineField(), QStringLiteral("Phone"));
    // Choosing the sold line fills the editor. The wait lets that finish before the quantity is
    // typed, so a late fill can't overwrite it.
    ASSERT_TRUE(waitUntil([&] { return editor->priceField()->text() == "60"; })) << editor->priceField()->text().toStdString();
    retype(screen, editor->quantityField(), QStringLiteral("1"));
    screen.click(editor->serialButton());
    // The sold serials are listed; a tap takes one back.
    screen.click(QStringLiteral("returnSerialRow_IMEI-002"));
    // One serial matches the quantity of 1. The second of the two sold serials is taken, so the
    // check on the server can tell the chosen serial from merely the first one.
    ASSERT_TRUE(waitUntil([&] { return editor->serialCountLabel()->text() == "1"; }));
    screen.click(QStringLiteral("returnSerialClose"));
    screen.click(editor->submitButton());
    ASSERT_TRUE(waitUntil([&] { return page->cubit().state().invoiceLines.size() == 1; }))
        << page->cubit().state().message.toStdString();
    // Nobody picks a customer in this test: the name arrives with the line of the walk-in sale.
    ASSERT_TRUE(waitUntil([&] { return panel->customerField()->text() == "General Customer"; }))
        << panel->customerField()->text().toStdString();

    // A charge made from the dialog joins at 0 and takes 5.
    screen.click(panel->chargesTile());
    screen.click(QStringLiteral("saleReturnAddNewCharge"));
    screen.typeInto(screen.find<uikit::LabeledTextField>(QStringLiteral("additionalChargeNameField"))->lineEdit(),
                    QStringLiteral("Handling"));
    screen.click(QStringLiteral("additionalChargeSave"));
    auto* charge = screen.find<uikit::LabeledTextField>(QStringLiteral("saleReturnCharge_0"));
    ASSERT_TRUE(charge);
    retype(screen, charge, QStringLiteral("5"));
    screen.click(QStringLiteral("saleReturnChargesDone"));
    // 1 phone at 60 plus the charge of 5 gives 65. Only the end of the label is compared, so text
    // before the amount doesn't matter.
    ASSERT_TRUE(waitUntil([&] { return panel->invoiceAmountLabel()->text().endsWith(QStringLiteral("৳ 65")); }))
        << panel->invoiceAmountLabel()->text().toStdString();

    // The walk-in walkIn is refunded in full: the fill button writes the invoice amount.
    retype(screen, panel->paidField(), QStringLiteral("1"));
    // The 1 typed just before is a wrong amount on purpose: 65.00 can then only come from the
    // button replacing it.
    screen.click(panel->fillButton());
    ASSERT_TRUE(waitUntil([&] { return panel->paidField()->text() == "65.00"; })) << panel->paidField()->text().toStdString();
    // The mode is never picked by hand here; the test expects it to be Cash once a refund above 0
    // is entered.
    ASSERT_TRUE(waitUntil([&] { return panel->payModeField()->comboBox()->currentText() == "Cash"; }))
        << panel->payModeField()->comboBox()->currentText().toStdString();
    screen.shot(QStringLiteral("sale_return_before_save"));
    // The entry with its line fits a small window as well as the laptop's, from side to side.
    screen.expectFitsFromSideToSide(page, QStringLiteral("sale_return_entry"));
    if (HasFatalFailure()) return;
    screen.click(panel->saveButton());
    // The texts after the wait are evaluated only when it fails, while the page is still showing.
    // Once the page has closed, page, editor and panel must not be used, and the checks below keep
    // to the databases and the list.
    ASSERT_TRUE(waitUntil([&] { return screen.visible<QWidget>(QStringLiteral("saleReturnEntryPage")) == nullptr; }))
        << "the page closes after the save: " << page->cubit().state().message.toStdString() << " / "
        << (uikit::BannerMessenger::of(root.get())->currentBanner()
                ? uikit::BannerMessenger::of(root.get())->currentBanner()->message().toStdString()
                : std::string("no banner"))
        << " paid: " << panel->paidField()->errorText().value_or("-").toStdString()
        << " mode: " << panel->payModeField()->errorText().value_or("-").toStdString()
        << " status: " << int(page->cubit().state().status) << " rows: " << localCount("sale_returns");

    EXPECT_EQ(localCount(QStringLiteral("sale_returns")), 1);
    EXPECT_EQ(localCount(QStringLiteral("sale_return_details")), 1);
    EXPECT_EQ(localCount(QStringLiteral("sale_return_additional_charges")), 1);
    EXPECT_EQ(localCount(QStringLiteral("sale_return_product_serial")), 1);
    // The money entry is found by its type, as the opening stock and the sale have entries in the
    // same table. Its total includes the charge, 60 + 5 = 65, while its detail line carries the 1
    // returned phone.
    const auto money = local().getFirstOrNull(QStringLiteral(
        "SELECT t.total_amount, d.quantity, d.product_id FROM \"transaction\" t JOIN transaction_type tt ON "
        "tt.id = t.transaction_type_id JOIN transaction_detail d ON d.transaction_id = t.id WHERE tt.content_key = "
        "'sale_return'"));
    ASSERT_TRUE(money);
    EXPECT_EQ(*money, (QVariantList{65.0, 1.0, "e2e-phone"}));
    // 3 in stock plus 1 returned makes 4. The return has to be uploaded and counted first, so this
    // wait is long as well.
    ASSERT_TRUE(waitUntil([&] {
        return serverValue("SELECT current_stock FROM product_stock_summary WHERE product_id = 'e2e-phone'") == json(4.0);
    }, 30000)) << "the returned phone is counted back on the server";
    EXPECT_EQ(serverValue("SELECT serial_no FROM sale_return_product_serial"), json("IMEI-002"));

    // Back on the list: the return is listed, opened, edited and deleted.
    ASSERT_TRUE(waitUntil([&] { return screen.visible<QWidget>(QStringLiteral("saleReturnListPage")) != nullptr; }));
    // The same model is watched through the edit and the delete, so the waits below see the list
    // refresh itself without being reopened.
    auto* rows = list->table()->model();
    ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(rows, 1); }));
    EXPECT_EQ(rows->index(0, 2).data().toString(), "General Customer");
    // The refund of 65 covers the whole total of 65, which the list shows as Paid.
    EXPECT_EQ(rows->index(0, 6).data().toString(), "Paid");
    screen.shot(QStringLiteral("sale_return_list"));
    pressRowAction(list->table(), 0, QStringLiteral("View"));
    auto* details = screen.find<returns::SaleReturnDetailsPage>(QStringLiteral("saleReturnDetailsPage"));
    ASSERT_TRUE(details && details->linesTable());
    EXPECT_EQ(details->linesTable()->model()->rowCount(), 1);
    EXPECT_EQ(details->linesTable()->model()->index(0, 2).data().toString(), "INV-E2E-44");
    EXPECT_TRUE(screen.waitForText(QStringLiteral("Handling")));
    screen.shot(QStringLiteral("sale_return_details"));
    // The details page is left through the navigator directly, not by a button on the page.
    view()->navigator().pop();
    ASSERT_TRUE(waitUntil([&] { return screen.visible<QWidget>(QStringLiteral("saleReturnListPage")) != nullptr; }));

    // The edit drops the charge and refunds the new amount in full.
    pressRowAction(list->table(), 0, QStringLiteral("Edit"));
    auto* edit = screen.find<returns::SaleReturnEntryPage>(QStringLiteral("saleReturnEntryPage"));
    ASSERT_TRUE(edit);
    // The edit page opens before its data is complete. Typing waits until the stored line and the
    // pay modes are loaded, so that loading can't undo what is typed.
    ASSERT_TRUE(waitUntil([&] {
        const auto& st = edit->cubit().state();
        return st.isEditing && st.invoiceLines.size() == 1 && !st.payModes.empty();
    }));
    screen.click(edit->panel()->chargesTile());
    auto* editedCharge = screen.find<uikit::LabeledTextField>(QStringLiteral("saleReturnCharge_0"));
    ASSERT_TRUE(editedCharge);
    // A charge is dropped by setting it to 0: the total falls from 65 to 60, and after the save no
    // charge row is left.
    retype(screen, editedCharge, QStringLiteral("0"));
    screen.click(QStringLiteral("saleReturnChargesDone"));
    ASSERT_TRUE(waitUntil([&] { return edit->panel()->invoiceAmountLabel()->text().endsWith(QStringLiteral("৳ 60")); }))
        << edit->panel()->invoiceAmountLabel()->text().toStdString();
    // The paid field is overwritten first, so the 60.00 below shows that the button took the new
    // amount.
    retype(screen, edit->panel()->paidField(), QStringLiteral("1"));
    screen.click(edit->panel()->fillButton());
    ASSERT_TRUE(waitUntil([&] { return edit->panel()->paidField()->text() == "60.00"; }));
    screen.click(edit->panel()->saveButton());
    ASSERT_TRUE(waitUntil([&] { return screen.visible<QWidget>(QStringLiteral("saleReturnEntryPage")) == nullptr; }))
        << edit->cubit().state().message.toStdString();
    // Still one row, now ending in 60, shows that the save changed the return and did not add a
    // second one.
    ASSERT_TRUE(waitUntil([&] { return rows->rowCount() == 1 && rows->index(0, 4).data().toString().endsWith("60"); }))
        << rows->index(0, 4).data().toString().toStdString();
    // With no row found, the empty list makes this comparison fail, where reading an empty
    // optional would be undefined.
    EXPECT_EQ(local().getFirstOrNull(QStringLiteral("SELECT total_amount, total_paid FROM sale_returns")).value_or(QVariantList{}),
              (QVariantList{60.0, 60.0}));
    EXPECT_EQ(localCount(QStringLiteral("sale_return_additional_charges")), 0);

    // Delete asks first, then takes the return with its money and stock rows.
    pressRowAction(list->table(), 0, QStringLiteral("Delete"));
    // The row action only opens the question. The wait is needed before last(), which must not be
    // called on an empty list, and the button is then sought inside that overlay alone.
    ASSERT_TRUE(waitUntil([&] { return !uikit::ModalOverlay::openOverlays(root.get()).isEmpty(); }));
    auto* yes = uikit::ModalOverlay::openOverlays(root.get()).last()->findChild<QPushButton*>("confirmationYes");
    ASSERT_TRUE(yes);
    screen.click(yes);
    // The local counts below are read once, without waiting, so they rely on the rows being gone
    // by the time the list is empty.
    ASSERT_TRUE(waitUntil([&] { return rows->rowCount() == 0; }));
    EXPECT_EQ(localCount(QStringLiteral("sale_returns")), 0);
    EXPECT_EQ(localCount(QStringLiteral("sale_return_details")), 0);
    // Only entries of the return's type are counted, because those of the sale and the opening
    // stock are not part of the return. COUNT gives a row even when nothing matches, so a missing
    // result means the query itself failed.
    const auto left = local().getFirstOrNull(QStringLiteral(
        "SELECT COUNT(*) FROM \"transaction\" t JOIN transaction_type tt ON tt.id = t.transaction_type_id "
        "WHERE tt.content_key = 'sale_return'"));
    ASSERT_TRUE(left);
    EXPECT_EQ(left->at(0).toInt(), 0);
}

}  // namespace
