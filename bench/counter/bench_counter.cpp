// Timed driver (not a test): the counter on the large shop (100,000 products, 20,000 parties,
// 100,000 sales with 1,000,000 sale lines and their money and stock rows, written through the
// download path), with the real pages built by their routes: the sale list, and the sale entry
// pushed on top of it. A 1 ms heartbeat timer on the window's thread records the longest gap
// between two of its turns (the window's longest stall) while (a) the sale entry opens, (b) ten
// 10-line sales are saved from its panel, (c) five sales come back by download, (d) 100,000 rows
// are downloaded while the cashier types into the product picker; (e) the resident memory.
#include "bench_timing.h"
#include "download_fill.h"

#include "accounts/data/business_repository.h"
#include "books/data/transaction_repository.h"
#include "catalogue/data/service_repository.h"
#include "catalogue/data/unit_repository.h"
#include "core/api/api_client.h"
#include "core/attachments/file_repository.h"
#include "core/frame/multi_tab_host.h"
#include "core/navigation/area_registry.h"
#include "core/navigation/navigator.h"
#include "core/navigation/route_table.h"
#include "sales/ui/sales_declared_routes.h"
#include "core/startup/process_memory.h"
#include "core/network/connectivity_service.h"
#include "database/engine/app_database.h"
#include "database/engine/query_rows.h"
#include "parties/data/party_repository.h"
#include "products/data/product_repository.h"
#include "core/navigation/menu_repository.h"
#include "sales/data/sale_repository.h"
#include "sales/ui/sale_entry_page.h"
#include "sales/ui/sale_entry_routes.h"
#include "sales/ui/sale_entry_tab_frame.h"
#include "sales/ui/sale_line_editor.h"
#include "sales/ui/sale_list_page.h"
#include "sales/ui/sale_list_routes.h"
#include "sales/ui/sale_panel.h"
#include "settings/data/additional_charge_repository.h"
#include "settings/data/pay_mode_repository.h"
#include "stock/data/reuse_product_record.h"
#include "stock/data/stock_repository.h"
#include "testing/master_rows.h"
#include "testing/memory_store.h"
#include "uikit/headers.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/tables.h"
#include "uikit/theme.h"

#include <sqlite3.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QListView>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>


#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

using namespace database::engine;
using bench::median;
using bench::msSince;

namespace {

const QString kUser = QStringLiteral("u0000000-0000-4000-8000-000000000abc");
// Epoch milliseconds. putOps adds a row's index to it for created_at, and fillShop's saleDate
// counts the sale dates from it.
constexpr qint64 kFirstDay = 1'700'000'000'000;
constexpr int kProducts = 100000;
constexpr int kParties = 20000;
constexpr int kSales = 100000;
// The large fills divide a line's index by a literal 10 to find its sale, and downloadedSale steps
// its products by 10 for each sale, so this constant and those literals have to change together.
constexpr int kLinesPerSale = 10;


// Turns the indexes from `from` up to but not including `to` into Put operations. The callback
// gives a row's id and its own columns; the owner, author and creation time are stamped here and
// replace columns of the same name that the callback may have set.
std::vector<ServerOp> putOps(const QString& table, int from, int to,
                             const std::function<std::pair<QString, QJsonObject>(int)>& row) {
    std::vector<ServerOp> ops;
    ops.reserve(size_t(to - from));
    for (int i = from; i < to; ++i) {
        auto [id, data] = row(i);
        data.insert("business_id", bench::kBenchBusiness);
        data.insert("created_by", kUser);
        // One millisecond per index, so created_at rises with the index inside a table. The values
        // lie far below 2^53, so the JSON double holds them exactly.
        data.insert("created_at", double(kFirstDay + i));
        ops.push_back({ServerOp::Kind::Put, table, id, data});
    }
    return ops;
}

// Through the download path, in checkpoints of 50,000.
void fill(SyncDatabase& db, const QString& table, int count,
          const std::function<std::pair<QString, QJsonObject>(int)>& row) {
    // The 1,000,000 lines go in as 20 checkpoints, and the 20,001 parties as one short one because
    // std::min cuts the end. A refused checkpoint is reported on stderr and the loop goes on with
    // the next.
    for (int start = 0; start < count; start += 50000)
        if (!db.applyServerChanges(putOps(table, start, std::min(count, start + 50000), row)))
            std::fprintf(stderr, "download held back\n");
}

// productName walks through these 20 words by index % 20 and moves to the next kind after each
// full round, so its literal 20 has to match the length of this list.
const QStringList kWords{"Rice",  "Sugar",  "Salt",  "Tea",     "Lentil",  "Flour",     "Oil",    "Soap",
                         "Shampoo", "Biscuit", "Milk", "Butter", "Ghee", "Honey", "Spice", "Chili",
                         "Turmeric", "Cumin", "Noodles", "Juice"};
const QStringList kKinds{"Premium", "Classic", "Family", "Mini", "Super", "Gold", "Fresh", "Pure", "Extra", "Daily"};

// Word and kind repeat after 200 products and the index at the end keeps the names distinct. For i
// = 101 the word is 101 % 20 = 1, the kind 101 / 20 = 5, giving "Sugar Gold 101", one of the names
// that the text typed in phase (d) begins.
QString productName(int i) { return QStringLiteral("%1 %2 %3").arg(kWords[i % kWords.size()], kKinds[(i / 20) % kKinds.size()]).arg(i); }

void fillProducts(SyncDatabase& db) {
    fill(db, "products", kProducts, [](int i) {
        // The second argument is distinct for each product: 7919 shares no factor with
        // 100,000,000, so the remainders do not repeat within 100,000 products. Product 1 gives
        // 8900000007919, and product 20000 wraps to 8900058380000.
        QJsonObject columns = bench::stockedProductColumns(
            productName(i), QString::number(8900000000000LL + qint64(i) * 7919 % 100000000), 15.0 + i % 500);
        // Both prices follow the same i % 500 as the third argument above, so the purchase price
        // stays 5 below it and the MRP 5 above: product 501 gets 11, 16 and 21.
        columns.insert("mrp_price", 20.0 + i % 500);
        columns.insert("purchase_price", 10.0 + i % 500);
        return std::pair{QStringLiteral("pr-%1").arg(i), columns};
    });
}

// 20,000 customers and the general one (phone "N/A").
void fillParties(SyncDatabase& db) {
    // One index more than kParties: the extra one, 20,000, becomes the general customer. The ids
    // party-0 to party-19999 stay the ordinary ones, which the sales reach with i % kParties.
    fill(db, "parties", kParties + 1, [](int i) {
        if (i == kParties)
            return std::pair{QString("party-general"), QJsonObject{{"name", "Walk-in Customer"}, {"phone", "N/A"}, {"company_name", ""}, {"address", ""},
                                                                   {"party_type_id", "pt-1"}}};
        return std::pair{QStringLiteral("party-%1").arg(i), QJsonObject{{"name", QStringLiteral("Party %1").arg(i)},
                                                                       {"phone", QStringLiteral("017%1").arg(i, 8, 10, QChar('0'))},
                                                                       {"company_name", ""},
                                                                       {"address", "Dhaka"},
                                                                       {"party_type_id", "pt-1"}}};
    });
}

// Builds the whole shop from indexes, without random values, so two fills give the same rows. Ids
// are tied together by number: sale sa-3 has the money row tx-3, the lines li-30 to li-39 and the
// stock rows td-30 to td-39. A change to one id pattern has to be made in each table that refers
// to it.
void fillShop(SyncDatabase& db) {
    std::printf("filling the shop: business, pay modes, 100,000 products, 20,000 parties...\n");
    fill(db, "business_types", 1, [](int) {
        return std::pair{QString("type-1"), QJsonObject{{"name", "Grocery"}, {"content_key", "grocery"}}};
    });
    // The row's id is the same business id that putOps writes into business_id, so the business
    // row belongs to itself like the other rows of the shop.
    fill(db, "businesses", 1, [](int) {
        return std::pair{bench::kBenchBusiness, QJsonObject{{"business_name", "Karim Traders"},
                                                            {"business_phone", "01700000000"},
                                                            {"business_address", "Dhaka"},
                                                            {"business_type_id", "type-1"}}};
    });
    fill(db, "party_types", 1, [](int) {
        return std::pair{QString("pt-1"), QJsonObject{{"name", "Customer"}, {"content_key", "customer"}}};
    });
    fill(db, "product_categories", 1, [](int) {
        return std::pair{QString("cat-1"), QJsonObject{{"name", "Grocery"}, {"is_global", 1}, {"is_parent", 1}}};
    });
    fill(db, "mst_tbl_units", 1, [](int) {
        return std::pair{QString("unit-1"), QJsonObject{{"name", "Piece"}, {"short_name", "pc"}, {"is_global", 1}}};
    });
    // The global cash and due, and two of the business's own.
    std::vector<testing_support::MasterRow> payModes = testing_support::globalPayModeRows({"cash", "due"});
    // These two are marked as not global, and the business_id that putOps adds makes them the
    // business's own.
    for (const QString key : {"city-bank", "bkash"})
        payModes.push_back({"pm-" + key, QJsonObject{{"name", key}, {"content_key", key}, {"is_global", false}}});
    // The count comes from the list itself, so a pay mode added above is filled without a second
    // change here.
    fill(db, "mst_tbl_payment_mode", int(payModes.size()), [&](int i) { return payModes[std::size_t(i)]; });
    const auto types = testing_support::transactionTypeRows({"sale"});
    fill(db, "transaction_type", 1, [&](int) { return types.front(); });
    fillProducts(db);
    fillParties(db);
    std::printf("filling 100,000 sales with 1,000,000 lines, their money rows and 1,000,000 stock rows...\n");
    // Spreads the sales evenly over three years of 365 days, 946,080 ms (nearly 16 minutes) apart
    // and rising with the index. The multiplication comes before the division and in 64 bits: the
    // product reaches about 9.5e15, which an int could not hold.
    auto saleDate = [](int i) { return double(kFirstDay + qint64(i) * 3 * 365 * 86'400'000LL / kSales); };
    fill(db, "sales", kSales, [&](int i) {
        return std::pair{QStringLiteral("sa-%1").arg(i), QJsonObject{{"invoice_no", QStringLiteral("INV-%1").arg(i)},
                                                                     {"invoice_date", saleDate(i)},
                                                                     {"total_invoice_amount", 1000.0},
                                                                     {"total_paid", 1000.0},
                                                                     {"due_collection", 0.0},
                                                                     {"is_quick_sale", 0},
                                                                     {"customer_id", QStringLiteral("party-%1").arg(i % kParties)},
                                                                     {"payment_mode_id", "pm-cash"}}};
    });
    // One money row for each sale, with the same index, date and amount; reference_no carries the
    // sale's id and is the link between the two.
    fill(db, "transaction", kSales, [&](int i) {
        return std::pair{QStringLiteral("tx-%1").arg(i), QJsonObject{{"transaction_type_id", "tt-sale"},
                                                                     {"transaction_date", saleDate(i)},
                                                                     {"reference_no", QStringLiteral("sa-%1").arg(i)},
                                                                     {"payment_mode_id", "pm-cash"},
                                                                     {"total_amount", 1000.0},
                                                                     {"cash", 1000.0}}};
    });
    fill(db, "sale_details", kSales * kLinesPerSale, [&](int i) {
        return std::pair{QStringLiteral("li-%1").arg(i), QJsonObject{{"sale_id", QStringLiteral("sa-%1").arg(i / 10)},
                                                                     {"product_id", QStringLiteral("pr-%1").arg((i * 7) % kProducts)},
                                                                     {"unit_id", "unit-1"},
                                                                     {"quantity", 1.0},
                                                                     {"price", 100.0},
                                                                     {"purchase_price", 70.0}}};
    });
    // The stock side of the same lines: row i refers to line li-i and repeats its product formula
    // with the quantity negated. The two formulas have to stay equal, or a stock row would name
    // another product than its line.
    fill(db, "transaction_detail", kSales * kLinesPerSale, [&](int i) {
        return std::pair{QStringLiteral("td-%1").arg(i), QJsonObject{{"transaction_id", QStringLiteral("tx-%1").arg(i / 10)},
                                                                     {"reference_no", QStringLiteral("li-%1").arg(i)},
                                                                     {"product_id", QStringLiteral("pr-%1").arg((i * 7) % kProducts)},
                                                                     {"quantity", -1.0},
                                                                     {"unit_price", 100.0},
                                                                     {"total_amount", 100.0}}};
    });
}

// The ops of one 10-line sale as the server sends it back (another device's sale).
std::vector<ServerOp> downloadedSale(int n) {
    // The dl- prefix keeps these ids apart from the filled ones. Sale 2 becomes dl-sa-2 for
    // customer party-2 with products pr-20 to pr-29.
    const QString sale = QStringLiteral("dl-sa-%1").arg(n), money = QStringLiteral("dl-tx-%1").arg(n);
    // Read once, so that the sale and its money row carry the same moment.
    const double now = double(QDateTime::currentMSecsSinceEpoch());
    std::vector<ServerOp> ops = putOps("sales", 0, 1, [&](int) {
        return std::pair{sale, QJsonObject{{"invoice_no", QStringLiteral("DL-%1").arg(n)},
                                           {"invoice_date", now},
                                           {"total_invoice_amount", 1000.0},
                                           {"total_paid", 1000.0},
                                           {"due_collection", 0.0},
                                           {"customer_id", QStringLiteral("party-%1").arg(n)},
                                           {"payment_mode_id", "pm-cash"}}};
    });
    // Collects the sale, its ten lines, the money row and its ten stock rows in one list of 22
    // operations, which the caller hands over in a single applyServerChanges call.
    auto add = [&](std::vector<ServerOp> more) { ops.insert(ops.end(), more.begin(), more.end()); };
    add(putOps("sale_details", 0, kLinesPerSale, [&](int i) {
        return std::pair{QStringLiteral("dl-li-%1-%2").arg(n).arg(i),
                         QJsonObject{{"sale_id", sale}, {"product_id", QStringLiteral("pr-%1").arg(n * 10 + i)},
                                     {"unit_id", "unit-1"}, {"quantity", 1.0}, {"price", 100.0}, {"purchase_price", 70.0}}};
    }));
    add(putOps("transaction", 0, 1, [&](int) {
        return std::pair{money, QJsonObject{{"transaction_type_id", "tt-sale"}, {"transaction_date", now},
                                            {"reference_no", sale}, {"payment_mode_id", "pm-cash"},
                                            {"total_amount", 1000.0}, {"cash", 1000.0}}};
    }));
    add(putOps("transaction_detail", 0, kLinesPerSale, [&](int i) {
        return std::pair{QStringLiteral("dl-td-%1-%2").arg(n).arg(i),
                         QJsonObject{{"transaction_id", money}, {"reference_no", QStringLiteral("dl-li-%1-%2").arg(n).arg(i)},
                                     {"product_id", QStringLiteral("pr-%1").arg(n * 10 + i)}, {"quantity", -1.0},
                                     {"unit_price", 100.0}, {"total_amount", 100.0}}};
    }));
    return ops;
}

// Reads the kernel's own figure for the resident set, which it gives in kB: 153600 kB becomes
// 150.0. The result is -1 where the status file cannot be opened or has no such line.
double rssMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// A plain pointer that owns nothing. main sets it right after opening and its shared pointer keeps
// the database alive for the rest of the run.
SyncDatabase* g_database = nullptr;  // the benchmark's database, for its memory figures

QString pageCaches() {
    // Without a database the text is empty, so the line memoryParts builds just ends after the
    // SQLite figures.
    if (!g_database) return {};
    QStringList parts;
    for (qint64 bytes : g_database->pageCacheBytes()) parts << QString::number(double(bytes) / 1048576.0, 'f', 1);
    return QStringLiteral("; page caches (writer, readers) ") + parts.join(QStringLiteral(" / ")) + QStringLiteral(" MB");
}

// Where the resident memory is: the process's anonymous and file-backed pages, glibc's heap in use
// and free in its arenas (all of them), SQLite's own and each connection's page cache.
QString memoryParts() {
    // A value still at -1 in the output means that its line was not found in the status file.
    double anon = -1, file = -1;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n')) {
            // Parsed for each line before its name is checked; text that is no number gives 0 and
            // is dropped, since just the two names below are kept.
            const double mb = line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
            if (line.startsWith("RssAnon:")) anon = mb;
            if (line.startsWith("RssFile:")) file = mb;
        }
    // The variant with size_t fields, whose byte counts do not wrap on a large heap. Large blocks
    // that malloc maps on their own are counted in hblkhd and not in uordblks, hence the sum of
    // both for the heap in use.
    const struct mallinfo2 m = mallinfo2();
    return QStringLiteral("anonymous %1, files %2; heap in use %3, free in the arenas %4; SQLite %5 (peak %6) MB")
        .arg(anon, 0, 'f', 0)
        .arg(file, 0, 'f', 0)
        .arg(double(m.uordblks + m.hblkhd) / 1048576.0, 0, 'f', 1)
        .arg(double(m.fordblks) / 1048576.0, 0, 'f', 1)
        .arg(double(sqlite3_memory_used()) / 1048576.0, 0, 'f', 1)
        .arg(double(sqlite3_memory_highwater(0)) / 1048576.0, 0, 'f', 1) + pageCaches();
}

// A 1 ms timer on the window's thread: the longest gap between two of its turns while measuring.
class Heartbeat : public QObject {
public:
    // Has to be created after the application object and on the window's thread: the timer needs
    // that thread's event loop, and the CPU clock read in tick() is the one of the thread that
    // runs it.
    Heartbeat() {
        clock_.start();
        // Qt's default timer type may shift its turns to save wake-ups, which would show up here
        // as gaps.
        timer_.setTimerType(Qt::PreciseTimer);
        connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
        timer_.start(1);
    }
    // Takes both clocks anew, so that nothing before this call counts towards the stall. The gap
    // that settle() watches is kept apart and goes on between measurements.
    void begin() {
        longestNs_ = 0;
        longestCpuNs_ = 0;
        last_ = clock_.nsecsElapsed();
        lastCpu_ = threadCpuNs();
        on_ = true;
    }
    // The longest stall since begin(), in ms.
    double end() {
        // Counts the gap still open. After begin(), a blocking call of 80 ms and end(), no timer
        // turn has run yet, and without this tick the stall would read 0. It also runs onTick once
        // more if one is set, so callers whose onTick acts on the window clear it first.
        tick();
        on_ = false;
        return double(longestNs_) / 1e6;
    }
    // Leaves the measurement running, which lets the opening of the entry report a stall until
    // ready and a later one until settled.
    double longestSoFarMs() const { return double(longestNs_) / 1e6; }
    // The most CPU time the window's thread spent between two turns of the heartbeat since begin(),
    // in ms: the longest turn's own work, which a loaded machine does not stretch (the stall does).
    double longestCpuMs() const { return double(longestCpuNs_) / 1e6; }
    // Covers the calling thread alone, so work of the download threads or of database readers does
    // not enter the figure.
    static qint64 threadCpuNs() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
    }
    // Runs the event loop until `done` holds (checked on every turn of the heartbeat) or `limitMs`.
    bool runUntil(const std::function<bool()>& done, int limitMs = 20000) {
        // Returns without starting an event loop when the condition already holds, so no timer
        // turn is guaranteed to have happened by then.
        if (done()) return true;
        QEventLoop loop;
        QElapsedTimer waited;
        waited.start();
        // The check holds references to this call's locals and is run by tick(). There is one slot
        // for it, so a second runUntil started from inside the loop would replace it and then
        // clear it. The limit is looked at on a turn too: a blocked thread returns later than
        // limitMs.
        check_ = [&] {
            if (done() || waited.elapsed() > limitMs) loop.quit();
        };
        loop.exec();
        check_ = nullptr;
        // Asked once more, so a condition that came true on the last turn counts as met even if
        // the limit had passed.
        return done();
    }
    // Runs the event loop until no stall longer than 20 ms happened for `quietMs` (at most `limitMs`).
    void settle(int quietMs = 1000, int limitMs = 20000) {
        // With quietMs at 300 and a 45 ms gap after 200 ms, the quiet time starts again and the
        // call returns after about 500 ms. Its waiting runs on the event loop, so stalls during it
        // still count in a measurement that is open.
        QElapsedTimer quiet;
        quiet.start();
        qint64 seen = longestNs_;
        qint64 lastGapAt = 0;
        runUntil(
            [&] {
                // The time of the last long gap tells a new one from one already handled. Its
                // bound of 20 ms has to match the one in tick(), which records that time.
                if (recentGapNs_ > 20'000'000 && lastGapAt != recentGapAt_) {
                    lastGapAt = recentGapAt_;
                    quiet.restart();
                }
                (void)seen;
                return quiet.elapsed() >= quietMs;
            },
            limitMs);
    }
    // Called on each turn on the window's thread, before the runUntil condition, so what it sets
    // is seen by that condition on the same turn. It usually refers to locals of the caller and
    // has to be cleared before they end.
    std::function<void()> onTick;

private:
    void tick() {
        const qint64 now = clock_.nsecsElapsed();
        recentGapNs_ = now - last_;
        // Recorded whether or not a measurement is on, because settle() is also used between
        // measurements.
        if (recentGapNs_ > 20'000'000) recentGapAt_ = now;
        const qint64 cpu = threadCpuNs();
        if (on_) {
            longestNs_ = std::max(longestNs_, now - last_);
            longestCpuNs_ = std::max(longestCpuNs_, cpu - lastCpu_);
        }
        // Set to the time taken at the top of this turn, before the callbacks run, so a key
        // pressed or a query run from onTick is charged to the next gap and not lost.
        last_ = now;
        lastCpu_ = cpu;
        if (onTick) onTick();
        if (check_) check_();
    }
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0, longestNs_ = 0, recentGapNs_ = 0, recentGapAt_ = 0, lastCpu_ = 0, longestCpuNs_ = 0;
    bool on_ = false;
    std::function<void()> check_;
};

// --turns <ms>: while the entry opens and the saves run, every event of the window's thread whose
// delivery took more than <ms> of the thread's CPU time (its receiver, type, time and CPU time, and
// the events nested in it over a tenth of that), to tell what a long turn is made of.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    // Negative means that the log is off. Events are logged when this is at least 0 and `logging`
    // is on, which main switches on around the opening and each save.
    double logOverMs = -1;
    bool logging = false;
    bool notify(QObject* receiver, QEvent* event) override {
        // Qt also calls notify on other threads for the objects that live there. The depth and the
        // list below have no lock, so those events pass straight through.
        if (!logging || logOverMs < 0 || QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        // 0 for an event delivered by the event loop itself, and one more for each event sent
        // while another is being handled.
        const int depth = depth_++;
        const size_t mark = nested_.size();
        QElapsedTimer t;
        t.start();
        const qint64 cpuAt = Heartbeat::threadCpuNs();
        const int type = int(event->type());
        // Taken before the delivery, since handling an event can delete its receiver.
        const QByteArray what =
            QByteArray(receiver->metaObject()->className()) + "/" + receiver->objectName().toLatin1();
        const bool result = QApplication::notify(receiver, event);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        const double cpuMs = double(Heartbeat::threadCpuNs() - cpuAt) / 1e6;
        --depth_;
        if (depth > 0) {
            // Kept down to the third level and from a tenth of the limit, so --turns 16 records
            // nested events from 1.6 ms. An event is added when it ends, so the inner ones stand
            // above the one that contains them.
            if (depth <= 3 && cpuMs >= logOverMs / 10) nested_.push_back({depth, type, ms, cpuMs, what});
        } else {
            // The limit is compared with CPU time, so a turn that was long because the thread
            // waited or was not scheduled is not printed.
            if (cpuMs >= logOverMs) {
                std::printf("  turn %6.1f ms (CPU %5.1f): event %d to %s\n", ms, cpuMs, type, what.constData());
                // The width argument pads an empty string by two columns for each level, which
                // indents the nested events.
                for (size_t i = mark; i < nested_.size(); ++i)
                    std::printf("  %*s%6.1f ms (CPU %5.1f): event %d to %s\n", 2 * nested_[i].depth, "", nested_[i].ms,
                                nested_[i].cpuMs, nested_[i].type, nested_[i].what.constData());
            }
            // Dropped after each outermost event, printed or not, so the next one starts with an
            // empty list.
            nested_.clear();
        }
        return result;
    }

private:
    struct Nested {
        int depth;
        int type;
        double ms;
        double cpuMs;
        QByteArray what;
    };
    int depth_ = 0;
    std::vector<Nested> nested_;
};

// Grants all four rights under one menu id. The list, the page built ahead and the pushed entry
// are opened with the same extras.
core::RouteExtras permissionExtras() {
    core::MenuPermission permission;
    permission.id = permission.menuId = QStringLiteral("menu-sales");
    permission.name = QStringLiteral("Sales");
    permission.isRead = permission.isWrite = permission.isDelete = permission.isPrint = true;
    return core::RouteExtras::map({{QStringLiteral("permission"), permission}});
}

struct Stats {
    std::vector<double> values;
    void add(double v) { values.push_back(v); }
    double med() const { return median(values); }
    // Gives 0 when nothing was measured, as std::max_element may not be dereferenced on an empty
    // list. With --no-saves the maxima of the save rows therefore print as 0.
    double max() const { return values.empty() ? 0 : *std::max_element(values.begin(), values.end()); }
};

// The budget is text for the reader; no value is compared with it, and a row over its budget does
// not change the exit status.
void row(const char* measure, double value, const char* unit, const QString& baseline, const char* budget) {
    std::printf("%-58s %9.1f %-3s %-34s %s\n", measure, value, unit, qPrintable(baseline), budget);
}

}  // namespace

// The phases run in a fixed order on one window and one database: fill or copy the file, plain
// reads as a baseline, the sale list, the entry built ahead, its opening (a), saves (b), downloads
// (c), typing during a large download (d) and the search (f). Later phases use the pages and rows
// left by earlier ones, and the memory figures are taken between them.
int main(int argc, char** argv) {
    // The application's own process-wide memory settings, as its main makes them.
    core::configureProcessMemory();
    // Has to be set before the application object is created, which picks the platform plugin. A
    // value set by the caller is kept, so the run can also be watched on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    // Line buffering makes each result appear as soon as it is known when the output goes to a
    // pipe or a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QStringList args = app.arguments();
    // Dressed as the application's main dresses it (style, palette, fonts, style sheet): the sheet
    // about doubles what building and polishing a page costs (--no-theme: Qt's own look, as before).
    if (!args.contains(QStringLiteral("--no-theme"))) uikit::applyAppTheme(app);
    // --db <file>: a filled file kept from an earlier run (filled and kept there when missing).
    const qsizetype dbAt = args.indexOf(QStringLiteral("--db"));
    // With --db as the last argument the value is empty, and the run goes on as if the option had
    // not been given.
    const QString keptFile = dbAt >= 0 ? args.value(dbAt + 1) : QString();

    // Declared before the database so that it is destroyed after it: the directory is removed once
    // the file in it is no longer held by this function.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("powersync.db"));
    const bool reused = !keptFile.isEmpty() && QFile::exists(keptFile);
    // The run works on a copy, so the sales it saves and downloads do not reach the kept file, and
    // the next run starts from the same rows.
    if (reused) QFile::copy(keptFile, path);
    auto db = SyncDatabase::open(path, bench::kBenchKey, appEngineSchema());
    g_database = db.get();
    DatabaseClient client(db, appOrmMigration());
    client.ensureOpen();
    // A kept file of an earlier version of this driver may lack columns of the parties.
    const bool oldParties =
        reused && db->getAll(QStringLiteral("SELECT 1 FROM parties WHERE company_name IS NULL LIMIT 1")).size() > 0;
    // One row with NULL is enough to fill the table again. The refill uses the same ids, so it
    // addresses the rows that are already there.
    const bool oldProducts =
        reused && db->getAll(QStringLiteral("SELECT 1 FROM products WHERE is_batch_wise IS NULL LIMIT 1")).size() > 0;
    if (oldParties || oldProducts) {
        if (oldParties) fillParties(*db);
        if (oldProducts) fillProducts(*db);
        // Moves the contents of the write-ahead log into the database file. The copy below takes
        // that one file, and rows still in the log would be missing from it.
        db->executeOutsideTransaction(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        // QFile::copy does not overwrite an existing file, so the old one has to go first.
        QFile::remove(keptFile);
        QFile::copy(path, keptFile);
    }
    if (!reused) {
        fillShop(*db);
        db->executeOutsideTransaction(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        // No removal is needed here: this branch is reached with a file name when no file of that
        // name exists.
        if (!keptFile.isEmpty()) QFile::copy(path, keptFile);
    }
    bench::drainUploadQueue(*db);

    // The repositories the routes read, as the areas provide them.
    sales::SaleRepository salesRepo(client);
    books::TransactionRepository transactions(client);
    stock::ReuseProductRecordRepository reuseRecords(client);
    catalogue::ServiceRepository services(client);
    catalogue::UnitRepository units(client);
    products::ProductRepository productsRepo(client);
    stock::StockRepository stockRepo(client);
    settings::PayModeRepository payModes(client);
    parties::PartyRepository partiesRepo(client);
    settings::AdditionalChargeRepository charges(client);
    core::MenuRepository menus(client);
    core::FileRepository files(db, dir.filePath(QStringLiteral("attachments")), QStringLiteral("attachments"));
    // The check answers false at once, and the API endpoints below are on the loopback address, so
    // the figures are those of local work and not of a network.
    core::ConnectivityService connectivity{[] { return QtFuture::makeReadyFuture(false); }, std::chrono::milliseconds(60000)};
    auto storage = testing_support::makeStorage(std::make_shared<testing_support::MemoryStore>());
    core::ApiClient api{core::ApiEndpoints{"http://127.0.0.1:9", "http://127.0.0.1:9"}};
    accounts::BusinessRepository businesses(api, client, *storage, connectivity);

    // The dependencies are functions that hand out references to the locals above. The navigator
    // is declared after them and so destroyed first, which keeps the repositories alive for as
    // long as its pages.
    sales::SaleListRouteDeps listDeps;
    listDeps.sales = [&]() -> sales::SaleRepository& { return salesRepo; };
    listDeps.businesses = [&]() -> accounts::BusinessRepository& { return businesses; };
    listDeps.transactions = [&]() -> books::TransactionRepository& { return transactions; };
    listDeps.reuseRecords = [&]() -> stock::ReuseProductRecordRepository& { return reuseRecords; };
    listDeps.menus = [&]() -> core::MenuRepository& { return menus; };
    listDeps.businessId = [] { return bench::kBenchBusiness; };
    listDeps.userId = [] { return kUser; };
    sales::SaleEntryRouteDeps entryDeps;
    entryDeps.database = [&]() -> DatabaseClient& { return client; };
    // Copied from the list's dependencies, so those have to be filled before this point.
    entryDeps.sales = listDeps.sales;
    entryDeps.transactions = listDeps.transactions;
    entryDeps.reuseRecords = listDeps.reuseRecords;
    entryDeps.businesses = listDeps.businesses;
    entryDeps.services = [&]() -> catalogue::ServiceRepository& { return services; };
    entryDeps.units = [&]() -> catalogue::UnitRepository& { return units; };
    entryDeps.products = [&]() -> products::ProductRepository& { return productsRepo; };
    entryDeps.stock = [&]() -> stock::StockRepository& { return stockRepo; };
    entryDeps.payModes = [&]() -> settings::PayModeRepository& { return payModes; };
    entryDeps.parties = [&]() -> parties::PartyRepository& { return partiesRepo; };
    entryDeps.charges = [&]() -> settings::AdditionalChargeRepository& { return charges; };
    entryDeps.attachments = [&]() -> core::FileRepository& { return files; };
    entryDeps.connectivity = [&] { return &connectivity; };
    entryDeps.businessId = listDeps.businessId;
    entryDeps.userId = listDeps.userId;
    entryDeps.menus = listDeps.menus;
    // The counter's page built ahead, as the frame asks once its menus have settled (--no-ahead: not).
    core::PagesAhead pagesAhead;
    const bool buildAhead = !args.contains(QStringLiteral("--no-ahead"));
    // With --no-ahead this stays unset, and phase (a) then measures an entry that is built when it
    // is pushed.
    if (buildAhead) entryDeps.pagesAhead = [&]() -> core::PagesAhead& { return pagesAhead; };
    core::Providers providers;
    core::AreaRegistry registry({}, providers);
    registry.beginArea(sales::saleRoutes());
    sales::attachSaleListRoutes(registry, listDeps);
    sales::attachSaleEntryRoute(registry, entryDeps);
    core::Navigator::Options options;
    // Read after both pages have attached their routes to the registry.
    options.routes = registry.routes();
    core::Navigator navigator(std::move(options));
    navigator.resize(1366, 768);
    // Needed with the offscreen platform too: the wait for the entry asks whether its tab is
    // visible, and a widget in a hidden window is not.
    navigator.show();

    Heartbeat heart;
    heart.settle(300);
    const double startRss = rssMb();
    std::printf("memory after start-up: RSS %.1f MB; %s\n", startRss, qPrintable(memoryParts()));
    std::printf("\nbaseline reads on the filled file (plain, each the second of two runs):\n");
    // The first run brings the pages and the statement into the caches, and the second is timed.
    // The result is the time and the number of rows.
    auto plain = [&](const QString& sql, const QVariantList& params) {
        client.select(sql, params);
        QElapsedTimer t;
        t.start();
        const auto rows = client.select(sql, params);
        return std::pair{msSince(t), rows.size()};
    };
    const auto listSpec =
        sales::SaleRepository::saleListQuery(bench::kBenchBusiness, sales::SaleListPayment::all, QString());
    const auto [countMs, countRows] = plain(listSpec.countSql, listSpec.params);
    const auto [pageMs, pageRows] = plain(listSpec.rowsSql + QStringLiteral(" LIMIT 100"), listSpec.params);
    const auto [invoiceMs, invoiceRows] = plain(
        QStringLiteral("SELECT \"invoice_no\" FROM \"sales\" WHERE \"business_id\" = ?"), {bench::kBenchBusiness});
    std::printf("  sale list count and total %.1f ms; its first page of 100 %.1f ms; every invoice number (%d) %.1f ms\n",
                countMs, pageMs, int(invoiceRows), invoiceMs);
    // Kept for phase (f), which runs the same count again to know which number the list has to
    // reach.
    const auto searchSpec =
        sales::SaleRepository::saleListQuery(bench::kBenchBusiness, sales::SaleListPayment::all, "party 12");
    const auto [searchCountMs, searchCountRows] = plain(searchSpec.countSql, searchSpec.params);
    std::printf("  sale list count and total searched for \"party 12\" %.1f ms\n", searchCountMs);
    (void)searchCountRows;
    const auto [partiesMs, partyRows] = plain(parties::PartyRepository::partiesByNameQuery(), {bench::kBenchBusiness});
    const auto stockQuery = stock::StockRepository::productStockListQuery(bench::kBenchBusiness, false);
    const auto [stockMs, stockRows] = plain(stockQuery.sql, stockQuery.params);
    std::printf("  the entry's parties by name (%d) %.1f ms; its product stock list (%d) %.1f ms\n", int(partyRows),
                partiesMs, int(stockRows), stockMs);

    // The first answer of each of the sale entry page's five watches opened alone (the page opens all five).
    {
        // Opens one watch, waits up to two minutes for its first answer and cancels it. `open`
        // returns the function that cancels; it is called before `got` goes out of scope, to which
        // the watch's callback still refers.
        auto first = [&](const char* name, const std::function<std::function<void()>(std::function<void()>)>& open) {
            bool got = false;
            QElapsedTimer t;
            t.start();
            heart.begin();
            auto keep = open([&] { got = true; });
            heart.runUntil([&] { return got; }, 120000);
            const double stall = heart.end();
            std::printf("  page watch alone, first answer: %-12s %8.1f ms (stall %.1f ms)%s\n", name, msSince(t), stall,
                        got ? "" : " NOT ANSWERED");
            keep();
        };
        // std::function has to be copyable, while the subscription is moved. The shared pointer
        // bridges the two and keeps the watch open until the returned function is called.
        auto hold = [](auto subscription) {
            auto kept = std::make_shared<decltype(subscription)>(std::move(subscription));
            return std::function<void()>([kept] { kept->cancel(); });
        };
        first("business", [&](std::function<void()> done) {
            return hold(
                businesses.watchBusinessProfile(bench::kBenchBusiness, [done](const accounts::Business&) { done(); }));
        });
        first("pay modes", [&](std::function<void()> done) {
            return hold(payModes.watchPayModes([done](const std::vector<settings::PayMode>&) { done(); }));
        });
        first("parties", [&](std::function<void()> done) {
            return hold(partiesRepo.watchPartiesByName(
                bench::kBenchBusiness, [done](const QList<parties::Party>&) { done(); },
                [done](const QString& error) {
                    std::fprintf(stderr, "parties: %s\n", qPrintable(error));
                    // An error counts as an answer, so a failing query is reported at once and
                    // does not use up the two minutes.
                    done();
                }));
        });
        first("charges", [&](std::function<void()> done) {
            return hold(charges.watchAdditionalCharges(settings::AdditionalChargeFilter::sale(),
                                                       [done](const QList<settings::AdditionalCharge>&) { done(); }));
        });
        first("products", [&](std::function<void()> done) {
            return hold(stockRepo.watchProductStockList(bench::kBenchBusiness, false,
                                                        [done](const QList<stock::ProductStockItem>&) { done(); }));
        });
    }

    {
        QElapsedTimer t;
        t.start();
        const auto picked = stockRepo.getCurrentStock(bench::kBenchBusiness, QStringLiteral("pr-1"));
        std::printf("  one product's current stock (a line's pick) %.1f ms%s\n", msSince(t), picked.ok() ? "" : " FAILED");
        // Repeats the failed read in separate steps (query, rows, conversion of the first row) so
        // that the step that throws prints its own message. The last handler is for exceptions
        // that do not derive from std::exception.
        if (!picked.ok()) {
            try {
                const auto q = stock::StockRepository::currentStockQuery(bench::kBenchBusiness, QStringLiteral("pr-1"));
                const auto rows = database::engine::toResultRows(client.select(q.sql, q.params));
                std::printf("  %d rows\n", int(rows.size()));
                if (!rows.empty()) (void)stock::productFromCurrentStockRow(rows.front());
            } catch (const std::exception& e) {
                std::printf("  current stock: %s\n", e.what());
            } catch (...) {
                std::printf("  current stock: %s\n", qPrintable(database::describeRepositoryError(std::current_exception())));
            }
        }
    }
    // Ends the run before a page is opened, for when just the plain read times are wanted.
    if (args.contains(QStringLiteral("--baselines"))) return 0;
    // What the baselines freed goes back to the system, so that the memory figures are the pages'.
    malloc_trim(0);
    const double baselineRss = rssMb();
    std::printf("memory after the baseline reads: RSS %.1f MB; %s\n", baselineRss, qPrintable(memoryParts()));

    // The sale list, as the counter keeps it open under the sale entry.
    navigator.go(QStringLiteral("sale_list"), permissionExtras());
    auto* list = qobject_cast<sales::SaleListPage*>(navigator.topPage());
    if (!list) {
        std::fprintf(stderr, "the sale list did not open\n");
        return 1;
    }
    auto* listModel = list->screen()->table()->model();
    // Looks at the first row and reads column 1 as the invoice number. The waits for saved and
    // downloaded sales depend on it, so a sale shown further down, or a change in the order of the
    // columns, lets them run into their limit.
    auto listShows = [&](const QString& invoiceNo) {
        return listModel->rowCount() > 0 && listModel->index(0, 1).data(Qt::DisplayRole).toString() == invoiceNo;
    };
    QElapsedTimer since;
    since.start();
    heart.begin();
    heart.runUntil([&] { return listModel->rowCount() > 0; });
    const double listOpenMs = msSince(since);
    heart.settle();
    const double listOpenStall = heart.end();
    const double listRss = rssMb();

    // The sale entry built hidden ahead of its opening, with the sale list on screen.
    double aheadCpu = 0, aheadStallMs = 0;
    if (buildAhead) {
        since.start();
        heart.begin();
        pagesAhead.buildAhead(navigator, QStringLiteral("sale_entry"), permissionExtras());
        // With the next sale's tab the host builds a second later, as on a frame left for a few seconds.
        auto builtAhead = [&] {
            // Searched in the navigator's object tree because the page is hidden and not yet the
            // top page. A page without a tab host counts as built; with one, its spare tab is
            // awaited as well.
            auto* page = navigator.findChild<sales::SaleEntryPage*>();
            return page && page->isBuiltAhead() && (!page->tabHost() || page->tabHost()->hasPageAhead());
        };
        heart.runUntil(builtAhead, 180000);
        const double aheadMs = msSince(since);
        heart.settle();
        const double aheadStall = heart.end();
        // Read after end(), whose closing tick brings the last turn into the CPU figure too.
        aheadCpu = heart.longestCpuMs();
        aheadStallMs = aheadStall;
        std::printf("sale entry built ahead: after %.1f ms%s, longest stall until settled %.1f ms (its CPU %.1f ms)\n",
                    aheadMs, builtAhead() ? "" : " (NOT BUILT)", aheadStall, aheadCpu);
    }

    // (a) The sale entry on top of the list.
    if (const qsizetype turnsAt = args.indexOf(QStringLiteral("--turns")); turnsAt >= 0) {
        // A missing or unreadable number gives 0, which logs each outermost event of the window's
        // thread.
        app.logOverMs = args.value(turnsAt + 1).toDouble();
        std::printf("the opening:\n");
    }
    app.logging = true;
    since.start();
    heart.begin();
    navigator.push(QStringLiteral("sale_entry"), permissionExtras());
    // The time of the call itself, which runs on the window's thread; what the page loads
    // afterwards is in the ready time.
    const double pushMs = msSince(since);
    // The route may hand the page inside the shell that parks it while another page is open.
    QWidget* entryTop = navigator.topPage();
    auto* entry = qobject_cast<sales::SaleEntryPage*>(entryTop);
    if (!entry && entryTop) entry = entryTop->findChild<sales::SaleEntryPage*>();
    if (!entry) {
        std::fprintf(stderr, "the sale entry did not open\n");
        return 1;
    }
    // Ready means that the current tab is on screen and has left the loading status, whatever
    // status follows. A tab that was built ahead and is still hidden does not count.
    auto tabReady = [&] {
        sales::SaleEntryTabFrame* tab = entry->currentTab();
        return tab && tab->isVisible() && tab->cubit().state().status != sales::SaleEntryTabStatus::loading;
    };
    heart.runUntil(tabReady, 180000);
    const double readyMs = msSince(since);
    const double readyStall = heart.longestSoFarMs();
    heart.settle();
    app.logging = false;
    const double openStall = heart.end();
    const double openCpu = heart.longestCpuMs();
    // settle() returns after 1000 ms of quiet, which are taken off again: 1850 ms on the clock
    // means that the last long stall ended at about 850 ms. The figure has to follow the default
    // of settle().
    const double openSettledMs = msSince(since) - 1000;
    const double counterRss = rssMb();
    const double counterSqliteMb = double(sqlite3_memory_used()) / 1048576.0;
    std::printf("memory with the counter open: RSS %.1f MB; %s\n", counterRss, qPrintable(memoryParts()));
    // The phases below work in this tab, so the run stops here with status 1 if it is still
    // loading.
    if (!tabReady()) {
        std::fprintf(stderr, "the sale entry never got ready\n");
        return 1;
    }
    std::printf("sale entry: built in %.1f ms, ready after %.1f ms (stall %.1f ms), settled after %.0f ms (stall %.1f ms)\n",
                pushMs, readyMs, readyStall, openSettledMs, openStall);

    // (b) Ten 10-line sales saved from the panel with the sale list open.
    Stats saveStall, saveCpu, saveShown, saveDelivered, saveClick;
    // Each line's pick: the call itself, the longest stall until its stock is in the line, and that time.
    Stats pickCall, pickStall, pickLoaded;
    int refused = 0;
    // With 0 the downloads of phase (c) are left out as well, as their loop depends on this value.
    const int saves = args.contains(QStringLiteral("--no-saves")) ? 0 : 10;
    for (int n = 0; n < saves; ++n) {
        // The tab is fetched anew for each sale, since a save can leave another one as the current
        // tab. The settling keeps the rest of the previous round out of this one's figures.
        heart.runUntil(tabReady);
        heart.settle(300);
        sales::SaleEntryTabFrame* tab = entry->currentTab();
        sales::SaleEntryCubit& cubit = tab->cubit();
        for (int i = 0; i < kLinesPerSale; ++i) {
            const int p = (n * 997 + i * 131) % kProducts;
            stock::ProductStockItem item;
            item.item.id = QStringLiteral("pr-%1").arg(p);
            item.item.name = productName(p);
            item.unitId = QStringLiteral("unit-1");
            QElapsedTimer picked;
            picked.start();
            heart.begin();
            cubit.selectLineProduct(item);
            pickCall.add(msSince(picked));
            // The pick returns before the stock has been read; the line has to wait for it, or it
            // would be added while its stock is still loading.
            heart.runUntil([&] { return !cubit.state().isLoadingLineStock; });
            pickLoaded.add(msSince(picked));
            pickStall.add(heart.end());
            if (cubit.state().lineProduct.id.isEmpty())
                std::fprintf(stderr, "product %d not picked: %s\n", p, qPrintable(cubit.state().message));
            if (!cubit.addSaleLine()) std::fprintf(stderr, "line refused: %s\n", qPrintable(cubit.state().message));
            // Clears the line, so that the next pick starts from an empty editor.
            cubit.selectLineProduct(std::nullopt);
            // The editor starts again on the next turn after an add, as the cashier sees it before the next pick.
            QCoreApplication::processEvents();
        }
        cubit.payFullAmount();
        // Read before the click: the wait below looks for the number of this sale, and after the
        // save the current tab may hold another.
        const QString invoiceNo = cubit.state().invoiceNo;
        const quint64 revision = list->screen()->cubit()->state().revision;
        heart.settle(200);
        double deliveredMs = -1;
        heart.onTick = [&] {
            // Keeps the first turn on which the list's state has a new revision, so the time is
            // exact to about one turn of the heartbeat. It comes before the rows are seen in the
            // table, which listShows waits for.
            if (deliveredMs < 0 && list->screen()->cubit()->state().revision != revision) deliveredMs = msSince(since);
        };
        since.start();
        heart.begin();
        app.logging = true;
        if (app.logOverMs >= 0) std::printf("save %d:\n", n);
        tab->panel()->saveButton()->click();
        saveClick.add(msSince(since));
        const bool shown = heart.runUntil([&] { return listShows(invoiceNo); }, 15000);
        const double shownMs = msSince(since);
        // Work that follows the appearance of the sale still counts in the stall, while the time
        // until it was shown has already been taken.
        heart.settle(500);
        app.logging = false;
        saveStall.add(heart.end());
        saveCpu.add(heart.longestCpuMs());
        heart.onTick = nullptr;
        if (!shown) {
            ++refused;
            std::fprintf(stderr, "sale %d not shown: %s\n", n,
                         entry->currentTab() ? qPrintable(entry->currentTab()->cubit().state().message) : "");
            // A sale that was not shown leaves its stall and CPU figures in the statistics but no
            // times for delivery or display, and it turns the exit status to 1.
            continue;
        }
        saveShown.add(shownMs);
        saveDelivered.add(deliveredMs);
    }
    std::printf("saves: click %.1f ms (median), stalls", saveClick.med());
    for (double v : saveStall.values) std::printf(" %.0f", v);
    std::printf("\n");
    // What the save itself costs: the same repository write of a 10-line sale, with the pages closed.
    bench::drainUploadQueue(*db);

    // (c) Five sales coming back by download, applied on a thread of their own as the sync engine does.
    Stats downloadStall, downloadShown, downloadApply;
    for (int n = 0; n < (saves ? 5 : 0); ++n) {
        bench::drainUploadQueue(*db);
        heart.settle(300);
        const std::vector<ServerOp> ops = downloadedSale(n);
        // Written by the worker and read by the window's thread, hence atomic.
        std::atomic<double> applyMs{0};
        since.start();
        heart.begin();
        std::thread worker([&] {
            QElapsedTimer t;
            t.start();
            if (!db->applyServerChanges(ops)) std::fprintf(stderr, "download held back\n");
            applyMs = msSince(t);
        });
        // The window's thread keeps running its event loop while the worker writes, so the stall
        // shows what a download costs the window and not how long the download takes.
        const bool shown = heart.runUntil([&] { return listShows(QStringLiteral("DL-%1").arg(n)); }, 15000);
        const double shownMs = msSince(since);
        // The worker refers to the operations and the time above, both locals of this round, so it
        // has to end before they do.
        worker.join();
        heart.settle(500);
        downloadStall.add(heart.end());
        downloadApply.add(applyMs);
        if (shown) downloadShown.add(shownMs);
        else std::fprintf(stderr, "downloaded sale %d not shown\n", n);
    }

    // (d) 100,000 rows downloaded in checkpoints of 10,000 while the cashier types into the picker.
    Stats keyLatency;
    double typingStall = 0, bigApplyMs = 0;
    int keys = 0, keysWithoutResults = 0;
    {
        bench::drainUploadQueue(*db);
        heart.runUntil(tabReady);
        heart.settle(300);
        uikit::SearchableDropdown* picker = entry->currentTab()->editor()->productPicker();
        QLineEdit* field = picker->lineEdit();
        field->setFocus();
        const QString typed = QStringLiteral("Sugar Gold 1");
        std::atomic<bool> downloading{true};
        since.start();
        heart.begin();
        std::thread worker([&] {
            QElapsedTimer t;
            t.start();
            for (int chunk = 0; chunk < 10; ++chunk) {
                // The indexes run on across the chunks: chunk 3 holds big-td-30000 to
                // big-td-39999. The operations are built inside the timed loop, so the apply time
                // printed later includes that work.
                const auto ops = putOps("transaction_detail", chunk * 10000, (chunk + 1) * 10000, [](int i) {
                    return std::pair{QStringLiteral("big-td-%1").arg(i),
                                     QJsonObject{{"transaction_id", QStringLiteral("tx-%1").arg(i % kSales)},
                                                 {"product_id", QStringLiteral("pr-%1").arg((i * 13) % kProducts)},
                                                 {"quantity", 1.0}, {"unit_price", 50.0}, {"total_amount", 50.0}}};
                });
                if (!db->applyServerChanges(ops)) std::fprintf(stderr, "download held back\n");
            }
            bigApplyMs = msSince(t);
            // Set last, after the time has been stored. The window's thread reads that time after
            // joining the worker.
            downloading = false;
        });
        // A key every 150 ms, pressed on time: a late turn of the window delays what the cashier sees.
        // The results are the picker list's next update after the key (its model reset or changed).
        qint64 nextKeyAt = 0;
        int position = 0;
        std::optional<qint64> pressedAt;
        bool updated = false;
        QAbstractItemModel* results = picker->listView()->model();
        auto onUpdate = [&] { updated = true; };
        const QList<QMetaObject::Connection> watched{
            QObject::connect(results, &QAbstractItemModel::modelReset, onUpdate),
            QObject::connect(results, &QAbstractItemModel::layoutChanged, onUpdate),
            QObject::connect(results, &QAbstractItemModel::rowsInserted, onUpdate),
            QObject::connect(results, &QAbstractItemModel::rowsRemoved, onUpdate),
            QObject::connect(results, &QAbstractItemModel::dataChanged, onUpdate)};
        // Alternates between two states. Without pressedAt it waits for the next key to fall due;
        // with it, for results. The latency runs from the moment the key was due: a key due at 300
        // ms, pressed at 340 after a stall and answered at 360, counts 60 ms.
        heart.onTick = [&] {
            const qint64 now = since.elapsed();
            if (pressedAt) {
                // After two seconds without an update the wait is given up. The key is counted as
                // having no results, and its latency still goes into the statistics.
                if (updated || now - *pressedAt > 2000) {
                    if (!updated) ++keysWithoutResults;
                    keyLatency.add(double(now - *pressedAt));
                    pressedAt.reset();
                }
                return;
            }
            if (now < nextKeyAt) return;
            pressedAt = nextKeyAt;
            // Counted from the due time and not from now, so a late turn does not shift the plan.
            // Keys that fell due during a wait are pressed on the turns that follow, and their
            // delay counts in their latency.
            nextKeyAt += 150;
            ++keys;
            // Once the twelve characters are typed, the field is emptied and the text starts
            // again, for as long as the download lasts.
            if (position == typed.size()) {
                field->clear();
                position = 0;
            }
            // Reset after the clearing above, whose own update of the list would otherwise pass
            // for the answer to this key.
            updated = false;
            QTest::keyClick(field, typed.at(position++).toLatin1());
            // The picker may update its list inside the key press itself; such an answer is
            // recorded here and not a turn later.
            if (updated) {
                keyLatency.add(double(since.elapsed() - *pressedAt));
                pressedAt.reset();
            }
        };
        heart.runUntil([&] { return !downloading; }, 120000);
        worker.join();
        heart.settle(1000);
        // Typing goes on while the window settles and stops here. Cleared before end(), whose
        // closing tick would run it again, and before the locals it refers to are gone.
        heart.onTick = nullptr;
        typingStall = heart.end();
        // The model belongs to the picker and outlives this block, while the connected function
        // writes to a local of it.
        for (const auto& connection : watched) QObject::disconnect(connection);
    }

    // (f) Back on the sale list, the cashier types a search ("party 12", a key every 150 ms).
    double searchStall = 0, searchShownMs = -1;
    {
        navigator.pop();
        heart.settle(300);
        QLineEdit* search = list->screen()->header()->searchField();
        search->setFocus();
        const QString typed = QStringLiteral("party 12");
        // Counted again because the saves and downloads may have changed the result since the
        // baseline. It runs before begin(), so this query on the window's thread is not taken for
        // a stall of the page.
        const int expected = int(searchCountRows > 0 ? client.select(searchSpec.countSql, searchSpec.params)
                                                           .rows.front()
                                                           .value(0)
                                                           .toInt()
                                                     : 0);
        heart.begin();
        since.start();
        int position = 0;
        qint64 lastKeyAt = 0;
        heart.onTick = [&] {
            // Key k is due at k * 150 ms, so the last of the eight characters falls due at 1050
            // ms.
            if (position == typed.size() || since.elapsed() < qint64(position) * 150) return;
            // The due time, so that a key pressed late because the window was busy counts that
            // delay too.
            lastKeyAt = qint64(position) * 150;
            QTest::keyClick(search, typed.at(position++).toLatin1());
        };
        const bool shown = heart.runUntil(
            [&] { return position == typed.size() && list->screen()->cubit()->state().summary.count == expected; },
            20000);
        // If the list does not reach the count within 20 seconds, the value stays at -1 and is
        // printed as such.
        if (shown) searchShownMs = double(since.elapsed() - lastKeyAt);
        heart.onTick = nullptr;
        heart.settle(500);
        searchStall = heart.end();
    }

    std::printf("\n%-58s %9s %-3s %-34s %s\n", "measure (median unless said)", "value", "", "baseline", "budget");
    row("(a) sale entry: push to ready", readyMs, "ms", QString(), "<= 300 ms");
    row("(a) sale entry: longest stall until ready", readyStall, "ms", QString(), "<= 50 ms (aim 16)");
    row("(a) sale entry: longest stall until settled", openStall, "ms",
        QStringLiteral("invoice numbers read %1 ms").arg(invoiceMs, 0, 'f', 1), "<= 16 ms");
    row("(a) its longest turn's CPU time", openCpu, "ms", QString(), "");
    if (buildAhead) {
        row("(a) built ahead: longest stall until settled", aheadStallMs, "ms", QString(), "<= 16 ms");
        row("(a) built ahead: its longest turn's CPU time", aheadCpu, "ms", QString(), "");
    }
    row("(b) save: longest stall (median of 10)", saveStall.med(), "ms",
        QStringLiteral("max %1 ms").arg(saveStall.max(), 0, 'f', 1), "<= 16 ms");
    row("(b) save: its longest turn's CPU time (median of 10)", saveCpu.med(), "ms",
        QStringLiteral("max %1 ms").arg(saveCpu.max(), 0, 'f', 1), "");
    row("(b) save: the click itself", saveClick.med(), "ms", QString(), "");
    row("(b) a line's pick: longest stall until its stock is in", pickStall.med(), "ms",
        QStringLiteral("max %1 ms, the call %2 ms").arg(pickStall.max(), 0, 'f', 1).arg(pickCall.med(), 0, 'f', 1),
        "<= 50 ms (aim 16)");
    row("(b) a line's pick to its stock in the line", pickLoaded.med(), "ms",
        QStringLiteral("max %1 ms").arg(pickLoaded.max(), 0, 'f', 1), "");
    row("(b) save to the sale list's watch delivered", saveDelivered.med(), "ms",
        QStringLiteral("count query %1 ms").arg(countMs, 0, 'f', 1), "<= 300 ms");
    row("(b) save to the sale list showing it", saveShown.med(), "ms",
        QStringLiteral("count %1 + page %2 ms").arg(countMs, 0, 'f', 1).arg(pageMs, 0, 'f', 1), "<= 300 ms");
    row("(c) download of a sale: longest stall (median of 5)", downloadStall.med(), "ms",
        QStringLiteral("max %1 ms").arg(downloadStall.max(), 0, 'f', 1), "<= 50 ms (aim 16)");
    row("(c) download of a sale to the sale list showing it", downloadShown.med(), "ms",
        QStringLiteral("apply %1 ms").arg(downloadApply.med(), 0, 'f', 1), "<= 300 ms");
    row("(d) 100,000 rows while typing: longest stall", typingStall, "ms",
        QStringLiteral("apply %1 ms, %2 keys").arg(bigApplyMs, 0, 'f', 0).arg(keys), "<= 50 ms (aim 16)");
    row("(d) keystroke to results (median)", keyLatency.med(), "ms",
        QStringLiteral("max %1 ms, %2 keys without results").arg(keyLatency.max(), 0, 'f', 0).arg(keysWithoutResults),
        "");
    row("(f) a search typed into the sale list: longest stall", searchStall, "ms",
        QStringLiteral("searched count %1 ms").arg(searchCountMs, 0, 'f', 1), "<= 50 ms (aim 16)");
    row("(f) its last key to the list's count", searchShownMs, "ms", QString(), "");
    row("(e) RSS with the counter open (list + entry)", counterRss, "MB",
        QStringLiteral("start %1, reads %2, list %3, SQLite %4 MB")
            .arg(startRss, 0, 'f', 0)
            .arg(baselineRss, 0, 'f', 0)
            .arg(listRss, 0, 'f', 0)
            .arg(counterSqliteMb, 0, 'f', 0),
        "<= 150 MB");
    row("sale list: open to first rows", listOpenMs, "ms", QStringLiteral("stall %1 ms").arg(listOpenStall, 0, 'f', 1),
        "");
    std::printf("sales not shown: %d\n", refused);
    // The status depends on the saved sales alone at this point: a download that was not shown, a
    // slow figure or a key without results is printed but does not fail the run.
    return refused == 0 ? 0 : 1;
}
