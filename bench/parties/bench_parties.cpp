// Timed driver (not a test): 20,000 parties of one business (and 2,000 of another), most with the
// server's balance summary, downloaded as the sync worker writes them; then the party list by name
// (`PartyRepository::watchPartiesByName`): its first answer, and its re-emission after a one-row
// commit (one party renamed through the repository), from the commit to the delivered list; and
// the party list screen as it reads now, in pages: its re-delivery after a commit, its search in SQL
// and the window's longest stall while a search is typed.
#include "bench_timing.h"
#include "download_fill.h"
#include "first_page_feed.h"
#include "stall_meter.h"
#include "database/engine/app_database.h"
#include "database/engine/paged_query.h"
#include "database/engine/query_rows.h"
#include "parties/data/party_repository.h"
#include "parties/state/party_list_cubit.h"
#include "books/data/transaction_repository.h"
#include "uikit/windowed_list.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace database::engine;
using bench::median;

namespace {

const QString kOtherBusiness = QStringLiteral("b0000000-0000-4000-8000-000000000002");
constexpr int kParties = 20000;
constexpr int kOtherParties = 2000;

double maximum(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); }

void fill(SyncDatabase& db, const QString& table, int count, const bench::DownloadRow& row) {
    bench::fillThroughDownload(db, table, count, row, 20000);
}

const QStringList kFirst{"Rahim", "Karim", "Jamal", "Nadia", "Salma", "Farid", "Hasan", "Rupa", "Anwar", "Mitu"};
const QStringList kLast{"Traders", "Store", "Enterprise", "Agency", "& Sons", "Mart", "Brothers", "Hossain"};

QString partyName(int i) {
    return QStringLiteral("%1 %2 %3").arg(kFirst[i % kFirst.size()], kLast[(i / 10) % kLast.size()]).arg(i);
}

void pause(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void printRow(const char* measure, double value, const char* budget = "") {
    std::printf("%-66s %9.3f ms %10s\n", measure, value, budget);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bench::BenchDatabase opened;
    auto& [dir, db, client] = opened;

    std::printf("filling %d parties (and %d of another business) with their balances...\n", kParties,
                kOtherParties);
    fill(*db, "party_types", 2, [](int i) {
        return std::pair{QString(i == 0 ? "pt-customer" : "pt-supplier"),
                         QJsonObject{{"name", i == 0 ? "Customer" : "Supplier"},
                                     {"content_key", i == 0 ? "customer" : "supplier"}}};
    });
    auto party = [](int i, const QString& business) {
        return std::pair{QStringLiteral("party-%1").arg(i),
                         QJsonObject{{"name", partyName(i)},
                                     {"company_name", i % 3 == 0 ? QStringLiteral("Company %1").arg(i) : QString()},
                                     {"phone", QStringLiteral("017%1").arg(10000000 + i)},
                                     {"address", QStringLiteral("House %1, Road %2, Dhaka").arg(i % 97).arg(i % 13)},
                                     {"opening_balance", double(i % 7 == 0 ? 500 : 0)},
                                     {"op_balance_type", 1},
                                     {"op_balance_date", 1'700'000'000'000.0},
                                     {"party_type_id", i % 4 == 0 ? "pt-supplier" : "pt-customer"},
                                     {"credit_limit", 0.0},
                                     {"business_id", business}}};
    };
    fill(*db, "parties", kParties, [&](int i) { return party(i, bench::kBenchBusiness); });
    fill(*db, "parties", kOtherParties, [&](int i) { return party(kParties + i, kOtherBusiness); });
    // Four in five parties have had vouchers: the server's summary row.
    fill(*db, "party_balance_summary", kParties * 4 / 5, [](int i) {
        const int p = i + i / 4;  // every fifth party has none
        return std::pair{QStringLiteral("sum-%1").arg(p),
                         QJsonObject{{"party_id", QStringLiteral("party-%1").arg(p)},
                                     {"net_receivable", double(p % 5 == 1 ? 1500 : 0)},
                                     {"net_payable", double(p % 5 == 2 ? 300 : 0)},
                                     {"last_updated_at", 1'700'000'000'000.0}}};
    });

    parties::PartyRepository repository(client);
    int delivered = 0;
    qsizetype listed = 0;
    QElapsedTimer sinceStart;
    sinceStart.start();
    double firstAnswer = 0;
    std::vector<double> reEmissions;
    QElapsedTimer sinceCommit;
    bool waiting = false;
    QEventLoop* loop = nullptr;
    WatchSubscription watch = repository.watchPartiesByName(
        bench::kBenchBusiness,
        [&](const QList<parties::Party>& list) {
            ++delivered;
            listed = list.size();
            if (delivered == 1) firstAnswer = double(sinceStart.nsecsElapsed()) / 1e6;
            if (waiting) {
                reEmissions.push_back(double(sinceCommit.nsecsElapsed()) / 1e6);
                waiting = false;
            }
            if (loop) loop->quit();
        },
        [](const QString& failure) { std::fprintf(stderr, "%s\n", qPrintable(failure)); });
    auto waitForDelivery = [&](int count) {
        QEventLoop wait;
        loop = &wait;
        QTimer::singleShot(5000, &wait, &QEventLoop::quit);
        if (delivered < count) wait.exec();
        loop = nullptr;
        return delivered >= count;
    };
    if (!waitForDelivery(1)) std::fprintf(stderr, "the list never arrived\n");
    if (listed != kParties) std::fprintf(stderr, "the list holds %lld parties\n", qlonglong(listed));

    // One party renamed through the repository, 50 times, 40 ms apart (past the watch's throttle).
    auto stored = repository.getPartyWithBalance(QStringLiteral("party-1234"));
    if (!stored.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(stored.failureText()));
        return 1;
    }
    // Commit k's name: " (Mirpur)" added on even commits, taken away on odd ones.
    auto renamedParty = [&](int k) {
        parties::Party renamed = stored.value();
        renamed.partyName = partyName(1234) + (k % 2 == 0 ? QStringLiteral(" (Mirpur)") : QString());
        return renamed;
    };
    // 21 times: commit k, then `read` timed (ms each).
    auto timedAfterRenames = [&](const std::function<void()>& read) {
        std::vector<double> ms;
        for (int k = 0; k < 21; ++k) {
            const parties::Party renamed = renamedParty(k);
            (void)repository.updateParty(renamed);
            QElapsedTimer t;
            t.start();
            read();
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        return ms;
    };
    std::vector<double> commits;
    for (int k = 0; k < 50; ++k) {
        const parties::Party renamed = renamedParty(k);
        const int before = delivered;
        waiting = true;
        sinceCommit.start();
        const auto written = repository.updateParty(renamed);
        commits.push_back(double(sinceCommit.nsecsElapsed()) / 1e6);
        if (!written.ok()) std::fprintf(stderr, "%s\n", qPrintable(written.failureText()));
        if (!waitForDelivery(before + 1)) std::fprintf(stderr, "no re-emission after commit %d\n", k);
        pause(40);
    }
    watch.cancel();

    // Where the time goes: the statement alone (right after a commit, as the watch runs it, and
    // again with a warm cache), and the rows turned into parties.
    const QString sql = parties::PartyRepository::partiesByNameQuery();
    std::vector<double> coldQuery, warmQuery, mapping, stepped;
    for (int k = 0; k < 21; ++k) {
        const parties::Party renamed = renamedParty(k);
        (void)repository.updateParty(renamed);
        QElapsedTimer t;
        t.start();
        const QueryResult result = client.select(sql, {bench::kBenchBusiness});
        coldQuery.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        (void)client.select(sql, {bench::kBenchBusiness});
        warmQuery.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        (void)client.select(QStringLiteral("SELECT COUNT(*) FROM (") + sql + QStringLiteral(")"),
                            {bench::kBenchBusiness});
        stepped.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        int mapped = 0;
        for (const database::ResultRow& row : toResultRows(result)) {
            (void)row;
            ++mapped;
        }
        mapping.push_back(double(t.nsecsElapsed()) / 1e6);
        if (mapped != kParties) std::fprintf(stderr, "read %d rows\n", mapped);
    }
    const QueryResult plan = client.select(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, {bench::kBenchBusiness});
    for (const QVariantList& row : plan.rows) std::printf("  plan: %s\n", qPrintable(row.value(3).toString()));

    // For comparison, the same list read as a windowed list reads it: the count and the first page
    // of 100 after a one-row commit.
    const PagedQuery paged(client, {QStringLiteral("SELECT COUNT(*) FROM \"parties\" WHERE \"business_id\" = ?"),
                                    sql + QStringLiteral(", \"parties\".\"id\""),
                                    {bench::kBenchBusiness}});
    const std::vector<double> pagedMs = timedAfterRenames([&] {
        if (paged.count() != kParties) std::fprintf(stderr, "the windowed count is wrong\n");
        (void)toResultRows(paged.rows(0, 100));
    });

    // The party list screen's own reads, through its state object: the count and totals watched,
    // the shown page of 100 read again after each answer (as the windowed model does).
    books::TransactionRepository transactions(client);
    parties::PartyListCubit list(repository, transactions, bench::kBenchBusiness);
    // Waits in the event loop, looking every millisecond, until `reached` holds or 5 s have passed.
    auto waitForState = [](const std::function<bool()>& reached) {
        QEventLoop wait;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &wait, [&] {
            if (reached()) wait.quit();
        });
        poll.start(1);
        QTimer::singleShot(5000, &wait, &QEventLoop::quit);
        if (!reached()) wait.exec();
        return reached();
    };
    auto waitForRevision = [&](quint64 revision) {
        return waitForState([&] { return list.state().revision >= revision; });
    };
    if (!waitForRevision(1) || list.state().summary.count != kParties)
        std::fprintf(stderr, "the paged list counts %d parties\n", list.state().summary.count);
    std::vector<double> listRedelivery;
    for (int k = 0; k < 50; ++k) {
        const parties::Party renamed = renamedParty(k);
        const quint64 before = list.state().revision;
        QElapsedTimer t;
        t.start();
        (void)repository.updateParty(renamed);
        if (!waitForRevision(before + 1)) std::fprintf(stderr, "no answer after commit %d\n", k);
        if (list.readRows(0, 100).size() != 100) std::fprintf(stderr, "the shown page is short\n");
        listRedelivery.push_back(double(t.nsecsElapsed()) / 1e6);
        pause(40);
    }
    // The screen's table after a commit: its model over the list's pages follows the commits
    // (`watchChanges`, then `refresh()`: the shown page and the count read together) beside the
    // state's own watch of the count and totals, as the page wires them; a party among the shown
    // rows renamed in place, from the commit to the model reporting that row changed, median of 20.
    std::vector<double> changedRow;
    {
        using uikit::WindowedListModel;
        WindowedListModel model({QStringLiteral("party")},
                                [](const WindowedListModel::Row&, int, int) { return uikit::TableCell{}; });
        model.setPageSize(100);
        model.setFeed(list.query()->feed<WindowedListModel::Feed>([](const QueryResult& page) {
            WindowedListModel::Rows rows;
            for (const parties::Party& p : parties::PartyRepository::partiesOfPage(page))
                rows.push_back({p.id, {p.partyName}});
            return rows;
        }));
        model.setShownRows(0, 99);
        bench::pumpUntil([&] { return !model.isReading() && model.rowCount() > 0; });
        for (int row = 0; row < std::min(100, model.rowCount()); ++row) (void)model.rowAt(row);
        bench::pumpUntil([&] { return !model.isReading() && model.rowAt(99); });
        constexpr int kShownRow = 5;
        auto shown = repository.getPartyWithBalance(model.rowAt(kShownRow)->key);
        if (!shown.ok()) {
            std::fprintf(stderr, "%s\n", qPrintable(shown.failureText()));
            return 1;
        }
        const QString name = shown.value().partyName;
        const WatchSubscription changes = list.query()->watchChanges([&] { model.refresh(); });
        bench::pumpUntil([&] { return !model.isReading(); });
        QElapsedTimer since;
        double reported = -1;
        QObject::connect(&model, &QAbstractItemModel::dataChanged, [&](const QModelIndex& from, const QModelIndex& to) {
            if (reported < 0 && kShownRow >= from.row() && kShownRow <= to.row()) reported = double(since.nsecsElapsed()) / 1e6;
        });
        for (int k = 0; k < 20; ++k) {
            parties::Party renamed = shown.value();
            renamed.partyName = name + (k % 2 == 0 ? QStringLiteral(" (Mirpur)") : QString());
            bench::waitPastWatchThrottle();
            reported = -1;
            since.start();
            (void)repository.updateParty(renamed);
            if (!bench::pumpUntil([&] { return reported >= 0; })) std::fprintf(stderr, "row %d not re-shown\n", k);
            bench::pumpUntil([&] { return !model.isReading(); });
            changedRow.push_back(reported);
            if (model.rowAt(kShownRow)->key != renamed.id) std::fprintf(stderr, "the renamed party moved\n");
        }
    }
    for (const QVariantList& row :
         client.select(QStringLiteral("EXPLAIN QUERY PLAN ") + list.query()->spec().countSql, {bench::kBenchBusiness})
             .rows)
        std::printf("  count plan: %s\n", qPrintable(row.value(3).toString()));
    // The answer alone (count and totals), without the wait for the watch's throttle.
    const std::vector<double> summaryMs =
        timedAfterRenames([&] { (void)repository.readPartyListSummary(list.query()->spec()); });

    // The list's search, in SQL: each text typed as the search field hands it over (name in any
    // case, then the phone). The call itself, on the window's thread; and from the call to the new
    // list's answer (count and totals, read on the workers) and its first page of 100 read on a
    // worker, as the screen's feed reads it.
    auto waitForGeneration = [&](quint64 generation) {
        return waitForState([&] { return list.state().generation >= generation; });
    };
    auto firstPageOnAWorker = [&] {
        int rows = -1;
        QEventLoop wait;
        const WatchSubscription read = list.query()->readRows<int>(
            0, 100, [](const QueryResult& page) { return int(parties::PartyRepository::partiesOfPage(page).size()); },
            [&](const int& n) {
                rows = n;
                wait.quit();
            },
            [&](const QString& failure) {
                std::fprintf(stderr, "%s\n", qPrintable(failure));
                wait.quit();
            });
        QTimer::singleShot(5000, &wait, &QEventLoop::quit);
        wait.exec();
        return rows;
    };
    const QStringList searches{"k", "ka", "kar", "kari", "karim", "karim store", "01710001", "0171001234", "zzz", ""};
    std::vector<double> callMs, searchMs;
    int lastFound = 0;
    for (int round = 0; round < 5; ++round) {
        for (const QString& text : searches) {
            const quint64 generation = list.state().generation;
            QElapsedTimer t;
            t.start();
            list.applyPartyFilter(uikit::OptionKey::all, text);
            callMs.push_back(double(t.nsecsElapsed()) / 1e6);
            if (!waitForGeneration(generation + 1)) std::fprintf(stderr, "no answer to \"%s\"\n", qPrintable(text));
            (void)firstPageOnAWorker();
            searchMs.push_back(double(t.nsecsElapsed()) / 1e6);
            lastFound = list.state().summary.count;
        }
    }
    if (lastFound != kParties) std::fprintf(stderr, "a cleared search shows %d parties\n", lastFound);
    std::vector<double> dueMs;
    for (int round = 0; round < 10; ++round) {
        const quint64 generation = list.state().generation;
        QElapsedTimer t;
        t.start();
        list.applyPartyFilter(round % 2 == 0 ? uikit::OptionKey::due : uikit::OptionKey::all, QString());
        if (!waitForGeneration(generation + 1)) std::fprintf(stderr, "no answer to the due filter\n");
        (void)firstPageOnAWorker();
        dueMs.push_back(double(t.nsecsElapsed()) / 1e6);
    }

    // The window's longest stall while a search is typed: a 1 ms heartbeat on the window's thread,
    // "karim store" typed a key every 60 ms and erased again (each text a new search, as the field
    // hands it over), three times, each new list's first page read on a worker as the screen's feed
    // reads it. Beside it the same with the count and totals read on the window's thread, as the
    // list read them before.
    QStringList typed;
    const QString word = QStringLiteral("karim store");
    for (int n = 1; n <= word.size(); ++n) typed << word.left(n);
    for (int n = word.size() - 1; n >= 0; --n) typed << word.left(n);
    auto typedStall = [&](bool onTheWindowsThread) {
        // The screen: each new list's first page read on a worker.
        const bench::FirstPageFeed screen(list, 100, [](const QueryResult& page) {
            return int(parties::PartyRepository::partiesOfPage(page).size());
        });
        const int keys = 3 * int(typed.size());
        quint64 generationAtLastKey = 0;
        const double longest = bench::longestStallWhileTyping(
            keys,
            [&](int key) {
                const QString text = typed[key % typed.size()];
                list.applyPartyFilter(uikit::OptionKey::all, text);
                if (onTheWindowsThread) (void)repository.readPartyListSummary(list.query()->spec());
                if (key + 1 == keys) generationAtLastKey = list.state().generation;
            },
            // Until the last search's answer and its first page are in, still under the heartbeat.
            [&] { return list.state().generation > generationAtLastKey && screen.shown(); });
        if (!screen.shown()) std::fprintf(stderr, "the last search was not shown\n");
        return longest;
    };
    std::printf("\nparty list by name, %d parties listed (medians)\n", kParties);
    printRow("first answer of watchPartiesByName", firstAnswer);
    printRow("re-emission after a one-row commit (median of 50)", median(reEmissions), "<= 20 ms");
    printRow("re-emission after a one-row commit (max of 50)", maximum(reEmissions));
    printRow("  of which the commit (party row and its upload-queue entry)", median(commits));
    printRow("  the statement right after a commit", median(coldQuery));
    printRow("  the statement again (warm cache)", median(warmQuery));
    printRow("  the statement stepped without making its values (a count over it)", median(stepped));
    printRow("  its rows as result rows", median(mapping));
    printRow("windowed form after a commit: count and first page of 100", median(pagedMs));
    std::printf("\nthe party list screen, paged (medians)\n");
    printRow("re-delivery after a one-row commit: answer and shown page (median of 50)", median(listRedelivery),
             "<= 20 ms");
    printRow("re-delivery after a one-row commit (max of 50)", maximum(listRedelivery));
    printRow("  its count and footer totals alone, right after a commit", median(summaryMs));
    printRow("the screen's changed row: commit to the shown row re-read, count beside (median of 20)",
             median(changedRow), "<= 20 ms");
    printRow("list search: the call on the window's thread (median of 50)", median(callMs));
    printRow("list search: the call on the window's thread (max of 50)", maximum(callMs));
    printRow("list search: call to answer and first page, on the workers (median of 50)", median(searchMs),
             "<= 10 ms");
    printRow("list search: call to answer and first page (max of 50)", maximum(searchMs));
    printRow("due filter on and off: call to answer and first page (median of 10)", median(dueMs));
    const double beside = typedStall(false);
    const double onWindow = typedStall(true);
    std::printf("\nthe window's longest stall, \"karim store\" typed and erased three times, a key every 60 ms\n");
    printRow("count and totals read on the database client's workers", beside, "<= 50 ms");
    printRow("count and totals read on the window's thread (as before)", onWindow);
    return 0;
}
