/*
 * Drives ExpiringProductListCubit over a stock database with the clock frozen, once as the
 * expiring list and once as the expired one. Batches get their expiry from an opening entry and
 * their stock from vouchers written locally; the cubit then loads asynchronously, so the tests
 * wait for a state instead of reading it at once. The clock has to be set before a cubit is
 * created, because its initial period is worked out from today.
 */
#include "stock/state/expiring_products_cubit.h"

#include "stock_state_fixture.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace stock;
using namespace stock_testing;

namespace {

// Milliseconds since the epoch for a local time, as QDateTime takes local time when no zone is
// given. The year comes last so that dates in 2026 can leave it out.
qint64 at(int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0, int year = 2026) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms)).toMSecsSinceEpoch();
}

// The time is captured by value, so the clock stands still until it is set again.
void setClock(qint64 ms) {
    uikit::setKitClock([ms] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(ms)); });
}

class ExpiringProductListCubitTest : public ::testing::Test, protected StockStateDatabase {
protected:
    void SetUp() override { setClock(at(12, 17, 12)); }
    // An empty function replaces the frozen clock, so the fixed time does not carry over into
    // other tests.
    void TearDown() override { uikit::setKitClock({}); }

    // Each batch: its opening entry with the expiry, then its stock written on this device.
    void seedBatches(const QString& productId, const std::vector<std::pair<QString, qint64>>& batches) {
        for (const auto& [batch, expiry] : batches) openingBatch(productId, batch, expiry);
    }
    void stockIn(const QString& productId, const QStringList& batches) {
        // Product and batch are both part of the voucher id, so later calls for another batch of
        // the same product do not clash. Each batch receives a quantity of 2.
        for (const QString& batch : batches)
            writeLocally("v-" + productId + "-" + batch, "product_opening_entry", productId, 2, batch);
    }
    // "product:batch,batch" per listed product, in list order; batches sorted.
    static QStringList listed(const QList<products::Product>& list) {
        QStringList out;
        for (const products::Product& p : list) {
            QStringList batches;
            for (const products::BatchStock& b : p.currentBatchStock) batches << b.batchNo;
            batches.sort();
            out << p.name + ":" + batches.join(",");
        }
        return out;
    }
    // Sorts the products before comparing, so the expected list must be given in sorted order and
    // says nothing about the order on screen. The status has to be back at initial as well, which
    // rules out a list still loading.
    static bool shows(const ExpiringProductListCubit& cubit, const QStringList& expected) {
        QStringList got = listed(cubit.state().products);
        got.sort();
        return cubit.state().status == ExpiringProductListStatus::initial && got == expected;
    }

    StockRepository stock{*database.client};
};

TEST_F(ExpiringProductListCubitTest, TheInitialPeriodRunsFromTodayToTheEndOfTheMonth) {
    ExpiringProductListCubit cubit(kBusiness, kFromExpiringProducts, stock);
    // The clock stands at noon on 17 December, yet the period starts at midnight of that day.
    EXPECT_EQ(cubit.state().period.from.toMSecsSinceEpoch(), at(12, 17));
    EXPECT_EQ(cubit.state().period.to.toMSecsSinceEpoch(), at(12, 31, 23, 59, 59, 999));
    EXPECT_TRUE(cubit.expiringMode());
    EXPECT_FALSE(ExpiringProductListCubit(kBusiness, "from_expired_products", stock).expiringMode());
}

TEST_F(ExpiringProductListCubitTest, ExpiringAndExpiredBoundaries) {
    product("p2", "Brown Sugar");
    // With today being 17 December, EVENING is still six hours away but counts as expired, because
    // the expired list reaches to the end of today. MONTH-END is the last millisecond of the
    // expiring period and NEXT-MONTH falls one millisecond past it. ZERO has stock but appears in
    // neither list.
    seedBatches("p1", {{"OLD", at(1, 5)},
                       {"TODAY", at(12, 17)},
                       {"EVENING", at(12, 17, 18)},
                       {"TOMORROW", at(12, 18)},
                       {"MONTH-END", at(12, 31, 23, 59, 59, 999)},
                       {"NEXT-MONTH", at(1, 1, 0, 0, 0, 0, 2027)},
                       {"ZERO", 0},
                       {"SOLD-OUT", at(1, 5)}});
    seedBatches("p2", {{"SOON", at(12, 20)}});
    product("p9", "Oil", kOtherBusiness);
    openingBatch("p9", "X", at(12, 20), kOtherBusiness);
    stockIn("p1", {"OLD", "TODAY", "EVENING", "TOMORROW", "MONTH-END", "NEXT-MONTH", "ZERO", "SOLD-OUT"});
    stockIn("p2", {"SOON"});
    // Sells the 2 that stockIn brought in, so the batch is left with nothing and stays off the
    // expired list despite its old date.
    writeLocally("v-sold", "sale", "p1", 2, QString("SOLD-OUT"));
    // Stock of another business with an expiry inside the period; it must show up in neither list.
    writeLocally("v-9", "product_opening_entry", "p9", 2, QString("X"), 20, kOtherBusiness);
    writeLocally("v-none", "product_opening_entry", "p1", 2);  // no batch, no expiry

    ExpiringProductListCubit expiring(kBusiness, kFromExpiringProducts, stock);
    EXPECT_EQ(expiring.state().status, ExpiringProductListStatus::loading);
    ASSERT_TRUE(testing_support::waitUntil([&] {
        return shows(expiring, {"Brown Sugar:SOON", "Rice:MONTH-END,TOMORROW"});
    })) << listed(expiring.state().products).join(" | ").toStdString();

    ExpiringProductListCubit expired(kBusiness, "from_expired_products", stock);
    ASSERT_TRUE(testing_support::waitUntil([&] { return shows(expired, {"Rice:EVENING,OLD,TODAY"}); }))
        << "one product with each of its expired batches; "
        << listed(expired.state().products).join(" | ").toStdString();

    // A shorter period: up to the end of tomorrow.
    expiring.setExpiryPeriod(
        {QDateTime(QDate(2026, 12, 17), QTime(0, 0)), QDateTime(QDate(2026, 12, 18), QTime(23, 59, 59, 999))});
    // The period now ends with 18 December, so SOON (20 December) and MONTH-END fall out, and with
    // them the whole of Brown Sugar.
    ASSERT_TRUE(testing_support::waitUntil([&] { return shows(expiring, {"Rice:TOMORROW"}); }))
        << listed(expiring.state().products).join(" | ").toStdString();
    EXPECT_EQ(expiring.state().period.to.toMSecsSinceEpoch(), at(12, 18, 23, 59, 59, 999));

    // The expired list ignores the period: its limit is always the end of today.
    expired.setExpiryPeriod({QDateTime(QDate(2026, 12, 1), QTime(0, 0)), QDateTime(QDate(2027, 3, 1), QTime(0, 0))});
    // Waits for the new period to be in the state too; otherwise the old, identical list would
    // pass at once. TOMORROW lies inside that period and still does not appear.
    ASSERT_TRUE(testing_support::waitUntil([&] {
        return expired.state().period.to.date() == QDate(2027, 3, 1) && shows(expired, {"Rice:EVENING,OLD,TODAY"});
    }));
}

TEST_F(ExpiringProductListCubitTest, OnTheLastDayOfTheMonthNothingIsAboutToExpire) {
    // Replaces the time from SetUp before either cubit exists. On 31 December the end of today is
    // also the end of the month, so no moment is left between the expired limit and the end of the
    // period.
    setClock(at(12, 31, 9));
    seedBatches("p1", {{"LATER-TODAY", at(12, 31, 18)}, {"NEW-YEAR", at(1, 1, 0, 0, 0, 0, 2027)}});
    stockIn("p1", {"LATER-TODAY", "NEW-YEAR"});
    ExpiringProductListCubit expiring(kBusiness, kFromExpiringProducts, stock);
    EXPECT_EQ(expiring.state().period.to.toMSecsSinceEpoch(), at(12, 31, 23, 59, 59, 999));
    ExpiringProductListCubit expired(kBusiness, "from_expired_products", stock);
    // The expiring cubit must have finished loading before its empty list can count as a result.
    ASSERT_TRUE(testing_support::waitUntil([&] {
        return expiring.state().status == ExpiringProductListStatus::initial && shows(expired, {"Rice:LATER-TODAY"});
    }));
    EXPECT_TRUE(expiring.state().products.isEmpty()) << listed(expiring.state().products).join(" | ").toStdString();
}

TEST_F(ExpiringProductListCubitTest, TheSearchFiltersTheProductsHeldByName) {
    product("p2", "Brown Rice");
    product("p3", "Sugar");
    seedBatches("p1", {{"A", at(12, 20)}});
    seedBatches("p2", {{"A", at(12, 21)}});
    // Batch B has an expiry but no stock yet, so Sugar is listed with A alone until stockIn writes
    // B further down.
    seedBatches("p3", {{"A", at(12, 22)}, {"B", at(12, 23)}});
    stockIn("p1", {"A"});
    stockIn("p2", {"A"});
    stockIn("p3", {"A"});
    ExpiringProductListCubit cubit(kBusiness, kFromExpiringProducts, stock);
    ASSERT_TRUE(testing_support::waitUntil([&] { return shows(cubit, {"Brown Rice:A", "Rice:A", "Sugar:A"}); }));

    // Matches any part of the name regardless of case: "RICE" finds both Rice and Brown Rice.
    cubit.onExpiringSearchChanged("RICE");
    EXPECT_TRUE(cubit.state().searchActive);
    QStringList found = listed(cubit.state().searchResults);
    found.sort();
    EXPECT_EQ(found, (QStringList{"Brown Rice:A", "Rice:A"}));

    // A new list replaces the products, not the results.
    stockIn("p3", {"B"});
    ASSERT_TRUE(testing_support::waitUntil([&] { return shows(cubit, {"Brown Rice:A", "Rice:A", "Sugar:A,B"}); }));
    EXPECT_EQ(cubit.state().searchResults.size(), 2);

    // A new search runs over the products held now, so Sugar comes back with the batch B that
    // arrived after the first search.
    cubit.onExpiringSearchChanged("suG");
    EXPECT_EQ(listed(cubit.state().searchResults), QStringList{"Sugar:A,B"});
    // An empty text ends the search and clears the results but leaves the three products in place.
    cubit.onExpiringSearchChanged("");
    EXPECT_FALSE(cubit.state().searchActive);
    EXPECT_TRUE(cubit.state().searchResults.isEmpty());
    EXPECT_EQ(cubit.state().products.size(), 3);
}

}  // namespace
