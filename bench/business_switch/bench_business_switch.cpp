// Timed driver (not a test): the whole application against the stand-in server on loopback. The
// user signs up into business A; the server gets A's large ledger (10,000 sales with 100,000 sale
// lines and 1,000 products), which the sync stream brings to the local file; then the user switches
// to a second, new business B through the real connector and engine. Measured during the switch:
// (a) the window's longest stall (a 1 ms heartbeat timer on the window's thread), (b) the longest
// time the write lock stays held (seen from a connection of its own that tries to begin a write
// every 2 ms), (c) a sale save started on A while the switch holds the lock: its wait and outcome,
// (d) with --window-write, a write on the window's thread at that moment (its wait is then part of
// (a)); and the switch's download progress as the screen's source (SyncState) reports it.
#include "bench_timing.h"

#include "app/app_boot_services.h"
#include "app/application_view.h"
#include "app/root_view.h"
#include "core/sync/powersync_client.h"
#include "core/sync/sync_connector.h"
#include "database/engine/database_client.h"
#include "database/engine/sqlite_connection.h"
#include "database/engine/sync_database.h"
#include "settings/state/app_state.h"
#include "backend.h"
#include "store.h"
#include "database/schema/sync_schema.h"
#include "testing/app_database.h"
#include "testing/application_road.h"
#include "testing/event_loop.h"
#include "uikit/theme.h"

#include <sqlite3.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFuture>
#include <QJsonObject>
#include <QThread>
#include <QTimer>
#include <QUuid>
#include <QtConcurrent>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

using namespace testing_support;
using database::engine::SyncDatabase;
using database::engine::WriteContext;

namespace {

// The application, with each turn of the window's thread over 16 ms noted (its receiver's class
// and name and the event's type): what a stall of (a) was.
struct TurnLoggingApp : QApplication {
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        if (!logging || depth_ > 0 || QThread::currentThread() != thread()) return QApplication::notify(receiver, event);
        ++depth_;
        const qint64 start = clock.nsecsElapsed();
        const int type = event->type();
        const QString what = receiver ? QString::fromLatin1(receiver->metaObject()->className()) + QLatin1String(" '") +
                                            receiver->objectName() + QLatin1Char('\'')
                                      : QStringLiteral("?");
        const bool handled = QApplication::notify(receiver, event);
        const double ms = (clock.nsecsElapsed() - start) / 1e6;
        --depth_;
        if (ms > 16) longTurns.push_back({start / 1e9, ms, what, type});
        return handled;
    }
    struct Turn {
        double atS;
        double ms;
        QString receiver;
        int eventType;
    };
    bool logging = false;
    QElapsedTimer clock;
    std::vector<Turn> longTurns;

private:
    int depth_ = 0;
};

constexpr int kSales = 10000;
constexpr int kLinesPerSale = 10;
constexpr int kProducts = 1000;
const QString kSeed = QStringLiteral("BenchBusinessSwitch");

std::string uuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(); }

// The ledger of business A written into the server's file, each row with its op in the log.
void fillServer(const QString& path, const std::string& businessId, const std::string& userId) {
    standin::Store store(path.toStdString());
    const auto type = store.query("SELECT id FROM transaction_type LIMIT 1");
    const std::string typeId = type.front()["id"].get<std::string>();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    store.begin();
    std::vector<std::string> products;
    for (int i = 0; i < kProducts; ++i) {
        products.push_back(uuid());
        store.putRow(*store.table("products"), products.back(),
                     {{"business_id", businessId}, {"name", "Product " + std::to_string(i)},
                      {"barcode", "B" + std::to_string(100000 + i)},
                      {"created_by", userId}, {"created_at", now}});
    }
    for (int s = 0; s < kSales; ++s) {
        const std::string sale = uuid();
        store.putRow(*store.table("transaction"), sale,
                     {{"business_id", businessId}, {"transaction_type_id", typeId},
                      {"transaction_date", now - qint64(s) * 60000}, {"reference_no", "S-" + std::to_string(s)},
                      {"total_amount", 500.0}, {"created_by", userId}, {"created_at", now}});
        for (int l = 0; l < kLinesPerSale; ++l)
            store.putRow(*store.table("transaction_detail"), uuid(),
                         {{"business_id", businessId}, {"transaction_id", sale},
                          {"product_id", products[std::size_t(s * kLinesPerSale + l) % products.size()]},
                          {"quantity", 1.0}, {"unit_price", 50.0}, {"total_amount", 50.0},
                          {"created_by", userId}, {"created_at", now}});
    }
    store.commit();
}

qint64 count(SyncDatabase& db, const QString& sql, const QVariantList& params = {}) {
    return db.getAll(sql, params).rows.front().at(0).toLongLong();
}

bool pumpFor(const std::function<bool()>& done, int timeoutMs) { return waitUntil(done, timeoutMs); }

// The write lock as another connection sees it: the longest run of refused BEGIN IMMEDIATE.
class LockWatch {
public:
    LockWatch(const QString& path, const QString& key)
        : connection_(database::engine::Connection::open(path, key, database::engine::ConnectionRole::Writer)) {
        sqlite3_busy_timeout(connection_->handle(), 0);
        thread_ = std::thread([this] { run(); });
    }
    ~LockWatch() {
        stop_ = true;
        thread_.join();
    }
    double longestMs() const { return longestUs_.load() / 1000.0; }
    double heldNowMs() const {
        const qint64 since = busySinceUs_.load();
        return since < 0 ? 0 : (clock_.nsecsElapsed() / 1000 - since) / 1000.0;
    }
    void reset() { longestUs_ = 0; }

private:
    void run() {
        clock_.start();
        while (!stop_) {
            const int rc = sqlite3_exec(connection_->handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            const qint64 now = clock_.nsecsElapsed() / 1000;
            if (rc == SQLITE_OK) {
                sqlite3_exec(connection_->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
                const qint64 since = busySinceUs_.exchange(-1);
                if (since >= 0) longestUs_ = std::max<qint64>(longestUs_.load(), now - since);
            } else if (busySinceUs_.load() < 0) {
                busySinceUs_ = now;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    std::unique_ptr<database::engine::Connection> connection_;
    QElapsedTimer clock_;
    std::atomic<bool> stop_{false};
    std::atomic<qint64> busySinceUs_{-1};
    std::atomic<qint64> longestUs_{0};
    std::thread thread_;
};

// A 10-line sale of business A written as the sale entry writes it: on a worker, one transaction.
void saveSale(SyncDatabase& db, const QString& businessId, const QString& userId) {
    db.writeTransaction([&](WriteContext& ctx) {
        const QString sale = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const QString typeId = ctx.query("SELECT id FROM transaction_type LIMIT 1").rows.front().at(0).toString();
        ctx.execute("INSERT INTO \"transaction\" (id, created_by, created_at, business_id, transaction_type_id, "
                    "transaction_date, total_amount) VALUES (?, ?, ?, ?, ?, ?, 500)",
                    {sale, userId, now, businessId, typeId, now});
        for (int l = 0; l < kLinesPerSale; ++l)
            ctx.execute("INSERT INTO transaction_detail (id, created_by, created_at, business_id, transaction_id, "
                        "quantity, unit_price, total_amount) VALUES (?, ?, ?, ?, ?, 1, 50, 50)",
                        {QUuid::createUuid().toString(QUuid::WithoutBraces), userId, now, businessId, sale});
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TurnLoggingApp qapp(argc, argv);
    QTemporaryDir home;
    StandInLauncher launcher(home.filePath("server.db"), [](standin::ServerOptions& o) { o.heartbeatSeconds = 1; });
    pointApplicationAt(home.path(), launcher, kSeed);
    storeRawDatabaseKey(kSeed);
    uikit::applyAppTheme(*qApp);
    auto services = std::make_unique<app::AppBootServices>();
    auto root = showApplication(*services);
    auto view = [&] { return qobject_cast<app::ApplicationView*>(root->applicationView()); };
    {
        ScreenDriver screen([&] { return static_cast<QWidget*>(root.get()); }, home.filePath("shots"));
        signUpIntoANewBusiness(screen, launcher,
                               {"1712345678", "Rahim", "1234", "Switch Shop A", "Dhaka"});
    }
    if (!view()) {
        std::printf("the road into business A failed\n");
        return 1;
    }
    const core::DependencyBundle& bundle = view()->bundle();
    SyncDatabase& db = bundle.powersyncClient->database();
    const QString businessA = db.getAll("SELECT business_id FROM user_packages").rows.front().at(0).toString();
    const QString userId = db.getAll("SELECT id FROM users").rows.front().at(0).toString();
    std::printf("business A %s, user %s\n", qPrintable(businessA), qPrintable(userId));

    QElapsedTimer step;
    step.start();
    fillServer(home.filePath("server.db"), businessA.toStdString(), userId.toStdString());
    std::printf("server filled with %d sales, %d lines, %d products in %.1f s\n", kSales, kSales * kLinesPerSale,
                kProducts, step.elapsed() / 1000.0);
    step.restart();
    const qint64 lines = qint64(kSales) * kLinesPerSale;
    if (!pumpFor([&] { return count(db, "SELECT COUNT(*) FROM transaction_detail") == lines; }, 900000)) {
        std::printf("the download of A did not arrive\n");
        return 1;
    }
    std::printf("downloaded to the local file in %.1f s\n", step.elapsed() / 1000.0);

    // Business B, made on the server as the create-business sheet makes it.
    const QString typeId = db.getAll("SELECT id FROM business_types LIMIT 1").rows.front().at(0).toString();
    const QString token = view()->appState()->state().tokenRecord.token;
    const standin::Reply made = launcher.server().backend().createBusiness(
        token.toStdString(), nlohmann::json{{"userId", userId.toStdString()}, {"businessName", "Switch Shop B"},
                                            {"businessAddress", "Khulna"}, {"businessTypeId", typeId.toStdString()}}
                                 .dump());
    const QString businessB = QString::fromStdString(made.body.value("businessId", std::string()));
    if (businessB.isEmpty()) {
        std::printf("business B was not made: %s\n", made.body.dump().c_str());
        return 1;
    }
    pumpFor([] { return false; }, 3000);  // settle: the new membership row arrives

    const std::string keyText = rawDatabaseKey(kSeed).toStdString();
    LockWatch lock(db.path(), QString::fromStdString(keyText));
    // The heartbeat: the longest gap between two turns of a 1 ms timer on the window's thread.
    QElapsedTimer beat;
    beat.start();
    qint64 lastBeat = 0, longestGap = 0;
    std::vector<std::pair<double, double>> stalls;  // (at s, gap ms) over 50 ms
    QTimer heartbeat;
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = beat.nsecsElapsed() / 1000;
        const qint64 gap = now - lastBeat;
        if (lastBeat > 0) {
            longestGap = std::max(longestGap, gap);
            if (gap > 50000) stalls.emplace_back(now / 1e6, gap / 1000.0);
        }
        lastBeat = now;
    });
    std::vector<std::pair<double, double>> progress;  // (at s, fraction) as the screen's source reports it
    core::Subscription progressWatch = bundle.syncConnector->watchSyncState([&](const core::SyncState& s) {
        if (progress.empty() || progress.back().second != s.downloadProgress)
            progress.emplace_back(beat.elapsed() / 1000.0, s.downloadProgress);
    });

    lock.reset();
    heartbeat.start();
    qapp.clock.start();
    qapp.logging = true;
    const double switchStart = beat.elapsed() / 1000.0;
    bool switchFinished = false;
    QString switchError;
    QFuture<void> switched = bundle.syncConnector->reconnectSyncForBusiness(businessB, true);
    switched.then(qApp, [&](QFuture<void> f) {
        try {
            f.waitForFinished();
        } catch (const std::exception& e) {
            switchError = QString::fromUtf8(e.what());
        }
        switchFinished = true;
    });

    // (c) a sale saved on A once the switch holds the lock (or after 20 s).
    double saveStartedAt = -1, saveMs = -1;
    QString saveOutcome = QStringLiteral("not started");
    std::atomic<bool> saveDone{false};
    QFuture<void> save;
    // (d) at the same moment, a write made on the window's thread: the "Sync Info." dialog's
    // Discard of a refused change (one that is not there).
    double windowWriteMs = -1;
    const bool windowWrite = qApp->arguments().contains(QStringLiteral("--window-write"));
    auto startSave = [&] {
        if (windowWrite) QTimer::singleShot(0, qApp, [&] {
            QElapsedTimer t;
            t.start();
            db.discardRefusedChange(-1);
            windowWriteMs = t.nsecsElapsed() / 1e6;
        });
        saveStartedAt = beat.elapsed() / 1000.0;
        save = QtConcurrent::run([&] {
            QElapsedTimer t;
            t.start();
            try {
                saveSale(db, businessA, userId);
                saveOutcome = QStringLiteral("saved");
            } catch (const std::exception& e) {
                saveOutcome = QStringLiteral("refused: ") + QString::fromUtf8(e.what());
            }
            saveMs = t.nsecsElapsed() / 1e6;
            saveDone = true;
        });
    };
    // B current and A's rows gone, looked at on a thread of its own: on the window's thread the
    // count of A's lines would be a stall of (a) itself.
    std::atomic<bool> switchedToB{false}, stopLooking{false};
    QFuture<void> looking = QtConcurrent::run([&] {
        while (!stopLooking) {
            const auto current = db.getAll("SELECT business_id FROM user_packages");
            if (!current.isEmpty() && current.rows.front().at(0).toString() == businessB &&
                count(db, "SELECT COUNT(*) FROM transaction_detail WHERE business_id = ?", {businessA}) == 0) {
                switchedToB = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    const bool done = pumpFor(
        [&] {
            if (saveStartedAt < 0 && (lock.heldNowMs() > 100 || beat.elapsed() / 1000.0 - switchStart > 20))
                startSave();
            return switchFinished && saveDone && switchedToB;
        },
        900000);
    stopLooking = true;
    looking.waitForFinished();
    const double switchEnd = beat.elapsed() / 1000.0;
    // The page's settling after the switch is part of it.
    pumpFor([] { return false; }, 2000);
    heartbeat.stop();
    save.waitForFinished();

    std::printf("\nswitch %s after %.1f s%s%s\n", done ? "completed" : "DID NOT COMPLETE", switchEnd - switchStart,
                switchError.isEmpty() ? "" : ", reconnect failed: ", qPrintable(switchError));
    std::printf("(a) window's longest stall: %.1f ms; stalls over 50 ms: %zu\n", longestGap / 1000.0, stalls.size());
    for (std::size_t i = 0; i < stalls.size() && i < 20; ++i)
        std::printf("    at %.2f s: %.1f ms\n", stalls[i].first - switchStart, stalls[i].second);
    qapp.logging = false;
    std::printf("    turns of the window's thread over 16 ms: %zu\n", qapp.longTurns.size());
    for (std::size_t i = 0; i < qapp.longTurns.size() && i < 20; ++i)
        std::printf("    at %.2f s: %.1f ms, event %d to %s\n", qapp.longTurns[i].atS, qapp.longTurns[i].ms,
                    qapp.longTurns[i].eventType, qPrintable(qapp.longTurns[i].receiver));
    std::printf("(b) write lock's longest hold: %.1f ms\n", lock.longestMs());
    std::printf("(c) sale save started at %.2f s: %s after %.1f ms\n", saveStartedAt - switchStart,
                qPrintable(saveOutcome), saveMs);
    if (windowWrite) std::printf("(d) a write on the window's thread at the same moment: %.1f ms\n", windowWriteMs);
    std::printf("    upload queue now %lld transactions, refused changes %lld\n",
                count(db, "SELECT COUNT(DISTINCT tx_id) FROM ps_crud"), count(db, "SELECT COUNT(*) FROM refused_changes"));
    std::printf("progress values reported: %zu", progress.size());
    for (std::size_t i = 0; i < progress.size(); i += std::max<std::size_t>(1, progress.size() / 12))
        std::printf(" [%.1f s: %.2f]", progress[i].first - switchStart, progress[i].second);
    std::printf("\nrows left of A: %lld sale lines; rows of B's business row: %lld\n",
                count(db, "SELECT COUNT(*) FROM transaction_detail WHERE business_id = ?", {businessA}),
                count(db, "SELECT COUNT(*) FROM businesses WHERE id = ?", {businessB}));
    progressWatch = {};
    root.reset();
    services.reset();
    return done ? 0 : 1;
}
