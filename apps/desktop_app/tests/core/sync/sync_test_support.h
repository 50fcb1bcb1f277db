#pragma once
// Shared pieces of the sync tests: the stand-in server on free ports with an account and a
// business, and a client (its own database file, API client, engine and connector).
#include "core/api/api_client.h"
#include "core/foundation/errors.h"
#include "core/sync/powersync_client.h"
#include "core/sync/sync_connector.h"
#include "core/sync/sync_engine.h"
#include "database/engine/app_database.h"
#include "database/engine/database_client.h"
#include "database/engine/sync_database.h"
#include "testing/app_database.h"
#include "testing/event_loop.h"
#include "testing/stand_in_launcher.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "api_requests.h"
#include "backend.h"
#include "crypto.h"
#include "http_server.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the global namespace
// beside QString. Without it a failed comparison would not show the text in readable form.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace sync_test {

using database::engine::Batch;
using database::engine::RowValues;
using nlohmann::json;
using testing_support::waitUntil;

// Records the engine's waits instead of sleeping; a test fires them.
class FakeScheduler {
public:
    // The returned function keeps a pointer to this object and only stores what it is given;
    // nothing runs until fire() is called with the same delay.
    core::SyncScheduler scheduler() {
        return [this](std::chrono::milliseconds delay, QObject* context, std::function<void()> fn) {
            entries_.push_back({delay, QPointer<QObject>(context), std::move(fn)});
        };
    }
    // Counts waits not yet fired, including those whose context object is already gone.
    int count(std::chrono::milliseconds delay) const {
        int n = 0;
        for (const auto& e : entries_) n += e.delay == delay;
        return n;
    }
    // Runs the waits recorded with exactly this delay, in the order they came. With waits of 1 s,
    // 5 s and 1 s, fire(1 s) runs the first and third and leaves the 5 s one.
    void fire(std::chrono::milliseconds delay) {
        // Due entries are moved out before any callback runs, because a callback may schedule
        // again and grow entries_. A new wait of the same delay therefore stays for the next
        // fire().
        std::vector<Entry> due;
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (it->delay == delay) {
                due.push_back(std::move(*it));
                it = entries_.erase(it);
            } else {
                ++it;
            }
        }
        // The QPointer turns null when its object is destroyed, so a wait of a dead context is
        // dropped instead of called.
        for (auto& e : due)
            if (e.context) e.fn();
    }

private:
    struct Entry {
        std::chrono::milliseconds delay;
        QPointer<QObject> context;
        std::function<void()> fn;
    };
    std::vector<Entry> entries_;
};

// Returns an empty string on success. It blocks without running this thread's event loop, so the
// future must be finished already or be finished by another thread.
inline QString failureMessage(const QFuture<void>& future) {
    try {
        QFuture<void>(future).waitForFinished();
        return {};
    } catch (const core::AppException& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

struct Session {
    std::string userId;
    std::string token;
    QString businessId;
    std::string deviceId;
};

// Members are destroyed in reverse order, so the connector goes before the API client, database
// and engine wrapper whose raw pointers it was given.
struct Client {
    QString dir;
    QString attachments;
    std::shared_ptr<database::engine::SyncDatabase> sync;
    std::unique_ptr<database::engine::DatabaseClient> database;
    std::unique_ptr<core::PowersyncClient> powersync;
    std::unique_ptr<core::ApiClient> api;
    std::unique_ptr<core::SyncConnector> connector;
    FakeScheduler scheduler;
    // Counts only the tokens asked for by uploads; credential requests leave it alone, so a test
    // can tell the two paths apart.
    std::atomic<int> uploadTokenRequests{0};
    // Read afresh at each internet check, so a test can change it while the client is running.
    bool online = true;

    core::SyncEngine& engine() { return powersync->engine(); }

    // Connects the engine through the connector's credentials and upload operations.
    void connectWith(const std::string& token) {
        const QString t = QString::fromStdString(token);
        core::TokenProvider credentials = [t] { return QtFuture::makeReadyFuture(core::TokenRecord{t, std::nullopt}); };
        core::TokenProvider uploads = [this, t] {
            ++uploadTokenRequests;
            return QtFuture::makeReadyFuture(core::TokenRecord{t, std::nullopt});
        };
        core::SyncBackendConnector c;
        // Both callbacks capture this client, which is why it must keep its address while the
        // engine is connected; the fixture holds it on the heap.
        c.fetchCredentials = [this, credentials] { return connector->buildSyncCredentials(credentials); };
        c.uploadData = [this, uploads] { return connector->uploadCrudTransaction(uploads, *sync); };
        engine().connect(std::move(c));
    }
    // Both flags are needed: a client can have synced before and still be downloading newer data.
    bool waitSynced(int timeoutMs = 15000) {
        return waitUntil([this] { return sync->currentStatus().hasSynced && !sync->currentStatus().downloading; },
                         timeoutMs);
    }
    // Connects and waits for the first full download.
    bool connectAndWaitSynced(const std::string& token) {
        connectWith(token);
        return waitSynced();
    }
    // Table and condition are pasted into the SQL text, while values belong in args behind
    // question marks. COUNT(*) gives one row even for an empty table, so front() is valid.
    int count(const QString& table, const QString& where, const QVariantList& args) {
        return database->select(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where), args)
            .rows.front()
            .at(0)
            .toInt();
    }
    // A missing row, a NULL and an empty text all come back as an empty string; use count() where
    // the difference matters.
    QString value(const QString& table, const QString& column, const QString& id) {
        const auto r = database->select(QStringLiteral("SELECT %1 FROM %2 WHERE id = ?").arg(column, table), {id});
        return r.isEmpty() ? QString() : r.rows.front().at(0).toString();
    }
};

class StandInFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        server_ = std::make_unique<testing_support::StandInLauncher>(root_.path() + "/server.db",
                                                                     [this](standin::ServerOptions& o) {
                                                                         o.signingKey = "sync-test-signing-key";
                                                                         o.fixedOtp = "12345";
                                                                         // Runs last, so a derived fixture can replace the
                                                                         // values set above as well as add others.
                                                                         adjust(o);
                                                                     });
    }
    virtual void adjust(standin::ServerOptions&) {}
    void TearDown() override {
        // The clients go first so that their engines stop while the server still answers.
        clients_.clear();
        server_.reset();
    }

    standin::StandInServer& server() { return server_->server(); }
    QString apiBase() const { return server_->apiBase(); }
    QString syncBase() const { return server_->syncBase(); }

    json post(const std::string& path, const json& body, const std::string& token = "") {
        httplib::Client cli("127.0.0.1", server().apiPort());
        // A bulk upload (thousands of rows) can take the server longer than 10 s on a loaded machine.
        cli.set_read_timeout(60, 0);
        return standin::api::call(cli, "POST", path, body, token);
    }
    json get(const std::string& path, const std::string& token = "") {
        httplib::Client cli("127.0.0.1", server().apiPort());
        return standin::api::call(cli, "GET", path, nullptr, token);
    }

    static json payloadOf(const std::string& token) { return standin::api::tokenClaims(token); }

    // Sign-up with a one-time code, a new business, and that business selected.
    Session signUpWithBusiness(const std::string& phone, const std::string& businessName) {
        Session s;
        s.deviceId = "device-" + phone;
        EXPECT_EQ(post("/api/Auth/sendOtp", standin::api::sendOtpBody(phone))["success"], true);
        const json verified = post("/api/Auth/verifyOtp", standin::api::verifyOtpBody(phone));
        const std::string otpToken = verified.value("token", "");
        const json signedUp = post("/api/Auth/signup", standin::api::signUpBody(phone, "Owner"), otpToken);
        s.token = signedUp.value("token", "");
        s.userId = payloadOf(s.token)["sub"].get<std::string>();
        // Must be set before the business is created, because the calls below read this member and
        // not the session's token. A later sign-up replaces it.
        sessionToken_ = s.token;
        const QString business = createAndSelectBusiness(s, businessName);
        s.businessId = business;
        s.token = selectedToken(s, business);
        return s;
    }
    // Creates the business and finds its id, but does not select it; selectedToken() does that.
    QString createAndSelectBusiness(const Session& s, const std::string& name) {
        const json types = get("/api/BusinessType");
        const std::string token = sessionToken_;
        EXPECT_EQ(post("/api/Auth/business/create", standin::api::createBusinessBody(s.userId, name, types.at(0)["id"]),
                       token)["success"],
                  true);
        const json list = get("/api/Auth/userBusiness/" + s.userId, token);
        for (const auto& entry : list["userBusiness"]) {
            const std::string id = entry["businessId"].get<std::string>();
            // The new id is the first one in the user's list not handed out before. With A already
            // known, a list of A and B gives B.
            if (!known_.count(id)) {
                known_.insert(id);
                return QString::fromStdString(id);
            }
        }
        ADD_FAILURE() << "no new business";
        return {};
    }
    // Authorised by the sign-up token, not by s.token. The result is empty if the reply carries no
    // token.
    std::string selectedToken(const Session& s, const QString& businessId) {
        const json selected =
            post("/api/Auth/business/select2",
                 standin::api::selectBusinessBody(s.userId, businessId.toStdString(), s.deviceId), sessionToken_);
        EXPECT_EQ(selected["success"], true) << selected.dump();
        return selected.value("token", "");
    }

    // Ends a client as a quit application would (engine and files closed) and starts it again on
    // the same files.
    Client* restartClient(Client* client, bool fakeScheduler = false) {
        // Read before the erase below destroys the client. The same name leads to the same folder
        // and database key, so the old data opens again.
        const QString name = QDir(client->dir).dirName();
        for (auto it = clients_.begin(); it != clients_.end(); ++it)
            if (it->get() == client) {
                clients_.erase(it);
                break;
            }
        return makeClient(name, fakeScheduler);
    }

    Client* makeClient(const QString& name, bool fakeScheduler = false) {
        auto c = std::make_unique<Client>();
        c->dir = root_.path() + "/" + name;
        QDir().mkpath(c->dir);
        c->attachments = c->dir + "/Documents/Brivano/attachments";
        c->sync = database::engine::SyncDatabase::open(c->dir + "/powersync.db", testing_support::rawDatabaseKey(name),
                                                       database::engine::appEngineSchema());
        c->database = std::make_unique<database::engine::DatabaseClient>(c->sync, database::engine::appOrmMigration());
        c->database->ensureOpen();
        c->powersync = std::make_unique<core::PowersyncClient>(c->sync, "Brivano/attachments", c->attachments);
        // Set before any connect, so the engine's first wait is already recorded.
        if (fakeScheduler) c->engine().setScheduler(c->scheduler.scheduler());
        c->api = std::make_unique<core::ApiClient>(core::ApiEndpoints{apiBase(), syncBase()});
        core::SyncConnector::Dependencies deps;
        deps.apiClient = c->api.get();
        deps.databaseClient = c->database.get();
        deps.powersyncClient = c->powersync.get();
        // Taken before the move below. Moving the unique_ptr leaves the Client where it is, so
        // this pointer stays valid until restartClient() or TearDown().
        Client* raw = c.get();
        deps.checkInternet = [raw] { return QtFuture::makeReadyFuture(raw->online); };
        c->connector = std::make_unique<core::SyncConnector>(std::move(deps));
        clients_.push_back(std::move(c));
        return raw;
    }

    // Declared first and so destroyed last, after the members whose files lie in it.
    QTemporaryDir root_;
    std::unique_ptr<testing_support::StandInLauncher> server_;
    std::string sessionToken_;
    std::set<std::string> known_;
    std::vector<std::unique_ptr<Client>> clients_;
};

}  // namespace sync_test
