/*
 * Drives a purchase entry through its header, line editor, serials, attachment, SMS and save,
 * checking both the state it publishes and what ends up in the database. Most tests share a
 * fixture: open() gives a cubit, the feeds object pushes supplier, pay mode and charge lists into
 * it, and the sms and businesses objects record what they were asked. Header and editor changes
 * arrive as partial structs, so a field left out keeps its value. State and saved rows carry over
 * between cases inside one test, which is why counts and bill numbers there build on each other.
 * One test swaps the pushed lists for feeds read from real repositories.
 */
#include "purchase_state_fixture.h"

#include "uikit/file_picking.h"
#include "testing/master_rows.h"

#include <gtest/gtest.h>

using namespace purchases;
using namespace purchases_test;

namespace {

// The state holds finished text rather than uikit::Tx values, so an expected text goes through the
// same translation before it is compared.
QString tx(const uikit::Tx& t) { return uikit::tr2(t); }

}  // namespace

TEST_F(PurchaseEntryTest, ANewEntryStartsWithDueTheGeneralSupplierAndEveryChargeAtZero) {
    auto cubit = open();
    // This reference is read before anything changes. After a feed or a setter has run, the test
    // calls state() again, so it doesn't depend on whether the reference follows later updates.
    const PurchaseEntryState& s = cubit->state();
    EXPECT_EQ(s.status, PurchaseEntryStatus::initial);
    // The suggested number starts with the last three characters of the user id and a dash. The
    // rest is left open here.
    EXPECT_TRUE(s.billNo.startsWith(kClerk.right(3) + "-")) << s.billNo.toStdString();
    EXPECT_EQ(s.date, 1'700'000'000'000);
    ASSERT_TRUE(s.payMode && s.supplier);
    EXPECT_EQ(s.payMode->id, "pm-due");
    EXPECT_EQ(s.supplier->id, "su-gen");
    ASSERT_EQ(s.charges.size(), 2u);
    EXPECT_EQ(s.charges[0].amount, 0);
    EXPECT_EQ(s.charges[1].additionalChargeId, "ac-pct");
    EXPECT_EQ(businesses.asked, QStringList{kShop});
    accounts::Business shop;
    shop.id = kShop;
    shop.businessName = "Rahim Store";
    businesses.deliver(shop);
    EXPECT_EQ(cubit->state().business.businessName, "Rahim Store");

    // A master charge enabled later joins with 0; one switched off stays.
    cubit->setPurchaseChargeAmount(0, 25);
    // The list names two charges, one of them already held, and the entry ends with 2 + 1 = 3. The
    // known ac-pct isn't added twice, the typed 25 at index 0 survives the merge, and ac-new goes
    // to the end, so positions used by setPurchaseChargeAmount stay valid.
    feeds.charges({masterCharge("ac-pct", true), masterCharge("ac-new", false)});
    ASSERT_EQ(cubit->state().charges.size(), 3u);
    EXPECT_EQ(cubit->state().charges[0].amount, 25);
    EXPECT_EQ(cubit->state().charges[2].additionalChargeId, "ac-new");

    cubit->closePurchaseEntry();
    EXPECT_FALSE(businesses.listener) << "closing ends the watches";
}

TEST_F(PurchaseEntryTest, RefreshedListsKeepTheChosenSupplierAndPayMode) {
    auto cubit = open();
    // Both choices differ from the defaults su-gen and pm-due, so a refresh that fell back to the
    // defaults would show up below.
    cubit->updatePurchaseHeader({.supplier = supplier("su-1"), .payMode = cashMode(1000)});

    parties::Party richer = supplier("su-1");
    richer.totalDue = 70;
    // The choice is kept by id, but the row itself is replaced: the due becomes 70 and the cash
    // balance drops from 1000 to 400. Holding on to the old copy would make the funds check at
    // save compare against an outdated balance.
    feeds.suppliers({richer, supplier("su-gen", "N/A")});
    feeds.payModes({cashMode(400), dueMode()});
    ASSERT_TRUE(cubit->state().supplier && cubit->state().payMode);
    EXPECT_EQ(cubit->state().supplier->id, "su-1") << "not the general supplier again";
    EXPECT_EQ(cubit->state().supplier->totalDue, 70) << "the refreshed party";
    EXPECT_EQ(cubit->state().payMode->id, "pm-cash") << "not due again";
    EXPECT_EQ(cubit->state().payMode->balance, 400);

    // The chosen rows are gone: the default rules apply again.
    feeds.suppliers({supplier("su-gen", "N/A")});
    feeds.payModes({dueMode()});
    EXPECT_EQ(cubit->state().supplier->id, "su-gen");
    EXPECT_EQ(cubit->state().payMode->id, "pm-due");

    // The walk-in customer is a general party too, but never a purchase's: the general supplier is
    // chosen, whatever the order of the list.
    parties::Party walkIn = supplier("cu-gen", "N/A");
    walkIn.partyName = "General Customer";
    walkIn.partyType = parties::PartyType::customer;
    // With su-gen missing, neither row may step in: walkIn has the wrong party type, and su-2
    // isn't taken just because it is the one supplier left.
    feeds.suppliers({walkIn, supplier("su-2")});
    EXPECT_FALSE(cubit->state().supplier.has_value()) << "not the general customer";
    feeds.suppliers({walkIn, supplier("su-gen", "N/A")});
    ASSERT_TRUE(cubit->state().supplier.has_value());
    EXPECT_EQ(cubit->state().supplier->id, "su-gen");

    // No general supplier at all: nothing is chosen.
    feeds.suppliers({supplier("su-2")});
    EXPECT_FALSE(cubit->state().supplier.has_value());

    // A supplier just created is chosen, and stays through the next refresh.
    cubit->reloadSuppliers(supplier("su-new"));
    // The new list has to contain su-new for the choice to last, since a chosen row that
    // disappears from the list is dropped, as shown above.
    feeds.suppliers({supplier("su-2"), supplier("su-new")});
    EXPECT_EQ(cubit->state().supplier->id, "su-new");
}

// Percent and amount are two views of one discount on the lines' subtotal, so setting one
// recalculates the other. The paid amount in turn decides whether the due pay mode may stay.
TEST_F(PurchaseEntryTest, TheHeaderDiscountAndPaidAmountFollowEachOther) {
    auto cubit = open();
    cubit->updatePurchaseHeader({.discountPercentage = 10});
    EXPECT_EQ(cubit->state().discountPercentage, 0) << "no lines: a percent becomes 0";
    addLine(*cubit, "pr-1", 10, 100);
    ASSERT_EQ(cubit->state().linesSubtotal(), 1000);

    // The subtotal is 10 x 100 = 1000, so 10% gives 100 and an amount of 250 gives 25%. Out of
    // range, the typed value stays and its counterpart becomes 0: 1200 is above the subtotal, and
    // 150 is above 100 percent. The cases run on one cubit, so each must also overwrite what the
    // case before left, such as the 25 percent ahead of the 1200.
    const struct {
        PurchaseHeaderChange change;
        double percent, amount;
    } cases[] = {
        {{.discountPercentage = 10}, 10, 100},
        {{.discountAmount = 250}, 25, 250},
        {{.discountAmount = 1200}, 0, 1200},
        {{.discountPercentage = 150}, 150, 0},
    };
    for (const auto& c : cases) {
        cubit->updatePurchaseHeader(c.change);
        EXPECT_EQ(cubit->state().discountPercentage, c.percent);
        EXPECT_EQ(cubit->state().discountAmount, c.amount);
    }

    cubit->updatePurchaseHeader({.paidAmount = 300});
    EXPECT_EQ(cubit->state().payMode->id, "pm-cash") << "a payment leaves due for cash";
    cubit->updatePurchaseHeader({.payMode = bankMode(5000)});
    cubit->updatePurchaseHeader({.paidAmount = 400});
    EXPECT_EQ(cubit->state().payMode->id, "pm-bank") << "a chosen pay mode other than due stays";
    // Nothing paid means due again, even though the bank was chosen by hand. The manual choice
    // holds only while an amount is paid.
    cubit->updatePurchaseHeader({.paidAmount = 0});
    EXPECT_EQ(cubit->state().payMode->id, "pm-due");
}

// A new entry starts with the general supplier and an empty cart, which already breaks some rules.
// A case aimed at a later check therefore has to satisfy the earlier ones first, for example by
// choosing su-1 or paying in full.
TEST_F(PurchaseEntryTest, TheSaveChecksRunInOrderAndTheFirstFailureStopsTheSave) {
    struct Case {
        const char* what;
        std::function<void(PurchaseEntryCubit&)> arrange;
        uikit::Tx warning;
        bool creditLimit = false;
        bool write = true;
    };
    // Some cases break two rules on purpose to fix the order. With no supplier and an unpaid line,
    // the due text wins over selectParty. With no supplier and no lines, selectParty wins over
    // emptyCart.
    const Case cases[] = {
        {"no write right", [](PurchaseEntryCubit&) {}, texts::noWritePermission, false, false},
        {"general supplier with a due",
         [](PurchaseEntryCubit& c) { addLine(c, "pr-1", 1, 100); }, texts::generalSupplierNoDue},
        {"no supplier with a due comes first",
         [this](PurchaseEntryCubit& c) {
             // A list without su-gen takes the default supplier away, which leaves the entry with
             // none.
             feeds.suppliers({supplier("su-2")});
             addLine(c, "pr-1", 1, 100);
         },
         texts::generalSupplierNoDue},
        {"no supplier, nothing due",
         [this](PurchaseEntryCubit&) { feeds.suppliers({supplier("su-2")}); }, texts::selectParty},
        {"empty cart", [](PurchaseEntryCubit& c) { c.updatePurchaseHeader({.supplier = supplier("su-1")}); },
         texts::emptyCart},
        {"discount above the lines",
         [](PurchaseEntryCubit& c) {
             addLine(c, "pr-1", 1, 100);
             c.updatePurchaseHeader({.discountAmount = 150, .supplier = supplier("su-1")});
         },
         texts::discountAboveSubtotal},
        {"credit limit crossed",
         [](PurchaseEntryCubit& c) {
             addLine(c, "pr-1", 1, 100);
             parties::Party limited = supplier("su-1");
             // Nothing is paid, so the due is the whole 100, above the limit of 50. The case also
             // opens the entry with the credit limit setting on, as the limit is ignored
             // otherwise.
             limited.creditLimit = 50;
             c.updatePurchaseHeader({.supplier = limited});
         },
         texts::crossCreditLimit, true},
        {"general supplier paid in advance",
         [](PurchaseEntryCubit& c) {
             addLine(c, "pr-1", 1, 100);
             // 150 paid on a bill of 100 is an advance of 50, and the supplier is still the
             // default general one, who can't hold a balance either way.
             c.updatePurchaseHeader({.paidAmount = 150});
         },
         texts::generalSupplierNoAdvance},
        {"pay mode short of funds",
         [](PurchaseEntryCubit& c) {
             addLine(c, "pr-1", 1, 100);
             // The bill is paid in full, so neither a due nor an advance is in play, and what
             // remains is 100 to pay from a bank balance of 60.
             c.updatePurchaseHeader({.paidAmount = 100, .supplier = supplier("su-1"), .payMode = bankMode(60)});
         },
         texts::insufficientFunds},
    };
    for (const Case& c : cases) {
        auto cubit = open(std::nullopt, c.creditLimit, c.write);
        c.arrange(*cubit);
        // The serial grows with each warning, so comparing it with the value from before the save
        // proves that the save raised this one, rather than something in the arrange step.
        const int before = cubit->state().warning.serial;
        cubit->onPurchaseEntrySave().waitForFinished();
        EXPECT_EQ(cubit->state().warning.text, tx(c.warning)) << c.what;
        EXPECT_GT(cubit->state().warning.serial, before) << c.what;
        // A missing write right refuses the save before the form is marked as submitted. The other
        // refusals come after that mark.
        EXPECT_EQ(cubit->state().submitted, c.write) << c.what;
        // The database is shared by the cases, so a purchase written by one refused save would
        // also fail the checks that follow. The counts of 1 and 2 further down rely on this
        // staying 0.
        EXPECT_EQ(db.database.count("purchases"), 0) << c.what;
    }

    // A supplier without a credit limit (0) may take a due with the setting on.
    {
        auto unlimited = open(std::nullopt, true);
        addLine(*unlimited, "pr-1", 1, 100);
        unlimited->updatePurchaseHeader({.supplier = supplier("su-1")});
        unlimited->onPurchaseEntrySave().waitForFinished();
        EXPECT_NE(unlimited->state().warning.text, tx(texts::crossCreditLimit));
        EXPECT_EQ(unlimited->state().status, PurchaseEntryStatus::success) << unlimited->state().message.toStdString();
        EXPECT_EQ(db.database.count("purchases"), 1);
    }

    // The credit limit is read only with the setting on; a bank account number skips the balance.
    auto cubit = open();
    addLine(*cubit, "pr-1", 1, 100);
    parties::Party limited = supplier("su-1");
    limited.creditLimit = 50;
    // Two rules would refuse this if they applied. The due is 100 - 40 = 60, above the limit of
    // 50, but the setting is off. The bank balance of 0 doesn't cover the 40, but the mode has an
    // account number.
    cubit->updatePurchaseHeader({.paidAmount = 40, .supplier = limited, .payMode = bankMode(0, "AC-1")});
    // A form problem stops a save without a warning, so it is ruled out first. Otherwise a failed
    // save below would be hard to explain.
    ASSERT_EQ(cubit->purchaseFormProblem(), std::nullopt);
    cubit->onPurchaseEntrySave().waitForFinished();
    EXPECT_EQ(cubit->state().status, PurchaseEntryStatus::success) << cubit->state().message.toStdString();
    EXPECT_EQ(db.database.count("purchases"), 2);
}

TEST_F(PurchaseEntryTest, TheFormStopsTheSaveWithoutAWarningAndBillNumbersAreUniqueIgnoringCase) {
    auto cubit = open();
    addLine(*cubit, "pr-1", 1, 100);
    // Paying the full 100 keeps the general supplier free of a due, so the duplicate bill number
    // is the one thing wrong. The state keeps known numbers in lower case, which is how OLD-7
    // matches old-7.
    cubit->updatePurchaseHeader({.paidAmount = 100, .billNo = QString("OLD-7")});
    EXPECT_EQ(cubit->purchaseFormProblem(), tx(texts::billNoExists));
    cubit->onPurchaseEntrySave().waitForFinished();
    EXPECT_TRUE(cubit->state().warning.text.isEmpty());
    EXPECT_EQ(db.database.count("purchases"), 0);
    // A number made of spaces counts as missing.
    cubit->updatePurchaseHeader({.billNo = QString("   ")});
    EXPECT_EQ(cubit->purchaseFormProblem(), tx(texts::billNoRequired));
    cubit->updatePurchaseHeader({.billNo = QString("NEW-1")});
    EXPECT_EQ(cubit->purchaseFormProblem(), std::nullopt);

    // The edited bill keeps its own number.
    Purchase stored = PurchaseDatabase::purchase("pu-9", "Old-7");
    auto edit = open(stored);
    // The entry drops its own number from the known ones, again ignoring case (Old-7 against
    // old-7). If it stayed, an unchanged bill would be refused as a duplicate of itself.
    EXPECT_FALSE(edit->state().billNumbers.contains("old-7"));
    EXPECT_TRUE(edit->state().billNumbers.contains("b-1"));
    EXPECT_EQ(edit->purchaseFormProblem(), std::nullopt);
}

TEST_F(PurchaseEntryTest, ASaveWritesThePurchaseOnceAndASecondSaveMeanwhileDoesNothing) {
    auto cubit = open();
    addLine(*cubit, "pr-1", 2, 50);
    cubit->updatePurchaseHeader({.paidAmount = 60, .supplier = supplier("su-1")});
    cubit->togglePurchaseSms();
    // Turning the SMS on finishes later than the call. Saving before it is on would skip the
    // message, and there would be nothing for sms.hold to keep open.
    ASSERT_TRUE(testing_support::waitUntil([&] { return cubit->state().sendSms; }));
    // Holding the SMS keeps the save running after its row is written, which is the window in
    // which a second save could store the purchase twice.
    sms.hold = true;
    std::optional<Purchase> printed;
    QFuture<void> first = cubit->onPurchaseEntrySave([&](const Purchase& p) { printed = p; });
    ASSERT_TRUE(cubit->isSaving()) << "the SMS is still out";
    QFuture<void> second = cubit->onPurchaseEntrySave();
    // The second call returns a finished future at once instead of queueing behind the first, and
    // the row count stays 1.
    EXPECT_TRUE(second.isFinished());
    EXPECT_EQ(db.database.count("purchases"), 1);
    sms.release();
    ASSERT_TRUE(testing_support::waitUntil([&] { return first.isFinished(); }));
    EXPECT_EQ(db.database.count("purchases"), 1);
    EXPECT_EQ(cubit->state().status, PurchaseEntryStatus::success);
    EXPECT_EQ(cubit->state().message, tx(texts::purchaseAdded));
    ASSERT_TRUE(printed.has_value());
    EXPECT_EQ(printed->creatorName, "Clerk");
    EXPECT_EQ(printed->supplier->id, "su-1");
    // The SMS names the whole bill of 2 x 50 = 100, not the 60 that was paid. The stored row below
    // splits it into 40 due and 60 paid.
    EXPECT_EQ(sms.sentBills, QList<double>{100});
    EXPECT_EQ(db.row("SELECT total_bill, due_pay, total_paid, supplier_id FROM purchases"),
              (QVariantList{100.0, 40.0, 60.0, "su-1"}));
}

TEST_F(PurchaseEntryTest, TheSmsOutcomeIsReportedAndThePurchaseStaysSaved) {
    // The last case answers true and still fails, so its message must come from the failed request
    // and not from a refusal.
    const struct {
        const char* what;
        bool answer, fails;
        uikit::Tx seen;
    } cases[] = {{"accepted", true, false, texts::smsSent},
                 {"refused", false, false, texts::somethingWentWrong},
                 {"request failed", true, true, texts::somethingWentWrong}};
    // Gives each case its own bill number, S-1 to S-3, because a repeated number would stop the
    // save. It is also the expected row count, since an SMS problem never undoes the purchase.
    int n = 0;
    for (const auto& c : cases) {
        sms.answer = c.answer;
        sms.fails = c.fails;
        auto cubit = open();
        QStringList messages;
        // The SMS outcome can be replaced by a later message before the save ends, so the
        // published messages are collected instead of reading just the last one.
        auto watch = cubit->subscribe([&](const PurchaseEntryState& s) { messages << s.message; });
        addLine(*cubit, "pr-1", 1, 10);
        cubit->updatePurchaseHeader({.paidAmount = 10, .billNo = QString("S-%1").arg(++n), .supplier = supplier("su-1")});
        cubit->togglePurchaseSms();
        ASSERT_TRUE(testing_support::waitUntil([&] { return cubit->state().sendSms; })) << c.what;
        cubit->onPurchaseEntrySave().waitForFinished();
        EXPECT_TRUE(messages.contains(tx(c.seen))) << c.what;
        EXPECT_EQ(cubit->state().status, PurchaseEntryStatus::success) << c.what;
        EXPECT_EQ(db.database.count("purchases"), n) << c.what;
    }
}

TEST_F(PurchaseEntryTest, APickedImageBecomesTheAttachmentAndAPickerFailureOnlySaysSo) {
    auto cubit = open();
    cubit->pickPurchaseAttachment([] { return QStringLiteral("/pictures/bill.jpg"); });
    EXPECT_EQ(cubit->state().attachmentPath, "/pictures/bill.jpg");
    const struct {
        std::function<QString()> pick;
        const char* message;
    } failures[] = {{[]() -> QString { throw uikit::NoImagePickedException(); }, "No image is picked."},
                    {[]() -> QString { throw uikit::UnsupportedFileExtensionException(); }, "Unsupported file extension."},
                    {[]() -> QString { throw uikit::ImagePickFailedException(); }, "Couldn't pick the image."}};
    // The picker runs inside the call, and the exceptions it throws are turned into a message
    // there. The cases reuse one cubit, so the image picked earlier has to survive all three, and
    // the status must not become failure because the entry itself is still good.
    for (const auto& f : failures) {
        cubit->pickPurchaseAttachment(f.pick);
        EXPECT_EQ(cubit->state().message, f.message);
        EXPECT_EQ(cubit->state().attachmentPath, "/pictures/bill.jpg") << f.message;
        EXPECT_NE(cubit->state().status, PurchaseEntryStatus::failure) << f.message;
    }
}

TEST_F(PurchaseEntryTest, SendSmsTurnsOnOnlyOnlineWithSmsLeft) {
    const struct {
        const char* what;
        bool online;
        int left;
        bool on;
        const char* message;
    } cases[] = {{"online with credit", true, 3, true, ""},
                 {"no credit", true, 0, false, "You have 0 sms left "},
                 {"offline", false, 3, false, "No Internet Connection!"}};
    for (const auto& c : cases) {
        online = c.online;
        sms.balance = c.left;
        // The sms object outlives each case, so the record is emptied first. Offline it must stay
        // empty: connectivity is checked before the balance is asked for.
        sms.balanceAskedFor.clear();
        auto cubit = open();
        cubit->togglePurchaseSms();
        // The toggle settles later, either by turning on or by publishing a failure. Waiting for
        // just one of the two would run into the timeout in the other cases.
        ASSERT_TRUE(testing_support::waitUntil([&] {
            return cubit->state().sendSms || cubit->state().status == PurchaseEntryStatus::failure;
        })) << c.what;
        EXPECT_EQ(cubit->state().sendSms, c.on) << c.what;
        EXPECT_EQ(cubit->state().message, QString(c.message)) << c.what;
        EXPECT_EQ(sms.balanceAskedFor, c.online ? QStringList{kShop} : QStringList{}) << c.what;
    }
    // On again: off, and the balance watch ends; a refusal's message is cleared by the next toggle.
    online = true;
    sms.balance = 2;
    auto cubit = open();
    cubit->togglePurchaseSms();
    ASSERT_TRUE(testing_support::waitUntil([&] { return cubit->state().sendSms; }));
    // Cubits from the cases above may have ended watches of their own, so the count is compared
    // with its value right before the toggle.
    const int ended = sms.balanceWatchesEnded;
    cubit->togglePurchaseSms();
    EXPECT_FALSE(cubit->state().sendSms);
    EXPECT_EQ(sms.balanceWatchesEnded, ended + 1);

    // Without a connectivity check the tick stays off.
    purchases::PurchaseEntrySetup setup;
    setup.businessId = kShop;
    setup.userId = kClerk;
    setup.now = [] { return qint64(1'700'000'000'000); };
    PurchaseEntryCubit unchecked({db.repository, transactions, feeds, attachments.get(), &sms, &businesses},
                                 std::move(setup));
    unchecked.togglePurchaseSms();
    EXPECT_FALSE(unchecked.state().sendSms);
}

TEST_F(PurchaseEntryTest, AnEditAddsBackItsStoredPaymentOnlyOnTheSamePayMode) {
    // Stored: 500 paid from cash; cash now holds 100.
    ASSERT_TRUE(db.save(PurchaseDatabase::purchase(), {line("l1", "pr-1", 10, 100)}).ok());
    // The changes to this copy stay in memory. Both cases open from it, so the second one still
    // sees 500 paid after the first has saved 600.
    Purchase stored = *db.repository.getPurchaseById(kShop, "pu-1").value();
    stored.totalPaid = 500;
    stored.totalBill = 1000;
    // On cash the stored payment is added back: 100 + 500 = 600 covers the new 600 exactly. On the
    // bank nothing is added back, so 100 is short of 600 and the save is refused. Without the
    // adding back, an edit would charge the first 500 a second time.
    const struct {
        settings::PayMode mode;
        bool saved;
    } cases[] = {{cashMode(100), true}, {bankMode(100), false}};
    for (const auto& c : cases) {
        auto cubit = open(stored);
        // 600 paid of 1000 leaves 400 due, which the general supplier may not have, so the list
        // offers su-1 alone.
        feeds.suppliers({supplier("su-1")});
        cubit->updatePurchaseHeader({.paidAmount = 600, .payMode = c.mode});
        cubit->onPurchaseEntrySave().waitForFinished();
        if (c.saved) {
            EXPECT_EQ(cubit->state().status, PurchaseEntryStatus::success) << cubit->state().message.toStdString();
            EXPECT_EQ(cubit->state().message, tx(texts::purchaseUpdated));
            EXPECT_EQ(db.row("SELECT total_paid FROM purchases"), QVariantList{600.0});
        } else {
            EXPECT_EQ(cubit->state().warning.text, tx(texts::insufficientFunds));
        }
    }
}

TEST_F(PurchaseEntryTest, AFailedWriteWritesNothingAndRemovesTheNewImage) {
    // A product read without its id: the line cannot be stored, and the batch stops there.
    products::Product broken = product("", "un-box");
    feeds.stocked["pr-bad"] = broken;
    auto cubit = open();
    addLine(*cubit, "pr-1", 1, 10);
    cubit->loadPurchaseProductLine(stockItem("pr-bad"));
    cubit->updatePurchaseLineEditor({.quantity = 1, .salePrice = 10, .unitPrice = 10, .mrp = 10});
    // The editor refuses a line without a product; the broken line comes from an edited purchase instead.
    EXPECT_FALSE(cubit->addPurchaseLineFromDialog());

    Purchase stored = PurchaseDatabase::purchase("pu-7", "B-7");
    PurchaseLine bad = line("l-bad", "", 1, 10);
    // The good line stands before the bad one, so the write fails with part of its work already
    // done. That makes the unchanged row count below a test of the rollback.
    stored.lines = std::vector<PurchaseLine>{line("l-ok", "pr-1", 1, 10), bad};
    ASSERT_TRUE(db.save(PurchaseDatabase::purchase("pu-7", "B-7"), {line("l-ok", "pr-1", 1, 10)}).ok());
    const int rows = db.purchaseRowCount();
    auto edit = open(stored);
    feeds.suppliers({supplier("su-1")});
    // The two lines come to 10 + 10 = 20, paid in full from enough cash, so the save checks pass
    // and the failure can only come from the write.
    edit->updatePurchaseHeader({.paidAmount = 20, .payMode = cashMode(1000)});
    edit->setAttachmentPath(writeImage());
    // The setup save above has queued writes of its own. Emptying the queue makes the later count
    // of 0 speak for the edit alone.
    db.database.sql("DELETE FROM ps_crud");
    edit->onPurchaseEntrySave().waitForFinished();
    EXPECT_EQ(edit->state().status, PurchaseEntryStatus::failure);
    EXPECT_EQ(edit->state().message, uikit::tr2(purchases::texts::updatePurchaseFailed));
    EXPECT_EQ(db.purchaseRowCount(), rows);
    EXPECT_EQ(db.queuedWrites(), 0);
    // The file may be removed slightly after the save future finishes, hence the wait.
    ASSERT_TRUE(testing_support::waitUntil([&] { return storedImages() == 0; })) << "the new image is removed";
    EXPECT_FALSE(edit->isSaving());
}

TEST_F(PurchaseEntryTest, TheLineEditorLoadsPricesConvertsUnitsAndStagesLines) {
    // A 0 in the last purchase means no value, so MRP and sale price come from the product (15 and
    // 12), while the price of 60 is taken.
    feeds.lastPrice["pr-1"] = {.unitPrice = 60, .mrpPrice = 0, .salePrice = 0};
    feeds.batches["pr-1"] = {products::BatchStock{.productId = "pr-1", .batchNo = "B1"},
                             products::BatchStock{.productId = "pr-1", .batchNo = "B2"}};
    auto cubit = open();
    cubit->loadScannedProduct(stockItem("pr-1"));
    const PurchaseEntryState& s = cubit->state();
    EXPECT_EQ(s.editorPrice, 60) << "the last purchase price";
    EXPECT_EQ(s.editorMrp, 15) << "a zero last MRP falls back to the product's";
    EXPECT_EQ(s.editorSalePrice, 12);
    EXPECT_EQ(s.editorUnits.size(), 2);
    EXPECT_EQ(s.editorBatchStock.size(), 2);

    // 60 a box is 5 a piece; back to the box gives 60 again.
    cubit->changePurchaseLineUnit(unit("un-pcs", 12));
    EXPECT_EQ(cubit->state().editorPrice, 5);
    EXPECT_EQ(cubit->state().editorMrp, 1.25);
    // 6 a piece is 6 x 12 = 72 a box. Were the box price not updated along with it, switching
    // units would bring back the old 60.
    cubit->updatePurchaseLineEditor({.unitPrice = 6});
    EXPECT_EQ(cubit->state().editorBasePrice, 72) << "a price typed per piece is kept per box too";
    cubit->changePurchaseLineUnit(unit("un-box", 1));
    EXPECT_EQ(cubit->state().editorPrice, 72);
    cubit->changePurchaseLineUnit(unit("un-pcs", 12));

    // Discount: percent of the gross, then an amount back to a percent.
    cubit->updatePurchaseLineEditor({.quantity = 24, .salePrice = 6, .mrp = 7, .discountPercentage = 10});
    EXPECT_DOUBLE_EQ(cubit->state().editorDiscount, 14.4);
    cubit->updatePurchaseLineEditor({.discountAmount = 36});
    EXPECT_DOUBLE_EQ(cubit->state().editorDiscountPercentage, 25);

    // A minimum sale price per piece is compared with the per-piece MRP and price.
    cubit->setBatchSection(true);
    cubit->setEditorBatchNo("B1");
    EXPECT_EQ(cubit->purchaseLineProblem(), tx(texts::batchExists));
    cubit->setEditorBatchNo("B9");
    EXPECT_EQ(cubit->purchaseLineProblem(), std::nullopt);
    ASSERT_TRUE(cubit->addPurchaseLineFromDialog());
    ASSERT_EQ(cubit->state().lines.size(), 1u);
    // A copy, not a reference, because the cart changes below and this line is needed again for
    // the edit and the id comparison. It keeps the unit and price as entered, 6 a piece, rather
    // than converting them to boxes.
    const PurchaseLine staged = cubit->state().lines.front();
    EXPECT_EQ(staged.unitId, "un-pcs");
    EXPECT_EQ(staged.quantity, 24);
    EXPECT_EQ(staged.price, 6);
    EXPECT_EQ(staged.batchNo, "B9");
    EXPECT_EQ(cubit->state().editorProduct.id, "") << "the editor is reset";
    EXPECT_EQ(cubit->state().editorQuantity, 1);

    // A second line goes first; the same product again is refused.
    addLine(*cubit, "pr-2", 1, 10);
    EXPECT_EQ(cubit->state().lines.front().productId, "pr-2");
    // The duplicate is caught as soon as the product is loaded, so the editor stays empty and
    // nothing typed is lost later. Editing the existing line goes through editPurchaseLine
    // instead.
    cubit->loadScannedProduct(stockItem("pr-1"));
    EXPECT_EQ(cubit->state().warning.text, tx(texts::productAlreadyAdded));
    EXPECT_EQ(cubit->state().editorProduct.id, "");

    // Editing the first line keeps its batch out of the known batches and its place in the cart.
    feeds.batches["pr-1"].append(products::BatchStock{.productId = "pr-1", .batchNo = "B9"});
    cubit->editPurchaseLine(staged);
    EXPECT_EQ(cubit->state().editorBatchStock.size(), 2) << "B9, the line's own batch, is left out";
    EXPECT_EQ(cubit->state().editorUnit.id, "un-pcs");
    EXPECT_EQ(cubit->purchaseLineProblem(), std::nullopt);
    cubit->updatePurchaseLineEditor({.quantity = 12});
    ASSERT_TRUE(cubit->addPurchaseLineFromDialog());
    ASSERT_EQ(cubit->state().lines.size(), 2u);
    // The line being edited is found again and replaced at index 1. Treating it as new would put
    // it first, as happened with pr-2.
    EXPECT_EQ(cubit->state().lines[1].id, staged.id) << "an edited line keeps its place";
    EXPECT_EQ(cubit->state().lines[1].quantity, 12);
    EXPECT_FALSE(cubit->state().editingLine);

    cubit->findProductByBarcode("nothing");
    EXPECT_EQ(cubit->state().message, tx(texts::noProductFound));
}

TEST_F(PurchaseEntryTest, TheLineChecksRefuseInTheirOrder) {
    auto cubit = open();
    cubit->loadScannedProduct(stockItem("pr-1"));
    // Each case sets the four amounts, so nothing carries over from the one before. The second
    // case breaks two rules, MRP 8 and sale price 5 both below the price of 10, and shows that the
    // MRP is reported first. A blank batch number matters only while the batch section is on,
    // which is why the valid case passes.
    const struct {
        const char* what;
        PurchaseLineFieldChange change;
        bool batch;
        std::optional<uikit::Tx> problem;
    } cases[] = {
        {"price 0", {.quantity = 1, .salePrice = 5, .unitPrice = 0, .mrp = 5}, false, texts::priceNotPositive},
        {"MRP below price", {.quantity = 1, .salePrice = 5, .unitPrice = 10, .mrp = 8}, false, texts::mrpBelowPrice},
        {"min sale above MRP", {.quantity = 1, .salePrice = 12, .unitPrice = 10, .mrp = 11}, false, texts::minSaleAboveMrp},
        {"min sale below price", {.quantity = 1, .salePrice = 9, .unitPrice = 10, .mrp = 11}, false, texts::minSaleBelowPrice},
        {"quantity 0", {.quantity = 0, .salePrice = 10, .unitPrice = 10, .mrp = 11}, false, texts::quantityNotPositive},
        {"batch missing", {.quantity = 1, .salePrice = 10, .unitPrice = 10, .mrp = 11}, true, texts::batchRequired},
        {"valid", {.quantity = 1, .salePrice = 10, .unitPrice = 10, .mrp = 11}, false, std::nullopt},
    };
    for (const auto& c : cases) {
        cubit->updatePurchaseLineEditor(c.change);
        cubit->setBatchSection(c.batch);
        cubit->setEditorBatchNo("");
        EXPECT_EQ(cubit->purchaseLineProblem(), c.problem ? std::optional(tx(*c.problem)) : std::nullopt) << c.what;
    }
    cubit->setBatchSection(true);
    cubit->setEditorBatchNo("N1");
    // Made on day 2 and expiring on day 1, in milliseconds. The amounts of the valid case are
    // still in the editor and N1 fills the batch number, so no earlier check gets in the way.
    cubit->updatePurchaseLineEditor({.mfgDate = 2 * 86'400'000LL, .expDate = 86'400'000LL});
    EXPECT_EQ(cubit->purchaseLineProblem(), tx(texts::expiryBeforeMfg));
}

TEST_F(PurchaseEntryTest, SerialsSetTheQuantityASoldOneStaysAndWarrantyNeedsThem) {
    feeds.soldSerials = {"SOLD-1"};
    auto cubit = open();
    cubit->loadScannedProduct(stockItem("pr-w"));
    EXPECT_TRUE(cubit->state().editorSerialsOn) << "a product with warranty opens the serial section";
    cubit->updatePurchaseLineEditor({.quantity = 1, .salePrice = 10, .unitPrice = 10, .mrp = 10});
    EXPECT_FALSE(cubit->addPurchaseLineFromDialog());
    EXPECT_EQ(cubit->state().warning.text, tx(texts::serialRequiredForWarranty));

    for (const QString n : {"SOLD-1", "S-2", "S-3"}) cubit->addPurchaseSerial(serial("se-" + n, "pr-w", n));
    EXPECT_EQ(cubit->state().editorQuantity, 3);
    cubit->removePurchaseSerial("SOLD-1");
    EXPECT_EQ(cubit->state().message, tx(texts::soldSerialKept));
    EXPECT_EQ(cubit->state().editorSerials.size(), 3);
    // If nobody can tell whether the serial was sold, it has to be treated as sold. Removing it
    // could drop a unit that already left the shop.
    feeds.serialCheckFails = true;
    cubit->removePurchaseSerial("S-2");
    EXPECT_EQ(cubit->state().editorSerials.size(), 3) << "a check that cannot run keeps the serial";
    feeds.serialCheckFails = false;
    cubit->removePurchaseSerial("S-2");
    EXPECT_EQ(cubit->state().editorQuantity, 2);

    // Adding and removing serials sets the quantity, but it can still be typed over. The two are
    // compared when the line is added, and 5 against 2 serials is refused.
    cubit->updatePurchaseLineEditor({.quantity = 5});
    EXPECT_FALSE(cubit->addPurchaseLineFromDialog());
    EXPECT_EQ(cubit->state().warning.text, tx(texts::serialCountMismatch));

    auto other = open();
    other->loadScannedProduct(stockItem("pr-1"));
    other->addPurchaseSerial(serial("se-x", "pr-1", "X"));
    other->removePurchaseSerial("X");
    // Following the serial count down to 0 would leave a quantity that the line checks refuse.
    EXPECT_EQ(other->state().editorQuantity, 1) << "the last serial removed sets quantity 1";
    EXPECT_TRUE(other->state().editorSerials.isEmpty());
}

TEST(PurchaseEntryFeeds, TheRepositoriesFeedTheEntryOfTheBusiness) {
    PurchaseDatabase db;
    testing_support::downloadPartyTypes(db, {"supplier"});
    PurchaseLine bought = line("l1", "pr-1", 2, 40);
    bought.mrpPrice = 55;
    bought.productSerials = QList<products::ProductSerial>{serial("se-1", "pr-1", "S1")};
    ASSERT_TRUE(db.save(PurchaseDatabase::purchase("pu-1", "Bill-1"), {bought}).ok());
    // This purchase belongs to another business in the same database. Its bill number must not
    // reach the known numbers, or it would block that number for this shop.
    Purchase foreign = PurchaseDatabase::purchase("pu-x", "Elsewhere-1");
    foreign.businessId = "biz-2";
    ASSERT_TRUE(db.save(foreign, {line("lx", "pr-2", 1, 1)}).ok());

    const auto feeds = repositoryPurchaseEntryFeeds(*db.database.client, kShop);
    books::TransactionRepository transactions(*db.database.client);
    PurchaseEntrySetup setup;
    setup.businessId = kShop;
    setup.userId = kClerk;
    setup.permission.isWrite = true;
    PurchaseEntryCubit cubit({db.repository, transactions, *feeds}, setup);
    // The lists arrive separately, so the test waits until all of them are in before it looks at
    // any default or number.
    ASSERT_TRUE(testing_support::waitUntil([&] {
        const PurchaseEntryState& s = cubit.state();
        return s.payModes.size() == 2 && s.supplier && !s.billNumbers.isEmpty() &&
               !s.serialNumbers.isEmpty() && s.charges.size() == 2;
    }));
    const PurchaseEntryState& s = cubit.state();
    EXPECT_EQ(s.billNumbers, QStringList{"bill-1"}) << "lower-cased, this business only";
    EXPECT_EQ(s.serialNumbers, QStringList{"S1"});
    ASSERT_TRUE(s.payMode && s.supplier);
    EXPECT_EQ(s.payMode->id, "pm-due");
    EXPECT_EQ(s.supplier->id, "su-gen");
    // The supplier picker offers the business's parties, the product picker its products.
    std::optional<QList<parties::Party>> offered;
    cubit.searchSuppliers(QString(), [&](const QList<parties::Party>& found) { offered = found; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return offered.has_value(); }));
    EXPECT_EQ(offered->size(), 2);
    std::optional<QList<stock::ProductStockItem>> products;
    cubit.searchProducts(QString(), [&](const QList<stock::ProductStockItem>& found) { products = found; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return products.has_value(); }));
    EXPECT_FALSE(products->isEmpty());

    // The last purchase's price and MRP, the product's own sale price, the units of its unit.
    cubit.loadPurchaseProductLine(stock::ProductStockItem{.item = {.id = "pr-1"}});
    ASSERT_TRUE(testing_support::waitUntil([&] { return !cubit.state().editorUnits.isEmpty(); }));
    EXPECT_EQ(cubit.state().editorPrice, 40);
    EXPECT_EQ(cubit.state().editorMrp, 55);
    EXPECT_EQ(cubit.state().editorSalePrice, 12);
}

TEST_F(PurchaseEntryTest, AStoredImageGoesOnlyOnceTheSavedPurchaseNoLongerNamesIt) {
    {
        auto cubit = open();
        addLine(*cubit, "pr-1", 1, 10);
        cubit->updatePurchaseHeader({.paidAmount = 10, .supplier = supplier("su-1")});
        cubit->setAttachmentPath(writeImage());
        cubit->onPurchaseEntrySave().waitForFinished();
        ASSERT_EQ(cubit->state().status, PurchaseEntryStatus::success) << cubit->state().message.toStdString();
    }
    // The file names are kept, not just their number, so that a swap of the old image for another
    // would be noticed after the failed edit.
    const QStringList first = QDir(files.path() + "/attachments").entryList(QDir::Files);
    ASSERT_EQ(first.size(), 1);
    const QString id = db.row("SELECT id FROM purchases").value(0).toString();
    Purchase stored = *db.repository.getPurchaseById(kShop, id).value();
    ASSERT_TRUE(stored.attachment && !stored.attachment->isEmpty());

    // A replacement whose write fails keeps the old image, and the new one goes again.
    Purchase broken = stored;
    broken.lines->push_back(line("l-bad", "", 1, 10));
    {
        auto edit = open(broken);
        edit->setAttachmentPath(writeImage());
        edit->onPurchaseEntrySave().waitForFinished();
        ASSERT_EQ(edit->state().status, PurchaseEntryStatus::failure);
    }
    EXPECT_EQ(QDir(files.path() + "/attachments").entryList(QDir::Files), first);

    // Removing the image: the purchase is saved without it, then the file goes.
    {
        auto edit = open(stored);
        // An empty path means the image is removed. The row is saved first and the file deleted
        // afterwards: in the other order, a failed write would leave a purchase naming a file that
        // is gone.
        edit->setAttachmentPath(QString());
        edit->onPurchaseEntrySave().waitForFinished();
        ASSERT_EQ(edit->state().status, PurchaseEntryStatus::success) << edit->state().message.toStdString();
    }
    EXPECT_EQ(db.row("SELECT attachment FROM purchases").value(0).toString(), QString());
    EXPECT_TRUE(testing_support::waitUntil([&] { return storedImages() == 0; }));
}
