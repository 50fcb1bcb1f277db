// The expense list with its type narrowing, and the user-wise transactions with their filters,
// row status and totals, over the database.
#include "reports/data/report_rows.h"
#include "reports/state/expense_report_cubit.h"
#include "reports/state/user_wise_transaction_report_cubit.h"
#include "testing/user_wise_union_sql.h"

#include "user_expense_report_fixture.h"

#include <gtest/gtest.h>

using namespace reports;
using namespace report_test;
using testing_support::waitUntil;

namespace {

// Keeps the order of the rows, so comparing the ids checks the sorting together with the
// selection.
QStringList idsOf(const QList<UserWiseTransactionRow>& rows) {
    QStringList ids;
    for (const UserWiseTransactionRow& r : rows) ids << r.id;
    return ids;
}

// ---- user-wise transactions ----

TEST_F(UserWiseReportTest, EveryKindOfThePeriodByDateWithItsPartyNumberAmountAndBalance) {
    // Two empty optionals mean neither a kind nor a user filter; only the period and the business
    // narrow the rows.
    const QList<UserWiseTransactionRow> all = rows(std::nullopt, std::nullopt);
    EXPECT_EQ(idsOf(all), (QStringList{"s1", "s2", "sr1", "p1", "pr1", "ci1", "co1", "e1", "o1", "pp1", "rp1"}))
        << "the sale without its customer, the sale after the period and the other business's sale are left out";
    // Stops here on a wrong count, since the checks below index up to row 10.
    ASSERT_EQ(all.size(), 11);
    // The balance is what is still open: 1040 less the 600 paid leaves 440.
    EXPECT_EQ(all[0], (UserWiseTransactionRow{"s1", ms(local(2026, 3, 10, 9)), "sale", "Sale", "Karim", "INV-1", 1040,
                                              440.0}));
    // 1100 was paid on a sale of 1040, so the balance turns negative: -60.
    EXPECT_EQ(all[1].balance, std::optional(-60.0));
    // A return without a party gets an empty name and still counts as a row. Its balance is a real
    // 0.0, which reads as paid.
    EXPECT_EQ(all[2], (UserWiseTransactionRow{"sr1", ms(local(2026, 3, 11, 9)), "sale_return", "Sale Return", "", "SR-1",
                                              100, 0.0}));
    EXPECT_EQ(all[3].totalAmount, 520);
    EXPECT_EQ(all[3].docNo, "B-1");
    EXPECT_EQ(all[3].partyName, "Rafiq Traders");
    // Cash in has no party, number or balance. The missing balance is nullopt and not 0, because 0
    // would show the row as paid.
    EXPECT_EQ(all[5], (UserWiseTransactionRow{"ci1", ms(local(2026, 3, 12, 8)), "cash_in", "Cash In", "", "", 70,
                                              std::nullopt}));
    EXPECT_EQ(all[9].docNo, "PP-1");
    // The end of the period is inclusive down to the last millisecond of the day.
    EXPECT_EQ(all[10].transactionDate, ms(local(2026, 3, 12, 23, 59, 59, 999))) << "the period's last moment";

    const std::vector<UserWiseRowStatus> statuses{UserWiseRowStatus::due,  UserWiseRowStatus::advance,
                                                  UserWiseRowStatus::paid, UserWiseRowStatus::due,
                                                  UserWiseRowStatus::paid, UserWiseRowStatus::none};
    // Runs over the statuses, not the rows: the first six rows already give all four results, with
    // a sale and a purchase due, two returns paid and cash in without a status.
    for (size_t i = 0; i < statuses.size(); ++i) EXPECT_EQ(userWiseRowStatus(all[int(i)]), statuses[i]) << i;
}

// Each filter is tried alone and then both together, including combinations that leave nothing.
TEST_F(UserWiseReportTest, TheKindAndUserFiltersNarrowTheRows) {
    struct Case {
        uikit::OptionKey type;
        std::optional<QString> user;
        QStringList ids;
    };
    // The rows of u-2 are s2, p1, co1, o1 and rp1. A purchase by u-1 and an unknown user match
    // nothing and must give an empty list, not an unfiltered one.
    const std::vector<Case> cases{
        {uikit::OptionKey::all, std::nullopt, {"s1", "s2", "sr1", "p1", "pr1", "ci1", "co1", "e1", "o1", "pp1", "rp1"}},
        {uikit::OptionKey::partyPayment, std::nullopt, {"pp1"}},
        {uikit::OptionKey::paymentReceived, std::nullopt, {"rp1"}},
        {uikit::OptionKey::sales, std::nullopt, {"s1", "s2"}},
        {uikit::OptionKey::salesReturn, std::nullopt, {"sr1"}},
        {uikit::OptionKey::purchase, std::nullopt, {"p1"}},
        {uikit::OptionKey::purchaseReturn, std::nullopt, {"pr1"}},
        {uikit::OptionKey::cashIn, std::nullopt, {"ci1"}},
        {uikit::OptionKey::cashOut, std::nullopt, {"co1"}},
        {uikit::OptionKey::expense, std::nullopt, {"e1"}},
        {uikit::OptionKey::otherIncome, std::nullopt, {"o1"}},
        {uikit::OptionKey::all, QString("u-2"), {"s2", "p1", "co1", "o1", "rp1"}},
        {uikit::OptionKey::sales, QString("u-1"), {"s1"}},
        {uikit::OptionKey::purchase, QString("u-1"), {}},
        {uikit::OptionKey::all, QString("u-none"), {}},
    };
    // userWiseTypeKey turns the menu option into the filter value; for "all" the result must not
    // narrow anything, as the first case shows.
    for (const Case& c : cases)
        EXPECT_EQ(idsOf(rows(userWiseTypeKey(c.type), c.user)), c.ids)
            << uikit::optionKeyName(c.type).toStdString() << " " << c.user.value_or("all").toStdString();
}

// Uses the union statement kept in the test headers as the reference: for each combination of
// filters the reader has to return the same rows in the same order.
TEST_F(UserWiseReportTest, TheOnePassListsWhatTheNineKindsUnionListed) {
    // Rows the union's joins decide: a sale without its voucher, a money row of one kind naming
    // another kind's voucher, a purchase without its supplier, a party payment without its party,
    // a sale whose customer has no name.
    money("s-none", "sale", local(2026, 3, 10, 12), "u-1", {{"total_amount", 3}});
    // Typed as a sale, but its reference is p1, the voucher of a purchase. A join on the reference
    // alone, without regard to the kind, would pair the two.
    database.download("transaction", "tr-odd",
                      QJsonObject{{"transaction_type_id", "tt-sale"}, {"transaction_date", double(ms(local(2026, 3, 10, 13)))},
                                  {"reference_no", "p1"}, {"business_id", kBusiness}, {"created_by", "u-1"},
                                  {"created_at", 1}});
    // No party row exists for su-gone, so this purchase and the party payment below test how a
    // missing party is treated.
    voucher("purchases", "p2", {{"supplier_id", "su-gone"}, {"bill_no", "B-2"}});
    money("p2", "purchase", local(2026, 3, 11, 12), "u-1", {{"total_amount", 4}});
    voucher("party_receive_payments", "pp2", {{"party_id", "su-gone"}, {"invoice_no", "PP-2"}, {"amount", 6}});
    money("pp2", "party_payment", local(2026, 3, 11, 13), "u-2", {});
    // This customer exists but has only a phone, which is a different case from a party that is
    // missing altogether.
    database.download("parties", "cu-2", QJsonObject{{"phone", "019"}, {"business_id", kBusiness}});
    voucher("sales", "s4", {{"customer_id", "cu-2"}, {"invoice_no", "INV-4"}});
    money("s4", "sale", local(2026, 3, 11, 14), "u-2", {{"total_amount", 8}, {"cash", 2}});
    const PeriodBounds b = periodBounds(period);
    // Reads the union's result into the same row type the repository returns, so both sides
    // compare with ==. The balance is read as optional to keep NULL apart from 0.
    const auto read = columnsReader<UserWiseTransactionRow>("id", "transaction_date", "transaction_type_key",
                                                            "transaction_type", "party_name", "doc_no", "total_amount",
                                                            OptionalReal{"balance"});
    const std::optional<QString> none;
    int listed = 0;
    // Six kinds, counting none, times three users, counting none, make 18 combinations.
    for (const std::optional<QString>& type :
         {none, std::optional<QString>("sale"), std::optional<QString>("purchase"), std::optional<QString>("party_payment"),
          std::optional<QString>("sale_return"), std::optional<QString>("cash_in")})
        for (const std::optional<QString>& user : {none, std::optional<QString>("u-1"), std::optional<QString>("u-2")}) {
            // A null QVariant that still has the string type is bound as SQL NULL and stands for
            // "no filter". Each filter fills two placeholders of the statement, so u and t are
            // both passed twice.
            const QVariant u = user ? QVariant(*user) : QVariant(QMetaType(QMetaType::QString));
            const QVariant t = type ? QVariant(*type) : QVariant(QMetaType(QMetaType::QString));
            const database::engine::QueryResult before =
                database.db->getAll(testing_support::kUserWiseUnionSql, {b.start, b.end, kBusiness, u, u, t, t});
            QList<UserWiseTransactionRow> expected;
            for (int i = 0; i < before.size(); ++i) expected << read(ResultRow(before, i));
            EXPECT_EQ(rows(type, user), expected) << type.value_or("all").toStdString() << " " << user.value_or("all").toStdString();
            listed += int(expected.size());
        }
    // Two empty lists are equal as well, so this makes sure the comparisons had rows to compare.
    EXPECT_GT(listed, 20);
}

// The totals are computed from the rows handed in, so a filtered list gives the totals of that
// filter.
TEST_F(UserWiseReportTest, TheTotalsPerKindGrandTotalAndNet) {
    struct Case {
        const char* name;
        std::optional<QString> typeKey;
        UserWiseTotals totals;
    };
    // For everything: paid is 2150, and due is 440 + 220 = 660, because the -60 of the overpaid
    // sale does not lower it. The net adds 2285 of money in and takes off 705 of money out, which
    // gives 1580.
    const std::vector<Case> cases{
        {"everything", std::nullopt,
         UserWiseTotals{.transactions = 11, .sales = 2080, .purchase = 520, .salesReturn = 100, .purchaseReturn = 50,
                        .cashIn = 70, .cashOut = 30, .paid = 600 + 1100 + 100 + 300 + 50, .due = 440 + 220,
                        .grandTotal = 2990, .net = 2080 + 50 + 60 + 70 + 25 - 520 - 40 - 100 - 15 - 30}},
        {"sales: paid is what came in, due only the positive balance", QString("sale"),
         UserWiseTotals{.transactions = 2, .sales = 2080, .paid = 1700, .due = 440, .grandTotal = 2080, .net = 2080}},
        {"money out only: a negative net", QString("party_payment"),
         UserWiseTotals{.transactions = 1, .grandTotal = 40, .net = -40}},
        {"no rows", QString("none"), UserWiseTotals{}},
    };
    // The key "none" matches no kind, so the last case runs on an empty list and expects totals
    // that are all at their defaults.
    for (const Case& c : cases) EXPECT_EQ(userWiseTotals(rows(c.typeKey, std::nullopt)), c.totals) << c.name;
}

TEST_F(UserWiseReportTest, TheStateObjectLoadsWithItsFiltersAndTheUserList) {
    database.download("users", "u-2", QJsonObject{{"user_name", "Babul"}, {"user_phone", "019"}, {"own_referral_code", "R2"}});
    database.download("user_business", "ub-2", QJsonObject{{"business_id", kBusiness}, {"user_id", "u-2"}, {"role_id", "r"}});
    FakeBusinessStore store;
    // Constructing the cubit already starts its loads; the users and the business arrive below
    // without any further call.
    UserWiseTransactionReportCubit cubit(ReportSources{*reports, store, kBusiness});
    EXPECT_EQ(cubit.state().period, uikit::monthToDateRange());
    // Only u-2 was given a user row here, so the list holds one user, although rows of u-1 exist.
    ASSERT_TRUE(waitUntil([&] { return cubit.state().users.size() == 1 && !cubit.state().business.id.isEmpty(); }));
    EXPECT_EQ(cubit.state().users[0].userName, "Babul");

    // Fields left out of the request keep their value from the state, which the calls further down
    // depend on.
    cubit.loadUserWiseTransactionReport({.period = period, .user = cubit.state().users[0]});
    // The status returns to initial when a load is done. The wait relies on the call above having
    // moved it away first; otherwise it would end at once on the old rows.
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == UserWiseTransactionReportStatus::initial; }));
    EXPECT_EQ(idsOf(cubit.state().rows), (QStringList{"s2", "p1", "co1", "o1", "rp1"}));
    // The totals are read beside the first page, of the same rows.
    EXPECT_EQ(cubit.state().totals, userWiseTotals(cubit.state().rows));
    // All five rows fit into the first page, which is what allows the totals to be compared with
    // those of the rows in the state.
    EXPECT_EQ(cubit.state().totals.transactions, 5);
    // The kind keeps the user; clearing the user keeps the kind.
    cubit.loadUserWiseTransactionReport({.type = uikit::OptionKey::sales});
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == UserWiseTransactionReportStatus::initial; }));
    // s1 is a sale too but belongs to u-1, so its absence shows that the user filter was kept.
    EXPECT_EQ(idsOf(cubit.state().rows), (QStringList{"s2"}));
    // Clearing needs its own flag, since a request without a user means "keep the user".
    cubit.loadUserWiseTransactionReport({.clearUser = true});
    // Checked before the wait: the choice is in the state at once, ahead of the rows that belong
    // to it.
    EXPECT_FALSE(cubit.state().selectedUser.has_value());
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == UserWiseTransactionReportStatus::initial; }));
    EXPECT_EQ(idsOf(cubit.state().rows), (QStringList{"s1", "s2"}));
    EXPECT_EQ(cubit.state().typeFilter, uikit::OptionKey::sales);
    EXPECT_EQ(cubit.state().period, period);
}

// ---- expense list ----

class ExpenseReportTest : public ReportDatabaseTest {
protected:
    // Four expenses belong to the month: e-start, e-light, e-noted and e-rent2. Those that must
    // stay out are 1000 each, so one slipping in would also upset the totals.
    void SetUp() override {
        ReportDatabaseTest::SetUp();
        expenseType("et-empty", "Transport");
        expense("e-start", 100, ms(local(2026, 3, 1)));                              // the month's first moment
        expense("e-light", 7.5, ms(local(2026, 3, 10)), "et-light");
        expense("e-rent2", 20, ms(local(2026, 3, 14, 23, 59, 59, 999)), "et-rent-2");  // another "Rent", last moment
        expense("e-orphan", 1000, ms(local(2026, 3, 11)), "et-none");                // no type row: never listed
        // One millisecond before the month starts, the counterpart of e-start on its first moment.
        expense("e-before", 1000, ms(local(2026, 3, 1)) - 1);
        expense("e-other", 1000, ms(local(2026, 3, 11)), "et-rent", "b-other");
        // Written as a full row because it needs a note, which the other expenses here don't set.
        database.download("expenses", "e-noted",
                          QJsonObject{{"date", double(ms(local(2026, 3, 12)))}, {"amount", 5}, {"note", "tea"},
                                      {"expense_type_id", "et-light"}, {"payment_mode_id", "pm-cash"},
                                      {"business_id", kBusiness}, {"created_by", "u-1"}, {"created_at", 1}});
    }
    expenses::ExpenseTypeRepository types{*database.client};
    FakeBusinessStore store;
};

TEST_F(ExpenseReportTest, TheMonthOldestFirstAndTheTypeNarrowingByName) {
    ExpenseReportCubit cubit(ReportSources{*reports, store, kBusiness}, types);
    // Five entries are the "All" option and four types: Electricity, two named Rent, and
    // Transport. Rows and types load separately, so both are waited for.
    ASSERT_TRUE(waitUntil([&] { return cubit.state().rows.size() == 4 && cubit.state().expenseTypes.size() == 5; }));
    // An expense stored without a note comes back with an empty string.
    EXPECT_EQ(cubit.state().rows[0], (ExpenseReportRow{"e-start", ms(local(2026, 3, 1)), 100, "", "Rent"}));
    EXPECT_EQ(cubit.state().rows[2].note, "tea");
    EXPECT_EQ(cubit.state().expenseType, std::optional(allExpenseTypesOption())) << "the picker starts on All";
    EXPECT_EQ(cubit.state().expenseTypes[0].name, "All");

    struct Case {
        QString typeId;
        QStringList ids;
        double total;
    };
    // Electricity is 7.5 + 5 = 12.5, and "All" is 100 + 7.5 + 5 + 20 = 132.5. Transport is offered
    // although it has no expenses and totals 0.
    const std::vector<Case> cases{
        {"et-rent", {"e-start", "e-rent2"}, 120},  // both types named "Rent"
        {"et-light", {"e-light", "e-noted"}, 12.5},
        {"et-empty", {}, 0},
        {"all", {"e-start", "e-light", "e-noted", "e-rent2"}, 132.5},
    };
    for (const Case& c : cases) {
        const auto type = std::find_if(cubit.state().expenseTypes.begin(), cubit.state().expenseTypes.end(),
                                       [&](const auto& t) { return t.id == c.typeId; });
        // Checked before the iterator is dereferenced in the call below.
        ASSERT_NE(type, cubit.state().expenseTypes.end()) << c.typeId.toStdString();
        cubit.chooseExpenseType(*type);
        // The choice only narrows rows already held in the state, so the status stays as it is and
        // the result can be read without waiting.
        EXPECT_EQ(cubit.state().status, ExpenseReportStatus::initial) << "no new load";
        QStringList ids;
        for (const ExpenseReportRow& r : expenseReportShownRows(cubit.state())) ids << r.id;
        EXPECT_EQ(ids, c.ids) << c.typeId.toStdString();
        EXPECT_DOUBLE_EQ(expenseReportTotal(expenseReportShownRows(cubit.state())), c.total) << c.typeId.toStdString();
    }

    // Live, within the chosen type.
    cubit.chooseExpenseType(cubit.state().expenseTypes[2]);  // a "Rent" (by name, binary order: Electricity, Rent, ...)
    expense("e-new", 30, ms(local(2026, 3, 13)), "et-rent");
    // The state holds all five rows whatever type is chosen; the narrowing is applied when the
    // shown rows are asked for.
    ASSERT_TRUE(waitUntil([&] { return cubit.state().rows.size() == 5; }));
    // 100 + 20 + 30 = 150. Either of the two Rent entries gives this, because the name decides and
    // not the id.
    EXPECT_DOUBLE_EQ(expenseReportTotal(expenseReportShownRows(cubit.state())), 150);
}

}  // namespace
