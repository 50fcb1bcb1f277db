/*
 * Checks pay mode balances, the dated ledger of one pay mode, name lookup and display, row
 * conversion, and the rules for writing and deleting a pay mode. Tests that need stored data seed
 * vouchers through the fixture's Ledger, then ask its repository and compare with figures worked
 * out by hand. Others call the free functions directly on values built in place and open no
 * database. Ledger and list results arrive through callbacks, so those tests must let the event
 * loop run before they look at them. Each database test builds its own Ledger, so no rows pass
 * from one to another.
 */
#include "pay_mode_fixture.h"

#include "testing/event_loop.h"
#include "uikit/l10n.h"

#include <gtest/gtest.h>

namespace {

using namespace settings;
using pay_mode_test::Ledger;

// The period is one day in milliseconds, and both bounds belong to it: a voucher at kEnd is
// listed, while one at kEnd + 1 is not. Hence the - 1, which stops the day on its last
// millisecond.
constexpr qint64 kStart = 1'700'000'000'000;
constexpr qint64 kEnd = kStart + 86'400'000 - 1;

// Turns the callback-based watch into a plain return value: it starts the watch, waits for the
// first list or the first error, and hands back the list. On an error or a timeout the test is
// marked failed and an empty vector returned, so callers assert the size before they index into
// it.
std::vector<PayModeLedgerEntry> readLedger(Ledger& db, const QString& payModeId, qint64 start = kStart,
                                           qint64 end = kEnd) {
    std::optional<std::vector<PayModeLedgerEntry>> got;
    QString error;
    // The callbacks write to got and error by reference. The handle is declared after both, so it
    // is destroyed before them.
    auto watch = db.repository.watchPayModeLedger(
        payModeId, start, end, [&](const std::vector<PayModeLedgerEntry>& e) { got = e; },
        [&](const QString& e) { error = e; });
    // Waiting for either outcome lets a failed query end the wait with its own message, instead of
    // running into the timeout.
    EXPECT_TRUE(testing_support::waitUntil([&] { return got.has_value() || !error.isEmpty(); })) << "no ledger";
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return got.value_or(std::vector<PayModeLedgerEntry>{});
}

// Seeds pm-cash with one or more vouchers of each kind, all with different amounts, so a wrong
// sign or a skipped kind shows up in the total. In: 600 + 10 + 40 + 20 + 70 + 15 and the opening
// 100 make 855. Out: 200 + 50 + 30 + 25 + 5 + 500 make 810. That leaves 45.
TEST(PayModeBalance, FollowsEveryVoucherKindWithItsFixedSign) {
    Ledger db;
    db.payMode("pm-cash", "Cash", "cash", true, 100.0);
    db.payMode("pm-bank", "City Bank", "bank", false);
    db.payMode("pm-idle", "Bkash", "mobile_banking", false);
    db.sale("s1", "pm-cash", kStart, 1000, 600.0);                          // only the paid part counts
    // The LL keeps the product in 64 bits: 400 days in milliseconds is 34,560,000,000, too large
    // for a 32-bit int.
    db.sale("s-future", "pm-cash", kStart + 400LL * 86'400'000, 10, 10.0);  // a future date counts at once
    db.purchase("pu1", "pm-cash", kStart, 300, 200);
    db.saleReturn("sr1", "pm-cash", kStart, 50);
    db.purchaseReturn("prt1", "pm-cash", kStart, 40);
    db.expense("e1", "pm-cash", kStart, 30);
    db.income("i1", "pm-cash", kStart, 20);
    db.partyPayment("rcv1", "pm-cash", kStart, 70, true);
    db.partyPayment("pay1", "pm-cash", kStart, 25, false);
    db.partyPayment("orphan", "pm-cash", kStart, 999, true, /*withTransaction=*/false);  // no money row: ignored
    db.cashMove("ci1", true, "pm-cash", kStart, 15);
    db.cashMove("co1", false, "pm-cash", kStart, 5);
    // One transfer moves two balances: it takes 500 from pm-cash and is the whole balance of
    // pm-bank, whose only sale has nothing paid.
    db.transfer("c1", "pm-cash", "pm-bank", kStart, 500);
    db.sale("s-bank", "pm-bank", kStart, 80, QVariant());  // nothing paid

    // 600 + 10 + 40 + 20 + 70 + 15 + 100 - (200 + 50 + 30 + 25 + 5 + 500)
    EXPECT_DOUBLE_EQ(db.repository.payModeBalance("pm-cash").value(), 45.0);
    EXPECT_DOUBLE_EQ(db.repository.payModeBalance("pm-bank").value(), 500.0);
    EXPECT_DOUBLE_EQ(db.repository.payModeBalance("pm-idle").value(), 0.0);
    // An unknown id is answered with a successful 0, just like a pay mode without vouchers, so
    // callers can't use the balance to test whether a pay mode exists.
    EXPECT_DOUBLE_EQ(db.repository.payModeBalance("no-such-pay-mode").value(), 0.0);
}

// The list follows the pay mode table and not the vouchers, so a balance in it can be older than
// the latest voucher. It catches up when a pay mode row changes.
TEST(PayModeBalance, WatchedListIsByNameWithBalancesAndIgnoresNewVouchers) {
    Ledger db;
    db.payMode("pm-b", "bank", "bank", false, 300.0);
    db.payMode("pm-a2", "Cash", "cash", true);
    db.payMode("pm-a1", "Cash", "cash", true, 5.0);
    db.payMode("pm-z", "Zeta", "due", false);
    std::vector<std::vector<PayMode>> lists;
    auto watch = db.repository.watchPayModes([&](const std::vector<PayMode>& l) { lists.push_back(l); });
    ASSERT_TRUE(testing_support::waitUntil([&] { return !lists.empty(); }));
    QStringList order;
    // Writing -1 for a missing balance keeps it apart from a real 0, which pm-z must show.
    for (const PayMode& p : lists.back()) order << p.id + "=" + QString::number(p.balance.value_or(-1));
    // Plain text order of the database: capitals before small letters.
    ASSERT_EQ(order.size(), 4);
    // Both are named "Cash", so the name alone does not settle which comes first. The test accepts
    // either order.
    EXPECT_TRUE(order[0].startsWith("pm-a") && order[1].startsWith("pm-a")) << order.join(' ').toStdString();
    EXPECT_EQ(order.mid(2).join(' '), "pm-z=0 pm-b=300");
    // Both "Cash" rows are global cash pay modes, so the lookup must stop at the first one in list
    // order, whichever that is.
    EXPECT_EQ(findCashPayMode(lists.back()).id, lists.back().front().id);
    EXPECT_EQ(findDuePayMode(lists.back()).id, "pm-z");

    db.sale("s1", "pm-b", kStart, 50, 50.0);
    // Nothing is expected to happen here, so there is no condition to wait for. The pause keeps
    // the event loop running, giving an unwanted second list time to arrive before the size is
    // checked.
    QTest::qWait(80);
    EXPECT_EQ(lists.size(), 1u) << "a voucher does not re-run the list";
    // Renaming the pay mode changes its own table, which does re-run the list. The new list then
    // also carries the earlier sale: 300 opening + 50 paid = 350.
    db.sql("UPDATE mst_tbl_payment_mode SET name = 'Bank' WHERE id = 'pm-b'");
    ASSERT_TRUE(testing_support::waitUntil([&] { return lists.size() == 2; }));
    for (const PayMode& p : lists.back())
        if (p.id == "pm-b") { EXPECT_DOUBLE_EQ(*p.balance, 350.0); }
}

// The two lookups differ on isGlobal: cash must be global to be preferred, due need not be. When
// nothing matches, both take the first element, so the order of the list matters. An empty list
// has no first element, and the cash lookup throws.
TEST(PayModeLookups, CashAndDueFallBackToTheFirstPayMode) {
    const PayMode bank{.id = "b", .name = "Bank", .contentKey = kPayModeBank};
    const PayMode localCash{.id = "c", .isGlobal = false, .name = "Drawer", .contentKey = kPayModeCash};
    const PayMode localDue{.id = "d", .isGlobal = false, .name = "Due", .contentKey = kPayModeDue};
    EXPECT_EQ(findCashPayMode({bank, localCash}).id, "b") << "only a global cash pay mode is preferred";
    EXPECT_EQ(findDuePayMode({bank, localDue}).id, "d") << "a due pay mode need not be global";
    EXPECT_EQ(findDuePayMode({bank, localCash}).id, "b");
    EXPECT_THROW(findCashPayMode({}), std::out_of_range);
}

// A name is translated only when it is the server's own name for that content key. "City Bank"
// with key bank was given by the business and stays, as does "Cash" without a key, or "Cash" under
// the key bank, where name and key do not belong together.
TEST(PayModeModel, TheServersNameShowsInTheLanguageAndANameTheBusinessGaveStays) {
    const struct {
        const char* name;
        std::optional<QString> key;
        const char* bn;
    } cases[] = {
        {"Cash", QStringLiteral("cash"), "ক্যাশ"},
        {"Bank", QStringLiteral("bank"), "ব্যাংক"},
        {"City Bank", QStringLiteral("bank"), "City Bank"},
        {"Cash", std::nullopt, "Cash"},
        {"Cash", QStringLiteral("bank"), "Cash"},
        {"Mobile Banking", QStringLiteral("mobile_banking"), "মোবাইল ব্যাংকিং"},
        {"bKash", QStringLiteral("mobile_banking"), "bKash"},
    };
    for (const auto& c : cases) {
        PayMode mode;
        mode.name = QString::fromUtf8(c.name);
        mode.contentKey = c.key;
        // The language is shared state outside the PayMode, so the same object gives different
        // texts before and after a switch. Each pass sets it before reading and ends on English,
        // which is also what later tests in this process find.
        uikit::setCurrentLanguage(uikit::Language::bengali);
        EXPECT_EQ(shownPayModeName(mode), QString::fromUtf8(c.bn)) << c.name;
        // Set only after the name check. The choice text adds a space, a line break and the
        // account number to the shown name, and the translation must survive that.
        mode.bankAccountNo = QStringLiteral("0123");
        EXPECT_EQ(payModeChoiceText(mode), QString::fromUtf8(c.bn) + " \nA/C: 0123") << c.name;
        uikit::setCurrentLanguage(uikit::Language::english);
        EXPECT_EQ(shownPayModeName(mode), QString::fromUtf8(c.name)) << c.name;
    }
}

// In a copy, an empty optional means "keep the old value", so passing nullopt for the date leaves
// 123 in place. A field can be overwritten this way but not emptied to none.
TEST(PayModeModel, CopyNeverClearsAndRowRefusesEmptyKeyTexts) {
    const PayMode p{.id = "x", .stamp = {.createdBy = "u"}, .name = "Cash", .openingBalanceDate = 123};
    EXPECT_EQ(payModeCopyWith(p, {.openingBalanceDate = std::nullopt}).openingBalanceDate, 123);
    EXPECT_EQ(payModeFromRow(payModeToRow(p)), p);
    // Each value breaks one required text: the name, the id or the creator. The null QString does
    // reach the copy, because the optional around it holds a value, so here the name is replaced
    // by an empty one.
    for (auto broken :
         {payModeCopyWith(p, {.name = QString()}), PayMode{.id = "", .stamp = {.createdBy = "u"}, .name = "n"},
          PayMode{.id = "x", .stamp = {.createdBy = ""}, .name = "n"}}) {
        // A try block rather than EXPECT_THROW, because the message is checked as well as the
        // type.
        try {
            payModeToRow(broken);
            ADD_FAILURE() << "accepted " << broken.name.toStdString();
        } catch (const database::InvalidDataException& e) {
            EXPECT_TRUE(e.message().contains("Field is empty")) << e.message().toStdString();
        }
    }
    const auto json = payModeToJson(p);
    std::vector<std::string> keys;
    for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
    // The order is part of the check and is not alphabetical, so the JSON object has to keep the
    // order in which keys were added. Fields that p leaves unset, such as the bank details, must
    // still appear as keys.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"id", "name", "contentKey", "businessId", "isGlobal", "createdBy", "updatedBy",
                                        "createdAt", "updatedAt", "bankShortName", "bankAccountName", "bankAccountNo",
                                        "bankPhone", "bankAddress", "openingBalance", "openingBalanceDate"}));
}

// Vouchers before the period are folded into one opening row, those inside are listed by date, and
// later ones are left out. The balance runs on from the opening row: 170 + 600 = 770, and so on
// down to 390.
TEST(PayModeLedger, OpeningRowPeriodBoundsAndRunningBalance) {
    Ledger db;
    db.payMode("pm-cash", "Cash", "cash", true, 100.0);
    db.payMode("pm-bank", "Bank", "bank", false);
    db.types({"bank_opening"});
    // The opening transaction names the pay mode both as its reference number and as its payment
    // mode. The same 100 also stands on the pay mode row but must count once: the opening row's
    // 200 in is this 100 plus the 100 paid on s0.
    db.transaction("t-open", "tt-bank_opening", "pm-cash", 5, "pm-cash", 100);
    db.sale("s0", "pm-cash", kStart - 1, 150, 100.0);  // before the period: opening
    db.transfer("c0", "pm-cash", "pm-bank", kStart - 500, 30);
    db.sale("s2", "pm-cash", kStart, 1000, 600.0);  // at the start bound: in the period
    db.cashMove("ci1", true, "pm-cash", kStart + 10, 40);
    db.transaction("t-ci1-b", "tt-cash_in", "ci1", kStart + 10, "pm-cash");  // a second money row
    // Seeded before e1 with the same date, yet expected after it, so the order of such rows does
    // not come from the order of insertion.
    db.expense("e2", "pm-cash", kStart + 20, 20);
    db.expense("e1", "pm-cash", kStart + 20, 10);
    db.transfer("c1", "pm-cash", "pm-bank", kStart + 30, 500);
    db.partyPayment("pr1", "pm-cash", kStart + 40, 70, true);
    // A sale left on due is listed with its invoice total of 250 but moves no money, so the
    // balance stays at 390.
    db.sale("s3", "pm-cash", kEnd, 250, QVariant());  // at the end bound, left on due
    db.sale("s4", "pm-cash", kEnd + 1, 999, 999.0);   // after the period

    const auto rows = readLedger(db, "pm-cash");
    struct Want {
        const char* id;
        const char* label;
        double in, out, balance;
    };
    const std::vector<Want> want{
        {"00000000-0000-0000-0000-000000000000", "Opening Balance", 200, 30, 170},
        {"s2", "Sales", 600, 0, 770},
        {"ci1", "Cash In", 40, 0, 850},  // the voucher's two rows are peers: one balance after both
        {"ci1", "Cash In", 40, 0, 850},
        {"e1", "Expense (Rent)", 0, 10, 840},
        {"e2", "Expense (Rent)", 0, 20, 820},
        {"c1", " From Cash To Bank", 0, 500, 320},
        {"pr1", "Party Due Receive", 70, 0, 390},
        {"s3", "Sales", 0, 0, 390},
    };
    ASSERT_EQ(rows.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].id.toStdString(), want[i].id);
        EXPECT_EQ(rows[i].transaction.toStdString(), want[i].label);
        EXPECT_DOUBLE_EQ(rows[i].inAmount, want[i].in);
        EXPECT_DOUBLE_EQ(rows[i].outAmount, want[i].out);
        EXPECT_DOUBLE_EQ(rows[i].balance, want[i].balance);
        EXPECT_EQ(rows[i].isOpening, i == 0);
    }
    // The opening row's amount is its net: 200 in - 30 out.
    EXPECT_DOUBLE_EQ(rows[0].amount, 170);
    EXPECT_EQ(rows[1].partyName, "Rahim Traders");
    EXPECT_DOUBLE_EQ(rows[1].amount, 1000) << "the invoice total, beside the paid part";
    EXPECT_DOUBLE_EQ(rows.back().amount, 250);

    // The same transfers seen from the receiving side: the label is unchanged and the amount moves
    // from the out to the in column. 30 from before the period + 500 = 530.
    const auto bank = readLedger(db, "pm-bank");
    ASSERT_EQ(bank.size(), 2u);
    EXPECT_DOUBLE_EQ(bank[0].inAmount, 30) << "the earlier transfer arrives in the opening row";
    EXPECT_EQ(bank[1].transaction, " From Cash To Bank");
    EXPECT_DOUBLE_EQ(bank[1].inAmount, 500);
    EXPECT_DOUBLE_EQ(bank[1].balance, 530);
}

// Gives every voucher its own millisecond, k01 at kStart + 1 and so on, so the order is fixed and
// the date can be checked from the index. Amount and money moved are separate columns: the sale
// shows 1000 but brings in 600, the purchase 300 but takes 200.
TEST(PayModeLedger, EachVoucherKindGivesItsLabelPartyAmountAndDirection) {
    Ledger db;
    db.payMode("pm-cash", "Cash", "cash", true);
    db.payMode("pm-bank", "Bank", "bank", false);
    db.sale("k01", "pm-cash", kStart + 1, 1000, 600.0);
    db.saleReturn("k02", "pm-cash", kStart + 2, 50);
    db.purchase("k03", "pm-cash", kStart + 3, 300, 200);
    db.purchaseReturn("k04", "pm-cash", kStart + 4, 40);
    db.expense("k05", "pm-cash", kStart + 5, 30);
    db.income("k06", "pm-cash", kStart + 6, 20);
    db.partyPayment("k07", "pm-cash", kStart + 7, 70, true);
    db.partyPayment("k08", "pm-cash", kStart + 8, 25, false);
    db.cashMove("k09", true, "pm-cash", kStart + 9, 15);
    db.cashMove("k10", false, "pm-cash", kStart + 10, 5);
    db.transfer("k11", "pm-bank", "pm-cash", kStart + 11, 300);
    db.sale("k12", "pm-cash", kStart + 12, 80, 80.0);
    // The sale helper always writes party p-1, so the customer is changed afterwards. The ledger
    // then drops the voucher, although its 80 still counts in the balance query.
    db.sql("UPDATE sales SET customer_id = 'p-missing' WHERE id = 'k12'");  // no party row: not listed
    db.sale("k13", "pm-bank", kStart + 13, 70, 70.0);                       // another pay mode

    struct Want {
        const char* id;
        const char* label;
        const char* party;
        double amount, in, out;
    };
    const std::vector<Want> want{
        {"k01", "Sales", "Rahim Traders", 1000, 600, 0},
        {"k02", "Sales Return", "Rahim Traders", 50, 0, 50},
        {"k03", "Purchase", "Rahim Traders", 300, 0, 200},
        {"k04", "Purchase Return", "Rahim Traders", 40, 40, 0},
        {"k05", "Expense (Rent)", "", 30, 0, 30},
        {"k06", "Other Income (Commission)", "", 20, 20, 0},
        {"k07", "Party Due Receive", "Rahim Traders", 70, 70, 0},
        {"k08", "Party Payment", "Rahim Traders", 25, 0, 25},
        {"k09", "Cash In", "", 15, 15, 0},
        {"k10", "Cash Out", "", 5, 0, 5},
        {"k11", " From Bank To Cash", "", 300, 300, 0},
    };
    const auto rows = readLedger(db, "pm-cash");
    // One more than the wanted list, because the opening row comes first even when nothing lies
    // before the period. That is why the loop reads rows[i + 1].
    ASSERT_EQ(rows.size(), want.size() + 1);
    double balance = 0;
    for (size_t i = 0; i < want.size(); ++i) {
        const PayModeLedgerEntry& row = rows[i + 1];
        SCOPED_TRACE(want[i].id);
        // Adds up the wanted amounts and compares after every row, so the running balance is
        // checked at each step. It ends at 735.
        balance += want[i].in - want[i].out;
        EXPECT_EQ(row.id.toStdString(), want[i].id);
        EXPECT_EQ(row.transaction.toStdString(), want[i].label);
        EXPECT_EQ(row.partyName.toStdString(), want[i].party);
        EXPECT_DOUBLE_EQ(row.amount, want[i].amount);
        EXPECT_DOUBLE_EQ(row.inAmount, want[i].in);
        EXPECT_DOUBLE_EQ(row.outAmount, want[i].out);
        EXPECT_DOUBLE_EQ(row.balance, balance);
        EXPECT_EQ(row.date, kStart + qint64(i) + 1);
    }

    // A later period sums all of it into the opening row, which then agrees with the balance
    // query except for the sale without its party row (the balance does not join parties).
    const auto later = readLedger(db, "pm-cash", kEnd + 1, kEnd + 1000);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_DOUBLE_EQ(later[0].amount, balance);
    EXPECT_DOUBLE_EQ(later[0].balance, balance);
    // The two queries differ by k12 alone: 735 in the ledger, 815 in the balance.
    EXPECT_DOUBLE_EQ(db.repository.payModeBalance("pm-cash").value(), balance + 80);
}

// The opening row is there even for a pay mode without vouchers. It has date 0, not the start of
// the period, so code that shows dates must look at isOpening first.
TEST(PayModeLedger, EmptyPeriodGivesTheOpeningRowAlone) {
    Ledger db;
    db.payMode("pm-cash", "Cash", "cash", true);
    const auto rows = readLedger(db, "pm-cash");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].isOpening);
    EXPECT_EQ(rows[0].date, 0);
    EXPECT_DOUBLE_EQ(rows[0].balance, 0);
}

// Values are matched to columns by position, so index 1 is the date and index 8 the sort order.
// The good row has null for in and balance, which is allowed. A text date or a fractional sort
// order must raise LedgerFormatError rather than be converted.
TEST(PayModeLedger, RowOfTheWrongShapeIsRefused) {
    const QStringList columns{"id", "date", "party_name", "transaction", "amount",
                              "in", "out",  "balance",    "sort_order"};
    const QVariantList good{"a", qint64(5), "", "Sales", 1.5, QVariant(), 2.0, QVariant(), qint64(1)};
    EXPECT_NO_THROW(payModeLedgerEntryFromRow(columns, good));
    QVariantList badDate = good;
    badDate[1] = "yesterday";
    QVariantList badSort = good;
    badSort[8] = 1.5;
    for (const QVariantList& row : {badDate, badSort}) {
        try {
            payModeLedgerEntryFromRow(columns, row);
            ADD_FAILURE() << "accepted a bad row";
        } catch (const LedgerFormatError& e) {
            EXPECT_TRUE(e.message().startsWith("Invalid data ")) << e.message().toStdString();
        }
    }
}

// Direction is read from the label text, including labels with a type name in brackets. A transfer
// is neither, since both its pay modes show the same label, and so is the opening row. Rewording a
// ledger label therefore also affects these two functions.
TEST(PayModeLabels, InflowAndOutflowTests) {
    struct Case {
        const char* label;
        bool in, out;
    };
    for (const Case c :
         {Case{"Sales", true, false}, Case{"Other Income (Rent)", true, false}, Case{"Party Due Receive", true, false},
          Case{"Cash Out", false, true}, Case{"Expense (Tea)", false, true}, Case{"Purchase", false, true},
          Case{" From A To B", false, false}, Case{"Opening Balance", false, false}}) {
        EXPECT_EQ(isPayModeInflow(c.label), c.in) << c.label;
        EXPECT_EQ(isPayModeOutflow(c.label), c.out) << c.label;
    }
}

// Builds the opening transaction that goes with a pay mode. The id is derived from the pay mode's
// id, so tests can name the row later: pm-1 gives t-open-pm-1.
books::VoucherTransaction openingOf(const QString& payModeId, double amount) {
    return books::VoucherTransaction{.id = "t-open-" + payModeId,
                                     .transactionTypeId = "tt-bank_opening",
                                     .transactionDate = 1,
                                     .referenceNo = payModeId,
                                     .note = QString(),
                                     .paymentModeId = payModeId,
                                     .totalAmount = amount,
                                     .businessId = "b-1",
                                     .stamp = {.createdBy = "u-1", .createdAt = 1}};
}

// Walks one pay mode through insert, refused delete, update and delete, then tries two failing
// writes on the empty tables. The steps build on each other: the delete can succeed only after the
// update has removed the opening transaction.
TEST(PayModeRepository, WritesThePayModeWithItsOpeningTransaction) {
    Ledger db;
    db.types({"bank_opening"});
    const PayMode bank{.id = "pm-1",
                       .businessId = "b-1",
                       .stamp = {.createdBy = "u-1", .createdAt = 1},
                       .name = "City Bank",
                       .contentKey = kPayModeBank,
                       .openingBalance = 250.0};
    ASSERT_TRUE(db.repository.insertPayMode(openingOf("pm-1", 250), bank).ok());
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM \"transaction\" WHERE reference_no = 'pm-1' AND payment_mode_id = "
                       "'pm-1' AND total_amount = 250"),
              1);
    // Handing over the id of the opening transaction does not get around the usage check, which
    // still finds that row.
    EXPECT_EQ(db.repository.deletePayMode("pm-1", {"t-open-pm-1"}).failureText(), uikit::tr2(kPayModeInUse))
        << "its own opening balance keeps it in use";

    // Opening balance set to 0: the opening transaction goes in the same batch.
    ASSERT_TRUE(
        db.repository
            .updatePayMode("t-open-pm-1", std::nullopt, std::nullopt, payModeCopyWith(bank, {.openingBalance = 0.0}))
            .ok());
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM \"transaction\""), 0);
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM mst_tbl_payment_mode WHERE opening_balance = 0"), 1);
    EXPECT_TRUE(db.repository.deletePayMode("pm-1", {}).ok());
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM mst_tbl_payment_mode"), 0);

    // The empty name makes the write fail. The caller gets the general insert message, not the
    // text of the exception.
    EXPECT_EQ(db.repository.insertPayMode(std::nullopt, payModeCopyWith(bank, {.name = QString()})).failureText(),
              uikit::tr2(kInsertPayModeFailed));
    // Here the opening transaction itself is valid and only the pay mode is broken, so the count
    // of 0 below shows that the two are written together or not at all.
    EXPECT_EQ(
        db.repository
            .updatePayMode(std::nullopt, openingOf("pm-1", 5), std::nullopt, payModeCopyWith(bank, {.name = QString()}))
            .failureText(),
        uikit::tr2(kUpdatePayModeFailed));
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM \"transaction\""), 0) << "a failed batch writes nothing";
}

TEST(PayModeRepository, DeleteIsRefusedWhileVouchersOrTransfersNameIt) {
    Ledger db;
    db.payMode("pm-used", "Used", "cash", false);
    db.payMode("pm-source", "Source", "bank", false);
    db.payMode("pm-target", "Target", "bank", false);
    db.payMode("pm-free", "Free", "bank", false);
    db.sale("s1", "pm-used", kStart, 10, 10.0);
    // The fixture writes no pay mode on a transfer's transaction row, so the contra row is the
    // only voucher row that names pm-source and pm-target. The check has to look at both of its
    // ends.
    db.transfer("c1", "pm-source", "pm-target", kStart, 5);
    struct Case {
        const char* id;
        std::optional<uikit::Tx> answer;
    };
    for (const Case c : {Case{"pm-used", kPayModeInUse}, Case{"pm-source", kPayModeInUse},
                         Case{"pm-target", kPayModeInUse}, Case{"pm-free", std::nullopt}}) {
        // No failure means the delete went through, so only pm-free disappears and three of the
        // four rows remain.
        EXPECT_EQ(db.repository.deletePayMode(c.id, {}).failureOrNone(),
                  c.answer ? std::optional(uikit::tr2(*c.answer)) : std::nullopt)
            << c.id;
    }
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM mst_tbl_payment_mode"), 3);
    EXPECT_EQ(db.repository.payModeInUse("").value(), false);
}

// Without the contra table the usage check cannot run. No voucher uses pm-1, so the failed check
// alone must stop the delete, and the answer is the general delete message, not the "in use" one.
TEST(PayModeRepository, FailedUsageCheckRefusesTheDelete) {
    Ledger db;
    db.payMode("pm-1", "Bank", "bank", false);
    db.sql("DROP TABLE contra");
    EXPECT_FALSE(db.repository.payModeInUse("pm-1").ok());
    EXPECT_EQ(db.repository.deletePayMode("pm-1", {}).failureText(), uikit::tr2(kDeletePayModeFailed));
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM mst_tbl_payment_mode"), 1);
}

}  // namespace
