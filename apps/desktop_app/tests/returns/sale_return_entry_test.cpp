/*
 * Tests the sale return entry form end to end: a cubit works on the fixture's real repositories
 * and database, and only the SMS sender is faked. A test opens the cubit, picks an invoice or a
 * product, adds return lines and saves, then checks the cubit's state or the database rows. Lists,
 * balances and saves arrive asynchronously, so a test waits for a state before it checks what
 * follows from it. The save checks are also tested alone, as a plain function over a table of
 * inputs.
 */
#include "returns_fixture.h"

#include "catalogue/data/unit_repository.h"
#include "core/network/network_failure.h"
#include "returns/state/sale_return_entry_cubit.h"
#include "testing/event_loop.h"
#include "testing/master_rows.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPromise>

#include <functional>

using namespace returns;
using namespace returns_test;
using testing_support::waitUntil;

namespace {

// Stands in for the SMS service and answers at once: both methods return a future that is already
// finished. Tests set the public fields first and read what was sent afterwards.
class FakeSms : public SaleReturnSmsSender {
public:
    QFuture<bool> sendSaleReturnSms(const QString&, const QString&, const parties::Party& customer,
                                    const SaleReturn& saleReturn) override {
        // The call is recorded before the outcome is decided, so a send that fails or is not
        // accepted still shows up in sentTo and sent.
        sentTo << customer.id;
        sent.push_back(saleReturn);
        QPromise<bool> p;
        p.start();
        // There are two ways to go wrong: fails makes the future carry an exception, while accept
        // = false gives a normal result of false.
        if (fails)
            p.setException(std::make_exception_ptr(std::runtime_error("offline")));
        else
            p.addResult(accept);
        p.finish();
        return p.future();
    }
    QFuture<int> smsBalance(const QString&) override {
        QPromise<int> p;
        p.start();
        // Offline wins over the balance: left is not reported at all, and the caller gets the
        // client-offline failure as an exception from the future.
        if (offline)
            p.setException(std::make_exception_ptr(core::NetworkFailure::clientOffline()));
        else
            p.addResult(left);
        p.finish();
        return p.future();
    }
    bool accept = true;
    bool fails = false;
    int left = 10;
    bool offline = false;
    QStringList sentTo;
    std::vector<SaleReturn> sent;
};

// Holds the database, the repositories and the fake SMS sender that a cubit works on. The cubit is
// given plain pointers to files, sms and units, so it must not outlive the fixture; the tests keep
// it in a local variable, which is gone before these members are.
class SaleReturnEntryTest : public ::testing::Test {
protected:
    // Builds a cubit and hands it over only after its first lists have arrived, so tests can read
    // the front sale or the selected pay mode straight away. Without toEdit it is a new entry;
    // with it the form loads that stored return. The clock is fixed, so no test depends on the
    // current time.
    std::unique_ptr<SaleReturnEntryCubit> open(std::optional<SaleReturn> toEdit = std::nullopt, bool canWrite = true) {
        auto cubit = std::make_unique<SaleReturnEntryCubit>(
            SaleReturnEntryServices{.returns = db.repository,
                                    .payModes = payModes,
                                    .charges = charges,
                                    .parties = partyRepository,
                                    .attachments = &files,
                                    .sms = &sms,
                                    .units = &units},
            SaleReturnEntrySetup{.businessId = kBusiness,
                                 .userId = kUser,
                                 .canWrite = canWrite,
                                 .returnToEdit = std::move(toEdit),
                                 .now = [] { return qint64(1'700'000'200'000); }});
        SaleReturnEntryCubit* c = cubit.get();
        // EXPECT is used rather than ASSERT because a gtest ASSERT returns without a value, which
        // a function returning a pointer cannot do. The wait needs at least one pay mode and one
        // charge in the database, else it runs out and the test fails.
        EXPECT_TRUE(waitUntil([c] {
            // Every watch of the page has answered: the fixture's sales, pay modes and charges.
            return !c->state().salesLoading && !c->state().payModes.empty() &&
                   !c->state().additionalCharges.empty();
        }));
        return cubit;
    }
    // Chooses the invoice and waits for its returnable lines.
    void chooseInvoice(SaleReturnEntryCubit& c) {
        // A failing ASSERT leaves only this helper, not the test that called it, so the test's
        // later steps still run.
        ASSERT_FALSE(c.state().sales.empty());
        c.chooseSaleInvoice(c.state().sales.front());
        ASSERT_TRUE(waitUntil([&] { return !c.state().saleLines.empty(); }));
    }
    // Finds a sold line of the chosen invoice by id, so call it after chooseInvoice: the fallback
    // needs a list that is not empty. The reference points into the cubit's state and is meant to
    // be used at once, not kept across a change of that state.
    const sales::SaleLine& soldLineOf(SaleReturnEntryCubit& c, const QString& id) {
        for (const sales::SaleLine& l : c.state().saleLines)
            if (l.id == id) return l;
        ADD_FAILURE() << "no sold line " << id.toStdString();
        return c.state().saleLines.front();
    }
    // Adds a line in the order the form needs: the sold line is chosen first, because
    // addInvoiceLine takes only quantity, price and unit and works on the current choice. The
    // price is fixed at 10, low enough for the lines used here, so a refusal comes from the
    // quantity or from a duplicate. Returns whether the line was accepted; the reason is in
    // state().message.
    bool addLine(SaleReturnEntryCubit& c, const QString& soldId, double quantity, const catalogue::Unit& u) {
        c.chooseSoldLine(soldLineOf(c, soldId));
        return c.addInvoiceLine({.quantity = quantity, .price = 10}, u);
    }

    // Must stay the first member: the repositories below are built from its client, and members
    // are destroyed in reverse order, so the database goes last.
    ReturnDatabase db;
    catalogue::UnitRepository units{*db.database.client};
    settings::PayModeRepository payModes{*db.database.client};
    settings::AdditionalChargeRepository charges{*db.database.client};
    parties::PartyRepository partyRepository{*db.database.client};
    core::FileRepository files{db.database.db, db.database.filePath("attachments"), "attachments"};
    FakeSms sms;
};

}  // namespace

TEST_F(SaleReturnEntryTest, ANewEntryStartsOnDueWithEveryReturnChargeAtZero) {
    const auto c = open();
    // Nothing is paid yet on a new return, so the whole amount is due.
    EXPECT_EQ(c->state().selectedPayMode->contentKey, "due");
    EXPECT_TRUE(c->state().withInvoice);
    EXPECT_TRUE(c->state().returnNo.startsWith("r-1") || c->state().returnNo.startsWith("R-1"))
        << c->state().returnNo.toStdString();
    ASSERT_EQ(c->state().additionalCharges.size(), 2u);
    EXPECT_EQ(c->state().additionalCharges[0].amount, 0);
    // A charge created meanwhile (as the charge entry dialog saves one) joins at 0; the others stay.
    c->setAdditionalChargeAmount(0, 15);
    ASSERT_TRUE(charges
                    .insertAdditionalCharge(settings::AdditionalCharge{.id = "ac-3",
                                                                       .name = "Service",
                                                                       .businessId = kBusiness,
                                                                       .stamp = {.createdBy = kUser, .createdAt = 2}})
                    .ok());
    // The new charge reaches the form through its watch on the charges, without reopening. The 15
    // typed above has to survive that delivery, which brings the whole list again.
    ASSERT_TRUE(waitUntil([&] { return c->state().additionalCharges.size() == 3; }));
    EXPECT_EQ(c->state().additionalCharges[0].amount, 15);
    EXPECT_EQ(c->state().additionalCharges[2].additionalChargeId, "ac-3");
    EXPECT_EQ(c->state().additionalCharges[2].amount, 0);
}

// F1: a delivery of the pay-mode list keeps the pay mode chosen, with its new row; the default
// applies only while nothing was chosen, or when the chosen row is gone.
TEST_F(SaleReturnEntryTest, APayModeDeliveryKeepsTheChosenPayMode) {
    const auto c = open();
    c->updateReturnForm(30);
    ASSERT_EQ(c->state().selectedPayMode->contentKey, "cash");  // a refund leaves "due"
    db.database.sql("UPDATE mst_tbl_payment_mode SET name = 'Cash box' WHERE id = 'pm-cash'");
    ASSERT_TRUE(waitUntil([&] { return c->state().selectedPayMode->name == "Cash box"; }));
    EXPECT_EQ(c->state().selectedPayMode->id, "pm-cash");

    // The list changes for a reason that has nothing to do with the chosen row: a third mode
    // appears, and the choice must stay on cash.
    testing_support::seedRows(*db.database.client, settings::payModeToRow(payMode("pm-bank", "bank")));
    ASSERT_TRUE(waitUntil([&] { return c->state().payModes.size() == 3; }));
    EXPECT_EQ(c->state().selectedPayMode->id, "pm-cash");
    // The first two arguments are left empty, so only the pay mode is given here. The chosen row
    // is then deleted, which is the case where the default has to step in.
    c->updateReturnForm(std::nullopt, std::nullopt, payMode("pm-bank", "bank"));
    db.database.sql("DELETE FROM mst_tbl_payment_mode WHERE id = 'pm-bank'");
    ASSERT_TRUE(waitUntil([&] { return c->state().payModes.size() == 2; }));
    EXPECT_EQ(c->state().selectedPayMode->contentKey, "due");

    // A paid amount of 0 goes back to "due"; choosing "due" by hand with an amount keeps both.
    c->updateReturnForm(0);
    EXPECT_EQ(c->state().selectedPayMode->contentKey, "due");
    // With an amount alone the form picks the pay mode itself, as 30 led to cash above. A pay mode
    // passed along with the amount is an explicit choice and wins over that rule.
    c->updateReturnForm(40, std::nullopt, payMode("pm-due", "due"));
    EXPECT_EQ(c->state().selectedPayMode->contentKey, "due");
    EXPECT_EQ(c->state().paidAmount, 40);
}

TEST_F(SaleReturnEntryTest, AnEditedReturnStartsOnItsStoredPayModeAndBalance) {
    SaleReturnLine line = invoiceLine("rl-1", 1, 100, "sd-pcs", "un-pcs", 1);
    // One piece at 100 with 40 paid back, which leaves 60 of the return to be set against what the
    // customer owes.
    SaleReturnDraft d = draft({line}, {}, 40);
    const auto saved = db.repository.saveNewSaleReturn(d);
    ASSERT_TRUE(saved.ok());
    const auto stored = db.repository.readSaleReturnById(kBusiness, saved.value().id);
    ASSERT_TRUE(stored.ok() && stored.value());
    // The 500 is taken as the balance with this return already counted, so the form has to undo
    // the return: 500 + (100 - 40) = 560.
    db.database.sql("INSERT INTO party_balance_summary (id, party_id, net_receivable, net_payable, business_id) "
                    "VALUES ('pb-1', 'cu-1', 500, 0, 'biz-1')");
    const auto c = open(*stored.value());
    EXPECT_EQ(c->state().selectedPayMode->id, "pm-cash");
    EXPECT_TRUE(c->state().isEditing);
    EXPECT_EQ(c->state().paidAmount, 40);
    // A return of 100 with 40 refunded to a customer owing 500: 560 before the return.
    ASSERT_TRUE(waitUntil([&] { return c->state().customer && c->state().customer->totalDue == 500; }));
    EXPECT_DOUBLE_EQ(c->state().customerBalance, 560);
}

// F2: a sold line is returned once per entry, and never beyond what is left of it in own units.
TEST_F(SaleReturnEntryTest, ASoldLineIsAddedOnceAndWithinWhatIsLeft) {
    // An earlier return took 10 pieces of the 3 boxes (36 pieces).
    ASSERT_TRUE(db.repository.saveNewSaleReturn(draft({invoiceLine("rl-0", 10, 50, "sd-box", "un-pcs", 1)})).ok());
    const auto c = open();
    chooseInvoice(*c);
    // The service line is not offered: a return line needs a product.
    EXPECT_EQ(c->state().saleLines.size(), 3u);
    // The factor says how much of the unit one piece makes, so a quantity is divided by it to get
    // pieces: 3 / (1/12) = 36. Sold and returned amounts can then be compared across units: 36
    // sold - 10 returned = 26 left.
    const catalogue::Unit box = unit("un-box", 1.0 / 12);
    const catalogue::Unit piece = unit("un-pcs", 1);
    EXPECT_FALSE(addLine(*c, "sd-box", 3, box));  // 36 > 26 pieces left
    EXPECT_EQ(c->state().message, "Return quantity can not greater than sale quantity");
    EXPECT_TRUE(addLine(*c, "sd-box", 2, box));  // 24 of 26
    // The customer was not set by the test: it comes from the chosen invoice.
    EXPECT_EQ(c->state().customer->id, "cu-1");
    EXPECT_FALSE(addLine(*c, "sd-box", 1, piece));  // the same sold line again, in another unit
    EXPECT_EQ(c->state().message, "This Product Already Added");
    EXPECT_TRUE(addLine(*c, "sd-pcs", 2, piece));

    // Removing the line frees its sold line.
    c->removeSaleReturnLine(ReturnLine(c->state().invoiceLines.front()));
    // 26 pieces is exactly what is left, so the limit itself is allowed. It also shows that the 2
    // boxes of the removed line no longer count against the sold line.
    EXPECT_TRUE(addLine(*c, "sd-box", 26, piece));
}

TEST_F(SaleReturnEntryTest, AnEditedLineMayKeepItsOwnStoredQuantity) {
    const auto saved = db.repository.saveNewSaleReturn(draft({invoiceLine("rl-1", 3, 600)}));  // all 3 boxes
    ASSERT_TRUE(saved.ok());
    const auto stored = db.repository.readSaleReturnById(kBusiness, saved.value().id);
    ASSERT_TRUE(stored.ok() && stored.value());
    const auto c = open(*stored.value());
    chooseInvoice(*c);
    // The saved return took all 3 boxes, so nothing is left for a new line. The comparison has a
    // tolerance because quantities go through the 1/12 factor.
    EXPECT_NEAR(soldLineOf(*c, "sd-box").quantity, 0, 1e-9);
    // A new line of the same sold line is refused: it is loaded already.
    EXPECT_FALSE(addLine(*c, "sd-box", 1, unit("un-box", 1.0 / 12)));
    EXPECT_EQ(c->state().message, "This Product Already Added");
    // The loaded line itself, opened for editing, may keep its 3 boxes but not take a fourth.
    c->openReturnLineForEdit(ReturnLine(c->state().invoiceLines.front()));
    ASSERT_TRUE(waitUntil([&] { return !c->state().saleLines.empty(); }));
    c->chooseSoldLine(soldLineOf(*c, "sd-box"));
    EXPECT_FALSE(c->addInvoiceLine({.quantity = 4, .price = 600}, unit("un-box", 1.0 / 12)));
    // The line is opened and its sold line chosen again after the refusal, so the second try
    // starts from the same steps as the first.
    c->openReturnLineForEdit(ReturnLine(c->state().invoiceLines.front()));
    ASSERT_TRUE(waitUntil([&] { return !c->state().saleLines.empty(); }));
    c->chooseSoldLine(soldLineOf(*c, "sd-box"));
    EXPECT_TRUE(c->addInvoiceLine({.quantity = 3, .price = 500}, unit("un-box", 1.0 / 12)));
    // An edit replaces the line in place: there is still one line and it keeps the id rl-1, while
    // the price is the new one.
    ASSERT_EQ(c->state().invoiceLines.size(), 1u);
    EXPECT_EQ(c->state().invoiceLines.front().id, "rl-1");
    EXPECT_EQ(c->state().invoiceLines.front().price, 500);
}

// Follows one serialised sold line through its refusals to a successful add. The sold line is
// chosen once, so this also shows that a refused add keeps the choice and the serials picked so
// far.
TEST_F(SaleReturnEntryTest, ASerialisedLineTakesBackSoldSerialsOneEach) {
    const auto c = open();
    chooseInvoice(*c);
    c->chooseSoldLine(soldLineOf(*c, "sd-sn"));
    const catalogue::Unit box = unit("un-box", 1);
    // The cases share one cubit and depend on their order: the last one is a duplicate only
    // because the third was accepted. The third also shows that spaces around a typed serial are
    // dropped, since it is stored as SN-1. An empty optional means the serial was taken.
    struct Case {
        QString typed;
        std::optional<QString> refusal;
    } cases[] = {
        {"  ", QStringLiteral("Please give serial no!")},
        {"SN-9", QStringLiteral("This serial Number dose not exist!")},
        {" SN-1 ", std::nullopt},
        {"SN-1", QStringLiteral("This serial Number already existed in your Sale list!")},
    };
    for (const Case& k : cases) EXPECT_EQ(c->addReturnSerial(k.typed), k.refusal) << k.typed.toStdString();
    ASSERT_EQ(c->state().returnSerials.size(), 1u);
    EXPECT_EQ(c->state().returnSerials[0].serialNo, "SN-1");

    // One serial is picked, so a quantity of 2 does not match it. The next try has a matching
    // quantity and fails on price alone, at 600.01 against a sold price of 600.
    EXPECT_FALSE(c->addInvoiceLine({.quantity = 2, .price = 600}, box));
    EXPECT_EQ(c->state().message, "Product Quantity and serials Number must be equal!");
    EXPECT_FALSE(c->addInvoiceLine({.quantity = 1, .price = 600.01}, box));
    EXPECT_EQ(c->state().message, "Return price can not greater than sale price!");
    // With no serial left the refusal has a message of its own, not the one about unequal numbers.
    c->removeReturnSerial("SN-1");
    EXPECT_FALSE(c->addInvoiceLine({.quantity = 1, .price = 600}, box));
    EXPECT_EQ(c->state().message, "Product serial number is required!");
    ASSERT_EQ(c->addReturnSerial("SN-2"), std::nullopt);
    ASSERT_TRUE(c->addInvoiceLine({.quantity = 1, .price = 600}, box));
    ASSERT_TRUE(c->state().invoiceLines.back().productSerials.has_value());
    EXPECT_EQ(c->state().invoiceLines.back().productSerials->at(0).serialNo, "SN-2");
    // The picked serials now belong to the added line, and the picking list is emptied so that
    // they cannot slip into the next line.
    EXPECT_TRUE(c->state().returnSerials.empty());
}

// Covers lines without an invoice. There is no sold line to limit the price, so the product's MRP
// does, and no invoice to name the customer, so the general customer is used and must exist.
TEST_F(SaleReturnEntryTest, AQuickLineNeedsTheGeneralCustomerAndStaysWithinTheLastMrp) {
    const auto c = open();
    c->setWithInvoice(false);
    products::Product boxed = product("pr-box", "un-box");
    boxed.mrpPrice = 80;
    // Never bought: the product's own MRP.
    EXPECT_DOUBLE_EQ(c->chooseReturnProduct(boxed), 80);
    EXPECT_DOUBLE_EQ(c->state().linePrice, 80);
    // The price of 10 is well within the MRP of 80, so the missing general customer is the only
    // ground for this refusal.
    EXPECT_FALSE(c->addQuickLine(unit("un-box", 1), {.quantity = 1, .price = 10}));
    EXPECT_EQ(c->state().message, "General customer not found!");
    EXPECT_TRUE(c->state().quickLines.empty());

    // The general supplier, also "N/A", sorts after the general customer: it is never taken.
    testing_support::seedRows(*db.database.client,
                              database::PartyTypeTableData({.id = "pt-supplier", .name = "Supplier",
                                                            .key = QStringLiteral("supplier")}));
    // Copies a customer and changes the id, name, mobile number and party type, so the supplier
    // shares the N/A number with the walk-in customer and differs by its type.
    parties::Party supplier = karim();
    supplier.id = "su-general";
    supplier.partyName = "Zz General Supplier";
    supplier.mobileNumber = "N/A";
    supplier.partyTypeId = "pt-supplier";
    testing_support::seedRows(*db.database.client, parties::toPartyData(supplier));
    db.seedWalkInCustomer("cu-walk-in", "Walk-in");
    ASSERT_TRUE(waitUntil([&] { return c->state().generalCustomer.has_value(); }));
    EXPECT_EQ(c->state().generalCustomer->id, "cu-walk-in");
    // The limit is inclusive: 80.01 is refused and the next call with exactly 80 goes through.
    EXPECT_FALSE(c->addQuickLine(unit("un-box", 1), {.quantity = 1, .price = 80.01}));
    EXPECT_EQ(c->state().message, "Return price can not greater than sale price!");
    EXPECT_TRUE(c->addQuickLine(unit("un-box", 1), {.quantity = 1, .price = 80}));
    EXPECT_EQ(c->state().customer->id, "cu-walk-in");
    c->setWithInvoice(true);  // frozen once there is a line
    EXPECT_FALSE(c->state().withInvoice);

    // Bought since at an MRP of 90: the last purchase's MRP (downloads wait for an empty queue).
    db.database.sql("DELETE FROM ps_crud");
    testing_support::downloadTransactionTypes(*db.database.db, {"purchase"});
    // The last purchase is found through its transaction: the detail row td-pu names the product
    // and points to pd-1 by reference_no, and pd-1 holds the MRP. The amounts 1, 60, 80 and 90 all
    // differ, so a result of 90 can only come from the purchase's mrp_price.
    db.database.download("purchase_details", "pd-1",
                         {{"quantity", 1}, {"price", 1}, {"product_id", "pr-box"}, {"purchase_id", "pu-1"},
                          {"unit_id", "un-box"}, {"mrp_price", 90}, {"business_id", kBusiness}, {"created_by", "u"},
                          {"created_at", 1}});
    db.database.download("transaction", "t-pu",
                         {{"transaction_type_id", "tt-purchase"},
                          {"transaction_date", 5},
                          {"business_id", kBusiness},
                          {"created_by", "u"},
                          {"created_at", 5}});
    db.database.download("transaction_detail", "td-pu",
                         {{"transaction_id", "t-pu"}, {"product_id", "pr-box"}, {"quantity", 1}, {"unit_price", 60},
                          {"total_amount", 60}, {"reference_no", "pd-1"}, {"business_id", kBusiness},
                          {"created_by", "u"}, {"created_at", 5}});
    EXPECT_DOUBLE_EQ(c->chooseReturnProduct(boxed), 90);
}

// Runs the checks without a database or cubit. A row may break more than one rule, and the
// expected value is the first check that stops it, so changing the order of the checks changes
// these results.
TEST(SaleReturnSaveChecks, TheChecksRunInTheirOrder) {
    parties::Party walkIn;
    walkIn.id = "w";
    // The N/A number is what marks the general customer here; the second party has a real number
    // and is treated as a named one.
    walkIn.mobileNumber = "N/A";
    parties::Party named;
    named.id = "k";
    named.mobileNumber = "0171";
    named.creditLimit = 50;
    // The balance of 100 caps a cash refund: 100 passes and 200 is refused.
    settings::PayMode cash{.id = "pm-cash", .name = "Cash", .contentKey = "cash", .balance = 100};
    settings::PayMode bank = cash;
    bank.id = "pm-bank";
    bank.balance = 0;
    // The bank mode has a balance of 0 and still passes a refund of 200: a pay mode with an
    // account number is not held to its balance.
    bank.bankAccountNo = "123";
    // With no customer, a part payment of 30 of 100 counts as a due of the general customer, and
    // only a full payment gets as far as selectParty. When editing, the old refund is added back
    // for the same pay mode: 100 + 60 covers 150, but 100 alone does not. The credit limit counts
    // only with its setting on: 100 - 20 = 80 is over 50.
    struct Case {
        SaveCheckInput input;
        SaveCheck expected;
    } cases[] = {
        {{.customer = walkIn, .invoiceAmount = 100, .paidAmount = 30, .payMode = cash}, SaveCheck::generalCustomerDue},
        {{.invoiceAmount = 100, .paidAmount = 30, .payMode = cash}, SaveCheck::generalCustomerDue},
        {{.customer = walkIn, .invoiceAmount = 100, .paidAmount = 130, .payMode = cash},
         SaveCheck::generalCustomerAdvance},
        {{.invoiceAmount = 100, .paidAmount = 100, .payMode = cash}, SaveCheck::selectParty},
        // The walk-in customer with the invoice amount passes on to the pay mode check.
        {{.customer = walkIn, .invoiceAmount = 100, .paidAmount = 100, .payMode = cash}, SaveCheck::passed},
        {{.customer = walkIn, .invoiceAmount = 200, .paidAmount = 200, .payMode = cash}, SaveCheck::insufficientFunds},
        {{.customer = named, .invoiceAmount = 200, .paidAmount = 200, .payMode = bank}, SaveCheck::passed},
        // The stored refund counts again only for the same pay mode.
        {{.customer = named, .invoiceAmount = 150, .paidAmount = 150, .payMode = cash, .isEditing = true,
          .savedPaidAmount = 60, .savedPayModeId = QStringLiteral("pm-cash")},
         SaveCheck::passed},
        {{.customer = named, .invoiceAmount = 150, .paidAmount = 150, .payMode = cash, .isEditing = true,
          .savedPaidAmount = 60, .savedPayModeId = QStringLiteral("pm-bank")},
         SaveCheck::insufficientFunds},
        {{.customer = named, .invoiceAmount = 100, .paidAmount = 20, .payMode = cash, .creditLimitSetting = true},
         SaveCheck::crossCreditLimit},
        {{.customer = named, .invoiceAmount = 100, .paidAmount = 20, .payMode = cash}, SaveCheck::passed},
    };
    int i = 0;
    for (const Case& c : cases) EXPECT_EQ(runSaveChecks(c.input), c.expected) << "case " << i++;
}

TEST_F(SaleReturnEntryTest, ASaveWritesTheReturnOnceAndReportsIt) {
    const auto c = open();
    chooseInvoice(*c);
    ASSERT_TRUE(addLine(*c, "sd-pcs", 2, unit("un-pcs", 1)));
    // Two pieces at 10 make 20, so the return is paid in full. Giving an amount also moves the pay
    // mode from due to cash, which the saved row shows as pm-cash.
    c->updateReturnForm(20);
    c->toggleSendSms();
    // The tick is set only after the SMS balance has been fetched, so saving before this wait
    // could go out without the SMS.
    ASSERT_TRUE(waitUntil([&] { return c->state().sendSms; }));
    QFuture<void> first = c->saveSaleReturn();
    // The second call has to end as well, but without a second row or a second SMS: the count of 1
    // and the single entry in sentTo below prove it.
    QFuture<void> second = c->saveSaleReturn();  // pressed again while the first runs
    ASSERT_TRUE(waitUntil([&] { return first.isFinished() && second.isFinished(); }));
    EXPECT_EQ(c->state().status, SaleReturnEntryStatus::success);
    EXPECT_EQ(c->state().message, "Sale Return add successfully");
    EXPECT_EQ(db.count("sale_returns"), 1);
    EXPECT_EQ(db.row("SELECT total_amount, total_paid, payment_mode_id FROM sale_returns"),
              (QVariantList{20.0, 20.0, "pm-cash"}));
    EXPECT_EQ(sms.sentTo, QStringList{"cu-1"});
}

TEST_F(SaleReturnEntryTest, AFailedSmsStillSavesAndASaveNeedsTheWriteRight) {
    // The sender answers with false rather than an exception: the service was reached but did not
    // take the message.
    sms.accept = false;
    {
        const auto c = open();
        chooseInvoice(*c);
        ASSERT_TRUE(addLine(*c, "sd-pcs", 1, unit("un-pcs", 1)));
        c->toggleSendSms();
        ASSERT_TRUE(waitUntil([&] { return c->state().sendSms; }));
        std::vector<QString> messages;
        // The SMS error is shown only for a moment, as the success of the save follows it, so the
        // final state cannot prove it. Each state's message is collected instead. The vector is
        // declared before the subscription and so outlives it.
        auto watch = c->subscribe([&](const SaleReturnEntryState& s) { messages.push_back(s.message); });
        QFuture<void> done = c->saveSaleReturn();
        ASSERT_TRUE(waitUntil([&] { return done.isFinished(); }));
        EXPECT_NE(std::find(messages.begin(), messages.end(), "Something Went Wrong"), messages.end());
        EXPECT_EQ(c->state().status, SaleReturnEntryStatus::success);
        EXPECT_EQ(db.count("sale_returns"), 1);
    }
    // Lines can still be added without the write right; the refusal comes at the save. The count
    // stays at 1, which is the row the first cubit wrote.
    const auto readOnly = open(std::nullopt, false);
    chooseInvoice(*readOnly);
    ASSERT_TRUE(addLine(*readOnly, "sd-pcs", 1, unit("un-pcs", 1)));
    QFuture<void> refused = readOnly->saveSaleReturn();
    ASSERT_TRUE(waitUntil([&] { return refused.isFinished(); }));
    EXPECT_EQ(readOnly->state().status, SaleReturnEntryStatus::failure);
    EXPECT_EQ(readOnly->state().message, "You don't have permission to do this");
    EXPECT_EQ(db.count("sale_returns"), 1);
}

// A write that fails leaves neither rows nor the image it stored.
TEST_F(SaleReturnEntryTest, AFailedWriteRemovesTheImageItStored) {
    const auto c = open();
    chooseInvoice(*c);
    ASSERT_TRUE(addLine(*c, "sd-pcs", 1, unit("un-pcs", 1)));
    // The picked image lies beside the attachments folder, not in it, so the check at the end
    // counts only what the save stored.
    const QString picked = db.database.filePath("picked.jpg");
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picked, "JPG"));
    db.database.sql("DELETE FROM transaction_type");  // the write is refused after the image step
    c->setAttachmentImage(picked);
    QFuture<void> done = c->saveSaleReturn();
    ASSERT_TRUE(waitUntil([&] { return done.isFinished(); }));
    EXPECT_EQ(c->state().status, SaleReturnEntryStatus::failure);
    EXPECT_EQ(db.count("sale_returns"), 0);
    // The folder is polled rather than read once, so the test does not depend on the removal being
    // done at the moment the save's future finishes.
    EXPECT_TRUE(waitUntil([&] {
        return QDir(db.database.filePath("attachments")).entryList(QDir::Files).isEmpty();
    }));
}

// Turning the tick on asks the sender for the balance first, while turning it off needs no answer
// and takes effect at once, so it is checked without a wait.
TEST_F(SaleReturnEntryTest, TheSmsTickTurnsOnOnlyWithSmsLeftAndOnline) {
    struct Case {
        int left;
        bool offline;
        bool on;
        QString message;
    };
    // The offline row has 5 messages left, so its refusal can come only from the failed request
    // and not from the number.
    const Case cases[] = {
        {5, false, true, ""},
        {0, false, false, "You have 0 sms left "},
        {5, true, false, "No Internet Connection!"},
    };
    for (const Case& k : cases) {
        sms.left = k.left;
        sms.offline = k.offline;
        // A new cubit for each case, so no tick or message from the case before can end the wait
        // below too early.
        const auto c = open();
        c->toggleSendSms();
        // Waits for either outcome, the tick or a message, so that a wrong outcome shows up in the
        // checks below instead of as a wait that runs out.
        ASSERT_TRUE(waitUntil([&] { return c->state().sendSms || !c->state().message.isEmpty(); })) << k.left;
        EXPECT_EQ(c->state().sendSms, k.on) << k.left << " " << k.offline;
        EXPECT_EQ(c->state().message, k.message);
        if (k.on) {
            c->toggleSendSms();
            EXPECT_FALSE(c->state().sendSms) << "a second click turns it off";
        }
    }
}

TEST_F(SaleReturnEntryTest, TheInvoicePickerSearchesTheTypedTextAndOnlyTheCustomersSalesOnceALineIsAdded) {
    // Another customer's sale, newer than the fixture's.
    parties::Party rahim = karim();
    rahim.id = "cu-2";
    rahim.partyName = "Rahim";
    sales::Sale other;
    other.id = "sa-2";
    other.invoiceNo = "INV-2";
    other.invoiceDate = 1'700'000'100'000;
    other.customerId = "cu-2";
    other.paymentModeId = "pm-cash";
    other.businessId = kBusiness;
    other.stamp.createdBy = kUser;
    other.stamp.createdAt = 100;
    sales::SaleLine line = soldLine("sd-other", "pr-pcs", "un-pcs", 1);
    // Ties the line to the second sale, so each of the two customers has a sale of their own.
    line.saleId = "sa-2";
    testing_support::seedRows(*db.database.client, parties::toPartyData(rahim), sales::saleToTableData(other),
                              sales::saleLineToTableData(line));
    const auto c = open();
    // Reads the invoice numbers from the current state on each call, in the order the picker shows
    // them, so it can be polled inside a wait.
    const auto invoices = [&] {
        QStringList out;
        for (const sales::Sale& s : c->state().sales) out << s.invoiceNo;
        return out;
    };
    // The newer sale comes first, which is why sales.back() below is INV-1.
    ASSERT_TRUE(waitUntil([&] { return invoices() == QStringList{"INV-2", "INV-1"}; }));
    // Typed in lower case on purpose: the search must find INV-1 whatever the case.
    c->searchSaleInvoices("inv-1");
    ASSERT_TRUE(waitUntil([&] { return invoices() == QStringList{"INV-1"}; }));
    EXPECT_EQ(c->state().invoiceSearchText, "inv-1") << "the page names the text it answers";
    c->searchSaleInvoices("");
    ASSERT_TRUE(waitUntil([&] { return invoices().size() == 2; }));
    // The sale of the first line: its customer's sales alone are offered now.
    c->chooseSaleInvoice(c->state().sales.back());
    ASSERT_TRUE(waitUntil([&] { return !c->state().saleLines.empty(); }));
    ASSERT_TRUE(addLine(*c, "sd-box", 1, unit("un-box", 1.0 / 12)));
    ASSERT_TRUE(waitUntil([&] { return invoices() == QStringList{"INV-1"}; }));
    // The customer limit hangs on there being a line, not on the chosen invoice, so removing the
    // only line brings the second customer's sale back.
    c->removeSaleReturnLine(ReturnLine(c->state().invoiceLines.front()));
    ASSERT_TRUE(waitUntil([&] { return invoices().size() == 2; })) << "every sale again without a line";
}

TEST_F(SaleReturnEntryTest, AnEditedLineWhoseSaleIsNotOnThePickersPageReadsItsSale) {
    const auto saved = db.repository.saveNewSaleReturn(draft({invoiceLine("rl-1", 1, 600)}));
    ASSERT_TRUE(saved.ok());
    const auto stored = db.repository.readSaleReturnById(kBusiness, saved.value().id);
    ASSERT_TRUE(stored.ok() && stored.value());
    const auto c = open(*stored.value());
    // Empties the picker with a search that matches nothing. The sale of the edited line then
    // cannot be taken from the listed sales and has to be read on its own.
    c->searchSaleInvoices("no such invoice");
    // Both parts are needed: the text tells that the page answers this search, and the empty list
    // that it found nothing.
    ASSERT_TRUE(waitUntil([&] { return c->state().invoiceSearchText == "no such invoice" && c->state().sales.empty(); }));
    c->openReturnLineForEdit(ReturnLine(c->state().invoiceLines.front()));
    ASSERT_TRUE(waitUntil([&] { return c->state().selectedSale && !c->state().saleLines.empty(); }));
    EXPECT_EQ(c->state().selectedSale->invoiceNo, "INV-1");
    // The sale that was read must carry its customer too, not just the invoice's own fields.
    EXPECT_EQ(c->state().selectedSale->customer->partyName, "Karim");
    // Opening the line also picks its sold line, so the user does not have to choose it again
    // before changing the quantity or price.
    ASSERT_TRUE(c->state().selectedSaleLine);
    EXPECT_EQ(c->state().selectedSaleLine->id, "sd-box");
}
