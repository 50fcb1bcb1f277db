/*
 * Loads the details of one party from a test database and checks the period totals, the
 * transaction list, the balance, the status badge and the opening of a row's details. The database
 * tests seed rows through the fixture, then call open(), which loads the period for "p-1" and
 * waits until the cubit's state has settled. Later changes arrive asynchronously, so a test that
 * adds rows or picks another period waits on the state again before it reads it. The badge test
 * needs no cubit, as it calls a free function on hand-made rows.
 */
#include "parties/state/party_details_cubit.h"

#include "testing/app_database.h"
#include "testing/event_loop.h"
#include "testing/master_rows.h"
#include "testing/shop_database_test.h"
#include "testing/voucher_details.h"

#include <QJsonObject>
#include <gtest/gtest.h>

using namespace parties;
using testing_support::waitUntil;

namespace party_details_test {
namespace {

// Seeding helpers and repositories work on the same database, so a row written by money() is one
// the cubit can read. The sale loader captures the fixture, so a cubit must not outlive it; the
// tests hold theirs in local variables.
class PartyDetailsTest : public testing_support::ShopDatabaseTest {
protected:
    void SetUp() override {
        testing_support::downloadPartyTypes(database, {"customer"});
        // money() refers to a transaction type by its kind. A kind used in a new test belongs in
        // this list too, since the list test reads a row's type back through its content key.
        testing_support::downloadTransactionTypes(
            *database.db, {"sale", "purchase", "payment_received", "party_payment", "sale_return", "purchase_return",
                           "customer_opening"});
        // The due of 300 is stored as a balance and matches no sum of transactions. The totals
        // test has sales dues of 150 and still expects 300 here, which shows that the balance is
        // read and not added up from the period's rows.
        party("p-1", "Karim", 300, 0);
        // The user is staff of the business; staff may write sales and read received payments.
        database.download("user_business", "ub-1", {{"business_id", kBusiness}, {"user_id", kUser}, {"role_id", "staff"}});
        // The two menus differ only in the write right, so the permission found in the state tells
        // which menu it was taken from.
        menuWithRight("m-sales", "sales", true);
        menuWithRight("m-received", "payment_receive", false);
        // A second party lets tests add rows that must be left out of the first one's totals and
        // list.
        party("p-2", "Other", 0, 0);
        // The period: 1 to 10 March 2026, its last day to its very end.
        range.from = QDate(2026, 3, 1).startOfDay();
        // 24 h are 86,400,000 ms; one less from midnight gives 23:59:59.999. The end is inclusive,
        // so a full 24 h would let in the first instant of 11 March.
        range.to = QDate(2026, 3, 10).startOfDay().addMSecs(24LL * 3600 * 1000 - 1);
    }
    // The balance is a separate download from the party row. A test can therefore call
    // downloadBalance() again later and change the due without touching the party itself.
    void party(const QString& id, const QString& name, double due, double advance) {
        downloadOwn("parties", id,
                    {{"name", name},
                     {"company_name", ""},
                     {"phone", "0171" + id},
                     {"address", "Dhaka"},
                     {"party_type_id", "pt-customer"}});
        downloadBalance(id, due, advance);
    }
    // The right hangs on the role "staff", which SetUp gives the user through the user_business
    // row. With another role here the user would not get it.
    void menuWithRight(const QString& id, const QString& key, bool write) {
        database.download("menus", id, {{"name", key}, {"content_key", key}, {"is_menu", 1}, {"route", key}});
        database.download("menu_permissions", "perm-" + id,
                          {{"name", "perm"}, {"is_read", 1}, {"is_write", write ? 1 : 0}, {"is_delete", 0},
                           {"is_print", 0}, {"role_id", "staff"}, {"menu_id", id}});
    }
    // A money row of the kind, dated `at`, naming the party as customer (or supplier).
    void money(const QString& id, const char* kind, qint64 at, QJsonObject amounts, const QString& partyId = "p-1",
               bool asSupplier = false) {
        // The amounts are taken by value, so these added keys stay within the call. Amounts the
        // caller leaves out are not filled in with zeros.
        amounts.insert("transaction_type_id", testing_support::transactionTypeId(kind));
        amounts.insert("transaction_date", at);
        // One party column is set per row, so a row names the party either as customer or as
        // supplier. The totals and the list have to look at both columns.
        amounts.insert(asSupplier ? "supplier_id" : "customer_id", partyId);
        downloadOwn("transaction", id, amounts);
    }
    // Noon keeps a row well away from the edges of its day, so adding a minute to it cannot move
    // it to another date.
    qint64 day(int d) const { return QDate(2026, 3, d).startOfDay().addSecs(12 * 3600).toMSecsSinceEpoch(); }
    // The party handed to the cubit has an id only. Waiting for the name "Karim" therefore proves
    // that the party row was read from the database. A timeout is reported but does not stop the
    // test, and the cubit is still returned.
    std::unique_ptr<PartyDetailsCubit> open() {
        Party shown;
        shown.id = "p-1";
        PartyDetailsSources sources{parties, transactions, menus, {kUser, kBusiness}, {}};
        sources.loaders["sale"] = [this](const QString& id) -> database::RepositoryResult<std::optional<std::any>> {
            // Counted before the id is looked at, so a lookup that finds nothing counts as a read
            // as well.
            ++saleReads;
            // An unknown id is a successful result holding no sale, which is different from a
            // failed read.
            if (id != "s-1") return std::optional<std::any>{};
            return std::optional<std::any>(QStringLiteral("sale s-1"));
        };
        auto cubit = std::make_unique<PartyDetailsCubit>(sources, shown);
        cubit->loadPartyDetails(range);
        EXPECT_TRUE(waitUntil([&] { return settled(*cubit) && cubit->state().party.partyName == "Karim"; }));
        return cubit;
    }
    // The status, the totals and the transactions have separate flags. Waiting for one alone could
    // let a test read another part before it is loaded.
    static bool settled(const PartyDetailsCubit& cubit) {
        const PartyDetailsState& s = cubit.state();
        return s.status == PartyDetailsStatus::success && s.totalsReady && s.transactionsReady;
    }
    const books::VoucherTransaction& row(const PartyDetailsCubit& cubit, const QString& id) {
        for (const auto& t : cubit.state().transactions)
            if (t.id == id) return t;
        // ADD_FAILURE marks the test as failed but does not leave the function, so something must
        // still be returned. The static row outlives the call, which a local one would not.
        ADD_FAILURE() << "no row " << id.toStdString();
        static const books::VoucherTransaction none;
        return none;
    }

    PartyRepository parties{*database.client};
    books::TransactionRepository transactions{*database.client};
    core::MenuRepository menus{*database.client};
    int saleReads = 0;
    uikit::DateRange range;
};

// The expected totals all differ from one another, so a value that lands in the wrong field shows
// up as a mismatch.
TEST_F(PartyDetailsTest, TotalsMapEachKindAndCashHoldsTheAdvanceOnce) {
    // A sale of 100 paid 130: cash 130, of which 30 is advance.
    money("t-1", "sale", day(2), {{"total_amount", 100}, {"cash", 130}, {"advance_receive", 30}, {"receivable", 0}});
    money("t-2", "sale", day(3), {{"total_amount", 200}, {"cash", 50}, {"receivable", 150}});
    // The advance is inside the cash here too: the two purchases give 90 + 0 = 90 paid in cash,
    // not 100.
    money("t-3", "purchase", day(4), {{"total_amount", 80}, {"cash", 90}, {"advance_pay", 10}}, "p-1", true);
    money("t-4", "purchase", day(4), {{"total_amount", 60}, {"cash", 0}, {"payable", 60}}, "p-1", true);
    money("t-5", "sale_return", day(5), {{"total_amount", 20}});
    money("t-6", "purchase_return", day(5), {{"total_amount", 5}}, "p-1", true);
    money("t-7", "payment_received", day(6), {{"total_amount", 40}, {"cash", 40}});
    money("t-8", "party_payment", day(6), {{"total_amount", 15}, {"cash", 15}}, "p-1", true);
    // An opening row and another party's sale must not count. Sales stay at 100 + 200 = 300 and
    // the sales due at 150; either row would push the numbers far off.
    money("t-9", "customer_opening", day(2), {{"total_amount", 999}, {"receivable", 999}});
    money("t-10", "sale", day(2), {{"total_amount", 777}, {"cash", 777}}, "p-2");

    auto cubit = open();
    const PartyTotals t = cubit->state().totals;
    EXPECT_EQ(t.totalSales, 300);
    EXPECT_EQ(t.totalSalesInCash, 180) << "Σ cash only: 130 + 50";
    EXPECT_EQ(t.totalSalesInDue, 150);
    EXPECT_EQ(t.totalPurchase, 140);
    EXPECT_EQ(t.totalPurchaseInCash, 90);
    EXPECT_EQ(t.totalPurchaseInDue, 60);
    EXPECT_EQ(t.totalSalesReturn, 20);
    EXPECT_EQ(t.totalPurchaseReturn, 5);
    EXPECT_EQ(t.totalDueCollection, 40);
    EXPECT_EQ(t.totalPartyPayment, 15);
    EXPECT_EQ(cubit->state().party.totalDue, 300);
}

// Each amount is a different power of ten, so the sum tells which rows were counted: 1 + 10 = 11.
// The early row would make it 111, the late one 1011.
TEST_F(PartyDetailsTest, BothBoundsOfThePeriodAreIncluded) {
    // The bounds are in milliseconds, the unit of transaction_date, so one more or less is the
    // smallest step outside the period.
    const auto [start, end] = periodBoundsMs(range);
    money("t-start", "sale", start, {{"total_amount", 1}});
    money("t-end", "sale", end, {{"total_amount", 10}});
    money("t-before", "sale", start - 1, {{"total_amount", 100}});
    money("t-after", "sale", end + 1, {{"total_amount", 1000}});
    auto cubit = open();
    EXPECT_EQ(cubit->state().totals.totalSales, 11);

    // A period without rows gives zeros.
    uikit::DateRange empty{QDate(2025, 1, 1).startOfDay(), QDate(2025, 1, 2).startOfDay()};
    cubit->loadPartyDetails(empty);
    // A new load sets the status to loading before it returns, so this wait cannot be satisfied by
    // the results of the previous period.
    ASSERT_TRUE(waitUntil([&] { return settled(*cubit); }));
    EXPECT_EQ(cubit->state().totals, PartyTotals{});
    EXPECT_TRUE(cubit->state().transactions.empty());
}

// Nothing is reloaded after open(): the cubit has to notice the new rows by itself. The balance
// changes second, to check that a change of the party keeps both the period and the totals already
// shown.
TEST_F(PartyDetailsTest, TotalsAndBalanceFollowANewMoneyRowAtOnce) {
    auto cubit = open();
    EXPECT_EQ(cubit->state().totals.totalDueCollection, 0);
    money("t-pay", "payment_received", day(7), {{"total_amount", 120}, {"cash", 120}});
    ASSERT_TRUE(waitUntil([&] { return cubit->state().totals.totalDueCollection == 120; }));
    downloadBalance("p-1", 180, 0);
    ASSERT_TRUE(waitUntil([&] { return cubit->state().party.totalDue == 180; }));
    EXPECT_EQ(cubit->state().dateRange, range) << "the period survives the party's change";
    EXPECT_EQ(cubit->state().totals.totalDueCollection, 120);
}

TEST_F(PartyDetailsTest, TransactionsOfThePeriodNewestFirstAsCustomerAndAsSupplier) {
    money("t-sale", "sale", day(3), {{"total_amount", 100}, {"cash", 100}, {"reference_no", "s-1"}});
    // One minute after "t-sale" on the same day, so the order must follow the time and not just
    // the date. The expected list is 5 March, then 3 March 12:01, then 12:00.
    money("t-later", "sale", day(3) + 60'000, {{"total_amount", 50}, {"receivable", 50}});
    money("t-purchase", "purchase", day(5), {{"total_amount", 70}, {"payable", 70}}, "p-1", true);
    money("t-other", "sale", day(4), {{"total_amount", 9}}, "p-2");
    money("t-outside", "sale", day(20), {{"total_amount", 9}});
    auto cubit = open();
    QStringList ids;
    for (const auto& t : cubit->state().transactions) ids << t.id;
    EXPECT_EQ(ids, (QStringList{"t-purchase", "t-later", "t-sale"}));
    ASSERT_TRUE(cubit->state().transactions.front().transactionType);
    EXPECT_EQ(cubit->state().transactions.front().transactionType->contentKey, "purchase");

    // A new row of the period shows at once; a shorter period drops the rows outside it.
    money("t-pay", "payment_received", day(6), {{"total_amount", 30}, {"cash", 30}});
    ASSERT_TRUE(waitUntil([&] { return cubit->state().transactions.size() == 4; }));
    EXPECT_EQ(cubit->state().transactions.front().id, "t-pay");
    // A period of 5 March alone keeps the purchase made at noon that day and drops the payment of
    // the 6th and both sales of the 3rd.
    cubit->loadPartyDetails({QDate(2026, 3, 5).startOfDay(), uikit::endOfDay(QDate(2026, 3, 5).startOfDay())});
    EXPECT_EQ(cubit->state().status, PartyDetailsStatus::loading);
    ASSERT_TRUE(waitUntil([&] { return settled(*cubit); }));
    ASSERT_EQ(cubit->state().transactions.size(), 1u);
    EXPECT_EQ(cubit->state().transactions.front().id, "t-purchase");
}

// The rules are tried in the order receivable, payable, advance received, advance paid, cash. The
// first case fills all five and shows only the 50; with the receivable at 0 the payable of 20
// takes over. An amount that is missing and one that is 0 both pass on to the next rule.
TEST_F(PartyDetailsTest, TheBadgeTakesTheFirstRuleThatHolds) {
    const QLocale en(QLocale::English);
    struct Case {
        std::optional<double> receivable, payable, advanceReceive, advancePay, cash;
        const char* text;
        TransactionBadgeTone tone;
    };
    const Case cases[] = {
        {50, 20, 10, 5, 100, "Due: ৳ 50", TransactionBadgeTone::negative},
        {0, 20, 10, 5, 100, "Due: ৳ 20", TransactionBadgeTone::negative},
        {{}, {}, 10, 5, 100, "Advance Paid: ৳ 10", TransactionBadgeTone::positive},
        {0, 0, 0, 5, 100, "Advance Paid: ৳ 5", TransactionBadgeTone::positive},
        {0, 0, 0, 0, 100, "Paid", TransactionBadgeTone::positive},
        {0, 0, 0, 0, 0, "Unknown", TransactionBadgeTone::neutral},
        {{}, {}, {}, {}, {}, "Unknown", TransactionBadgeTone::neutral},
    };
    for (const Case& c : cases) {
        books::VoucherTransaction t;
        t.receivable = c.receivable;
        t.payable = c.payable;
        t.advanceReceive = c.advanceReceive;
        t.advancePay = c.advancePay;
        t.cash = c.cash;
        const TransactionBadge badge = transactionStatusBadge(t, en);
        EXPECT_EQ(badge.text.toStdString(), c.text);
        EXPECT_EQ(badge.tone, c.tone) << c.text;
    }
}

TEST_F(PartyDetailsTest, ViewLoadsTheSaleOnceAndOpensItEachTime) {
    money("t-sale", "sale", day(3), {{"total_amount", 100}, {"cash", 100}, {"reference_no", "s-1"}});
    money("t-gone", "sale", day(4), {{"total_amount", 100}, {"cash", 100}, {"reference_no", "s-gone"}});
    money("t-open", "customer_opening", day(2), {{"total_amount", 500}, {"receivable", 500}, {"reference_no", "p-1"}});
    money("t-return", "sale_return", day(5), {{"total_amount", 10}, {"reference_no", "r-1"}});
    money("t-pay", "payment_received", day(6), {{"total_amount", 30}, {"cash", 30}, {"reference_no", "pay-1"}});
    auto cubit = open();
    std::vector<bool> opened;
    // Records the flag at each state change, so the test sees the steps between two views and not
    // just the final value.
    auto watch = cubit->subscribe([&](const PartyDetailsState& s) { opened.push_back(s.openDetails); });

    ASSERT_EQ(row(*cubit, "t-sale").referenceNo, std::optional<QString>("s-1"));
    // The row's reference number is the id the loader is asked for. The results are checked
    // straight after the call, without waiting.
    cubit->openTransactionDetails(row(*cubit, "t-sale"));
    EXPECT_EQ(saleReads, 1);
    ASSERT_TRUE(cubit->state().selectedEntry);
    EXPECT_EQ(std::any_cast<QString>(*cubit->state().selectedEntry), "sale s-1");
    EXPECT_TRUE(cubit->state().entryPermission.isWrite) << "the permission of the \"sales\" menu";
    EXPECT_TRUE(cubit->state().openDetails);
    EXPECT_EQ(transactionDetailsRoute(testing_support::detailsOnlyOpeners(), "sale"), "sale_details");

    // Viewed again: closed, then opened again without a second read.
    opened.clear();
    cubit->openTransactionDetails(row(*cubit, "t-sale"));
    EXPECT_EQ(saleReads, 1);
    // The flag has to fall before it rises again; if it just stayed true, a listener that reacts
    // to the change would not open the page a second time.
    EXPECT_EQ(opened, (std::vector<bool>{false, true}));

    // An opening row, and a kind whose voucher cannot be loaded yet, open nothing and keep the sale.
    for (const char* id : {"t-open", "t-return"}) {
        cubit->openTransactionDetails(row(*cubit, id));
        EXPECT_FALSE(cubit->state().openDetails) << id;
        EXPECT_EQ(cubit->state().selectedTransaction->id, "t-sale") << id;
    }
    EXPECT_EQ(transactionDetailsRoute(testing_support::detailsOnlyOpeners(), "customer_opening"), "/");
    EXPECT_EQ(transactionDetailsRoute(testing_support::detailsOnlyOpeners(), "expense"), "/") << "not a party's kind";

    // A sale that no longer exists leaves no entry, so no page opens.
    cubit->openTransactionDetails(row(*cubit, "t-gone"));
    // The missing sale was asked for, so the count rises from 1 to 2. The selection moves to the
    // new row while the entry becomes empty, so the earlier sale is not shown under it.
    EXPECT_EQ(saleReads, 2);
    EXPECT_EQ(cubit->state().selectedTransaction->id, "t-gone");
    EXPECT_FALSE(cubit->state().selectedEntry);

    // A payment's entry is its id, with the permission of its own menu.
    cubit->openTransactionDetails(row(*cubit, "t-pay"));
    ASSERT_TRUE(cubit->state().selectedTransaction);
    EXPECT_EQ(cubit->state().selectedTransaction->id, "t-pay");
    EXPECT_EQ(cubit->state().selectedTransaction->referenceNo, std::optional<QString>("pay-1"));
    ASSERT_TRUE(cubit->state().selectedEntry);
    // The fixture registers no loader for payments; the entry is the row's reference number
    // itself. Read without write matches the "payment_receive" menu from SetUp, where the sale had
    // write access.
    EXPECT_EQ(std::any_cast<QString>(*cubit->state().selectedEntry), "pay-1");
    EXPECT_TRUE(cubit->state().entryPermission.isRead);
    EXPECT_FALSE(cubit->state().entryPermission.isWrite);
    EXPECT_EQ(transactionDetailsRoute(testing_support::detailsOnlyOpeners(), "payment_received"), "payment_details");
    EXPECT_TRUE(cubit->state().openDetails);
}

}  // namespace
}  // namespace party_details_test
