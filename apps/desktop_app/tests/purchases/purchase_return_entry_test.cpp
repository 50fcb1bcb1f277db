/*
 * Drives the purchase return cubit without a page and checks its state and the rows it writes. A
 * test opens a cubit, chooses a bill, then one of that bill's lines, which fills the editor;
 * submitting moves the editor into the return's lines, and saving writes them all. That order
 * matters, since bill lines, units and serials are there only after the step before. The
 * repositories share one database client, so returns stored directly or changes made in SQL reach
 * the cubit as other people's work would. The bill matching and save checks are also tried on
 * values built by hand.
 */
#include "purchases/state/purchase_return_entry_cubit.h"

#include "purchase_return_fixture.h"
#include "testing/event_loop.h"
#include "testing/master_rows.h"

#include <gtest/gtest.h>

using namespace purchases;
using namespace purchases_test;
using testing_support::waitUntil;

namespace {

// Holds the database and repositories and offers the steps most tests begin with. The cubit itself
// comes from open(), so a test can store earlier returns before it loads anything.
class PurchaseReturnEntryTest : public ::testing::Test {
protected:
    // Builds a cubit with a fixed clock and returns it once its first lists are in. A return
    // passed in opens it for editing; none starts a new one.
    std::unique_ptr<PurchaseReturnEntryCubit> open(std::optional<PurchaseReturn> toEdit = std::nullopt,
                                                   bool canWrite = true) {
        auto cubit = std::make_unique<PurchaseReturnEntryCubit>(
            PurchaseReturnEntryServices{.returns = db.returns,
                                        .purchases = db.repository,
                                        .payModes = payModes,
                                        .charges = charges,
                                        .parties = &parties,
                                        .stock = &stock,
                                        .units = &units},
            PurchaseReturnEntrySetup{.businessId = kShop,
                                     .userId = kClerk,
                                     .canWrite = canWrite,
                                     .returnToEdit = std::move(toEdit),
                                     .now = [] { return qint64(1'700'000'300'000); }});
        PurchaseReturnEntryCubit* c = cubit.get();
        // Tests read the pay mode and charges straight after open(), so all three loads are
        // awaited here. It is an EXPECT because the fatal ASSERT form cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(waitUntil([c] {
            return !c->state().isBillsLoading && !c->state().payModes.empty() && !c->state().charges.empty();
        }));
        return cubit;
    }
    // Bill lines load after the bill is selected, so the wait belongs here. An unknown id selects
    // nothing, and the wait then fails if no lines were there before.
    void chooseBill(PurchaseReturnEntryCubit& c, const QString& billId = "pu-1") {
        for (const Purchase& bill : c.state().bills)
            if (bill.id == billId) c.selectReturnBill(bill);
        ASSERT_TRUE(waitUntil([&] { return !c.state().billLines.empty(); }));
    }
    // Passes on the cubit's own answer, which is false for a bill line already taken. An unknown
    // id also gives false but records a failure, so a test that expects a refusal cannot pass
    // through a mistyped id.
    bool chooseLine(PurchaseReturnEntryCubit& c, const QString& lineId) {
        for (const PurchaseLine& l : c.state().billLines)
            if (l.id == lineId) return c.purchaseReturnLineFromEntry(l);
        ADD_FAILURE() << "no bill line " << lineId.toStdString();
        return false;
    }
    // A bill line must be chosen first: the units belong to its product, and front() needs a list
    // that is not empty. The result refers into that list, so use it at once.
    const catalogue::Unit& unitNamed(PurchaseReturnEntryCubit& c, const QString& id) {
        for (const catalogue::Unit& u : c.state().unitChoices)
            if (u.id == id) return u;
        ADD_FAILURE() << "no unit " << id.toStdString();
        return c.state().unitChoices.front();
    }
    // A stored return of `quantity` boxes of pl-1.
    void storeEarlierReturn(double quantity, std::vector<PurchaseReturnSerial> serials = {}) {
        PurchaseReturnLine l = returnLine("rl-old", "pl-1", quantity, 100);
        if (!serials.empty()) l.returnsProductSerials = serials;
        PurchaseReturnDraft d = returnDraft({l});
        // A number of its own keeps this return apart from others made with returnDraft.
        d.returnNo = "PR-OLD";
        ASSERT_TRUE(db.returns.saveNewPurchaseReturn(d).ok());
    }

    // The repositories below take their client from db, so db must stay declared first: members
    // are built in this order and destroyed in reverse.
    PurchaseReturnDatabase db;
    settings::PayModeRepository payModes{*db.database.client};
    settings::AdditionalChargeRepository charges{*db.database.client};
    parties::PartyRepository parties{*db.database.client};
    stock::StockRepository stock{*db.database.client};
    catalogue::UnitRepository units{*db.database.client};
};

}  // namespace

// F1: the default pay mode applies only before one was chosen; later deliveries keep the choice
// with its new row.
TEST_F(PurchaseReturnEntryTest, APayModeDeliveryKeepsTheChosenPayMode) {
    const auto c = open();
    EXPECT_EQ(c->state().payMode->contentKey, "due");
    EXPECT_EQ(c->state().charges.size(), 2u) << "every master charge at 0";
    // Any paid amount above 0 moves the pay mode from due to cash.
    c->updateReturnForm(30);
    ASSERT_EQ(c->state().payMode->id, "pm-cash");
    db.database.sql("UPDATE mst_tbl_payment_mode SET name = 'Cash box' WHERE id = 'pm-cash'");
    // Waiting for the new name proves that a second delivery has arrived; checking only the id
    // could pass on the old state.
    ASSERT_TRUE(waitUntil([&] { return c->state().payMode->name == "Cash box"; }));
    EXPECT_EQ(c->state().payMode->id, "pm-cash");
    c->updateReturnForm(0);
    EXPECT_EQ(c->state().payMode->id, "pm-due") << "a paid amount of 0 goes back to due";
}

// Each step builds on the figures the one before left in the editor, so their order cannot be
// changed freely. The arguments are quantity, price, discount percent and discount amount, and
// nullopt leaves a figure as it is.
TEST_F(PurchaseReturnEntryTest, EditorFiguresFollowQuantityPriceDiscountAndUnit) {
    const auto c = open();
    chooseBill(*c);
    ASSERT_TRUE(chooseLine(*c, "pl-1"));
    EXPECT_EQ(c->state().lineQuantity, 3) << "the full purchased quantity";
    EXPECT_EQ(c->state().lineUnitPrice, 100);
    EXPECT_EQ(c->state().returnableSerials.size(), 3u);
    ASSERT_EQ(c->state().unitChoices.size(), 2u);

    // Four is more than the 3 bought and is still taken: this call only works out figures, and the
    // limit is checked by lineQuantityProblem.
    c->updatePurchaseReturnLineFigures(4);
    c->updatePurchaseReturnLineFigures(std::nullopt, 12.5);
    c->updatePurchaseReturnLineFigures(std::nullopt, std::nullopt, 10);
    // 4 × 12.5 is 50, 10 % of it is 5, and 45 remains.
    EXPECT_DOUBLE_EQ(purchaseReturnEditorGross(c->state()), 50);
    EXPECT_DOUBLE_EQ(c->state().lineDiscountAmount, 5);
    EXPECT_DOUBLE_EQ(purchaseReturnEditorTotal(c->state()), 45);
    // A discount of 60 on a gross of 50 is dropped altogether, not cut down to 50, so the total
    // returns to the full gross.
    c->updatePurchaseReturnLineFigures(std::nullopt, std::nullopt, std::nullopt, 60);
    EXPECT_EQ(c->state().lineDiscountPercent, 0) << "above the gross";
    EXPECT_DOUBLE_EQ(purchaseReturnEditorTotal(c->state()), 50);
    // A percent above 100 is dropped in the same way and leaves an amount of 0.
    c->updatePurchaseReturnLineFigures(std::nullopt, std::nullopt, 120);
    EXPECT_EQ(c->state().lineDiscountAmount, 0);
    c->updatePurchaseReturnLineFigures(0);
    EXPECT_DOUBLE_EQ(purchaseReturnEditorGross(c->state()), 12.5) << "no quantity: the unit price";

    // A box at 120 is 10 a piece; a 10 % discount follows the new gross.
    c->updatePurchaseReturnLineFigures(std::nullopt, 120);
    c->updatePurchaseReturnLineFigures(std::nullopt, std::nullopt, 10);
    // Changing the unit converts the price: 12 pieces make a box, so 120 becomes 10. Six pieces
    // are then a gross of 60, and the kept 10 % gives a discount of 6.
    c->changePurchaseReturnLineUnit(unitNamed(*c, "un-pcs"));
    c->updatePurchaseReturnLineFigures(6);
    EXPECT_DOUBLE_EQ(c->state().lineUnitPrice, 10);
    EXPECT_DOUBLE_EQ(c->state().lineDiscountAmount, 6);
}

// F2: the limit is what was bought less other stored returns, in the product's own unit; the
// batch stock still bounds it.
TEST_F(PurchaseReturnEntryTest, TheQuantityChecksSubtractEarlierReturnsAndKeepTheBatchStock) {
    storeEarlierReturn(2);
    const auto c = open();
    chooseBill(*c);
    ASSERT_TRUE(chooseLine(*c, "pl-1"));
    // 3 boxes bought less the 2 returned earlier.
    EXPECT_DOUBLE_EQ(c->lineReturnLimit(), 1);
    // The check takes the typed text, so an empty field, a word and a zero each get their own
    // message. One box is still returnable, which is 12 pieces: 12 passes and 13 does not.
    const struct {
        QString text;
        QString unit;
        std::optional<QString> problem;
    } cases[] = {
        {"", "un-box", "Quantity is Required!"},
        {"abc", "un-box", "Invalid Quantity!"},
        {"0", "un-box", "Quantity should be greater than 0!"},
        {"2", "un-box", "Return quantity can not greater than purchase quantity"},
        {"1", "un-box", std::nullopt},
        {"13", "un-pcs", "Return quantity can not greater than purchase quantity"},
        {"12", "un-pcs", std::nullopt},
    };
    for (const auto& cs : cases) {
        // The unit is set before each check because the same text means a different amount in
        // boxes and in pieces.
        c->changePurchaseReturnLineUnit(unitNamed(*c, cs.unit));
        EXPECT_EQ(c->lineQuantityProblem(cs.text), cs.problem) << cs.text.toStdString() << " " << cs.unit.toStdString();
    }
    // A sale of half a box from the batch leaves less on the shelf than the bill allows.
    for (const auto& [id, type] : testing_support::transactionTypeRows({"sale"})) db.download("transaction_type", id, type);
    // The sale names batch BT-1, the batch of the chosen line. Of its 3 boxes, 2 went back and 0.5
    // is sold, so 0.5 remains.
    db.database.sql("INSERT INTO \"transaction\" (id, transaction_type_id, transaction_date, business_id, created_by, "
                    "created_at) VALUES ('tx-sale', 'tt-sale', 1, 'biz-1', 'u', 1)");
    db.database.sql("INSERT INTO transaction_detail (id, transaction_id, product_id, batch_no, quantity, unit_price, "
                    "total_amount, business_id, created_by, created_at) VALUES ('td-sale', 'tx-sale', 'pr-1', 'BT-1', "
                    "0.5, 100, 50, 'biz-1', 'u', 1)");
    // Letting the line go and choosing it again makes the editor take its batch stock after the
    // sale was stored.
    c->purchaseReturnLineFromEntry(std::nullopt);
    ASSERT_TRUE(chooseLine(*c, "pl-1"));
    EXPECT_DOUBLE_EQ(c->state().batchStock.value_or(-1), 0.5);
    c->changePurchaseReturnLineUnit(unitNamed(*c, "un-box"));
    // The bill would still allow 1 box, so it is the batch stock of 0.5 that refuses it, with a
    // message of its own.
    EXPECT_EQ(c->lineQuantityProblem("1"), QString("Current stock exceeds!"));
    EXPECT_EQ(c->lineQuantityProblem("0.5"), std::nullopt);
    EXPECT_EQ(c->linePriceProblem(""), QString("Price is Required!"));
    EXPECT_EQ(c->linePriceProblem("abc"), QString("Invalid amount!"));
    EXPECT_EQ(c->linePriceProblem("0"), QString("Price should be greater than 0!"));
    // Ten times the bill's price passes; only empty, unreadable and zero prices are refused above.
    EXPECT_EQ(c->linePriceProblem("1000"), std::nullopt) << "no upper limit";
}

// Takes a line without serials, then one with them, through each refusal on the way. A refused
// submit keeps the editor as it was, so the test corrects the figures and submits again.
TEST_F(PurchaseReturnEntryTest, LinesNeedTheirSerialsGoLastAndBringTheBillsSupplier) {
    const auto c = open();
    chooseBill(*c);
    ASSERT_TRUE(chooseLine(*c, "pl-2"));
    ASSERT_TRUE(c->submitPurchaseReturnLine()) << c->state().message.toStdString();
    EXPECT_EQ(c->state().supplier->id, "su-1");
    EXPECT_EQ(c->state().lines.size(), 1u);
    // The line is refused when it is chosen, before any quantity is entered, because pl-2 is
    // already among the return's lines.
    EXPECT_FALSE(chooseLine(*c, "pl-2")) << "one line per bill line";
    EXPECT_EQ(c->state().message, "This Product Already Added");

    ASSERT_TRUE(chooseLine(*c, "pl-1"));
    // The quantity is already 3 by default, but pr-1 is tracked by serial, so a quantity alone is
    // not enough.
    EXPECT_FALSE(c->submitPurchaseReturnLine());
    EXPECT_EQ(c->state().message, "Product serial number is required!");
    EXPECT_EQ(c->validateSerialNumber("SN-9"), QString("This serial Number dose not exist!"));
    // Each serial added or removed sets the quantity to the number chosen: 3 after these, 2 once
    // SN-3 is taken out.
    for (const char* n : {"SN-1", "SN-2", "SN-3"}) c->addPurchaseReturnSerial(n);
    EXPECT_EQ(c->state().lineQuantity, 3);
    EXPECT_EQ(c->validateSerialNumber("SN-1"), QString("This serial Number already existed in your Sale list!"));
    c->removePurchaseReturnSerial("SN-3");
    EXPECT_EQ(c->state().lineQuantity, 2);
    // The quantity can still be changed by hand afterwards, which is how it comes to differ from
    // the serials: 3 against 2 is refused, and 2 against 2 passes.
    c->updatePurchaseReturnLineFigures(3);
    EXPECT_FALSE(c->submitPurchaseReturnLine());
    EXPECT_EQ(c->state().message, "Product Quantity and serials Number must be equal!");
    c->updatePurchaseReturnLineFigures(2);
    ASSERT_TRUE(c->submitPurchaseReturnLine()) << c->state().message.toStdString();
    ASSERT_EQ(c->state().lines.size(), 2u);
    EXPECT_EQ(c->state().lines.back().purchaseDetailsId, "pl-1") << "appended last";
    EXPECT_EQ(c->state().lines.back().returnsProductSerials->size(), 2u);
    EXPECT_EQ(c->state().lines.back().billNo, "B-1");
    EXPECT_FALSE(c->state().chosenBillLine.has_value()) << "the editor is reset";
    EXPECT_TRUE(c->state().chosenSerials.empty());
}

TEST_F(PurchaseReturnEntryTest, BillsOfOneSupplierOnceALineExistsAndTheSerialSearchSkipsLinesWithout) {
    testing_support::seedRows(*db.database.client, parties::toPartyData(supplier("su-2")));
    Purchase other = PurchaseDatabase::purchase("pu-2", "B-2");
    other.supplierId = "su-2";
    ASSERT_TRUE(db.save(other, {line("pl-9", "pr-2", 1, 10)}).ok());
    const auto c = open();
    // open() only waits for loading to end, so the test makes sure both bills are there before it
    // counts the ones offered.
    ASSERT_TRUE(waitUntil([&] { return c->state().bills.size() == 2; }));
    EXPECT_EQ(returnableBillsForEditor(c->state()).size(), 2u);
    chooseBill(*c);
    ASSERT_TRUE(chooseLine(*c, "pl-2"));
    ASSERT_TRUE(c->submitPurchaseReturnLine());
    // The line taken from pu-1 ties the return to supplier su-1, so the bill of su-2 is no longer
    // offered.
    const auto offered = returnableBillsForEditor(c->state());
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered.front().id, "pu-1");

    // F16: the bill's first line has no serials; its second line's serial still finds it.
    Purchase bill;
    bill.billNo = "B-7";
    PurchaseLine plain = line("a", "pr-2", 1, 1);
    PurchaseLine serialised = line("b", "pr-1", 1, 1);
    serialised.productSerials = QList<products::ProductSerial>{serial("s", "pr-1", "ABC-123")};
    bill.lines = std::vector{plain, serialised};
    // The search ignores case and matches inside a serial: c-12 is found in ABC-123. The bill
    // number B-7 does not contain it, so only the second line can give this match.
    EXPECT_TRUE(purchaseBillMatches(bill, "c-12"));
    EXPECT_TRUE(purchaseBillMatches(bill, "b-7"));
    EXPECT_FALSE(purchaseBillMatches(bill, "zzz"));
}

// The check is a plain function of the state and the credit limit setting, so no database is
// needed. When several problems apply, the first in its order is the one returned.
TEST(PurchaseReturnSaveChecks, RunInTheirOrder) {
    parties::Party general = supplier("su-gen", "N/A");
    parties::Party limited = supplier("su-1");
    // With a limit of 50 and 10 already due, leaving 100 unpaid crosses the limit, while paying 70
    // leaves 30 and passes.
    limited.creditLimit = 50;
    limited.totalDue = 10;
    // One line of quantity 1 makes the lines total equal to the price given, so each case reads as
    // total against paid.
    const auto stateOf = [](std::optional<parties::Party> s, double lines, double paid) {
        PurchaseReturnEntryState st;
        st.supplier = std::move(s);
        st.lines = {returnLine("l", "pl-1", 1, lines)};
        st.paidAmount = paid;
        return st;
    };
    using C = PurchaseReturnSaveCheck;
    // With no supplier, an unpaid balance is reported first, and only a fully paid return gets as
    // far as being asked for a party. The limited supplier's unpaid return passes when the credit
    // limit setting is off.
    const struct {
        PurchaseReturnEntryState state;
        bool creditLimit;
        C expected;
    } cases[] = {
        {stateOf(std::nullopt, 100, 0), false, C::generalSupplierDue},
        {stateOf(general, 100, 80), false, C::generalSupplierDue},
        {stateOf(general, 100, 120), false, C::generalSupplierAdvance},
        {stateOf(general, 100, 100), false, C::passed},
        {stateOf(general, 100, 100.004), false, C::generalSupplierAdvance},  // unrounded
        {stateOf(std::nullopt, 100, 100), false, C::selectParty},
        {stateOf(limited, 100, 0), true, C::crossCreditLimit},
        {stateOf(limited, 100, 70), true, C::passed},
        {stateOf(limited, 100, 0), false, C::passed},
        {stateOf(supplier("su-2"), 100, 0), true, C::passed},  // a limit of 0 is none set
    };
    for (const auto& c : cases) EXPECT_EQ(purchaseReturnSaveCheck(c.state, c.creditLimit), c.expected);
}

// F15: the fill writes the lines total, so the charges make no advance.
TEST_F(PurchaseReturnEntryTest, TheSaveWritesOnceClosesOnSuccessAndNeedsTheWriteRight) {
    const auto refused = open(std::nullopt, false);
    // The refusal is made within the call itself, so the message is read without waiting.
    refused->savePurchaseReturn();
    EXPECT_EQ(refused->state().message, "You don't have permission to do this");
    EXPECT_EQ(db.database.count("purchase_returns"), 0);

    const auto c = open();
    chooseBill(*c);
    ASSERT_TRUE(chooseLine(*c, "pl-2"));
    ASSERT_TRUE(c->submitPurchaseReturnLine());
    c->setAdditionalChargeAmount(0, 10);
    c->fillPaidAmount();
    EXPECT_EQ(c->state().paidAmount, 100) << "2 × 50, without the charge";
    // The invoice amount is 100 plus the charge of 10, but the balance is measured against the
    // lines only, so 100 paid counts as settled.
    EXPECT_DOUBLE_EQ(purchaseReturnInvoiceAmount(c->state()), 110);
    EXPECT_EQ(purchaseReturnDueOrAdvance(c->state()).kind, ReturnBalance::settled);
    EXPECT_EQ(c->state().payMode->id, "pm-cash");
    c->savePurchaseReturn();
    // The save finishes through the event loop; the status tells when its rows can be counted.
    ASSERT_TRUE(waitUntil([&] { return c->state().status == PurchaseReturnEntryStatus::success; }));
    EXPECT_EQ(c->state().message, "Purchase add successfully");
    c->savePurchaseReturn();
    EXPECT_EQ(db.database.count("purchase_returns"), 1) << "a second press writes nothing";
    EXPECT_EQ(db.row("SELECT total_amount, total_paid, supplier_id FROM purchase_returns"),
              (QVariantList{100.0, 100.0, "su-1"}));
}

// A line being edited must not count against itself. Three boxes were bought, another return holds
// one with SN-3, and this return holds two with SN-1 and SN-2, so nothing is left over and only
// its own quantity makes room for it.
TEST_F(PurchaseReturnEntryTest, AnEditedLineAcceptsItsOwnStoredQuantity) {
    storeEarlierReturn(1, {returnSerial("rs-old", "SN-3")});
    PurchaseReturnLine mine = returnLine("rl-1", "pl-1", 2, 100);
    mine.returnsProductSerials = std::vector{returnSerial("rs-1", "SN-1"), returnSerial("rs-2", "SN-2")};
    const auto saved = db.returns.saveNewPurchaseReturn(returnDraft({mine}));
    ASSERT_TRUE(saved.ok());
    // The cubit is opened on the return as read back from the database, so it starts from what was
    // really stored and not from the draft.
    const PurchaseReturn stored = db.readBack(saved.value().id);
    const auto c = open(stored);
    EXPECT_EQ(c->state().lines.size(), 1u);
    EXPECT_EQ(c->state().payMode->id, "pm-cash") << "the stored pay mode stays";
    // The stored line names its bill line only by id, so the editor is ready once that bill line
    // has been found, hence the wait.
    c->editPurchaseReturnLine(c->state().lines.front());
    ASSERT_TRUE(waitUntil([&] { return c->state().chosenBillLine.has_value(); }));
    EXPECT_TRUE(c->state().isEditingLine);
    EXPECT_EQ(c->state().lineQuantity, 2);
    // Bought 3, the other return took 1: this line may keep its 2; the batch holds them again.
    EXPECT_DOUBLE_EQ(c->lineReturnLimit(), 2);
    // The shelf holds 3 - 1 - 2 = 0 boxes; the line's own 2 are added back.
    EXPECT_DOUBLE_EQ(c->state().batchStock.value_or(-1), 2);
    EXPECT_EQ(c->lineQuantityProblem("2"), std::nullopt);
    EXPECT_EQ(c->lineQuantityProblem("3"), QString("Return quantity can not greater than purchase quantity"));
    // Its own serials are offered again, beside none of the other return's.
    ASSERT_EQ(c->state().returnableSerials.size(), 2u);
    EXPECT_EQ(c->state().chosenSerials.size(), 2u);
    c->removePurchaseReturnSerial("SN-2");
    EXPECT_EQ(c->state().lineQuantity, 1);
    // In editing mode a submit replaces the line with the same id, so the count stays at 1 where a
    // new line would make it 2.
    ASSERT_TRUE(c->submitPurchaseReturnLine()) << c->state().message.toStdString();
    ASSERT_EQ(c->state().lines.size(), 1u);
    EXPECT_EQ(c->state().lines.front().id, "rl-1") << "updated in place";
    EXPECT_EQ(c->state().lines.front().quantity, 1);
    c->savePurchaseReturn();
    ASSERT_TRUE(waitUntil([&] { return c->state().status == PurchaseReturnEntryStatus::success; }));
    EXPECT_EQ(c->state().message, "Purchase update successfully");
    EXPECT_EQ(db.row("SELECT quantity FROM purchase_return_details WHERE id = 'rl-1'"), QVariantList{1.0});
    // Saving the edit drops the row of the removed SN-2, while SN-1 keeps its row id.
    EXPECT_EQ(db.ids("purchase_return_product_serial", "purchase_return_id = ?", {stored.id}), QStringList{"rs-1"});
}
