// The purchase return road as a person takes it: the whole application against the stand-in
// server, signed up into a new business whose supplier and serialized product came from another
// device and whose bill of two pieces is on the books. From the purchase return list a return of
// one piece with its serial is keyed in; the stock falls here at once and, after the upload, the
// supplier owes the shop the return; the list shows it and opens its details; an edit refunds it
// in full and a delete takes it away with its toast.
#include "app/application_view.h"
#include "app/root_view.h"
#include "database/engine/database_client.h"
#include "purchases/data/purchase_builders.h"
#include "purchases/data/purchase_repository.h"
#include "purchases/ui/purchase_return_entry_page.h"
#include "purchases/ui/purchase_return_list_pages.h"
#include "stock/data/stock_repository.h"
#include "testing/page_actions.h"
#include "testing/application_road.h"
#include "testing/road_accounts.h"
#include "testing/event_loop.h"
#include "testing/screen_driver.h"
#include "uikit/buttons.h"
#include "uikit/choice_fields.h"
#include "uikit/headers.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/tables.h"
#include "uikit/text_fields.h"
#include "uikit/toasts.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QTest>

using testing_support::pickFirstMatch;
using testing_support::ScreenDriver;
using testing_support::waitUntil;
using json = nlohmann::json;

namespace {

// Drives the application through its own widgets and checks each step twice, in the local database
// and on the server. The test fills business_ after the sign-up, and localStock and bookTheBill
// read it, so neither may run earlier. bookTheBill writes through the repository without a screen;
// everything after it goes through listPage, entryPage and tap. Page pointers are looked up again
// after each navigation. Results arrive while the event loop turns, so a check on fresh work waits
// for its condition instead of reading once.
class PurchaseReturnRoad : public testing_support::SignedUpRoad {
protected:
    // A failed read gives -1 and a product without a stock figure gives 0, so a broken read cannot
    // pass for an empty shelf in a comparison or in a failure message.
    double localStock(const QString& productId) {
        const auto read = stock::StockRepository(local()).getCurrentStock(business_, productId);
        return read.ok() ? read.value().currentStock.value_or(0) : -1;
    }

    // Bill "E2E-B1": two pieces of the product with serials K-1 and K-2 at 100, nothing paid.
    void bookTheBill(const QString& user, const QString& unitId, const QString& cashModeId) {
        // The voucher needs the type's row id, which is looked up by its content key. An ASSERT
        // here ends only this helper, which is why the caller asks HasFatalFailure after it.
        const QString typeId = localValue("SELECT id FROM transaction_type WHERE content_key = 'purchase'").toString();
        ASSERT_FALSE(typeId.isEmpty());
        // One clock reading serves the whole bill. Its date and stamps lie 60'000 ms, one minute,
        // before it, so the bill is older than the return keyed in later.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        purchases::Purchase p;
        p.id = "e2e-bill";
        p.billNo = "E2E-B1";
        p.billDate = now - 60'000;
        // The sums have to agree with the line below: 2 pieces at 100 make 200, nothing is paid,
        // so 200 is due. The test later waits for this same 200 on the server.
        p.totalBill = 200;
        p.totalPaid = 0;
        p.duePay = 200;
        p.advancePay = 0;
        p.supplierId = "e2e-karim";
        p.paymentModeId = cashModeId;
        p.businessId = business_;
        p.stamp.createdBy = user;
        p.stamp.createdAt = now - 60'000;
        purchases::PurchaseLine l;
        l.id = "e2e-bill-line";
        l.quantity = 2;
        l.price = 100;
        l.productId = "e2e-fan";
        l.unitId = unitId;
        l.purchaseId = p.id;
        l.batchNo = "FB-1";
        l.businessId = business_;
        l.stamp.createdBy = user;
        l.stamp.createdAt = now - 60'000;
        QList<products::ProductSerial> serials;
        // Gives the ids e2e-serial-K-1 and e2e-serial-K-2. There are as many serials as the line
        // has pieces, and they carry the line's product, bill and batch; change the quantity and
        // this list together.
        for (const char* number : {"K-1", "K-2"})
            serials << products::ProductSerial{.id = QString("e2e-serial-") + number,
                                               .businessId = business_,
                                               .stamp = {.createdBy = user, .createdAt = now - 60'000},
                                               .serialNo = number,
                                               .productId = "e2e-fan",
                                               .purchaseId = p.id,
                                               .batchNo = QStringLiteral("FB-1")};
        l.productSerials = serials;
        const purchases::PurchaseSaveContext context{business_, user, now - 60'000, 2};
        // The entry repeats the number and the line of the purchase, because the voucher is built
        // from both and they must describe one bill.
        purchases::PurchaseEntryFigures entry;
        entry.billNo = p.billNo;
        entry.lines = {l};
        // The voucher is built before the save because the stock row takes its id.
        const books::VoucherTransaction t =
            purchases::buildPurchaseVoucherTransaction(p, entry, typeId, std::nullopt, context);
        // Bill, line, voucher and stock row go in with one call, so the stock of 2 and the payable
        // of 200 come from the same booking.
        const auto saved = purchases::PurchaseRepository(local()).insertPurchase(
            {}, p, {l}, t, {purchases::buildPurchaseStockRow(l, t.id, std::nullopt, context)});
        ASSERT_TRUE(saved.ok()) << saved.failureText().toStdString();
    }


    // Looks the page up on every poll, since it may not exist yet when the click returns. Visible
    // is not enough: the bill field must have entries too, or the pick that follows would search
    // an empty list. The wait ends after 20 seconds with whatever the last lookup gave, null if
    // there is no such page, so callers assert the result.
    purchases::PurchaseReturnEntryPage* entryPage(ScreenDriver& screen) {
        purchases::PurchaseReturnEntryPage* page = nullptr;
        waitUntil(
            [&] {
                page = screen.window()->findChild<purchases::PurchaseReturnEntryPage*>();
                return page && page->isVisible() && !page->lineEditor()->billField()->entries().empty();
            },
            20000);
        return page;
    }

    // Goes through the navigation panel each time, also when coming from the details or the entry
    // page. Callers take the page and its table model anew from the result and do not reuse
    // earlier pointers.
    purchases::PurchaseReturnListPage* listPage(ScreenDriver& screen) {
        testing_support::openFromPanel(screen, "purchase", "purchase_return");
        return screen.find<purchases::PurchaseReturnListPage>("purchaseReturnListPage");
    }

    // The pointer leaves the navigation panel, so it folds before a screenshot.
    void settle(ScreenDriver& screen, const QString& shot) {
        // The target lies 40 pixels in from the right edge at half height; a window of 1366 by 768
        // gives the point (1326, 384).
        QWidget* top = screen.window();
        QTest::mouseMove(top, QPoint(top->width() - 40, top->height() / 2));
        // The condition is never true, so this is a plain pause of 400 ms during which the fold
        // can finish.
        waitUntil([] { return false; }, 400);
        screen.shot(shot);
    }

    // Clicks the named action of the first row only, so the test first waits until the list holds
    // its single return. The rectangle is used in the viewport's coordinates, and the click goes
    // to the viewport for that reason.
    void tap(purchases::PurchaseReturnListPage* list, const QString& action) {
        QTest::mouseClick(list->table()->view()->viewport(), Qt::LeftButton, {},
                          list->table()->rowActionRect(0, action).center());
    }

    // Empty until the test copies the id in from the sign-up; the stock reads and the booked bill
    // depend on it.
    QString business_;
};

// The steps build on each other and cannot be reordered. Local stock goes from 2 with the bill to
// 1 with the return, stays 1 through the edit and is 2 again after the delete. On the money side
// the bill makes 200 payable, the return 100 receivable, and the edit pays that 100 out.
TEST_F(PurchaseReturnRoad, AReturnOfPartOfABillLineLowersStockAndThePayableAndIsListedEditedAndDeleted) {
    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, "purchases_e2e");
    using Ids = testing_support::ServerMasterIds;
    // The ids asked for here are the ones used below: the unit for the product and the bill line,
    // the supplier type for the party, and cash for the bill's payment mode.
    signUpWithMasters(screen, testing_support::road_accounts::purchaseReturn,
                      {&Ids::unit, &Ids::supplierType, &Ids::cash});
    // A fatal failure inside a helper leaves only that helper. Without this line the test would go
    // on with no account or business.
    if (HasFatalFailure()) return;
    business_ = QString::fromStdString(signedUp.business);
    // The rows go up under another device's name, so this application has to receive them through
    // its own sync. The product is batch-wise, stock-managed and serialized, which fits the batch
    // FB-1 and the serials on the bill.
    upload(signedUp.token, "other-device-1",
           {{"product_categories", common({{"id", "e2e-cat"}, {"name", "Electric"}})},
            {"products", common({{"id", "e2e-fan"},
                                 {"barcode", "770100"},
                                 {"name", "Table Fan"},
                                 {"is_batch_wise", 1},
                                 {"is_manage_stock", 1},
                                 {"category_id", "e2e-cat"},
                                 {"unit_id", server.unit},
                                 {"is_serialized", 1},
                                 {"purchase_price", 100},
                                 {"mrp_price", 150},
                                 {"sale_price", 130}})},
            {"parties", common({{"id", "e2e-karim"},
                                {"name", "Karim Traders"},
                                {"company_name", ""},
                                {"phone", "01711223355"},
                                {"address", "Dhaka"},
                                {"party_type_id", server.supplierType}})}});
    // The bill names the product and the supplier by id, so both rows must be here before it is
    // booked.
    ASSERT_TRUE(waitUntil(
        [&] {
            return localCount("SELECT COUNT(*) FROM products WHERE id = 'e2e-fan'") == 1 &&
                   localCount("SELECT COUNT(*) FROM parties WHERE id = 'e2e-karim'") == 1;
        },
        30000))
        << "the product and the supplier came down";
    bookTheBill(QString::fromStdString(signedUp.user), QString::fromStdString(server.unit),
                QString::fromStdString(server.cash));
    if (HasFatalFailure()) return;
    ASSERT_DOUBLE_EQ(localStock("e2e-fan"), 2);
    ASSERT_TRUE(waitUntil(
        [&] {
            // The JSON library compares numbers by value, so a whole 200 from the server equals
            // 200.0 here.
            return serverValue("SELECT total_payable FROM party_balance_summary WHERE party_id = 'e2e-karim'") ==
                   json(200.0);
        },
        30000))
        << "the bill went up";

    // The list, Add New, the bill by its number, the product, one serial, Add, Save.
    purchases::PurchaseReturnListPage* list = listPage(screen);
    ASSERT_TRUE(list);
    screen.click(list->header()->addButton());
    purchases::PurchaseReturnEntryPage* page = entryPage(screen);
    ASSERT_TRUE(page);
    purchases::PurchaseReturnLineEditor* editor = page->lineEditor();
    // The bill comes first because it decides which products can be returned; the next wait relies
    // on that.
    pickFirstMatch(screen, editor->billField(), "E2E-B1");
    if (HasFatalFailure()) return;
    // The bill has one line, so exactly one product may be on offer. Waiting for it keeps the pick
    // from running against a list that is not yet narrowed.
    ASSERT_TRUE(waitUntil([&] { return editor->productField()->entries().size() == 1; }));
    pickFirstMatch(screen, editor->productField(), "Table Fan");
    if (HasFatalFailure()) return;
    // Picking the product proposes the full 2 pieces of the bill line. The proposal must be in
    // before the serial is chosen, so that the later change to 1 can be told apart from it.
    ASSERT_TRUE(waitUntil([&] { return editor->quantityField()->text() == "2"; }))
        << editor->quantityField()->text().toStdString();
    screen.click(editor->serialButton());
    screen.typeInto(QStringLiteral("purchaseReturnSerialField"), "K-2");
    screen.press(Qt::Key_Return);
    // The count shows that the sheet took K-2; closing before that could lose the entry.
    ASSERT_TRUE(waitUntil([&] { return editor->serialCountLabel()->text() == "1"; }));
    screen.click(QStringLiteral("purchaseReturnSerialClose"));
    // The quantity follows the serials: one chosen out of two turns 2 into 1 without anyone typing
    // in the field.
    ASSERT_TRUE(waitUntil([&] { return editor->quantityField()->text() == "1"; }));
    screen.click(editor->submitButton());
    // The editor hands its line to the page's state. If it is refused, the message printed here
    // tells why.
    ASSERT_TRUE(waitUntil([&] { return page->cubit().state().lines.size() == 1; }))
        << page->cubit().state().message.toStdString();
    // Nobody keyed the supplier in; the name comes with the bill.
    ASSERT_TRUE(waitUntil([&] { return page->panel()->supplierField()->text() == "Karim Traders"; }));
    settle(screen, "purchase_return_entry");
    // The entry with its line fits a small window as well as the laptop's, from side to side.
    screen.expectFitsFromSideToSide(page, QStringLiteral("purchase_return_entry"));
    if (HasFatalFailure()) return;
    screen.click(page->panel()->saveButton());
    // The business is new, so counting all returns is enough to find this one.
    ASSERT_TRUE(waitUntil([&] { return localCount("SELECT COUNT(*) FROM purchase_returns") == 1; }, 20000))
        << page->cubit().state().message.toStdString();

    // The stock fell here at once; after the upload the supplier owes the shop the return.
    ASSERT_TRUE(waitUntil([&] { return localStock("e2e-fan") == 1; })) << localStock("e2e-fan");
    // Ties the saved return to the very piece that was picked, which the stock figure alone would
    // not show.
    EXPECT_EQ(localCount("SELECT COUNT(*) FROM purchase_return_product_serial WHERE serial_no = 'K-2'"), 1);
    ASSERT_TRUE(waitUntil(
        [&] {
            // One piece at 100 makes 100. It is read from the receivable column, apart from the
            // payable of 200 that was waited for earlier.
            return serverValue("SELECT total_receivable FROM party_balance_summary WHERE party_id = 'e2e-karim'") ==
                   json(100.0);
        },
        30000))
        << serverValue("SELECT total_receivable FROM party_balance_summary WHERE party_id = 'e2e-karim'").dump();
    EXPECT_EQ(serverValue("SELECT COUNT(*) FROM purchase_returns"), json(1.0));

    // The list shows it as due and opens its details.
    list = listPage(screen);
    ASSERT_TRUE(list);
    auto* model = list->table()->view()->model();
    ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(model, 1); }, 20000));
    EXPECT_EQ(model->index(0, 2).data().toString(), "Karim Traders");
    const QString items = model->index(0, 5).data().toString();
    // Only the quantity and the product name are pinned; whatever stands between them inside the
    // brackets is left open.
    EXPECT_TRUE(items.startsWith("(1 ") && items.endsWith(") Table Fan")) << items.toStdString();
    // Nothing has been refunded yet, so the return of 100 is still open.
    EXPECT_EQ(model->index(0, 6).data().toString(), "Due");
    settle(screen, "purchase_return_list");
    // The number was given by the application, so it is read from the row and then looked for on
    // the details page.
    const QString returnNo = model->index(0, 1).data().toString();
    tap(list, "View");
    ASSERT_TRUE(screen.waitForText("Return No: " + returnNo));
    auto* details = screen.find<purchases::PurchaseReturnDetailsPage>("purchaseReturnDetailsPage");
    ASSERT_TRUE(details && details->linesTable());
    // The line names the bill it came from, which ties the return back to E2E-B1.
    EXPECT_EQ(details->linesTable()->view()->model()->index(0, 1).data().toString(), "Table Fan (Bill: E2E-B1)");
    settle(screen, "purchase_return_details");

    // Edit: the whole return refunded.
    list = listPage(screen);
    ASSERT_TRUE(list);
    model = list->table()->view()->model();
    ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(model, 1); }, 20000));
    tap(list, "Edit");
    page = entryPage(screen);
    ASSERT_TRUE(page);
    // The saved line must be loaded before the fill button is pressed, as the amount to fill in is
    // that of the line.
    ASSERT_TRUE(waitUntil([&] { return page->cubit().state().lines.size() == 1; }));
    screen.click(page->panel()->fillButton());
    // The field shows three decimals, so the comparison is with the text 100.000 and not with a
    // number.
    ASSERT_TRUE(waitUntil([&] { return page->panel()->paidField()->text() == "100.000"; }))
        << page->panel()->paidField()->text().toStdString();
    screen.click(page->panel()->saveButton());
    ASSERT_TRUE(
        waitUntil([&] { return localValue("SELECT total_paid FROM purchase_returns").toDouble() == 100; }, 20000))
        << page->cubit().state().message.toStdString();
    // Saving again must replace the first booking. A second withdrawal would leave 0, and a
    // reversal without a new withdrawal would leave 2.
    EXPECT_DOUBLE_EQ(localStock("e2e-fan"), 1) << "the edit keeps one piece out";

    // Delete, with the toast; the piece is back.
    list = listPage(screen);
    ASSERT_TRUE(list);
    model = list->table()->view()->model();
    // Waiting for Paid, and not just for a row, makes sure the list shows the edited return before
    // it is deleted.
    ASSERT_TRUE(
        waitUntil([&] { return model->rowCount() == 1 && model->index(0, 6).data().toString() == "Paid"; }, 20000));
    tap(list, "Delete");
    ASSERT_TRUE(screen.waitForText("Do you want to delete Karim Traders"));
    screen.click(screen.find<QWidget>("confirmationYes"));
    // The model is still that of the list on screen, so the row has to go without the page being
    // opened again.
    ASSERT_TRUE(waitUntil([&] { return model->rowCount() == 0; }, 20000));
    const QStringList toasts = testing_support::toastMessages(root.get());
    EXPECT_TRUE(toasts.contains("Karim Traders Delete Successfully")) << toasts.join('|').toStdString();
    EXPECT_EQ(localCount("SELECT COUNT(*) FROM purchase_returns"), 0);
    // The delete's upload can land before the server's new stock summary comes down.
    EXPECT_TRUE(waitUntil([&] { return localStock("e2e-fan") == 2; }, 20000)) << localStock("e2e-fan");
    // The local row is gone already; this waits until the delete has reached the server as well.
    ASSERT_TRUE(waitUntil([&] { return serverValue("SELECT COUNT(*) FROM purchase_returns") == json(0.0); }, 30000));
}

}  // namespace
