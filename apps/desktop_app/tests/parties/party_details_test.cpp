#include "parties/state/party_details_cubit.h"

#include "testing/app_database.h"
#include "testing/event_loop.h"

#include <QJsonObject>
#include <gtest/gtest.h>

using namespace parties;
using testing_support::waitUntil;

namespace party_details_test {
namespace {

const QString kBusiness = QStringLiteral("biz-1");
const QString kUser = QStringLiteral("user-1");

class PartyDetailsTest : public ::testing::Test {
protected:
    void SetUp() override {
        database.download("party_types", "pt-customer", {{"name", "Customer"}, {"content_key", "customer"}});
        for (const char* key : {"sale", "purchase", "payment_received", "party_payment", "sale_return",
                                "purchase_return", "customer_opening"})
            database.download("transaction_type", QStringLiteral("tt-") + key,
                              {{"name", key}, {"content_key", key}, {"is_credit", 0}, {"is_stock_change", 0}});
        party("p-1", "Karim", 300, 0);
        party("p-2", "Other", 0, 0);
        // The period: 1 to 10 March 2026, its last day to its very end.
        range.from = QDate(2026, 3, 1).startOfDay();
        range.to = QDate(2026, 3, 10).startOfDay().addMSecs(24LL * 3600 * 1000 - 1);
    }
    void party(const QString& id, const QString& name, double due, double advance) {
        database.download("parties", id,
                          QJsonObject{{"name", name}, {"company_name", ""}, {"phone", "0171" + id},
                                      {"address", "Dhaka"}, {"party_type_id", "pt-customer"},
                                      {"business_id", kBusiness}, {"created_by", kUser}, {"created_at", 1}});
        database.download("party_balance_summary", "sum-" + id,
                          QJsonObject{{"party_id", id}, {"business_id", kBusiness}, {"created_by", kUser},
                                      {"created_at", 1}, {"net_receivable", due}, {"net_payable", advance}});
    }
    // A money row of the kind, dated `at`, naming the party as customer (or supplier).
    void money(const QString& id, const char* kind, qint64 at, QJsonObject amounts, const QString& partyId = "p-1",
               bool asSupplier = false) {
        amounts.insert("transaction_type_id", QStringLiteral("tt-") + kind);
        amounts.insert("transaction_date", at);
        amounts.insert(asSupplier ? "supplier_id" : "customer_id", partyId);
        amounts.insert("business_id", kBusiness);
        amounts.insert("created_by", kUser);
        amounts.insert("created_at", 1);
        database.download("transaction", id, amounts);
    }
    qint64 day(int d) const { return QDate(2026, 3, d).startOfDay().addSecs(12 * 3600).toMSecsSinceEpoch(); }
    std::unique_ptr<PartyDetailsCubit> open() {
        Party shown;
        shown.id = "p-1";
        auto cubit = std::make_unique<PartyDetailsCubit>(parties, shown);
        cubit->loadPartyDetails(range);
        EXPECT_TRUE(waitUntil([&] {
            return cubit->state().status == PartyDetailsStatus::success && cubit->state().party.partyName == "Karim";
        }));
        return cubit;
    }

    testing_support::TempAppDatabase database;
    PartyRepository parties{*database.client};
    uikit::DateRange range;
};

TEST_F(PartyDetailsTest, TotalsMapEachKindAndCashHoldsTheAdvanceOnce) {
    // A sale of 100 paid 130: cash 130, of which 30 is advance.
    money("t-1", "sale", day(2), {{"total_amount", 100}, {"cash", 130}, {"advance_receive", 30}, {"receivable", 0}});
    money("t-2", "sale", day(3), {{"total_amount", 200}, {"cash", 50}, {"receivable", 150}});
    money("t-3", "purchase", day(4), {{"total_amount", 80}, {"cash", 90}, {"advance_pay", 10}}, "p-1", true);
    money("t-4", "purchase", day(4), {{"total_amount", 60}, {"cash", 0}, {"payable", 60}}, "p-1", true);
    money("t-5", "sale_return", day(5), {{"total_amount", 20}});
    money("t-6", "purchase_return", day(5), {{"total_amount", 5}}, "p-1", true);
    money("t-7", "payment_received", day(6), {{"total_amount", 40}, {"cash", 40}});
    money("t-8", "party_payment", day(6), {{"total_amount", 15}, {"cash", 15}}, "p-1", true);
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

TEST_F(PartyDetailsTest, BothBoundsOfThePeriodAreIncluded) {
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
    ASSERT_TRUE(waitUntil([&] { return cubit->state().status == PartyDetailsStatus::success; }));
    EXPECT_EQ(cubit->state().totals, PartyTotals{});
}

TEST_F(PartyDetailsTest, TotalsAndBalanceFollowANewMoneyRowAtOnce) {
    auto cubit = open();
    EXPECT_EQ(cubit->state().totals.totalDueCollection, 0);
    money("t-pay", "payment_received", day(7), {{"total_amount", 120}, {"cash", 120}});
    ASSERT_TRUE(waitUntil([&] { return cubit->state().totals.totalDueCollection == 120; }));
    database.download("party_balance_summary", "sum-p-1",
                      QJsonObject{{"party_id", "p-1"}, {"business_id", kBusiness}, {"created_by", kUser},
                                  {"created_at", 1}, {"net_receivable", 180}, {"net_payable", 0}});
    ASSERT_TRUE(waitUntil([&] { return cubit->state().party.totalDue == 180; }));
    EXPECT_EQ(cubit->state().dateRange, range) << "the period survives the party's change";
    EXPECT_EQ(cubit->state().totals.totalDueCollection, 120);
}

}  // namespace
}  // namespace party_details_test
