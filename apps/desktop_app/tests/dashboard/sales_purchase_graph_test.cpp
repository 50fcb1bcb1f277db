// The sales and purchases graph's query: the bucket a period takes, one point per bucket with its
// label, the sums of sales and purchases by local time. Sales and purchases are saved through
// their repositories; a return and another business's sale arrive as the server sends them.
#include "dashboard/data/sales_purchase_graph.h"
#include "dashboard/data/dashboard_figure_repository.h"
#include "database/schema/row_support.h"
#include "purchases/data/purchase_repository.h"
#include "sales/data/sale_repository.h"

#include "testing/app_database.h"
#include "testing/event_loop.h"
#include "testing/master_rows.h"

#include <QDateTime>
#include <QJsonObject>
#include <QUuid>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

using dashboard::SalesPurchaseGraphBucket;
using dashboard::SalesPurchaseGraphPoint;
using testing_support::waitUntil;

// Every local sale and purchase below is saved for `b-1`, and the graph is asked for it alone;
// `b-2` only marks the sale that must be left out.
const QString kBusiness = QStringLiteral("b-1");
const QString kOther = QStringLiteral("b-2");
constexpr qint64 kMinute = 60'000;
constexpr qint64 kDay = 86'400'000;

QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Local time (the suite runs in Dhaka, UTC+6).
qint64 at(int y, int m, int d, int h = 0, int min = 0) {
    // A QDateTime built without a zone is in local time, so the value depends on the TZ that
    // SetUpTestSuite sets and must not be computed before it, for example in a global.
    return QDateTime(QDate(y, m, d), QTime(h, min)).toMSecsSinceEpoch();
}
// The period's end is inclusive: one millisecond before the next midnight, so endOf(2025, 3, 5) +
// 1 equals at(2025, 3, 6). Adding a fixed day works because Dhaka's days here all have 24 hours.
qint64 endOf(int y, int m, int d) { return at(y, m, d) + kDay - 1; }

// `advance` and `due` are optional so that a test can leave an amount absent, which is a different
// input from 0. Designated initializers must keep this field order.
struct Amounts {
    double cash = 0;
    std::optional<double> advance{};
    std::optional<double> due{};
};

class SalesPurchaseGraph : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // tzset makes the C library read the new TZ. Both run once, before the first test of this
        // suite converts a date.
        qputenv("TZ", "Asia/Dhaka");
        tzset();
    }
    void SetUp() override {
        // The `tt-` ids used below name these types, so they must exist before any money row is
        // summed. They are also downloaded first because a download waits while local writes are
        // pending.
        testing_support::downloadTransactionTypes(*database.db, {"sale", "purchase", "sale_return", "purchase_return"});
    }

    // Declaration order matters: `client` refers into `database`, and the repositories are built
    // on `client`, so they are made after it and destroyed before it.
    testing_support::TempAppDatabase database;
    database::engine::DatabaseClient& client = *database.client;
    dashboard::DashboardFigureRepository figures{client};
    sales::SaleRepository saleRepository{client};
    purchases::PurchaseRepository purchaseRepository{client};

    // The record paid in cash, of the business, made by u-1 at `when`.
    template <class Record>
    static void paidInCash(Record& r, qint64 when) {
        // Works for sales, purchases and money rows alike, as it needs only these members by name.
        r.paymentModeId = QStringLiteral("pm-cash");
        r.businessId = kBusiness;
        r.stamp.createdBy = QStringLiteral("u-1");
        r.stamp.createdAt = when;
    }
    // Fills what sales and purchases share; the caller adds the party and the amounts. `voucher`
    // is the id of the sale or purchase the money belongs to.
    books::VoucherTransaction money(const QString& typeId, qint64 when, const QString& voucher) {
        books::VoucherTransaction t;
        t.id = newId();
        t.transactionTypeId = typeId;
        t.transactionDate = when;
        t.referenceNo = voucher;
        paidInCash(t, when);
        return t;
    }
    // A sale: cash less the advance received plus the receivable is its amount.
    void sale(qint64 when, Amounts a) {
        sales::Sale s;
        s.id = newId();
        s.invoiceNo = QStringLiteral("INV-") + s.id.left(6);
        s.invoiceDate = when;
        // The advance is left out here on purpose of the sums: cash 300, advance 50 and due 200
        // give an invoice of 500, while the graph expects 450, so the two totals can be told
        // apart.
        s.totalInvoiceAmount = a.cash + a.due.value_or(0);
        s.totalPaid = a.cash;
        s.customerId = QStringLiteral("party-1");
        paidInCash(s, when);
        books::VoucherTransaction t = money(QStringLiteral("tt-sale"), when, s.id);
        t.customerId = s.customerId;
        t.cash = a.cash;
        t.advanceReceive = a.advance;
        t.receivable = a.due;
        // A failed ASSERT returns from this helper only, and the calling test goes on.
        ASSERT_TRUE(saleRepository.insertSale({}, {}, s, {}, t).ok());
    }
    // Mirrors sale() with the supplier's side: the advance is one paid out and the due is a
    // payable.
    void purchase(qint64 when, Amounts a) {
        purchases::Purchase p;
        p.id = newId();
        p.billNo = QStringLiteral("P-") + p.id.left(6);
        p.billDate = when;
        p.totalBill = a.cash + a.due.value_or(0);
        p.totalPaid = a.cash;
        p.supplierId = QStringLiteral("party-2");
        paidInCash(p, when);
        books::VoucherTransaction t = money(QStringLiteral("tt-purchase"), when, p.id);
        t.supplierId = p.supplierId;
        t.cash = a.cash;
        t.advancePay = a.advance;
        t.payable = a.due;
        ASSERT_TRUE(purchaseRepository.insertPurchase({}, p, {}, t, {}).ok());
    }
    // A money row as another device's sync brings it.
    void downloaded(const QString& typeId, qint64 when, double cash, const QString& business = kBusiness) {
        // Goes past the repositories, so it can bring types and a business the helpers above never
        // write. Milliseconds since 1970 fit a double exactly.
        database.download("transaction", newId(),
                          QJsonObject{{"business_id", business},
                                      {"created_by", "u-2"},
                                      {"created_at", double(when)},
                                      {"transaction_type_id", typeId},
                                      {"transaction_date", double(when)},
                                      {"cash", cash},
                                      {"receivable", 0},
                                      {"payable", 0}});
    }

    // The first answer of the watched query.
    QList<SalesPurchaseGraphPoint> graph(qint64 startMs, qint64 endMs) {
        // Empty until the callback runs, which keeps "no answer yet" apart from an answer with no
        // points. It is declared before `watch` because the callback writes to it by reference.
        std::optional<QList<SalesPurchaseGraphPoint>> got;
        const auto watch = figures.watchSalesPurchaseGraph(
            kBusiness, startMs, endMs, [&](const QList<SalesPurchaseGraphPoint>& points) { got = points; },
            [](const QString& error) { ADD_FAILURE() << error.toStdString(); });
        // EXPECT, since ASSERT cannot be used in a function that returns a value. After a timeout
        // the caller gets an empty list, so tests check the size before they index.
        EXPECT_TRUE(waitUntil([&] { return got.has_value(); }));
        return got.value_or(QList<SalesPurchaseGraphPoint>{});
    }
};

QStringList labelsOf(const QList<SalesPurchaseGraphPoint>& points) {
    QStringList labels;
    for (const auto& p : points) labels << p.transactionDay;
    return labels;
}

// The cases pin both sides of each limit. One calendar date gives four-hour slots; otherwise whole
// elapsed days decide: up to 7 give days, 8 to 30 weeks, 31 or more months. 1 March to the end of
// 8 March is 8 days less a millisecond, so 7 whole days. Two hours across midnight touch two dates
// and so give days.
TEST_F(SalesPurchaseGraph, ThePeriodsLengthPicksTheBucket) {
    struct Case {
        const char* name;
        qint64 start;
        qint64 end;
        SalesPurchaseGraphBucket bucket;
    };
    // 2025-03-03 is a Monday.
    const std::vector<Case> cases{
        {"today", at(2025, 3, 5), endOf(2025, 3, 5), SalesPurchaseGraphBucket::fourHours},
        {"the first of the month (this month)", at(2025, 3, 1), endOf(2025, 3, 1), SalesPurchaseGraphBucket::fourHours},
        {"two dates, under a day apart", at(2025, 3, 5, 23), at(2025, 3, 6, 1), SalesPurchaseGraphBucket::days},
        {"Monday to Sunday (6 whole days)", at(2025, 3, 3), endOf(2025, 3, 9), SalesPurchaseGraphBucket::days},
        {"last 7 days", at(2025, 3, 1), endOf(2025, 3, 8), SalesPurchaseGraphBucket::days},
        {"8 whole days", at(2025, 3, 1), endOf(2025, 3, 9), SalesPurchaseGraphBucket::weeks},
        {"last 15 days", at(2025, 3, 1), endOf(2025, 3, 16), SalesPurchaseGraphBucket::weeks},
        {"30 whole days", at(2025, 3, 1), endOf(2025, 3, 31), SalesPurchaseGraphBucket::weeks},
        {"31 whole days", at(2025, 3, 1), endOf(2025, 4, 1), SalesPurchaseGraphBucket::months},
        {"a year", at(2025, 1, 1), endOf(2025, 12, 31), SalesPurchaseGraphBucket::months},
    };
    for (const Case& c : cases) EXPECT_EQ(dashboard::salesPurchaseGraphBucketFor(c.start, c.end), c.bucket) << c.name;
}

TEST_F(SalesPurchaseGraph, TodayHasSixFourHourSlotsAndFourOClockOpensTheSecond) {
    // Neither another business nor a return counts (downloaded first: a download waits while
    // local writes wait for their upload).
    downloaded("tt-sale", at(2025, 3, 5, 9), 1000, kOther);
    downloaded("tt-sale_return", at(2025, 3, 5, 9), 1000);
    downloaded("tt-purchase_return", at(2025, 3, 5, 13), 1000);
    // A slot includes its start and excludes its end: 03:59 stays in the first, 04:00 opens the
    // second. The different amounts show which sale landed where.
    sale(at(2025, 3, 5, 3, 59), {.cash = 10});
    sale(at(2025, 3, 5, 4, 0), {.cash = 20});
    sale(at(2025, 3, 5, 23, 59), {.cash = 40});
    // Counts as 100 - 20 + 30 = 110 in the 12:00 slot.
    purchase(at(2025, 3, 5, 12, 30), {.cash = 100, .advance = 20, .due = 30});
    // Nor the day before or after.
    sale(at(2025, 3, 4, 23, 59), {.cash = 1000});
    // The first moment outside the period, one millisecond after its end.
    sale(at(2025, 3, 6, 0, 0), {.cash = 1000});

    const auto points = graph(at(2025, 3, 5), endOf(2025, 3, 5));
    const QList<SalesPurchaseGraphPoint> expected{
        {10, 0, "00:00 - 04:00"},  {20, 0, "04:00 - 08:00"}, {0, 0, "08:00 - 12:00"},
        {0, 110, "12:00 - 16:00"}, {0, 0, "16:00 - 20:00"},  {40, 0, "20:00 - 24:00"},
    };
    EXPECT_EQ(points, expected);
}

TEST_F(SalesPurchaseGraph, ASaleCountsItsCashLessTheAdvanceReceivedPlusItsDue) {
    sale(at(2025, 3, 5, 10), {.cash = 300, .advance = 50, .due = 200});
    sale(at(2025, 3, 5, 11), {.cash = 70});  // no advance, no due: its cash alone
    const auto points = graph(at(2025, 3, 5), endOf(2025, 3, 5));
    ASSERT_EQ(points.size(), 6);
    // Index 2 is the 08:00 - 12:00 slot, where both sales fall: 300 - 50 + 200 = 450, plus 70. An
    // absent advance or due must count as zero, or the second sale would be lost.
    EXPECT_EQ(points[2].totalSales, 450 + 70);
}

TEST_F(SalesPurchaseGraph, DaysFromMondayToSundayGiveSevenLabelledPointsAlsoWhenEmpty) {
    sale(at(2025, 3, 4, 10), {.cash = 25});
    purchase(at(2025, 3, 9, 23, 59), {.cash = 5});
    const auto points = graph(at(2025, 3, 3), endOf(2025, 3, 9));
    EXPECT_EQ(labelsOf(points), (QStringList{"03-03-2025", "04-03-2025", "05-03-2025", "06-03-2025", "07-03-2025",
                                             "08-03-2025", "09-03-2025"}));
    // Stops the test before the indexing below can run past the end of a short list.
    ASSERT_EQ(points.size(), 7);
    EXPECT_EQ(points[1], (SalesPurchaseGraphPoint{25, 0, "04-03-2025"}));
    EXPECT_EQ(points[6], (SalesPurchaseGraphPoint{0, 5, "09-03-2025"}));
    // The labels were compared above, so each point's own label is reused and only its zero
    // amounts are tested.
    for (int i : {0, 2, 3, 4, 5}) EXPECT_EQ(points[i], (SalesPurchaseGraphPoint{0, 0, points[i].transactionDay}));
}

TEST_F(SalesPurchaseGraph, AnEightDayPeriodFromAWednesdayStartsItsWeeksOnTheMondayBefore) {
    // 2024-12-25 is a Wednesday; the period runs to Thursday 2025-01-02 (8 whole days).
    sale(at(2024, 12, 23, 9), {.cash = 7});     // the Monday before the period
    sale(at(2024, 12, 24, 9), {.cash = 3});     // the Tuesday before it
    sale(at(2025, 1, 2, 9), {.cash = 11});      // the period's last day
    sale(at(2025, 1, 4, 9), {.cash = 13});      // after it, in its last week
    sale(at(2025, 1, 6, 0, 0), {.cash = 999});  // the next week
    // Whole weeks are summed, even where they reach outside the period: 7 + 3 come from before its
    // start and 11 + 13 include a sale after its end. The 999 falls on the Monday that would open
    // a third week.
    const auto points = graph(at(2024, 12, 25), endOf(2025, 1, 2));
    const QList<SalesPurchaseGraphPoint> expected{
        {10, 0, "23-12-2024 to 29-12-2024"},
        {24, 0, "30-12-2024 to 05-01-2025"},
    };
    EXPECT_EQ(points, expected);
}

TEST_F(SalesPurchaseGraph, APeriodEndingOnASundayHasNoWeekAfterIt) {
    // 13 whole days, so weeks. They start on the 3rd and the 10th; the next Monday, the 17th,
    // begins just after the period's last millisecond and must add no point.
    const auto points = graph(at(2025, 3, 3), endOf(2025, 3, 16));  // Monday to Sunday, two weeks
    EXPECT_EQ(labelsOf(points), (QStringList{"03-03-2025 to 09-03-2025", "10-03-2025 to 16-03-2025"}));
    for (const auto& p : points) EXPECT_EQ(p.totalSales + p.totalPurchase, 0);
}

TEST_F(SalesPurchaseGraph, MonthsAreNamedInEnglishAndCountAllTheirDays) {
    sale(at(2024, 11, 2, 9), {.cash = 5});  // before the period, in its first month
    purchase(at(2024, 12, 31, 23, 59), {.cash = 8});
    sale(at(2025, 1, 31, 23, 59), {.cash = 9});
    sale(at(2025, 2, 1, 0, 0), {.cash = 999});  // after the last month
    // 77 whole days, so months. November counts from its 1st although the period starts on the
    // 15th, which brings in the sale of the 2nd.
    const auto points = graph(at(2024, 11, 15), endOf(2025, 1, 31));
    const QList<SalesPurchaseGraphPoint> expected{
        {5, 0, "November 2024"},
        {0, 8, "December 2024"},
        {9, 0, "January 2025"},
    };
    EXPECT_EQ(points, expected);
}

TEST_F(SalesPurchaseGraph, EveryMonthOfAYearHasItsName) {
    // With nothing saved, the twelve points come from the period alone and not from any rows.
    const auto points = graph(at(2025, 1, 1), endOf(2025, 12, 31));
    EXPECT_EQ(labelsOf(points), (QStringList{"January 2025", "February 2025", "March 2025", "April 2025", "May 2025",
                                             "June 2025", "July 2025", "August 2025", "September 2025", "October 2025",
                                             "November 2025", "December 2025"}));
}

TEST_F(SalesPurchaseGraph, ANewSaleReRunsTheWatchedQuery) {
    std::vector<QList<SalesPurchaseGraphPoint>> answers;
    const auto watch = figures.watchSalesPurchaseGraph(
        kBusiness, at(2025, 3, 3), endOf(2025, 3, 9),
        [&](const QList<SalesPurchaseGraphPoint>& points) { answers.push_back(points); },
        [](const QString& error) { ADD_FAILURE() << error.toStdString(); });
    // The first answer must arrive before the sale is made; otherwise it could already hold the 60
    // and a second run would go unproved.
    ASSERT_TRUE(waitUntil([&] { return answers.size() == 1; }));
    EXPECT_EQ(answers.back().at(2).totalSales, 0);
    sale(at(2025, 3, 5, 12), {.cash = 60});
    // Waits for the figure, not for a number of answers, so extra runs of the query do no harm.
    // Index 2 is Wednesday, 5 March.
    ASSERT_TRUE(waitUntil([&] { return !answers.empty() && answers.back().at(2).totalSales == 60; }));
}

TEST(SalesPurchaseGraphRows, ATotalThatIsNotANumberOrALabelThatIsNotATextFailsTheReader) {
    const QStringList columns{"transaction_day", "total_sales", "total_purchase"};
    // One fault per row: a text as total, a null total, and a number as label. A null is refused
    // here, not read as 0.
    const std::vector<QVariantList> bad{{"05-03-2025", "many", 0}, {"05-03-2025", 1, QVariant()}, {7, 1, 2}};
    for (const QVariantList& row : bad) {
        database::engine::QueryResult rows;
        rows.columns = columns;
        rows.rows.push_back(row);
        try {
            (void)dashboard::salesPurchaseGraphFromRows(rows);
            // Reached only when the reader accepted the row. An exception of another type is not
            // caught below and fails the test as well.
            ADD_FAILURE() << "read " << QVariant(row).toStringList().join(", ").toStdString();
        } catch (const database::RowMappingError& e) {
            EXPECT_TRUE(e.message().startsWith("Invalid data: ")) << e.message().toStdString();
        }
    }
    database::engine::QueryResult good;
    good.columns = columns;
    // A total may be a whole number or a fraction; both are read as amounts.
    good.rows.push_back({"05-03-2025", 2.5, 3});
    EXPECT_EQ(dashboard::salesPurchaseGraphFromRows(good), (QList<SalesPurchaseGraphPoint>{{2.5, 3, "05-03-2025"}}));
}

}  // namespace
