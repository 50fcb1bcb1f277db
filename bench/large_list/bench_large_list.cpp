// Timed driver (not a test): opens a list of 100,000 products in the kit's table, the windowed
// model over SQL (as product, stock, sale and party lists show them) and, for comparison, the
// in-memory model with every row held: time to the first painted rows, to the last row by the
// End key, one Page Down, and the re-showing of one changed row (from the commit, or the new
// list, to the repainted table), each beside its budget. It also counts the model's resets.
#include "bench_timing.h"
#include "large_list_fixture.h"
#include "product_list_demo.h"
#include "stall_meter.h"

#include "uikit/tables.h"
#include "uikit/windowed_list.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace large_list;

namespace {

using bench::median;
using bench::timeMs;

// sendEvent delivers both events synchronously, so the table has handled the key by the time this
// returns. A timed block therefore contains the handling itself, not just its queuing.
void press(QWidget* target, Qt::Key key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &up);
}

// Waits (serving events) until `done` holds, at most `ms`.
bool waitFor(const std::function<bool()>& done, int ms = 2000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// The highlight's glide to the new rows, ended now (what is timed is the reading and painting).
void skipGlide(uikit::FlexTable* table) {
    // Setting the current time to the full duration makes a running animation write its end value
    // at once. Otherwise the 150 ms glide would be counted in the key measures. The search covers
    // nested children too, so it finds the glide wherever below the table it hangs.
    for (auto* glide : table->findChildren<QPropertyAnimation*>())
        if (glide->state() == QAbstractAnimation::Running) glide->setCurrentTime(glide->duration());
}

// A nested event loop rather than a sleep: timers, answers from the workers and repaints go on
// being served during the wait.
void pause(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The budget is text printed beside the value. Nothing compares the two, and an empty string
// leaves the column blank for measures without a budget.
void printRow(const char* measure, double value, const char* budget) {
    std::printf("%-66s %9.3f ms %10s\n", measure, value, budget);
}

// Counts resets from its construction onwards, so it is created after the first fill, whose resets
// would otherwise be included. The connection holds this object's address, so it must not be
// copied or moved.
struct Resets {
    explicit Resets(QAbstractItemModel* model) {
        QObject::connect(model, &QAbstractItemModel::modelReset, [this] { ++count; });
    }
    int count = 0;
};

// Equality covers all four fields: a renamed product keeps its id but compares unequal to its
// former self.
struct Item {
    QString id, name, barcode;
    double price = 0;
    friend bool operator==(const Item&, const Item&) = default;
};

}  // namespace

// Runs four parts in turn on one database: the windowed list, its longest stall, the cost of
// single reads and commits, and the in-memory list. The parts that rename a product write the old
// name back at their end, so the next part and a kept --db file start from the same names. The
// exit code is 0 whether or not the budgets are met.
int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform plugin while being constructed. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Declared before the database so that it is destroyed after it: the file is closed first,
    // then the folder is removed.
    QTemporaryDir dir;
    QString path = dir.filePath("large_list.db");
    // The bound i + 1 < argc leaves a value to read after the option, so a trailing --db without
    // one is ignored. If the option is given twice, the last one counts.
    for (int i = 1; i + 1 < argc; ++i)
        if (QString::fromLocal8Bit(argv[i]) == "--db") path = QString::fromLocal8Bit(argv[i + 1]);
    BenchmarkDatabase db = openBenchmarkDatabase(path);
    auto& client = *db.client;
    constexpr int kRuns = 21;

    // ---- the windowed list over SQL ----
    // The count and the pages are read on the database client's workers: each measure waits
    // (serving events) until the rows it shows have arrived, then paints.
    std::vector<double> firstPaint, toEnd, pageDown, changeShown, changeReported;
    // These add up over all runs: 21 runs give 21 first paints, 210 Page Downs and 63 timed
    // changes.
    int resets = 0, changes = 0, notShown = 0;
    for (int run = 0; run < kRuns; ++run) {
        // Declared outside the timed block so that construction is timed but destruction is not.
        // The two lambdas below hold it by reference and may be called only once it has been
        // filled.
        std::unique_ptr<ProductListDemo> demo;
        // Column 1 is the name. An empty text is taken to mean that the row's page has not been
        // read yet.
        auto arrived = [&](int row) {
            return demo->model()->data(demo->model()->index(row, 1), Qt::DisplayRole).toString().size() > 0;
        };
        // The row at the top edge of the viewport, or -1 when there is none, as in an empty list.
        auto shownRow = [&] { return demo->table()->view()->rowAt(0); };
        firstPaint.push_back(timeMs([&] {
            demo = std::make_unique<ProductListDemo>(client);
            demo->resize(1280, 800);
            demo->show();
            QCoreApplication::processEvents();
            // The count is tested first, so row 0 is asked for only once it exists.
            waitFor([&] { return demo->model()->rowCount() > 0 && arrived(0); });
            // repaint() paints before it returns, while update() would only queue the paint and
            // let it fall outside the measure.
            demo->table()->view()->viewport()->repaint();
        }));
        if (demo->model()->rowCount() != 100000)
            std::fprintf(stderr, "the list holds %d rows\n", demo->model()->rowCount());
        QWidget* view = demo->table()->view();
        view->setFocus();
        // The key pressed on the table, the highlight's 150 ms glide skipped to its end (the paint
        // asks for the rows it lands on), then painted until `shown` holds.
        auto pressUntil = [&](Qt::Key key, const std::function<bool()>& shown) {
            press(view, key);
            skipGlide(demo->table());
            waitFor([&] {
                demo->table()->view()->viewport()->repaint();
                return shown();
            });
        };
        toEnd.push_back(timeMs([&] {
            // Rows count from 0, so 99999 is the last of 100,000. The top row is checked too: data
            // for the last row alone would not prove that the table has scrolled there.
            pressUntil(Qt::Key_End, [&] { return arrived(99999) && shownRow() > 99900; });
            demo->table()->view()->viewport()->repaint();
        }));
        pressUntil(Qt::Key_Home, [&] { return shownRow() == 0 && arrived(0); });
        for (int i = 0; i < 10; ++i)
            pageDown.push_back(timeMs([&] {
                // Taken before the key is pressed; the wait below needs a top row beyond it, so
                // rows already on screen cannot end the measure early.
                const int from = shownRow();
                pressUntil(Qt::Key_PageDown, [&] {
                    const int top = shownRow();
                    // Checks a row further down as well as the top one, since a jump may land
                    // across two pages. With a view 720 high and top row 36, that is row 720 / 40
                    // + 36 = 54.
                    return top > from && arrived(top) && arrived(view->height() / 40 + top);
                });
                demo->table()->view()->viewport()->repaint();
            }));
        // Back to the top with row 3 loaded: that row is renamed next, so it has to be on screen,
        // and rowAt(3) is dereferenced without a test.
        pressUntil(Qt::Key_Home, [&] { return shownRow() == 0 && arrived(3); });
        // The watch's first answer arrives after the start: let it, then change one drawn row.
        pause(50);
        Resets counted(demo->model());
        int changed = 0;
        QObject::connect(demo->model(), &QAbstractItemModel::dataChanged, [&] { ++changed; });
        const auto row = demo->model()->rowAt(3);
        // The values follow the columns of productListSpec (id, name, barcode, sale_price), so
        // index 1 is the name.
        const QString id = row->key, name = row->values.value(1).toString();
        for (int k = 0; k < 3; ++k) {
            const int before = changed;
            // k = 0 adds the suffix, 1 takes it off, 2 adds it again, so each commit really
            // changes the row. The fixture's names hold a distinct number before the suffix, so
            // the row keeps its place in the name order.
            const QString renamed = name + (k % 2 == 0 ? QStringLiteral(" (500 g)") : QString());
            QElapsedTimer sinceCommit;
            changeShown.push_back(timeMs([&] {
                // A second clock inside the timed block: it stops when the model reports the
                // change, so the two medians differ by about the repaint.
                sinceCommit.start();
                client.batch([&](database::engine::Batch& b) {
                    b.update("products", {{"name", renamed}}, "id = ?", {id});
                });
                // A change not reported in time is counted here, and its wait of about 2 s still
                // goes into the samples.
                if (!waitFor([&] { return changed > before; })) ++notShown;
                changeReported.push_back(double(sinceCommit.nsecsElapsed()) / 1e6);
                demo->table()->view()->viewport()->repaint();
            }));
            pause(40);  // past the watch's 30 ms throttle
        }
        const int beforeRestore = changed;
        // The third change left the suffix on, so this puts the name back, untimed, and waits for
        // the report before the list is destroyed.
        client.batch([&](database::engine::Batch& b) { b.update("products", {{"name", name}}, "id = ?", {id}); });
        if (!waitFor([&] { return changed > beforeRestore; })) ++notShown;
        pause(40);
        resets += counted.count;
        changes += changed;
    }
    std::printf("\nwindowed list over SQL, 100,000 products, %d runs (medians; first run %.3f ms)\n", kRuns,
                firstPaint.front());
    printRow("first rows painted (count, first page, paint)", median(firstPaint), "<= 50 ms");
    printRow("End key to the last row painted", median(toEnd), "");
    printRow("one Page Down painted", median(pageDown), "");
    printRow("one changed row re-shown (commit, watch, row re-read, repaint)", median(changeShown), "<= 20 ms");
    printRow("  of which the commit until the row is reported changed", median(changeReported), "");
    // The expected number of changes is 63 timed ones plus one restoring commit per run: 63 + 21 =
    // 84.
    std::printf(
        "model resets during the changes: %d; rows reported changed: %d for %zu changes; not shown within "
        "2 s: %d\n",
        resets, changes, changeShown.size() + size_t(kRuns), notShown);

    // The window's longest stall while it scrolls and refreshes: a 1 ms heartbeat, the list
    // scrolled to another place every 16 ms and one product renamed every 100 ms (each commit
    // re-reads the count and the shown pages), for 3 s. Beside it the same with the pages read
    // on the window's thread (a feed answering at once over the same query), as before.
    {
        const database::engine::PagedQuery query(client, productListSpec(QString()));
        // Read once and kept unchanged. Later names are built from this original, so suffixes
        // cannot pile up.
        const QVariantList renamedRow = query.rows(3, 1).rows.front();
        // Builds a fresh list for each call and puts it under the same load; only the feed differs
        // between the two calls.
        auto stall = [&](bool onTheWindowsThread) {
            ProductListDemo demo(client);
            demo.resize(1280, 800);
            demo.show();
            if (onTheWindowsThread) {
                uikit::WindowedListModel::Feed feed;
                // done is called before the function returns, so the query runs within the model's
                // own call and holds up the window's thread. The returned Pending is empty because
                // nothing is left to wait for.
                feed.count = [&query](std::function<void(int)> done, uikit::WindowedListModel::Failed) {
                    done(query.count());
                    return uikit::WindowedListModel::Pending();
                };
                feed.rows = [&query](int offset, int limit, std::function<void(uikit::WindowedListModel::Rows)> done,
                                     uikit::WindowedListModel::Failed) {
                    done(uikit::WindowedListModel::keyedByFirstValue(query.rows(offset, limit).rows));
                    return uikit::WindowedListModel::Pending();
                };
                // Replaces only the feed set by the demo's constructor. The change watch from
                // there stays and goes on calling refresh(), so commits cause re-reads in both
                // passes.
                demo.model()->setFeed(std::move(feed));
            }
            waitFor([&] { return demo.model()->rowCount() > 0 && demo.model()->rowAt(0).has_value(); });
            QScrollBar* bar = demo.table()->view()->verticalScrollBar();
            bench::StallHeartbeat heartbeat;
            QTimer scroller;
            scroller.setInterval(16);
            quint32 seed = 12345;
            QObject::connect(&scroller, &QTimer::timeout, [&] {
                // A fixed seed gives both passes the same sequence of numbers. The unsigned
                // arithmetic wraps by definition, and the shift below drops the low bits, which
                // repeat soonest in such a generator. max(1, ...) avoids a division by zero when
                // there is nothing to scroll.
                seed = seed * 1103515245u + 12345u;
                bar->setValue(int((seed >> 8) % quint32(std::max(1, bar->maximum()))));
            });
            QTimer committer;
            committer.setInterval(100);
            int commits = 0;
            QObject::connect(&committer, &QTimer::timeout, [&] {
                // Counted up before the test: commit 1 adds the suffix, commit 2 removes it, and
                // so on.
                const QString name = renamedRow[1].toString() + (++commits % 2 ? " (500 g)" : "");
                client.batch([&](database::engine::Batch& b) {
                    b.update("products", {{"name", name}}, "id = ?", {renamedRow[0]});
                });
            });
            // Taken after the first rows have arrived, so the pages read to open the list are left
            // out.
            const int readBefore = demo.model()->pagesRead();
            heartbeat.start();
            scroller.start();
            committer.start();
            pause(3000);
            // Stopped before the restoring commit and the last reads, which do not belong to the
            // measured 3 s.
            heartbeat.stop();
            scroller.stop();
            committer.stop();
            client.batch([&](database::engine::Batch& b) {
                b.update("products", {{"name", renamedRow[1]}}, "id = ?", {renamedRow[0]});
            });
            waitFor([&] { return !demo.model()->isReading(); });
            std::printf("  %s: %d pages read, %d commits\n",
                        onTheWindowsThread ? "pages read on the window's thread" : "pages read on the workers",
                        demo.model()->pagesRead() - readBefore, commits);
            return heartbeat.longestMs();
        };
        // The passes run one after the other, each with its own list, so neither loads the other.
        const double beside = stall(false);
        const double onWindow = stall(true);
        std::printf("\nthe window's longest stall, 3 s of scrolling (every 16 ms) and commits (every 100 ms)\n");
        printRow("pages read on the database client's workers", beside, "<= 50 ms");
        printRow("pages read on the window's thread (as before)", onWindow, "");
    }

    // Where the re-showing's time goes.
    {
        database::engine::PagedQuery query(client, productListSpec(QString()));
        std::vector<double> count, first, last, commit;
        const auto row = query.rows(3, 1).rows.front();
        // Reads and commit alternate, so from the second run on the count and pages are read just
        // after a change. These calls return their results directly, without a worker's round
        // trip.
        for (int run = 0; run < kRuns; ++run) {
            count.push_back(timeMs([&] { query.count(); }));
            first.push_back(timeMs([&] { query.rows(0, 100); }));
            last.push_back(timeMs([&] { query.rows(99900, 100); }));
            commit.push_back(timeMs([&] {
                client.batch([&](database::engine::Batch& b) {
                    b.update("products", {{"name", row[1].toString() + (run % 2 ? "" : " (500 g)")}}, "id = ?",
                             {row[0]});
                });
            }));
        }
        // The same reads as the model asks for them: on a worker, from asking to the answer on
        // the window's thread.
        std::vector<double> countAsync, firstAsync, lastAsync;
        // Times one asynchronous read from the request to its callback. The subscription is held
        // in a local until the answer has come, and goes before the flag that the callback writes.
        // A read that does not answer would show as about 2000 ms.
        auto roundTrip = [&](const std::function<database::engine::WatchSubscription(std::function<void()>)>& ask) {
            bool answered = false;
            return timeMs([&] {
                const database::engine::WatchSubscription read = ask([&] { answered = true; });
                waitFor([&] { return answered; });
            });
        };
        auto rowsOf = [](const database::engine::QueryResult& page) { return int(page.rows.size()); };
        for (int run = 0; run < kRuns; ++run) {
            client.batch([&](database::engine::Batch& b) {
                // The parity is the reverse of the loop above. That one ends at run 20 with the
                // suffix on, so run 0 here takes it off and already changes the row.
                b.update("products", {{"name", row[1].toString() + (run % 2 ? " (500 g)" : "")}}, "id = ?", {row[0]});
            });
            countAsync.push_back(
                roundTrip([&](std::function<void()> done) { return query.readCount([done](int) { done(); }, {}); }));
            firstAsync.push_back(roundTrip([&](std::function<void()> done) {
                return query.readRows<int>(0, 100, rowsOf, [done](const int&) { done(); }, {});
            }));
            lastAsync.push_back(roundTrip([&](std::function<void()> done) {
                return query.readRows<int>(99900, 100, rowsOf, [done](const int&) { done(); }, {});
            }));
        }
        client.batch([&](database::engine::Batch& b) { b.update("products", {{"name", row[1]}}, "id = ?", {row[0]}); });
        std::printf("\nparts of it (medians)\n");
        printRow("the count after a commit, on a worker (asked to answered)", median(countAsync), "");
        printRow("then the first page of 100 rows, on a worker", median(firstAsync), "");
        printRow("then the last page of 100 rows (OFFSET 99,900), on a worker", median(lastAsync), "");
        printRow("the count", median(count), "");
        printRow("the first page of 100 rows", median(first), "");
        printRow("the last page of 100 rows (OFFSET 99,900)", median(last), "");
        printRow("the commit of one changed row (upload queue included)", median(commit), "");
    }

    // ---- the same rows held in memory ----
    std::vector<Item> items;
    // Includes turning each row into an Item. The order is that of productListSpec, so both lists
    // show the same sequence.
    const double readAll = timeMs([&] {
        const auto all = client.select("SELECT id, name, barcode, sale_price FROM products ORDER BY name, rowid");
        items.reserve(all.rows.size());
        for (const QVariantList& r : all.rows)
            items.push_back({r[0].toString(), r[1].toString(), r[2].toString(), r[3].toDouble()});
    });
    // Takes the list by value: a caller passing items pays for a copy, one that moves its list
    // does not. The rows are then shared as const, so a change needs a new list and a new source.
    auto sourceOf = [](std::vector<Item> list) {
        return uikit::tableRowSource(
            std::make_shared<const std::vector<Item>>(std::move(list)),
            [](const Item& item, int row, int column) {
                switch (column) {
                    case 0:
                        return uikit::TableCell{QString::number(row + 1)};
                    case 1:
                        return uikit::TableCell{item.name, std::nullopt, Qt::AlignLeft | Qt::AlignVCenter};
                    case 2:
                        return uikit::TableCell{item.barcode};
                    default:
                        return uikit::TableCell{QString::number(item.price, 'f', 2)};
                }
            },
            [](const Item& item) { return item.id; });
    };
    std::vector<double> memFirst, memEnd, memChange;
    int memResets = 0;
    for (int run = 0; run < kRuns; ++run) {
        std::unique_ptr<uikit::FlexTable> table;
        memFirst.push_back(timeMs([&] {
            table = std::make_unique<uikit::FlexTable>(QStringList{"SL", "Name", "Barcode", "Sale Price"});
            // The copy of items is made here, inside the timed block.
            table->setSource(sourceOf(items));
            table->enableKeyboardNavigation();
            table->resize(1280, 800);
            table->show();
            QCoreApplication::processEvents();
            table->view()->viewport()->repaint();
        }));
        table->view()->setFocus();
        memEnd.push_back(timeMs([&] {
            press(table->view(), Qt::Key_End);
            table->view()->viewport()->repaint();
        }));
        Resets counted(table->model());
        // Copied before the clock starts and moved in below, so the measure holds the new source
        // and the repaint but not the copying. Each run starts from the unchanged items.
        std::vector<Item> next = items;
        // The third row from the end, index 99997 of 100,000, because the End key has just brought
        // the table to its bottom.
        next[size_t(items.size() - 3)].name += QStringLiteral(" (500 g)");
        memChange.push_back(timeMs([&] {
            table->setSource(sourceOf(std::move(next)));
            table->view()->viewport()->repaint();
        }));
        memResets += counted.count;
    }
    std::printf("\nin-memory list, the same 100,000 rows held (reading them all took %.1f ms)\n", readAll);
    printRow("first rows painted (source set, paint)", median(memFirst), "<= 50 ms");
    printRow("End key to the last row painted", median(memEnd), "");
    printRow("one changed row re-shown (new list compared by key, repaint)", median(memChange), "<= 20 ms");
    std::printf("model resets during the changes: %d\n", memResets);
    return 0;
}
