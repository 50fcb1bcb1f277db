// The purchase road as a person takes it: the whole application against the stand-in server,
// signed up into a new business whose supplier and two products came from another device. From
// the purchase list a bill is keyed in (supplier, two lines with a batch and serials, a discount,
// a part payment, Ctrl+S); the stock rises here at once, the supplier's payable on the server
// after the upload, and the list shows the bill as due and opens its details.
#include "app/application_view.h"
#include "app/root_view.h"
#include "database/engine/database_client.h"
#include "purchases/ui/purchase_batch_details_section.h"
#include "purchases/ui/purchase_discount_charges_dialog.h"
#include "purchases/ui/purchase_entry_page.h"
#include "purchases/ui/purchase_line_panel.h"
#include "purchases/ui/purchase_list_pages.h"
#include "purchases/ui/purchase_serial_editor_sheet.h"
#include "purchase_road_steps.h"
#include "stock/data/stock_repository.h"
#include "testing/application_road.h"
#include "testing/road_accounts.h"
#include "testing/event_loop.h"
#include "testing/screen_driver.h"
#include "uikit/buttons.h"
#include "uikit/headers.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/tables.h"
#include "uikit/text_fields.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QScrollBar>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using testing_support::focusIs;
using testing_support::ScreenDriver;
using testing_support::waitUntil;
using json = nlohmann::json;

namespace {

// Keys a whole bill in, mostly by keyboard, and follows it from the entry page's cubit into the
// local database, up to the server and back into the lists. keyLine does one line from the scan to
// the added row, using scan for the product; the test calls it once per product and does supplier,
// discount and payment itself. Keys go to whatever has the focus, so the helpers check focus or an
// opened list before typing. business_ must be set from the sign-up before localStock is used.
class PurchaseRoad : public testing_support::SignedUpRoad {
protected:
    // Empty both when the read fails and when there is no figure. An empty optional never equals a
    // number, so a wait for 2.0 cannot end on a missing value.
    std::optional<double> localStock(const QString& productId) {
        const auto read = stock::StockRepository(local()).getCurrentStock(business_, productId);
        if (!read.ok()) return std::nullopt;
        return read.value().currentStock;
    }

    void press(ScreenDriver& screen, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { screen.press(key, mods); }

    // Scans the product's barcode into the product field, as the keyboard does.
    void scan(ScreenDriver& screen, purchases::PurchaseLinePanel* panel, const QString& code) {
        QLineEdit* field = panel->productField()->lineEdit();
        field->setFocus();
        // Typed keys follow the focus, so without this check the code could land in another field.
        ASSERT_TRUE(focusIs(field));
        // One character is enough to open the list. The full code waits until the list is shown,
        // so that Enter finds it open.
        screen.type(code.left(1));
        ASSERT_TRUE(waitUntil([&] { return panel->productField()->isListShown(); }));
        // Selects the first character so the full code replaces it; otherwise 890100 would stand
        // in the field as 8890100.
        press(screen, Qt::Key_A, Qt::ControlModifier);
        screen.type(code);
        press(screen, Qt::Key_Return);
    }

    // One line: the product, its serials in the sheet, its batch, then Enter through the prices.
    void keyLine(ScreenDriver& screen, purchases::PurchaseEntryPage* page, const QString& code, const QString& product,
                 const QStringList& serials, const QString& batch, const QString& typedExpiry = {}) {
        purchases::PurchaseLinePanel* panel = page->body()->linePanel();
        purchases::PurchaseEntryCubit& cubit = page->body()->cubit();
        scan(screen, panel, code);
        // The serials and the batch belong to the product in the editor, so it must be the scanned
        // one before anything else is keyed in.
        ASSERT_TRUE(waitUntil([&] { return cubit.state().editorProduct.name == product; }))
            << cubit.state().editorProduct.name.toStdString();
        screen.click(panel->serialSection()->card()->switchRow()->toggle());
        screen.click(panel->serialSection()->openButton());
        purchases::PurchaseSerialEditorSheet* sheet = nullptr;
        // The sheet is looked up on each poll, and its field must have the focus, because the
        // serials are typed without naming a target.
        ASSERT_TRUE(waitUntil([&] {
            sheet = screen.window()->findChild<purchases::PurchaseSerialEditorSheet*>();
            return sheet && sheet->isVisible() && sheet->field()->lineEdit()->hasFocus();
        }));
        for (const QString& s : serials) {
            screen.type(s);
            press(screen, Qt::Key_Return);
        }
        // The quantity is never typed; it follows the serials. R-1 and R-2 make 2 for the rice,
        // O-1 makes 1 for the oil.
        ASSERT_TRUE(waitUntil([&] { return cubit.state().editorQuantity == serials.size(); }));
        screen.shot(("serial_sheet_" + product).toLower());
        screen.click(screen.visible<QWidget>("purchaseSerialSheetClose"));
        // A hidden sheet would still be found as a child, so this waits until it is really gone.
        // The next line's lookup can then only find its own sheet.
        ASSERT_TRUE(waitUntil([&] { return !screen.window()->findChild<purchases::PurchaseSerialEditorSheet*>(); }));

        purchases::PurchaseBatchDetailsSection* section = panel->batchSection();
        screen.click(section->card()->switchRow()->toggle());
        // Switching the section on moves the cursor into the batch field, and the batch is typed
        // there without a click.
        ASSERT_TRUE(focusIs(section->batchField()->lineEdit()));
        screen.type(batch);
        // Left out for a line without an expiry, as with the oil.
        if (!typedExpiry.isEmpty()) screen.typeInto(section->expField()->lineEdit(), typedExpiry);
        screen.shot(("batch_section_" + product).toLower());
        // Ctrl+E to the price; Enter walks the prices and adds the line.
        press(screen, Qt::Key_E, Qt::ControlModifier);
        ASSERT_TRUE(focusIs(panel->priceField()->lineEdit()));
        // Taken before the Enters so that the helper works for any line: the rice goes from 0 to
        // 1, the oil from 1 to 2.
        const size_t before = cubit.state().lines.size();
        // Five Enters lead from the price field to the added line. The number is tied to the stops
        // on that way and has to change with them.
        for (int i = 0; i < 5; ++i) press(screen, Qt::Key_Return);
        // If the line is not added, the cubit's own reason and its warning are printed, which
        // tells a rejected line from a lost key press.
        ASSERT_TRUE(waitUntil([&] { return cubit.state().lines.size() == before + 1; }))
            << cubit.purchaseLineProblem().value_or("").toStdString() << " / " << cubit.state().warning.text.toStdString();
    }

    // Set once by the test after the sign-up; an empty id would make the stock reads ask for no
    // business.
    QString business_;
};

// The figures hang together: 3 pieces at 50 make 150, the discount of 10 leaves 140, and 100 paid
// leaves 40 due. A change to a price, a serial list or a payment has to be carried through to the
// later checks.
TEST_F(PurchaseRoad, ABillKeyedInRaisesTheStockThePayableAndIsListedAsDue) {
    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, "purchases_e2e");
    using Ids = testing_support::ServerMasterIds;
    signUpWithMasters(screen, testing_support::road_accounts::purchase, {&Ids::unit, &Ids::supplierType, &Ids::cash});
    if (HasFatalFailure()) return;
    business_ = QString::fromStdString(signedUp.business);
    // The two products differ only in id, barcode and name. Both cost 50 and are batch-wise and
    // serialized, so the same keying helper fits both.
    auto productRow = [&](const char* id, const char* barcode, const char* name) {
        return common({{"id", id}, {"barcode", barcode}, {"name", name}, {"is_batch_wise", 1}, {"is_manage_stock", 1},
                       {"category_id", "e2e-cat"}, {"unit_id", server.unit}, {"is_serialized", 1},
                       {"purchase_price", 50},
                       {"mrp_price", 70}, {"sale_price", 60}});
    };
    upload(signedUp.token, "other-device-1",
           {{"product_categories", common({{"id", "e2e-cat"}, {"name", "Grocery"}})},
            {"products", productRow("e2e-rice", "890100", "Rice")},
            {"products", productRow("e2e-oil", "890200", "Oil")},
            // The owner puts 500 into the cash box, so the part payment is covered.
            {"transaction_cash_in", common({{"id", "e2e-cash-in"}, {"date", now - 1000}, {"amount", 500},
                                            {"payment_mode_id", server.cash}})},
            {"parties", common({{"id", "e2e-karim"}, {"name", "Karim Traders"}, {"company_name", ""},
                                {"phone", "01711223344"}, {"address", "Dhaka"},
                                {"party_type_id", server.supplierType}})}});
    // The cash-in is waited for together with the products and the supplier, because the payment
    // of 100 needs that money on this device too.
    ASSERT_TRUE(waitUntil([&] {
        return localCount("SELECT COUNT(*) FROM products WHERE id IN ('e2e-rice', 'e2e-oil')") == 2 &&
               localCount("SELECT COUNT(*) FROM parties WHERE id = 'e2e-karim'") == 1 &&
               localCount("SELECT COUNT(*) FROM transaction_cash_in WHERE id = 'e2e-cash-in'") == 1;
    }, 30000)) << "the products and the supplier came down";

    // Filled in through the reference by the helper on the next line.
    purchases::PurchaseEntryPage* page = nullptr;
    ASSERT_NO_FATAL_FAILURE(purchases_road::openNewPurchase(screen, page));
    // The bill starts as the general supplier's, never the walk-in customer's.
    ASSERT_TRUE(waitUntil([&] {
        return page->body()->summary()->supplierField()->lineEdit()->text() == QStringLiteral("General Supplier");
    }, 20000)) << page->body()->summary()->supplierField()->lineEdit()->text().toStdString();

    // The rice's expiry typed by hand, not picked from the calendar.
    keyLine(screen, page, "890100", "Rice", {"R-1", "R-2"}, "RB-1", QStringLiteral("31/12/2027"));
    if (HasFatalFailure()) return;
    keyLine(screen, page, "890200", "Oil", {"O-1"}, "OB-1");
    if (HasFatalFailure()) return;
    purchases::PurchaseEntryCubit& cubit = page->body()->cubit();
    ASSERT_EQ(cubit.state().lines.size(), 2u);
    // Two pieces of rice and one of oil at 50 give 150. The retail prices of 70 and 60 play no
    // part in it.
    EXPECT_EQ(cubit.state().linesSubtotal(), 150);

    // The supplier: Ctrl+C, the name, Down and Enter.
    page->body()->linePanel()->quantityField()->lineEdit()->setFocus();
    press(screen, Qt::Key_C, Qt::ControlModifier);
    purchases::PurchaseSummaryPanel* summary = page->body()->summary();
    ASSERT_TRUE(focusIs(summary->supplierField()->lineEdit()));
    // The field already holds General Supplier; selecting it all lets the typed name replace it.
    press(screen, Qt::Key_A, Qt::ControlModifier);
    screen.type("Karim");
    ASSERT_TRUE(waitUntil([&] {
        // Both conditions are needed: a search still running could show old matches, and with more
        // than one match Enter might take another supplier.
        return !summary->supplierField()->isSearching() && summary->supplierField()->matches().size() == 1;
    })) << "the search answered the typed name";
    press(screen, Qt::Key_Down);
    ASSERT_TRUE(waitUntil([&] { return summary->supplierField()->isListShown(); }));
    // A plain pause of 50 ms, as the condition never holds, between the list showing and Enter.
    testing_support::waitUntil([] { return false; }, 50);
    press(screen, Qt::Key_Return);
    // Checks the id and not the shown text, since the name alone could stand in the field without
    // a supplier being chosen.
    ASSERT_TRUE(waitUntil([&] { return cubit.state().supplier && cubit.state().supplier->id == "e2e-karim"; }));

    // A discount of 10 through Ctrl+D.
    summary->paidField()->lineEdit()->setFocus();
    ASSERT_TRUE(focusIs(summary->paidField()->lineEdit()));
    press(screen, Qt::Key_D, Qt::ControlModifier);
    auto* dialog = screen.find<purchases::PurchaseDiscountChargesDialog>("purchaseDiscountChargesDialog");
    ASSERT_TRUE(dialog);
    screen.click(dialog->amountField()->lineEdit());
    // Without the selection the 10 would be added to whatever the field already shows.
    press(screen, Qt::Key_A, Qt::ControlModifier);
    screen.type("10");
    // The amount reaches the bill while the dialog is still open; Done is only pressed later.
    ASSERT_TRUE(waitUntil([&] { return cubit.state().discountAmount == 10; }));
    // Its "Add Additional Charge" link opens the charge entry over it.
    screen.click(dialog->addChargeButton());
    ASSERT_TRUE(waitUntil([&] { return screen.visible<QWidget>("additionalChargeNameField") != nullptr; }));
    screen.shot("purchase_add_charge");
    // Escape may close the charge entry only. The discount dialog under it must stay, as its Done
    // button is clicked next, and no charge may be added or the 40 due would be wrong.
    press(screen, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return screen.visible<QWidget>("additionalChargeNameField") == nullptr; }));
    screen.click(dialog->doneButton());
    // The dialog must be gone before the paid field can take the focus and the keys.
    ASSERT_TRUE(waitUntil([&] { return !screen.window()->findChild<purchases::PurchaseDiscountChargesDialog*>(); }));

    // Part payment, then Ctrl+S in the paid field.
    summary->paidField()->lineEdit()->setFocus();
    ASSERT_TRUE(focusIs(summary->paidField()->lineEdit()));
    press(screen, Qt::Key_A, Qt::ControlModifier);
    screen.type("100");
    // The payment must be in the state before Ctrl+S, or the bill would be saved with another
    // amount due.
    ASSERT_TRUE(waitUntil([&] { return cubit.state().paidAmount == 100; }));
    screen.shot("purchase_entry_with_lines");
    // The bill fits a small window as well as the laptop's: nothing is cut at a side, and the
    // cart needs no sideways scrolling.
    for (const QSize size : {QSize(1024, 768), QSize(1366, 768)}) {
        // Adds the window's width to a failure message, so it is clear which of the two sizes
        // broke.
        SCOPED_TRACE(std::to_string(size.width()));
        screen.window()->resize(size);
        ASSERT_TRUE(waitUntil([&] { return screen.window()->size() == size; }));
        // A maximum above 0 means the content is wider than its area. Areas whose sideways bar is
        // always off are passed over, and the wait gives the layout time to settle after the
        // resize.
        ASSERT_TRUE(waitUntil([&] {
            for (auto* area : page->findChildren<QAbstractScrollArea*>())
                if (area->isVisible() && area->horizontalScrollBar()->maximum() > 0 &&
                    area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
                    return false;
            return true;
        })) << "something on the page scrolls sideways";
        screen.shot(QStringLiteral("purchase_entry_%1").arg(size.width()));
        const QStringList cut = screen.cutAtTheSides(page);
        // An EXPECT, so a cut at 1024 does not keep 1366 from being checked too.
        EXPECT_TRUE(cut.isEmpty()) << cut.join(" | ").toStdString();
    }
    // Read while the bill is still on the page, then compared with the list and the heading of the
    // details.
    const QString billNo = cubit.state().billNo;
    press(screen, Qt::Key_S, Qt::ControlModifier);
    // The save is known by its row for this supplier, which also shows that the general supplier
    // was replaced. On failure the state, the open form problem and the focused widget are
    // printed, since a shortcut that went to the wrong widget looks the same as a refused save.
    ASSERT_TRUE(waitUntil([&] {
        return localCount("SELECT COUNT(*) FROM purchases WHERE supplier_id = 'e2e-karim'") == 1;
    }, 20000)) << cubit.state().message.toStdString() << " | warning " << cubit.state().warning.text.toStdString()
                << " | submitted " << cubit.state().submitted << " | form "
                << cubit.purchaseFormProblem().value_or("-").toStdString() << " | focus "
                << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");

    // The stock rose here at once.
    ASSERT_TRUE(waitUntil([&] { return localStock("e2e-rice") == 2.0 && localStock("e2e-oil") == 1.0; }))
        << localStock("e2e-rice").value_or(-1) << " " << localStock("e2e-oil").value_or(-1);
    EXPECT_EQ(localCount("SELECT COUNT(*) FROM product_serial WHERE serial_no IN ('R-1', 'R-2', 'O-1')"), 3);
    // The typed expiry went with the rice's batch.
    const auto expiry = local().getFirstOrNull(
        "SELECT exp_date FROM purchase_details WHERE product_id = 'e2e-rice' AND batch_no = 'RB-1'", {});
    ASSERT_TRUE(expiry);
    // The date is stored as the first moment of that day in the machine's time zone, in
    // milliseconds. The expected value is worked out in the same zone, so the check holds wherever
    // the test runs.
    EXPECT_EQ(expiry->at(0).toLongLong(), QDate(2027, 12, 31).startOfDay().toMSecsSinceEpoch());

    // After the upload the supplier owes the bill less the paid amount.
    ASSERT_TRUE(waitUntil([&] {
        // 150 less the discount of 10 and the 100 paid leaves 40.
        return serverValue("SELECT total_payable FROM party_balance_summary WHERE party_id = 'e2e-karim'") == json(40.0);
    }, 30000)) << serverValue("SELECT total_payable FROM party_balance_summary WHERE party_id = 'e2e-karim'").dump();

    testing_support::openFromPanel(screen, "purchase", "purchase");
    auto* list = screen.find<purchases::PurchaseListPage>("purchaseListPage");
    ASSERT_TRUE(list);
    auto* model = list->table()->view()->model();
    // The rows load after the page is shown, so the cells are read only once the single bill is
    // in.
    ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(model, 1); }, 20000));
    EXPECT_EQ(model->index(0, 1).data().toString(), billNo);
    EXPECT_EQ(model->index(0, 2).data().toString(), "Karim Traders");
    EXPECT_EQ(model->index(0, 5).data().toString(), "Due");
    // The owner may print: the row offers Print, as the sale list's rows do.
    EXPECT_EQ(list->table()->rowActionNames(0), (QStringList{"View", "Edit", "Print", "Delete"}));
    screen.shot("purchase_list");

    QTest::mouseClick(list->table()->view()->viewport(), Qt::LeftButton, {},
                      list->table()->rowActionRect(0, "View").center());
    ASSERT_TRUE(screen.waitForText("Bill No: " + billNo));
    auto* details = screen.find<purchases::PurchaseDetailsPage>("purchaseDetailsPage");
    ASSERT_TRUE(details && details->linesTable());
    auto* lines = details->linesTable()->view()->model();
    ASSERT_EQ(lines->rowCount(), 2);
    // The batches are sorted before comparing, so the check does not depend on the order in which
    // the lines are shown.
    QStringList batches{lines->index(0, 7).data().toString(), lines->index(1, 7).data().toString()};
    batches.sort();
    EXPECT_EQ(batches, (QStringList{"OB-1", "RB-1"}));
    screen.shot("purchase_details");

    // The total purchase list opens the same details with the "purchase" menu's rights: they print.
    view()->navigator().push(QStringLiteral("total_purchase_list"),
                             core::RouteExtras::map({{QStringLiteral("type"), purchases::PurchaseType::all}}));
    auto* total = screen.find<purchases::TotalPurchaseListPage>("totalPurchaseListPage");
    ASSERT_TRUE(total);
    ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(total->table()->view()->model(), 1); }, 20000));
    QTest::mouseClick(total->table()->view()->viewport(), Qt::LeftButton, {},
                      total->table()->rowActionRect(0, "View").center());
    // The first details page can still be in the window under the same name, so the old pointer is
    // compared to rule it out. The print button is tested for null before it is asked whether it
    // is enabled, as a page may come without one.
    ASSERT_TRUE(waitUntil([&] {
        auto* shown = screen.visible<purchases::PurchaseDetailsPage>("purchaseDetailsPage");
        return shown && shown != details && shown->printButton() && shown->printButton()->isEnabled();
    })) << "the details from the total list print";
}

}  // namespace
