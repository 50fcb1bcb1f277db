// Timed driver (not a test): the large shop of report_fixture.h, then the report frame's query
// road on it. For the expense category report over the month so far and over the whole year:
// its first answer through ReportRepository (a watched select run on the client's workers and
// delivered on this thread) against the same SQL read directly on this thread (the plain
// baseline), the longest stretch without an event-loop turn while the year's report runs, and
// the report's answer after a commit to "expenses" (median of 20).
#include "bench_timing.h"
#include "report_fixture.h"
#include "report_timing.h"
#include "reports/data/book_report_queries.h"
#include "reports/data/cash_bank_accounts_queries.h"
#include "reports/data/daily_transaction_queries.h"
#include "reports/data/mobile_banking_queries.h"
#include "reports/data/expense_report_queries.h"
#include "reports/data/user_wise_transaction_queries.h"
#include "reports/data/report_repository.h"
#include "settings/data/pay_mode_repository.h"
#include "cash/data/cash_register_repository.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace database::engine;
using bench::median;
using bench::msSince;
using bench::pumpUntil;

namespace {

using Period = bench::ReportPeriod;

}  // namespace

// Runs the sections in a fixed order on one shared database: the fixture is filled first, reports
// that only read are timed next, the cash register rows are added just before the one report that
// needs them, and the section that inserts expenses comes last. Moving a writing section earlier
// would change the data behind the figures after it.
int main(int argc, char** argv) {
    bench::BenchRun run(argc, argv);
    // The three names refer into run.opened and own nothing themselves, so run has to stay alive
    // until main ends.
    auto& [dir, db, client] = run.opened;
    bench::fillReportFixture(*db);
    reports::ReportRepository reports(client);

    // Later sections take periods[1] as the whole year, so the list needs at least two entries and
    // the year has to stay second.
    const std::vector<Period> periods = bench::reportPeriods();

    for (const Period& p : periods) {
        // The end comes before the start in this call, and the watch below takes the same order.
        // Both must get identical arguments, or the baseline would read a different set of rows
        // than the watched report.
        const reports::ReportQuery query =
            reports::ReportRepository::expenseCategoryQuery(p.end, p.start, bench::kReportBusiness);
        const bench::FirstAnswers times = bench::timeFirstAnswers(*db, query, 10, [&](auto done) {
            // The subscription is returned so that the timing helper holds it while it waits. done
            // is captured by value because the row callback is kept by the watch and can run after
            // this lambda has returned; it passes on only the number of rows.
            return reports.watchExpenseCategoryRows(
                p.end, p.start, bench::kReportBusiness,
                [done](const QList<reports::ExpenseCategoryRow>& r) { done(r.size()); });
        });
        // A negative watched count is treated as zero before the comparison, so -1 matches a plain
        // read of 0 rows, while 12 against 11 is reported. A mismatch only prints to stderr: the
        // timings are still shown and the run goes on.
        for (const bench::FirstAnswerRun& r : times.runs)
            if (r.plainRows != std::max<qsizetype>(r.rows, 0)) std::fprintf(stderr, "row counts differ\n");
        const std::vector<double> watched = times.watched(), plain = times.plain();
        // The clamp has to come before the cast, since -1 turned into size_t would print as an
        // enormous row count.
        const size_t rows = size_t(std::max<qsizetype>(times.rows(), 0));
        // The UTF-8 bytes are a temporary that lives until the end of this full statement, which
        // is long enough for printf. Storing the constData() pointer in a variable first would
        // leave it dangling.
        std::printf("%-70s %8.3f ms (%zu rows)\n",
                    QStringLiteral("expense category report, %1: first answer (median of 10)").arg(p.name).toUtf8().constData(),
                    median(watched), rows);
        std::printf("%-70s %8.3f ms\n",
                    QStringLiteral("baseline: the same SQL read on this thread, %1").arg(p.name).toUtf8().constData(),
                    median(plain));
        // The divisor is held to at least 0.001 ms so that a plain median of zero can't divide by
        // zero. Medians of 3.0 and 1.5 ms print 2.00; a watched 2.0 over a plain 0 prints 2000.00.
        std::printf("%-70s %8.2f\n", "ratio", median(watched) / std::max(0.001, median(plain)));
    }

    // The cash reports: each first answer through its watch against the same SQL read here.
    const auto timeReport = [&](const QString& name, const reports::ReportQuery& query,
                                const std::function<WatchSubscription(std::function<void(qsizetype)>)>& watchRows) {
        // watchRows has a concrete std::function type, so the generic "auto done" lambdas passed
        // in below all receive a std::function<void(qsizetype)>. The caller must build query and
        // watchRows from the same arguments, because nothing here but the row count ties the two
        // together.
        const bench::FirstAnswers times = bench::timeFirstAnswers(*db, query, 5, watchRows);
        for (const bench::FirstAnswerRun& r : times.runs)
            if (r.plainRows != std::max<qsizetype>(r.rows, 0))
                std::fprintf(stderr, "row counts differ: %s\n", qPrintable(name));
        const std::vector<double> watched = times.watched(), plain = times.plain();
        const size_t rows = size_t(std::max<qsizetype>(times.rows(), 0));
        std::printf("%-70s %8.3f ms (%zu rows)\n",
                    QStringLiteral("%1: first answer (median of 5)").arg(name).toUtf8().constData(), median(watched),
                    rows);
        std::printf("%-70s %8.3f ms\n",
                    QStringLiteral("baseline: the same SQL read on this thread, %1").arg(name).toUtf8().constData(),
                    median(plain));
    };
    const QString business = bench::kReportBusiness;
    for (const Period& p : periods) {
        // false runs first, so the cash book is timed before the day book for each period. The
        // same flag picks the label, the SQL and the watch, which keeps the three in step.
        for (const bool isDayBook : {false, true})
            timeReport(QStringLiteral("%1, %2").arg(isDayBook ? "day book" : "cash book", p.name),
                       reports::dayAndCashBookQuery(p.end, isDayBook, p.start, business), [&](auto done) {
                           return reports::watchDayAndCashBookRows(
                               reports, p.end, isDayBook, p.start, business,
                               [done](const QList<reports::DayAndCashBookRow>& r) { done(size_t(r.size())); });
                       });
        timeReport(QStringLiteral("daily transactions, %1").arg(p.name),
                   reports::dailyTransactionQuery(p.end, p.start, business), [&](auto done) {
                       return reports::watchDailyTransactionRows(
                           reports, p.end, p.start, business,
                           [done](const QList<reports::DailyTransactionRow>& r) { done(size_t(r.size())); });
                   });
        timeReport(QStringLiteral("mobile banking, %1").arg(p.name),
                   reports::mobileBankingSql(p.end, p.start, business), [&](auto done) {
                       return reports::watchMobileBankingRows(
                           reports, p.end, p.start, business,
                           [done](const QList<reports::MobileBankingRow>& r) { done(size_t(r.size())); });
                   });
        timeReport(QStringLiteral("expense list, %1").arg(p.name), reports::expenseReportQuery(p.end, p.start, business),
                   [&](auto done) {
                       return reports::watchExpenseReportRows(
                           reports, p.end, p.start, business,
                           [done](const QList<reports::ExpenseReportRow>& r) { done(size_t(r.size())); });
                   });
        // Both optional arguments are left empty here and in the watch below; setting one in only
        // one place would make the two reads differ.
        timeReport(QStringLiteral("user wise transactions, %1").arg(p.name),
                   reports::userWiseTransactionQuery(p.end, p.start, std::nullopt, std::nullopt, business),
                   [&](auto done) {
                       return reports::watchUserWiseTransactionRows(
                           reports, p.end, p.start, std::nullopt, std::nullopt, business,
                           [done](const QList<reports::UserWiseTransactionRow>& r) { done(size_t(r.size())); });
                   });
        settings::PayModeRepository payModes(client);
        // This query is put together by hand, and its parameters bind by position: pay mode id,
        // start, end, business. The start comes before the end here, unlike in the report calls
        // above, so swapping them to match those would bind the wrong bounds.
        const reports::ReportQuery ledger{settings::payModeLedgerSql(true), {QStringLiteral("pm-cash"), p.start, p.end, business}, {}};
        timeReport(QStringLiteral("cash & banks ledger of cash, %1").arg(p.name), ledger, [&](auto done) {
            return payModes.watchPayModeLedger(
                QStringLiteral("pm-cash"), p.start, p.end,
                [done](const std::vector<settings::PayModeLedgerEntry>& r) { done(r.size()); }, {}, business);
        });
    }
    // Stands outside the period loop because the balances take a single moment, kReportNow, and
    // would give the same report for each period.
    timeReport(QStringLiteral("cash and bank accounts, now"),
               reports::paymentModeBalancesSql(bench::kReportNow, business), [&](auto done) {
                   return reports::watchCashAndBankAccountsRows(
                       reports, bench::kReportNow, business,
                       [done](const QList<reports::CashAndBankAccountsRow>& r) { done(size_t(r.size())); });
               });

    // The cash register report over a year of daily registers: one query with each register's money rows.
    bench::fillCashRegisterReportFixture(*db);
    {
        cash::CashRegisterRepository registers(client);
        const Period& year = periods[1];
        const cash::RegisterQuery query =
            cash::CashRegisterRepository::cashRegisterReportQuery(business, std::nullopt, year.end, year.start,
                                                                  std::nullopt, std::nullopt);
        // timeReport accepts only a ReportQuery, so the SQL and parameters of the register query
        // are repacked into one, with the last member left empty.
        timeReport(QStringLiteral("cash register report, whole year"), reports::ReportQuery{query.sql, query.params, {}},
                   [&](auto done) {
                       return registers.watchCashRegisterReportRows(
                           business, std::nullopt, year.end, year.start, std::nullopt, std::nullopt,
                           [done](const std::vector<cash::CashRegisterReportRow>& r) { done(r.size()); });
                   });
    }

    // The window while the year's report runs beside it.
    {
        bool got = false;
        // Declared outside the start lambda so that the subscription lasts until this block ends;
        // a local inside the lambda would be destroyed as soon as the watch had been started.
        WatchSubscription watch;
        const double gap = bench::longestLoopGap(
            [&] {
                // The answer is delivered on this thread, the same one that polls got, so a plain
                // bool is enough. The rows are ignored, as only their arrival ends the
                // measurement.
                watch = reports.watchExpenseCategoryRows(periods[1].end, periods[1].start, bench::kReportBusiness,
                                                         [&](const QList<reports::ExpenseCategoryRow>&) { got = true; });
            },
            [&] { return got; });
        std::printf("%-70s %8.3f ms\n", "longest time without an event-loop turn while the year's report runs", gap);
    }

    // A commit to "expenses" re-runs the live report.
    int n = 0;
    // The first lambda makes the commit for a round and the second opens the watch whose answers
    // are timed. The inserted expenses stay in the database, so the report covers slightly more
    // data as the rounds go on.
    const bench::WatchFigures live = bench::measureWatch(
        *db, 20,
        [&](int i) {
            // A fresh id for each round keeps the inserts from colliding with one another or with
            // fixture rows.
            const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            // The four placeholders are id, business, created_at and date. Only the date moves
            // with the round: for i = 3 it is kReportNow - 3, while created_at stays at
            // kReportNow.
            db->execute(QStringLiteral("INSERT INTO expenses (id, business_id, created_by, created_at, date, amount, "
                                       "expense_type_id, payment_mode_id) VALUES (?, ?, 'u1', ?, ?, 10, 'et-1', 'pm-cash')"),
                        {id, bench::kReportBusiness, bench::kReportNow, bench::kReportNow - i});
            ++n;
        },
        [&](std::function<void()> onAnswer) {
            // onAnswer is copied into the callback because the watch calls it again for later
            // answers, after this lambda's own parameter is gone.
            return reports.watchExpenseCategoryRows(periods[1].end, periods[1].start, bench::kReportBusiness,
                                                    [onAnswer](const QList<reports::ExpenseCategoryRow>&) { onAnswer(); });
        });
    std::printf("%-70s %8.3f ms\n", "the year's report after a commit to \"expenses\" (median of 20)", live.reemitMs);
    // The exit code is 0 even when row counts differed, so a script has to look at stderr to
    // notice a mismatch.
    return 0;
}
