// Timed driver (not a test): the benchmarks' large database, with 10,000 of its sales sold in
// three monthly installments (30,000 rows); then the installment list of the last month of due
// dates, and the sale return list (the last month of returns, and all 3,000): the first answer and the re-emission
// after a commit, median of 20. A return list is re-read after a new return's header; the
// installment list after one installment is marked collected.
#include "bench_timing.h"
#include "database/engine/app_database.h"
#include "database/engine/paged_query.h"
#include "download_fill.h"
#include "large_fixture.h"
#include "parties/data/installment_repository.h"
#include "returns/data/sale_return_repository.h"
#include "uikit/dates.h"
#include "uikit/windowed_list.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <set>
#include <vector>

using namespace database::engine;
using bench::median;
using bench::msSince;

namespace {

// The cast keeps the product in 64 bits, since a long span of days in milliseconds does not fit an
// int. It only seeds `returnEnd` in main.
const qint64 kEnd = bench::kFirstDay + qint64(bench::kDays) * bench::kDay;

// Three monthly installments for each of 10,000 sales, due over the history, through the download path.
QStringList fillInstallments(SyncDatabase& db, DatabaseClient& client) {
    // The order makes the choice of sales repeatable for the same stored ids. With fewer than
    // 10,000 sales stored, the loop simply makes fewer installments.
    const auto sales = client.select("SELECT id, invoice_date FROM sales ORDER BY id LIMIT 10000");
    QStringList ids;
    std::vector<ServerOp> ops;
    for (const auto& row : sales.rows) {
        for (int k = 1; k <= 3; ++k) {
            const QString id = uikit::generateUuid();
            ids << id;
            // Due 30, 60 and 90 days after the invoice, so the last due date lies 90 days past the
            // newest chosen sale. That is why main takes its window from the stored maximum and
            // not from `kEnd`.
            const qint64 due = row.value(1).toLongLong() + qint64(k) * 30 * bench::kDay;
            ops.push_back({ServerOp::Kind::Put, "sale_installment", id,
                           QJsonObject{{"sale_id", row.value(0).toString()},
                                       {"installment_number", 3},
                                       {"installment_type", 2},
                                       {"serial_no", k},
                                       {"due_date", double(due)},
                                       {"amount", 100.0},
                                       {"is_collected", k == 1 ? 1 : 0},
                                       {"business_id", bench::kBenchBusiness},
                                       {"created_by", "u1"},
                                       {"created_at", double(bench::kFirstDay)}}});
        }
        bench::applyGathered(db, ops, 6000);
    }
    // The same vector is handed over once more, with 1 in place of 6000, before the count below
    // reads the table back.
    bench::applyGathered(db, ops, 1);
    std::printf("%d sales, %s installments stored\n", int(sales.rows.size()),
                qPrintable(client.select("SELECT count(*) FROM sale_installment").rows.front().value(0).toString()));
    // Holds the id of each installment made, collected or not; main uses only its size for the
    // closing line.
    return ids;
}

// One line for each sale through the download path, and every sale marked as not a quick sale:
// the sales the sale return's invoice picker offers.
void fillSaleLines(SyncDatabase& db, DatabaseClient& client) {
    // No limit here, unlike the installments: each sale gets one line of the same product, so a
    // search can match any sale.
    const auto sales = client.select("SELECT id FROM sales");
    std::vector<ServerOp> ops;
    for (const auto& row : sales.rows) {
        const QString sale = row.value(0).toString();
        ops.push_back({ServerOp::Kind::Put, "sale_details", uikit::generateUuid(),
                       QJsonObject{{"sale_id", sale},
                                   {"product_id", "p-1"},
                                   {"quantity", 1},
                                   {"price", 10.0},
                                   {"business_id", bench::kBenchBusiness},
                                   {"created_by", "u1"},
                                   {"created_at", double(bench::kFirstDay)}}});
        bench::applyGathered(db, ops, 6000);
    }
    bench::applyGathered(db, ops, 1);
    // This is a local write, unlike the downloaded lines above, so the upload queue is drained
    // after it and before any search is timed.
    client.customStatement("UPDATE sales SET is_quick_sale = 0");
    bench::drainUploadQueue(db);
    // Counts with both conditions at once, a line present and not a quick sale, so the printed
    // number shows whether the two steps above took effect together.
    std::printf("%s sales offered to the invoice picker\n",
                qPrintable(client.select("SELECT count(*) FROM sales WHERE is_quick_sale = 0 AND EXISTS (SELECT 1 "
                                         "FROM sale_details d WHERE d.sale_id = sales.id)")
                               .rows.front()
                               .value(0)
                               .toString()));
}

// Error callback of the watches opened here. It writes to stderr, apart from the figures on
// stdout, and does not end the run.
void printError(const QString& text) { std::fprintf(stderr, "watch error: %s\n", qPrintable(text)); }

// Adds the size of the last answer to the shared timing figures, so that a printed time can be
// read against the amount of data behind it.
struct Figures : bench::WatchFigures {
    size_t rows = 0;
};

// The watch's figures over 20 commits, with the row count of its last answer.
Figures measure(SyncDatabase& db, const std::function<void(int)>& commit,
                const std::function<WatchSubscription(std::function<void(size_t)>)>& open) {
    // The delivery callbacks hold this by reference, so the watch opened through `open` must not
    // deliver after this function returns.
    Figures f;
    // Assigns the base part alone. `rows` has been filled by the callbacks while `measureWatch`
    // ran, and the cast keeps it from being touched here.
    static_cast<bench::WatchFigures&>(f) = bench::measureWatch(db, 20, commit, [&](std::function<void()> delivered) {
        return open([&f, delivered](size_t n) {
            // Set before `delivered()`, so the count already belongs to the answer when the timing
            // side hears of it.
            f.rows = n;
            delivered();
        });
    });
    return f;
}

}  // namespace

// Runs the phases in a fixed order on one database: installments, then sale returns, then the
// invoice picker. What one phase writes stays for the next, so moving a phase changes what the
// later ones measure. Returns 1 when there is no unpaid installment left to collect.
int main(int argc, char** argv) {
    bench::LargeFixtureRun run(argc, argv);
    // These names refer into `run`, which must therefore outlive everything below that uses the
    // database or the client.
    auto& [dir, db, client] = run.opened;
    std::printf("filling 30,000 installments...\n");
    const QStringList installments = fillInstallments(*db, client);

    // Counts on through all the measurements, giving SR-B-0, SR-B-1 and so on, so no two new
    // returns share a number.
    int serial = 0;
    // Captured by reference in `newReturn` and replaced by the newest stored return date before
    // the first return is written.
    qint64 returnEnd = kEnd;
    const auto newReturn = [&](int) {
        // One day before the newest return, so the new header falls inside the month's filter,
        // which reaches from 30 days before `returnEnd` up to it. A date outside that range would
        // leave the month's list unchanged by the commit.
        const qint64 now = returnEnd - bench::kDay;
        client.batch([&](Batch& batch) {
            batch.insert("sale_returns", {{"id", uikit::generateUuid()},
                                          {"return_no", QStringLiteral("SR-B-%1").arg(serial++)},
                                          {"return_date", now},
                                          {"total_amount", 80.0},
                                          {"total_paid", 80.0},
                                          {"customer_id", "party-1"},
                                          {"payment_mode_id", "pm-cash"},
                                          {"business_id", bench::kBenchBusiness},
                                          {"created_by", "u1"},
                                          {"created_at", now}});
        });
    };
    auto print = [](const char* what, const Figures& f) {
        std::printf("%-72s %8.3f ms\n", (std::string(what) + ": first answer").c_str(), f.firstMs);
        std::printf("%-72s %8.3f ms\n", (std::string(what) + ": re-emission after a commit (median of 20)").c_str(),
                    f.reemitMs);
        std::printf("%-72s %8zu\n", (std::string(what) + ": rows").c_str(), f.rows);
    };

    parties::InstallmentRepository installmentRepository(client);
    // The window's installments; each commit collects one more of them.
    const qint64 dueEnd = client.select("SELECT max(due_date) FROM sale_installment").rows.front().value(0).toLongLong();
    // With M as the newest invoice date among the chosen sales, the window runs from M + 60 to M +
    // 90 days. First installments end at M + 30 and stay out, second ones can only touch the lower
    // edge, so the window holds almost only third installments, which were filled as unpaid.
    const qint64 dueStart = dueEnd - 30 * bench::kDay;
    // Read once, before any commit, so the list keeps its size and order while `collect` marks its
    // rows.
    const auto windowIds =
        client.select("SELECT id FROM sale_installment WHERE due_date >= ? AND due_date <= ? AND is_collected = 0",
                      {dueStart, dueEnd});
    // `collect` takes a remainder by this size, so an empty window has to end the run here.
    if (windowIds.rows.empty()) {
        std::fprintf(stderr, "no unpaid installment falls in the last month\n");
        return 1;
    }
    // Wraps round when n passes the end of the list. The same n picks the same row again in a
    // later measurement; `updated_at` still takes the current time, so the commit writes the row
    // even when it is already collected.
    const auto collect = [&](int n) {
        const QString id = windowIds.rows[size_t(n) % windowIds.rows.size()].value(0).toString();
        client.batch([&](Batch& batch) {
            batch.update("sale_installment", {{"is_collected", 1}, {"updated_at", QDateTime::currentMSecsSinceEpoch()}},
                         "\"id\" = ?", {id});
        });
    };
    print("installment list, a month", measure(*db, collect, [&](std::function<void(size_t)> delivered) {
              return installmentRepository.watchInstallmentList(
                  bench::kBenchBusiness, dueStart, dueEnd,
                  [delivered](const std::vector<books::SaleInstallment>& list) { delivered(list.size()); }, printError);
          }));

    // The installment list as its screen reads it now, in pages: the count and the period's total
    // watched, the shown page of 100 read again after each answer.
    {
        // Captured by reference in the delivery callback below, so it has to live until `measure`
        // returns. The status filter is `all`, so an installment stays in the list after it is
        // collected.
        const PagedQuery paged(
            client, parties::InstallmentRepository::installmentListPageQuery(
                        bench::kBenchBusiness, dueStart, dueEnd, parties::InstallmentListStatusFilter::all, {}));
        print("paged installment list, a month: count and shown page",
              measure(*db, collect, [&](std::function<void(size_t)> delivered) {
                  return installmentRepository.watchInstallmentListSummary(
                      paged.spec(),
                      [&paged, delivered](const parties::InstallmentListSummary& summary) {
                          (void)parties::InstallmentRepository::installmentsOfPage(paged.rows(0, 100));
                          // Reported only after the page has been read and converted, so the
                          // measured time covers the count and the page together. The page itself
                          // is thrown away.
                          delivered(size_t(summary.count));
                      },
                      printError);
              }));
    }

    // The screen's model over the same pages: commit to the changed row reported by the model
    // (its shown page of 100), median of 20 each, interleaved in rounds of 5 commits: as the page
    // reads it now (each commit re-reads the shown rows and the count together: `watchChanges`,
    // `refresh()`; the label read for the shown rows only), the same wiring over the pages whose
    // label is read over the whole period (as before, and as a search still reads it), and the
    // wiring before that (the count and total watched, then `refresh(count)`) over those pages.
    {
        // Picks between two statements for the same period, status and empty search; the checks
        // below compare their pages.
        const auto spec = [&](bool period) {
            return period ? parties::InstallmentRepository::installmentListPeriodQuery(
                                bench::kBenchBusiness, dueStart, dueEnd, parties::InstallmentListStatusFilter::all, {})
                          : parties::InstallmentRepository::installmentListPageQuery(
                                bench::kBenchBusiness, dueStart, dueEnd, parties::InstallmentListStatusFilter::all, {});
        };
        const PagedQuery shownOnly(client, spec(false));
        const PagedQuery period(client, spec(true));
        for (const PagedQuery* q : {&shownOnly, &period}) {
            // When the statement places the page itself, limit and offset go in as its last two
            // parameters, 100 and 0. Otherwise the limit is appended to the text, so the plan is
            // that of a 100-row page in both cases.
            const bool placed = q->spec().rowsPlacePage;
            for (const auto& r : client.select("EXPLAIN QUERY PLAN " + q->spec().rowsSql +
                                                   (placed ? QString() : QStringLiteral(" LIMIT 100")),
                                               q->spec().params + (placed ? QVariantList{100, 0} : QVariantList{}))
                                     .rows)
                std::printf("  %s page plan: %s\n", q == &period ? "period" : "shown-only",
                            qPrintable(r.value(3).toString()));
            // Needs at least 100 installments in the window. A difference is only reported and the
            // timing goes on, so stderr has to be looked at before the figures are compared.
            if (q->rows(0, 100).rows.size() != 100 || q->count() != period.count())
                std::fprintf(stderr, "the two forms' pages differ in size\n");
        }
        {
            // Compares id and invoice number row by row, because the times are only comparable if
            // both forms give the same rows in the same order.
            const auto a = parties::InstallmentRepository::installmentsOfPage(shownOnly.rows(0, 100));
            const auto b = parties::InstallmentRepository::installmentsOfPage(period.rows(0, 100));
            for (size_t k = 0; k < a.size() && k < b.size(); ++k)
                if (a[k].id != b[k].id || a[k].invoiceNo != b[k].invoiceNo)
                    std::fprintf(stderr, "the two forms differ at row %zu\n", k);
        }
        using uikit::WindowedListModel;
        // The id becomes the row's key and `isCredit` its only value. The commit loop below reads
        // that value back at index 0 to skip rows, so the two places must change together.
        const auto toRows = [](const QueryResult& page) {
            WindowedListModel::Rows rows;
            for (const books::SaleInstallment& i : parties::InstallmentRepository::installmentsOfPage(page))
                rows.push_back({i.id, {i.isCredit}});
            return rows;
        };
        // `forms` comes last and so equals the number of real forms; it sizes the arrays and
        // drives the round-robin.
        enum Form { shownRefresh, periodRefresh, periodCount, forms };
        const char* names[forms] = {
            "paged installment list model, label of the shown rows, watchChanges + refresh(): changed row",
            "paged installment list model, label over the period, watchChanges + refresh(): changed row",
            "paged installment list model, label over the period, summary + refresh(count): changed row"};
        // Shared by the three forms, since they show the same installments: a row collected in one
        // round must not be picked in another.
        std::set<QString> collected;
        std::vector<double> times[forms], settled[forms];
        // Twelve rounds taking the forms in turn, 0, 1, 2, 0 and so on: four rounds of 5 commits
        // give each form its 20 samples, and slow drift of the machine or the data spreads over
        // all three. Together they use up 60 different unpaid rows among the first 100 shown.
        for (int round = 0; round < 4 * forms; ++round) {
            const Form form = Form(round % forms);
            const PagedQuery& paged = form == shownRefresh ? shownOnly : period;
            // A fresh model for each round. The cell function returns empty cells because only row
            // values and change signals matter here.
            WindowedListModel model({QStringLiteral("installment")},
                                    [](const WindowedListModel::Row&, int, int) { return uikit::TableCell{}; });
            model.setPageSize(100);
            model.setFeed(paged.feed<WindowedListModel::Feed>(toRows));
            model.setShownRows(0, 99);
            bench::pumpUntil([&] { return !model.isReading() && model.rowCount() > 0; });
            // Asks for each shown row and then waits again, so that a read started by the asking
            // is over before the watch opens.
            for (int row = 0; row < std::min(100, model.rowCount()); ++row) (void)model.rowAt(row);
            bench::pumpUntil([&] { return !model.isReading(); });
            int told = 0;
            // Declared after the model and `told`, which its callbacks use, so it ends before them
            // when the round is over.
            const WatchSubscription watch =
                form != periodCount ? paged.watchChanges([&] {
                    ++told;
                    model.refresh();
                })
                                    : installmentRepository.watchInstallmentListSummary(
                                          paged.spec(),
                                          [&](const parties::InstallmentListSummary& summary) {
                                              ++told;
                                              model.refresh(summary.count);
                                          },
                                          printError);
            // Lets the watch's first answer and the refresh it causes finish, so they are not
            // taken for the effect of the first commit.
            bench::pumpUntil([&] { return told >= 1 && !model.isReading(); });
            int changedRow = -1;
            QElapsedTimer since;
            double reported = -1;
            // Takes the first change signal whose range covers the awaited row; later ones are
            // ignored because `reported` is no longer negative. While `changedRow` is -1, no range
            // matches.
            QObject::connect(&model, &QAbstractItemModel::dataChanged, [&](const QModelIndex& from, const QModelIndex& to) {
                if (reported < 0 && changedRow >= from.row() && changedRow <= to.row()) reported = msSince(since);
            });
            for (int n = 0; n < 5; ++n) {
                changedRow = -1;
                // Takes the first shown row that neither carries the flag nor was picked before.
                // The set also covers a row whose shown value is still the old one.
                for (int row = 0; row < std::min(100, model.rowCount()) && changedRow < 0; ++row) {
                    const auto shown = model.rowAt(row);
                    if (shown && !shown->values.value(0).toBool() && !collected.count(shown->key)) changedRow = row;
                }
                if (changedRow < 0) {
                    std::fprintf(stderr, "no uncollected installment left among the shown rows\n");
                    return 1;
                }
                // Copied out before the commit, since the refresh may replace the model's rows.
                const QString id = model.rowAt(changedRow)->key;
                collected.insert(id);
                bench::waitPastWatchThrottle();
                // Reset only after the wait, because a late signal during it could already have
                // set the value.
                reported = -1;
                client.batch([&](Batch& batch) {
                    batch.update("sale_installment",
                                 {{"is_collected", 1}, {"updated_at", QDateTime::currentMSecsSinceEpoch()}},
                                 "\"id\" = ?", {id});
                });
                // Started once the batch has returned, so the cost of the commit itself is left
                // out.
                since.start();
                bench::pumpUntil([&] { return reported >= 0; });
                // The changed row may be reported while other reads still run; waiting for them
                // gives the second figure, the time until the model is quiet.
                bench::pumpUntil([&] { return !model.isReading(); });
                times[form].push_back(reported);
                settled[form].push_back(msSince(since));
                // Outside the timed part, so that the entries of earlier commits do not pile up
                // and weigh on later samples.
                bench::drainUploadQueue(*db);
            }
        }
        for (int form = 0; form < forms; ++form)
            std::printf("%-72s %8.3f ms (all read: %.3f ms; median of 20)\n", names[form], median(times[form]),
                        median(settled[form]));
        // Below 1 means that reading the label for the shown rows only is the faster form.
        std::printf("%-72s %8.2f\n", "  ratio of the label of the shown rows to the label over the period",
                    median(times[shownRefresh]) / median(times[periodRefresh]));
        // Each statement alone right after a commit (each reader's cache then cold), median of 20.
        for (const PagedQuery* q : {&shownOnly, &period}) {
            std::vector<double> pageMs, countMs;
            for (int n = 0; n < 20; ++n) {
                // One commit goes before the page and another before the count, so neither read
                // profits from the other. The timer starts after each commit.
                collect(n);
                QElapsedTimer t;
                t.start();
                (void)q->rows(0, 100);
                pageMs.push_back(msSince(t));
                collect(n + 1);
                t.start();
                (void)q->count();
                countMs.push_back(msSince(t));
            }
            std::printf("%-72s %8.3f / %.3f ms\n",
                        q == &period ? "  label over the period: page / count alone after a commit"
                                     : "  label of the shown rows: page / count alone after a commit",
                        median(pageMs), median(countMs));
        }
    }

    returns::SaleReturnRepository saleReturns(client);
    // Read before the first new return is written. Those are dated a day earlier, so this stays
    // the newest date and the month does not move.
    returnEnd = client.select("SELECT max(return_date) FROM sale_returns").rows.front().value(0).toLongLong();
    returns::SaleReturnFilter month;
    month.endDate = returnEnd;
    month.startDate = returnEnd - 30 * bench::kDay;
    // The default filter sets no dates and so stands for all time. Each filter is timed in three
    // parts, the select, the conversion and the folding, to show where the time goes.
    for (const auto& [what, filter] : {std::pair{"one read of the month's return query", month},
                                       std::pair{"one read of the all-time return query", returns::SaleReturnFilter{}}}) {
        const returns::BoundQuery query =
            returns::SaleReturnRepository::saleReturnsQuery(bench::kBenchBusiness, filter);
        for (const auto& r : client.select("EXPLAIN QUERY PLAN " + query.sql, query.params).rows)
            std::printf("  plan: %s\n", qPrintable(r.value(3).toString()));
        QElapsedTimer t;
        t.start();
        const auto rows = client.select(query.sql, query.params);
        std::printf("%-72s %8.3f ms (%d rows)\n", what, msSince(t), int(rows.rows.size()));
        t.start();
        const auto resultRows = database::engine::toResultRows(rows);
        std::printf("%-72s %8.3f ms\n", "  rows to result rows", msSince(t));
        t.start();
        // The count printed here can be lower than the row count above, as several rows may fold
        // into one return.
        const auto folded = saleReturns.collectSaleReturns(resultRows);
        std::printf("%-72s %8.3f ms (%d returns)\n", "  folded into returns", msSince(t), int(folded.size()));
    }
    // The returns added by one measurement stay in the database, so the all-time list is measured
    // with those of the month's run already in it.
    auto returnList = [&](returns::SaleReturnFilter filter) {
        return measure(*db, newReturn, [&, filter](std::function<void(size_t)> delivered) {
            return saleReturns.watchSaleReturns(
                bench::kBenchBusiness, filter,
                [delivered](const std::vector<returns::SaleReturn>& list) { delivered(list.size()); }, printError);
        });
    };
    print("sale return list, a month", returnList(month));
    print("sale return list, all time", returnList(returns::SaleReturnFilter{}));
    // The sale return list as its screen reads it now: the count and sum watched, the shown page
    // of 100 read again after each answer with the items of its returns.
    {
        const PagedQuery paged(client, returns::SaleReturnRepository::saleReturnListQuery(
                                           bench::kBenchBusiness, returns::SaleReturnListPayment::all, {}));
        print("paged sale return list, all time: count, sum and shown page with its items",
              measure(*db, newReturn, [&](std::function<void(size_t)> delivered) {
                  return saleReturns.watchSaleReturnList(
                      paged.spec(),
                      [&, delivered](const returns::SaleReturnListSummary& summary) {
                          // Two steps: the page gives the ids in its first column, then the full
                          // returns are read for just those ids. A size mismatch is printed, but
                          // the answer still counts as delivered.
                          QStringList ids;
                          for (const QVariantList& row : paged.rows(0, 100).rows) ids << row.value(0).toString();
                          if (saleReturns.readSaleReturnsByIds(bench::kBenchBusiness, ids).size() != size_t(ids.size()))
                              std::fprintf(stderr, "the shown page's returns are short\n");
                          delivered(size_t(summary.count));
                      },
                      printError);
              }));
    }
    // The sale return's invoice picker: the first answer of a search, median of 10 each.
    std::printf("filling a line for each of the 100,000 sales...\n");
    // Done this late so that the measurements above run without the extra lines; the picker offers
    // only sales that have one.
    fillSaleLines(*db, client);
    for (const char* typed : {"", "i", "inv", "INV-9", "INV-4321", "INV-99999", "zzz-none"}) {
        std::vector<double> times;
        size_t found = 0;
        for (int k = 0; k < 10; ++k) {
            // A flag of its own, because an empty page is an answer too and `found` could not tell
            // it from no answer yet.
            bool answered = false;
            QElapsedTimer t;
            t.start();
            // A new watch for each sample, ended with its iteration, so each time is that of a
            // first answer and not of a re-emission.
            auto watch = saleReturns.watchSaleInvoiceSearch(
                bench::kBenchBusiness, QString::fromLatin1(typed), std::nullopt,
                [&](const std::vector<sales::Sale>& page) {
                    found = page.size();
                    answered = true;
                },
                printError);
            bench::pumpUntil([&] { return answered; });
            times.push_back(msSince(t));
        }
        std::printf("%-72s %8.3f ms (%zu sales)\n",
                    (std::string("invoice picker search \"") + typed + "\": first answer (median of 10)").c_str(),
                    median(times), found);
    }
    {
        const returns::BoundQuery picker = returns::SaleReturnRepository::saleInvoiceSearchQuery(
            bench::kBenchBusiness, QStringLiteral("INV-9"), std::nullopt);
        for (const auto& r : client.select("EXPLAIN QUERY PLAN " + picker.sql, picker.params).rows)
            std::printf("  picker plan: %s\n", qPrintable(r.value(3).toString()));
    }
    // The second number is the window's unpaid count from before the measurements; the
    // installments collected since are still in it.
    std::printf("(%d installments filled, %d unpaid in the window)\n", int(installments.size()),
                int(windowIds.rows.size()));
    return 0;
}
