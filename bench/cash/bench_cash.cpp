// Timed driver (not a test): the large fixture (100,000 products, 20,000 parties, 100,000 vouchers
// of every kind with their money rows, 2,000 fund transfers, 1,000,000 ledger lines), its money
// kinds keyed as the app keys them; then the cash book's summaries: the first answer and the
// re-emission after a commit of a new cash sale's money row, median of 20, of the cash in hand
// (all time), the cash summary of the cash pay modes over the fixture's last month, and the cash
// flow over that month; and a register's totals (its opener's rows since it opened) over the
// fixture's last day and last week.
#include "bench_timing.h"
#include "download_fill.h"
#include "cash/data/cash_register_repository.h"
#include "cash/data/cash_summary.h"
#include "cash/data/cash_figure_repository.h"
#include "database/engine/app_database.h"
#include "large_fixture.h"
#include "uikit/dates.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <vector>

using namespace database::engine;
using bench::median;
using bench::msSince;

namespace {

// A cash sale's money row, as a sale save writes it.
void commitCashSale(DatabaseClient& client, int n) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    client.batch([&](Batch& batch) {
        batch.insert("transaction", {{"id", uikit::generateUuid()},
                                     {"transaction_type_id", "tt-sale"},
                                     {"transaction_date", now},
                                     {"reference_no", QStringLiteral("bench-sale-%1").arg(n)},
                                     {"payment_mode_id", "pm-cash"},
                                     {"total_amount", 120.0},
                                     {"cash", 120.0},
                                     {"business_id", bench::kBenchBusiness},
                                     {"created_by", "u1"},
                                     {"created_at", now}});
    });
}

using Figures = bench::WatchFigures;

// The first answer of the watch `open` starts, then its re-emissions after 20 cash sales.
Figures measure(SyncDatabase& db, DatabaseClient& client, int& serial,
                const std::function<WatchSubscription(std::function<void()>)>& open) {
    return bench::measureWatch(db, 20, [&](int) { commitCashSale(client, serial++); }, open);
}

}  // namespace

int main(int argc, char** argv) {
    bench::LargeFixtureRun run(argc, argv);
    auto& [dir, db, client] = run.opened;
    cash::CashFigureRepository figures(client);
    const qint64 to = bench::kFirstDay + qint64(bench::kDays) * bench::kDay + 3650LL * bench::kDay;
    const qint64 from = bench::kFirstDay + qint64(bench::kDays - 30) * bench::kDay;
    int serial = 0;
    double cashInHand = 0, monthCash = 0, monthFlow = 0;
    const Figures inHand = measure(*db, client, serial, [&](std::function<void()> delivered) {
        return figures.watchCashInHandSummary(bench::kBenchBusiness, [&cashInHand, delivered](double amount) {
            cashInHand = amount;
            delivered();
        });
    });
    const Figures byMode = measure(*db, client, serial, [&](std::function<void()> delivered) {
        return figures.watchCashSummaryByMode(bench::kBenchBusiness, "cash", from, to,
                                              [&monthCash, delivered](const cash::CashInHandSummary& s) {
                                                  monthCash = s.balance();
                                                  delivered();
                                              });
    });
    const Figures flow = measure(*db, client, serial, [&](std::function<void()> delivered) {
        return figures.watchCashFlowSummary(bench::kBenchBusiness, from, to,
                                            [&monthFlow, delivered](const cash::CashInHandSummary& s) {
                                                monthFlow = s.balance();
                                                delivered();
                                            });
    });

    cash::CashRegisterRepository registers(client);
    auto registerOpenFor = [&](qint64 span, double& closing) {
        const qint64 opened = bench::kFirstDay + qint64(bench::kDays) * bench::kDay - span;
        return measure(*db, client, serial, [&, opened](std::function<void()> delivered) {
            return registers.watchRegisterTotals(bench::kBenchBusiness, QStringLiteral("u1"), opened, 500.0,
                                                 std::nullopt, [&closing, delivered](const cash::RegisterTotals& t) {
                                                     closing = t.calculatedClosingAmount;
                                                     delivered();
                                                 });
        });
    };
    double dayClosing = 0, weekClosing = 0;
    const Figures registerDay = registerOpenFor(bench::kDay, dayClosing);
    const Figures registerWeek = registerOpenFor(7 * bench::kDay, weekClosing);

    // Where the time goes: the plan, and the parts of the all-time read alone.
    const cash::CashSummaryQuery all =
        cash::cashFlowSql(bench::kBenchBusiness, QStringLiteral("cash"), std::nullopt, std::nullopt);
    for (const auto& row : client.select("EXPLAIN QUERY PLAN " + all.sql, all.params).rows)
        std::printf("plan: %s\n", qPrintable(row.value(3).toString()));
    auto timed = [&](const char* what, const QString& sql, const QVariantList& params) {
        std::vector<double> runs;
        for (int n = 0; n < 5; ++n) {
            QElapsedTimer t;
            t.start();
            (void)client.select(sql, params);
            runs.push_back(msSince(t));
        }
        std::printf("%-72s %8.3f ms\n", what, median(runs));
    };
    timed("the all-time read, warm (median of 5)", all.sql, all.params);
    timed("count of the business's transactions from the index",
          "SELECT count(*) FROM \"transaction\" WHERE \"business_id\" = ?", {bench::kBenchBusiness});
    timed("the grouped sums alone",
          "SELECT transaction_type_id, payment_mode_id, SUM(COALESCE(cash, 0)), SUM(COALESCE(total_amount, 0)) "
          "FROM \"transaction\" WHERE \"business_id\" = ? GROUP BY 1, 2",
          {bench::kBenchBusiness});

    std::printf("\n%-72s %10s\n", "measure", "value");
    std::printf("%-72s %8.3f ms\n", "cash in hand, all time: first answer", inHand.firstMs);
    std::printf("%-72s %8.3f ms\n", "cash in hand: re-emission after a commit (median of 20)", inHand.reemitMs);
    std::printf("%-72s %8.3f ms\n", "cash summary of the cash pay modes, a month: first answer", byMode.firstMs);
    std::printf("%-72s %8.3f ms\n", "cash summary, a month: re-emission after a commit (median of 20)",
                byMode.reemitMs);
    std::printf("%-72s %8.3f ms\n", "cash flow, a month: first answer", flow.firstMs);
    std::printf("%-72s %8.3f ms\n", "cash flow, a month: re-emission after a commit (median of 20)", flow.reemitMs);
    std::printf("%-72s %8.3f ms\n", "register totals, opened a day ago: first answer", registerDay.firstMs);
    std::printf("%-72s %8.3f ms\n", "register totals, a day: re-emission after a commit (median of 20)",
                registerDay.reemitMs);
    std::printf("%-72s %8.3f ms\n", "register totals, opened a week ago: first answer", registerWeek.firstMs);
    std::printf("%-72s %8.3f ms\n", "register totals, a week: re-emission after a commit (median of 20)",
                registerWeek.reemitMs);
    std::printf("(registers' calculated closing: a day %.2f, a week %.2f)\n", dayClosing, weekClosing);
    std::printf("(figures: cash in hand %.2f, the month's cash %.2f, the month's flow %.2f)\n", cashInHand, monthCash,
                monthFlow);
    return 0;
}
