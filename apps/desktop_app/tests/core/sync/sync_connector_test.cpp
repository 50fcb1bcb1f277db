// The connector against a loopback HTTP fixture: the upload body, the answers that complete or
// keep a transaction, the folder steps, the reconnect rules and the sync state stream.
#include "core/api/api_client.h"
#include "core/foundation/logger.h"
#include "core/network/network_failure.h"
#include "core/sync/powersync_client.h"
#include "core/sync/sync_connector.h"
#include "database/engine/app_database.h"
#include "database/engine/database_client.h"
#include "database/engine/sync_database.h"
#include "loopback_server.h"
#include "test_support.h"
#include "testing/app_database.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QJsonObject>

using namespace core;
using core::Subscription;
using database::engine::Batch;
using database::engine::CrudEntry;
using testing_support::waitUntil;

namespace {

// Gives an empty text for success and "type: message" for an AppException, so a test can compare
// the outcome in one line. Any other exception passes through to the test. The wait runs the event
// loop, which a plain waitForFinished() would block.
QString errorOf(QFuture<void> future) {
    // A business switch takes the write lock beside the window and goes on in the event loop.
    testing_support::waitUntil([&] { return future.isFinished(); }, 20000);
    try {
        // Rethrows the exception stored in the future.
        future.waitForFinished();
        return {};
    } catch (const AppException& e) {
        return e.typeName() + ": " + e.message();
    }
}

// Runs the real connector, API client and encrypted database against a local HTTP server. A test
// steers the answer through status and answer, and the connection check through online.
class Connector : public ::testing::Test {
protected:
    void SetUp() override {
        // Both fields are read at each request, so a test can change the answer between two
        // uploads without a new server.
        server.server().Post("/api/sync", [this](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content(answer, "application/json");
        });
        server.start();
        ASSERT_TRUE(dir.isValid());
        sync = database::engine::SyncDatabase::open(
            dir.path() + "/powersync.db", testing_support::rawDatabaseKey("key"), database::engine::appEngineSchema());
        // The clients are built on the one open database, so a row written through database shows
        // up in the queue that sync reports.
        database = std::make_unique<database::engine::DatabaseClient>(sync, database::engine::appOrmMigration());
        database->ensureOpen();
        powersync = std::make_unique<PowersyncClient>(sync, "Brivano/attachments", dir.path() + "/attachments");
        api = std::make_unique<ApiClient>(ApiEndpoints{server.origin(), server.origin()});
        makeConnector({});
    }
    // Replaces the fixture's connector. The adjustment runs last and can therefore override each
    // default set here; an empty function keeps them.
    void makeConnector(std::function<void(SyncConnector::Dependencies&)> adjust) {
        SyncConnector::Dependencies deps;
        deps.apiClient = api.get();
        deps.databaseClient = database.get();
        deps.powersyncClient = powersync.get();
        // Reads the field at every call, so setting online later affects the connector already
        // made.
        deps.checkInternet = [this] { return QtFuture::makeReadyFuture(online); };
        if (adjust) adjust(deps);
        connector = std::make_unique<SyncConnector>(std::move(deps));
    }
    // A connector of the app state `state` whose every token is refused, each ask noted in
    // `askedFor` as "business/user".
    void makeRefusingConnector(const SyncAppState& state, QStringList& askedFor) {
        // The state is held by reference and copied at each ask, so a test can change the user or
        // business between two calls on the same connector.
        makeConnector([&state, &askedFor](SyncConnector::Dependencies& deps) {
            deps.appState = [&state] { return state; };
            deps.obtainSessionToken = [&askedFor](const QString& businessId, bool, const QString& userId,
                                                  SessionTokenOptions) {
                askedFor << businessId + "/" + userId;
                // The refusal comes back inside the future, the way a failed request would, and
                // not as an exception out of the call itself. It ends the reconnect right after
                // the token step, so no sync connection is needed.
                return QtFuture::makeExceptionalFuture<TokenRecord>(
                    std::make_exception_ptr(AppException("token refused")));
            };
        });
    }
    // Goes through batch(), so the row is also queued for upload, as one transaction of its own.
    void writeParty(const QString& id) {
        database->batch([&](Batch& b) { b.insert("parties", {{"id", id}, {"name", "N"}, {"business_id", "b"}}); });
    }
    // Makes one upload pass and returns its failure as text, or an empty text. The tests below
    // rely on one pass dealing with no more than the oldest waiting transaction.
    QString upload() {
        TokenProvider provider = [] { return QtFuture::makeReadyFuture(TokenRecord{"TOKEN-1", std::nullopt}); };
        auto done = connector->uploadCrudTransaction(provider, *sync);
        EXPECT_TRUE(waitUntil([&] { return done.isFinished(); }));
        return errorOf(done);
    }

    api_test::LoopbackServer server;
    int status = 200;
    std::string answer = R"({"success":true})";
    bool online = true;
    // Members are destroyed from the last to the first: the connector goes before the clients it
    // points to, and the folder goes after the database whose file lies in it.
    QTemporaryDir dir;
    std::shared_ptr<database::engine::SyncDatabase> sync;
    std::unique_ptr<database::engine::DatabaseClient> database;
    std::unique_ptr<PowersyncClient> powersync;
    std::unique_ptr<ApiClient> api;
    std::unique_ptr<SyncConnector> connector;
};

// The fixed text pins the whole format: id leads the data, the other keys follow alphabetically, a
// null value is sent as null, and a DELETE has no data beyond the id.
TEST(SyncUploadBatch, KeysInOrderIdFirstDeleteWithIdAlone) {
    // Of the two numbers only the second, the transaction id, is sent, as the text "7". The first
    // one differs per entry and does not appear in the body.
    CrudEntry put{1,       7,     "PUT",
                  "sales", "s-1", QJsonObject{{"voucher_no", "V-1"}, {"attachment", QJsonValue()}, {"total", 10.5}}};
    CrudEntry patch{2, 7, "PATCH", "sales", "s-1", QJsonObject{{"total", 11}}};
    CrudEntry del{3, 7, "DELETE", "sale_details", "d-1", std::nullopt};
    EXPECT_EQ(
        SyncConnector::syncUploadBatch({put, patch, del}).toStdString(),
        R"([{"txn":"7","method":"PUT","location":"sales","data":{"id":"s-1","attachment":null,"total":10.5,"voucher_no":"V-1"}},)"
        R"({"txn":"7","method":"PATCH","location":"sales","data":{"id":"s-1","total":11}},)"
        R"({"txn":"7","method":"DELETE","location":"sale_details","data":{"id":"d-1"}}])");
}

TEST(SyncUploadBatch, TextsAreEscapedAsTheJsonWriterDoesAndADataIdIsNotSentTwice) {
    // Covers quotes, both slashes, control characters with and without a short escape, a letter of
    // three UTF-8 bytes and a character of four, which takes two units in a QString.
    const QString tricky = QString::fromUtf8("a\"b\\c/d\n\t\r\b\f\x01\x1f \xe0\xa6\x95 \xf0\x9f\x98\x80");
    // The data has an id of its own, which must give way to the entry's id and not appear as a
    // second key.
    CrudEntry put{4, 9, "PUT", "parties", tricky, QJsonObject{{"id", "ignored"}, {"name", tricky}, {"n", 3}}};
    const QString body = SyncConnector::syncUploadBatch({put});
    // Qt's own writer supplies the expected text. It only writes arrays and objects here, so the
    // text is wrapped in an array and the brackets are cut off again: ["a"] becomes "a" with its
    // quotes.
    const QString escaped =
        QString::fromUtf8(QJsonDocument(QJsonArray{tricky}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    EXPECT_EQ(body.toStdString(), (R"([{"txn":"9","method":"PUT","location":"parties","data":{"id":)" + escaped +
                                   R"(,"n":3,"name":)" + escaped + "}}]")
                                      .toStdString());
    // Parsing the body back proves that the escapes restore the same text, not only that both
    // writers agree.
    const QJsonObject data = QJsonDocument::fromJson(body.toUtf8()).array().at(0).toObject().value("data").toObject();
    EXPECT_EQ(data.value("id").toString(), tricky);
    EXPECT_EQ(data.value("name").toString(), tricky);
}

TEST_F(Connector, AnEmptyQueueSendsNothingAndIsEmpty) {
    EXPECT_EQ(upload(), "");
    EXPECT_EQ(server.requestCount("/api/sync"), 0u);
    EXPECT_TRUE(connector->isUploadQueueEmpty().result());
}

TEST_F(Connector, OneTransactionIsOneBearerRequestWithItsEntries) {
    // Three inserts in one batch make one transaction, hence one request with three entries.
    database->batch([&](Batch& b) {
        for (const char* id : {"p-1", "p-2", "p-3"}) b.insert("parties", {{"id", id}, {"name", "N"}});
    });
    EXPECT_EQ(upload(), "");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer TOKEN-1");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    const QJsonArray body = QJsonDocument::fromJson(QByteArray::fromStdString(requests[0].body)).array();
    ASSERT_EQ(body.size(), 3);
    const QString txn = body[0].toObject()["txn"].toString();
    // The number itself is not fixed by the test; it only has to be present and the same in all
    // entries.
    EXPECT_FALSE(txn.isEmpty());
    for (const auto& v : body) {
        EXPECT_EQ(v.toObject()["txn"].toString(), txn);
        EXPECT_EQ(v.toObject()["method"].toString(), "PUT");
        EXPECT_EQ(v.toObject()["location"].toString(), "parties");
    }
    // Searched in the raw body, because the parsed object no longer shows that id came first.
    EXPECT_TRUE(requests[0].body.find(R"("data":{"id":"p-1")") != std::string::npos);
    EXPECT_EQ(sync->pendingTransactionCount(), 0);
}

// A transaction ends in one of three ways: completed and gone, kept in the queue for another try,
// or moved to the refused changes so that later ones can pass. A 200 with false needs a message
// that is not blank to count as a refusal. The statuses 400, 403 and 404 refuse for good, while
// 401, 408, 429 and the 5xx answers here keep the transaction, even with a message.
TEST_F(Connector, OnlyATrueSuccessCompletesTheTransactionAndARefusalForGoodStepsAside) {
    const struct {
        int status;
        const char* answer;
        bool completed;
        const char* error;    // prefix of the failure
        const char* refused;  // the kept message when refused for good, else nullptr
    } cases[] = {
        {200, R"({"success":true})", true, "", nullptr},
        {200, R"({"success":true,"other":1})", true, "", nullptr},
        {200, R"({"success":false})", false, "", nullptr},
        {200, R"({"success":false,"message":"Closed period"})", false, "", "Closed period"},
        {200, R"({"success":false,"message":"  "})", false, "", nullptr},
        {200, R"({"success":"true"})", false, "InvalidJsonException: Invalid json: ", nullptr},
        {200, R"({})", false, "InvalidJsonException: Invalid json: ", nullptr},
        {200, R"([true])", false, "FormatException", nullptr},
        {500, R"({"success":true})", false, "NetworkFailure", nullptr},
        {503, R"({"success":false,"message":"busy"})", false, "Exception: Unsuccessful response status code: 503",
         nullptr},
        {401, R"({"success":false,"message":"expired"})", false, "Exception: Unsuccessful response status code: 401",
         nullptr},
        {408, R"({"success":false,"message":"slow"})", false, "Exception: Unsuccessful response status code: 408",
         nullptr},
        {429, R"({"success":false,"message":"later"})", false, "Exception: Unsuccessful response status code: 429",
         nullptr},
        {400, R"({"success":false,"message":"bad"})", false, "", "bad"},
        {403, R"({"success":false,"message":"The role may not delete rows of parties"})", false, "",
         "The role may not delete rows of parties"},
        {404, "not json", false, "", "Unsuccessful response status code: 404"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.answer);
        // Empties the queue and the refused changes of the case before, so each case starts with
        // exactly one transaction.
        sync->clearAllData();
        writeParty("p");
        status = c.status;
        answer = c.answer;
        const QString error = upload();
        // Searching backwards from position 0 is a test for the start of the text: it gives 0 on a
        // match and npos otherwise.
        EXPECT_EQ(error.toStdString().rfind(c.error, 0), 0u) << error.toStdString();
        // An empty prefix matches every text, so the line above proves nothing for those cases;
        // this one demands that the error is empty exactly when the prefix is.
        EXPECT_EQ(*c.error == 0, error.isEmpty()) << error.toStdString();
        const auto refused = sync->refusedChanges();
        // A refused transaction leaves the queue just as a completed one does: the 400 case leaves
        // 0 waiting, the 503 case leaves 1.
        EXPECT_EQ(sync->pendingTransactionCount(), c.completed || c.refused ? 0 : 1);
        ASSERT_EQ(refused.size(), c.refused ? 1u : 0u);
        if (!c.refused) continue;
        EXPECT_EQ(refused[0].statusCode, c.status);
        EXPECT_EQ(refused[0].message, c.refused);
        ASSERT_EQ(refused[0].entries.size(), 1u);
        EXPECT_EQ(refused[0].entries[0].table, "parties");
        EXPECT_EQ(refused[0].entries[0].id, "p");
        // The kept change still has its data, which a retry needs to send the row again.
        EXPECT_EQ(refused[0].entries[0].opData->value("name").toString(), "N");
    }
}

TEST_F(Connector, ARefusedTransactionIsRetriedAsTheLastOneOrDiscarded) {
    writeParty("refused");
    status = 403;
    answer = R"({"success":false,"message":"no"})";
    // A refusal for good is not an error of the upload; the transaction is moved aside and the
    // call succeeds.
    EXPECT_EQ(upload(), "");
    writeParty("later");
    EXPECT_FALSE(connector->isUploadQueueEmpty().result()) << "the later write waits";
    ASSERT_EQ(sync->refusedChangeCount(), 1);
    const qint64 id = sync->refusedChanges().front().id;

    std::vector<std::vector<database::engine::RefusedChange>> seen;
    // The watcher gets the current list first, so the refused change above is its first call.
    Subscription watch = connector->watchRefusedChanges([&](const auto& changes) { seen.push_back(changes); });
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 1; }));
    ASSERT_EQ(seen.back().size(), 1u);

    ASSERT_TRUE(connector->retryRefusedChange(id).result());
    // The first retry took the change out of the refused list, so its id no longer names anything.
    EXPECT_FALSE(connector->retryRefusedChange(id).result()) << "only once";
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 2 && seen.back().empty(); }));
    // Back in the queue behind the later write, as one transaction of its own.
    EXPECT_EQ(sync->pendingTransactionCount(), 2);
    auto first = sync->nextCrudTransaction();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->entries.front().id, "later");
    // Only complete() takes a transaction off the queue; without it the next call would return the
    // same one.
    first->complete();
    auto retried = sync->nextCrudTransaction();
    ASSERT_TRUE(retried);
    ASSERT_EQ(retried->entries.size(), 1u);
    EXPECT_EQ(retried->entries.front().id, "refused");
    EXPECT_EQ(retried->entries.front().op, "PUT");
    // The retried change gets a new, higher transaction id, which places it behind what was
    // already waiting.
    EXPECT_GT(retried->transactionId, first->transactionId);
    // The next local write takes a transaction id of its own.
    writeParty("after");
    // The retried transaction was only looked at, not completed, so it still waits along with the
    // new write.
    EXPECT_EQ(sync->pendingTransactionCount(), 2);

    // Refused again; this time the user drops it.
    EXPECT_EQ(upload(), "");  // the retried transaction is next now
    // The server still answers 403, so the same change is refused a second time.
    ASSERT_EQ(sync->refusedChangeCount(), 1);
    EXPECT_TRUE(connector->discardRefusedChange(sync->refusedChanges().front().id).result());
    EXPECT_EQ(sync->refusedChangeCount(), 0);
    // Dropping the refused change does not touch the write that waits in the queue.
    EXPECT_EQ(sync->pendingTransactionCount(), 1);
    EXPECT_EQ(sync->nextCrudTransaction()->entries.front().id, "after");

    // A clear of all local data takes the refused changes with the queue.
    EXPECT_EQ(upload(), "");  // "after"
    ASSERT_GT(sync->refusedChangeCount(), 0);
    sync->clearAllData();
    EXPECT_EQ(sync->refusedChangeCount(), 0);
    EXPECT_TRUE(connector->isUploadQueueEmpty().result());
}

TEST_F(Connector, PicturesWaitingForUploadKeepTheQueueFromBeingEmpty) {
    // The row is set directly in the queue table, so there is no picture file behind it. In state
    // 0 it counts as waiting, in state 1 it does not, and the queue of changes is empty
    // throughout.
    sync->execute("INSERT INTO attachments_queue (id, filename, timestamp, state) VALUES ('a', 'a.jpg', 1, 0)");
    EXPECT_FALSE(connector->isUploadQueueEmpty().result());
    sync->execute("UPDATE attachments_queue SET state = 1");
    EXPECT_TRUE(connector->isUploadQueueEmpty().result());
}

TEST_F(Connector, AFailingFolderDeletionIsLoggedAndTheFolderIsStillMade) {
    std::vector<QString> made;
    // Only the first question about the folder is answered with yes. The connector first sees a
    // folder to delete, and after the failed deletion sees none and has to make it.
    int asked = 0;
    makeConnector([&](SyncConnector::Dependencies& deps) {
        // The folder is there at first; the failed deletion took it half away.
        deps.folderOps.exists = [&](const QString&) { return ++asked == 1; };
        deps.folderOps.removeAll = [](const QString&) { throw AppException("disk says no"); };
        deps.folderOps.makePath = [&](const QString& path) { made.push_back(path); };
    });
    api_test::CapturedOutput output;
    // Waiting would rethrow a failure of the operation, so this line also proves that the deletion
    // error does not reach the caller.
    connector->runSyncOp(SyncOp::recreate).waitForFinished();
    bool logged = false;
    for (const auto& r : output.records())
        logged |=
            r.level == LogLevel::Severe && r.message == "Run recreate op failed!" && r.error.contains("disk says no");
    EXPECT_TRUE(logged);
    // Exactly one creation, at the path the fixture gave to PowersyncClient.
    EXPECT_EQ(made, std::vector<QString>{dir.path() + "/attachments"});
}

TEST_F(Connector, CreateMakesTheMissingFolderAndKeepsAnExistingOne) {
    const QString folder = dir.path() + "/attachments";
    connector->runSyncOp(SyncOp::create).waitForFinished();
    ASSERT_TRUE(QDir(folder).exists());
    // The file is a marker: it survives a create on the existing folder and is gone after a
    // recreate, although the folder is there both times.
    QFile keep(folder + "/keep.jpg");
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    connector->runSyncOp(SyncOp::create).waitForFinished();
    EXPECT_TRUE(QFile::exists(folder + "/keep.jpg"));
    connector->runSyncOp(SyncOp::recreate).waitForFinished();
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_FALSE(QFile::exists(folder + "/keep.jpg"));
}

TEST_F(Connector, ReconnectNeedsABusinessAndOnlineWhenAsked) {
    int obtained = 0;
    SyncAppState state{false, "", "user-1"};
    makeConnector([&](SyncConnector::Dependencies& deps) {
        deps.appState = [&] { return state; };
        deps.obtainSessionToken = [&](const QString&, bool, const QString&, SessionTokenOptions) {
            ++obtained;
            return QtFuture::makeReadyFuture(TokenRecord{"t", std::nullopt});
        };
    });
    online = false;
    // With the second argument set, being offline is reported as a failure; further down the same
    // state without it passes quietly.
    EXPECT_EQ(errorOf(connector->reconnectSyncForBusiness(std::nullopt, true)), "NetworkFailure: Client Offline");
    online = true;
    state.isOnline = true;
    auto none = connector->reconnectSyncForBusiness();
    // Without a business there is nothing to connect, so the future is finished on return, before
    // any event loop runs.
    EXPECT_TRUE(none.isFinished());
    EXPECT_EQ(errorOf(none), "");
    state.isOnline = false;
    state.currentBusinessId = "b-1";
    EXPECT_EQ(errorOf(connector->reconnectSyncForBusiness()), "") << "offline: the engine stays as it is";
    // None of the three calls got as far as the token, and the engine was not asked to connect.
    EXPECT_EQ(obtained, 0);
    EXPECT_FALSE(connector->engine().isConnectionRequested());
}

TEST_F(Connector, AReconnectRightAfterTheConnectionCameBackAsksAgainInsteadOfTrustingTheLastPoll) {
    QStringList askedFor;
    // The last poll saw the connection down; it has come back since (the engine already uploaded).
    SyncAppState state{false, "b-1", "user-1"};
    makeRefusingConnector(state, askedFor);
    const struct {
        const char* what;
        bool probeAnswers;
        QString error;
        // A running total over both cases: it stays at 1 in the second because no further token is
        // asked for.
        qsizetype tokensAsked;
    } cases[] = {
        {"the fresh check says online: the token is asked for", true, "Exception: token refused", 1},
        {"the fresh check says offline too: refused, nothing asked", false, "NetworkFailure: Client Offline", 1},
    };
    for (const auto& c : cases) {
        online = c.probeAnswers;
        EXPECT_EQ(errorOf(connector->reconnectSyncForBusiness(std::nullopt, true)), c.error) << c.what;
        EXPECT_EQ(askedFor.size(), c.tokensAsked) << c.what;
    }
    EXPECT_EQ(askedFor, QStringList{"b-1/user-1"});
}

TEST_F(Connector, ABusinessChosenOnScreenUsesTheStoredUserWhenTheStateHasNoneYet) {
    QStringList askedFor;
    SyncAppState state{true, "", ""};
    makeRefusingConnector(state, askedFor);
    // No users row: the choice fails visibly instead of waiting on a connection never started.
    EXPECT_EQ(errorOf(connector->reconnectSyncForBusiness(QString("b-1"), true)),
              "StateError: No signed-in user is stored to connect the business for.");
    EXPECT_EQ(errorOf(connector->reconnectSyncForBusiness()), "") << "a refresh without a user stays quiet";
    EXPECT_TRUE(askedFor.isEmpty());

    // The users row as the download brings it (a row written here would wait for upload, and a
    // switch is refused while one waits).
    ASSERT_TRUE(sync->applyServerChanges({{database::engine::ServerOp::Kind::Put, "users", "u-9",
                                           QJsonObject{{"user_name", "Rina"}, {"user_phone", "8801711000042"}}}}));
    EXPECT_EQ(errorOf(connector->reconnectSyncForBusiness(QString("b-1"), true)), "Exception: token refused");
    // The user id comes from the row just applied, as the state still has none.
    EXPECT_EQ(askedFor, QStringList{"b-1/u-9"});

    state.userId = "u-1";
    // The outcome is not looked at, since the token is refused again; only the user asked for
    // matters. The stored row of u-9 is still there, so this shows which source goes first.
    errorOf(connector->reconnectSyncForBusiness(QString("b-2"), true));
    EXPECT_EQ(askedFor.back(), "b-2/u-1") << "the state's user holds when it has one";
}

// Follows one watcher through the whole course: writes raise the count, uploads lower it, a
// download reports its progress, and only the write checkpoint brings the state back to synced.
TEST_F(Connector, SyncStateFollowsTheQueue) {
    std::vector<SyncState> seen;
    Subscription watch = connector->watchSyncState([&](const SyncState& s) { seen.push_back(s); });
    // The current state arrives first, without a change, and has to be seen before the first write
    // so that the later ones are told apart.
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 1; }));
    EXPECT_EQ(seen.back(), (SyncState{LocalSyncStatus::synced, 0, 0.0}));
    for (int i = 1; i <= 3; ++i) {
        writeParty(QString("p-%1").arg(i));
        // Looks at the newest state instead of counting calls, since one change may be reported
        // more than once.
        ASSERT_TRUE(waitUntil([&] { return seen.back().pendingUploads == i; }));
        EXPECT_EQ(seen.back().status, LocalSyncStatus::unsynced);
    }
    for (int left = 2; left >= 0; --left) {
        // Stands in for a successful upload by completing the oldest transaction without any
        // request.
        sync->nextCrudTransaction()->complete();
        ASSERT_TRUE(waitUntil([&] { return seen.back().pendingUploads == left; }));
        // Once a transaction has gone through, the state is syncing and no longer unsynced, and it
        // stays so even with 0 left.
        EXPECT_EQ(seen.back().status, LocalSyncStatus::syncing);
    }
    sync->updateStatus([](database::engine::SyncStatus& s) {
        s.downloadProgress = database::engine::DownloadProgress{250, 1000};
    });
    // 250 of 1000 gives 0.25, which a double holds exactly, so the plain comparison is enough.
    ASSERT_TRUE(waitUntil([&] { return seen.back().downloadProgress == 0.25; }));
    EXPECT_EQ(seen.back().status, LocalSyncStatus::syncing) << "the downloads wait for the write checkpoint";
    // The server's write checkpoint takes the gate down, as the engine stores it.
    database->customStatement(
        "INSERT OR REPLACE INTO ps_kv (key, value) VALUES ('target_checkpoint_request_id', 12)");
    ASSERT_TRUE(waitUntil([&] { return seen.back().status == LocalSyncStatus::synced; }));
    watch.cancel();
    // Taken after cancel(), so that a late call for the write below would raise it.
    const size_t before = seen.size();
    writeParty("after");
    // Runs the event loop for a while; without it a notification still under way could not arrive
    // and the check would pass for the wrong reason.
    QTest::qWait(60);
    EXPECT_EQ(seen.size(), before);
}

}  // namespace

namespace {

// The wrapper turns a function returning a future into one that takes a callback, which receives a
// null pointer for success or the exception.
TEST(CompletionOperation, ReportsSuccessAndTheFailure) {
    QObject context;
    // The optional tells a callback not yet made from one that reported success, since success
    // itself is a null pointer.
    std::optional<std::exception_ptr> seen;
    completionOperation([] { return QtFuture::makeReadyFuture(); }, &context)([&](std::exception_ptr e) { seen = e; });
    ASSERT_TRUE(waitUntil([&] { return seen.has_value(); }));
    EXPECT_EQ(*seen, nullptr);
    seen.reset();
    // Here the function throws before it has a future to return; that failure must reach the
    // callback too and not escape from the call.
    completionOperation([]() -> QFuture<void> { throw core::NetworkFailure::clientOffline(); },
                        &context)([&](std::exception_ptr e) { seen = e; });
    ASSERT_TRUE(waitUntil([&] { return seen.has_value(); }));
    // Rethrown to check that the original type has come through unchanged.
    EXPECT_THROW(std::rethrow_exception(*seen), core::NetworkFailure);
}

}  // namespace
