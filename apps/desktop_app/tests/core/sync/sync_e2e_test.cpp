// The sync connector and engine end to end against the stand-in server on free loopback ports:
// two clients (two database files) of one business, uploads, the stream, held checkpoints,
// refused and repeated uploads, a business switch, token expiry, a corrupted data line and a
// restart with a waiting queue.
#include "sync_test_support.h"

#include "core/foundation/logger.h"
#include "core/network/network_failure.h"
#include "database/engine/sqlite_connection.h"
#include "seed.h"
#include "testing/held_write_lock.h"

#include <sqlite3.h>

#include <QTimer>

#include <gtest/gtest.h>

#include <condition_variable>
#include <limits>
#include <thread>

using namespace core;
using namespace sync_test;
using namespace std::chrono_literals;

namespace {

// Tests drive whole clients against a local server and judge the result from outside: row counts
// and values, the number of queued transactions, the sync status and what a second client
// receives. The usual path is sign up, make a client, connect and wait for the first snapshot,
// write locally, then wait for the queue to drain or a download to apply. Faults are set on the
// server's backend just before the write they should hit and cleared before the retry. Where a
// client has a fake scheduler, the 5 s retry runs when the test fires it, so the state between two
// tries can be inspected.
class SyncEndToEnd : public StandInFixture {};

// An upload entry of another device: a customer `id` named `name` in the business.
json customerEntry(const std::string& id, const std::string& name, const QString& businessId) {
    // The entry has the shape the sync endpoint takes in its JSON array, so a test can post rows
    // straight to the server without a second client. Its columns match those of partyRow.
    return {{"txn", "1"},
            {"method", "PUT"},
            {"location", "parties"},
            {"data",
             {{"id", id},
              {"name", name},
              {"company_name", ""},
              {"phone", "01700000000"},
              {"address", "Dhaka"},
              {"party_type_id", standin::kCustomerPartyTypeId},
              {"business_id", businessId.toStdString()},
              {"created_by", "u"},
              {"created_at", 1}}}};
}

// The same customer row as customerEntry, as values for a local insert. Apart from the business,
// rows differ just by id and name, so those two columns are what the tests compare.
RowValues partyRow(const QString& id, const QString& businessId, const QString& name) {
    return {{"id", id},
            {"name", name},
            {"company_name", ""},
            {"phone", "01700000000"},
            {"address", "Dhaka"},
            {"party_type_id", QString::fromLatin1(standin::kCustomerPartyTypeId)},
            {"business_id", businessId},
            {"created_by", "u"},
            {"created_at", 1}};
}

// Follows one batch through the whole round trip: queued as a unit, sent, downloaded by a client
// that connects later, then changed and deleted there with both changes coming back.
TEST_F(SyncEndToEnd, ALocalBatchLeavesAsOneRequestAndReachesTheSecondClient) {
    const Session s = signUpWithBusiness("8801711100001", "Rahim Store");
    auto a = makeClient("a");
    auto b = makeClient("b");
    ASSERT_TRUE(a->connectAndWaitSynced(s.token));
    // The first snapshot brought the business row down.
    EXPECT_EQ(a->count("businesses", "id = ?", {s.businessId}), 1);

    a->database->batch([&](Batch& batch) {
        batch.insert("parties", partyRow("p-1", s.businessId, "Karim"));
        batch.insert("parties", partyRow("p-2", s.businessId, "Salma"));
    });
    // The queue counts transactions and not rows, so the batch's two inserts give 1.
    EXPECT_EQ(a->sync->pendingTransactionCount(), 1);
    ASSERT_TRUE(waitUntil([&] { return a->sync->pendingTransactionCount() == 0; }));
    EXPECT_EQ(a->uploadTokenRequests.load(), 1) << "one transaction, one request";

    ASSERT_TRUE(b->connectAndWaitSynced(s.token));
    // The two new parties beside the business's general customer and general supplier.
    ASSERT_TRUE(waitUntil([&] { return b->count("parties", "business_id = ?", {s.businessId}) == 4; }));
    EXPECT_EQ(b->value("parties", "name", "p-2"), "Salma");
    // What came down is not queued again.
    EXPECT_EQ(b->sync->pendingTransactionCount(), 0);

    // A change on the second client streams back to the first.
    b->database->customStatement("UPDATE parties SET name = ? WHERE id = ?", {"Karim Uddin", "p-1"});
    // This wait also proves that the first client's stream stayed open after its own upload.
    ASSERT_TRUE(waitUntil([&] { return a->value("parties", "name", "p-1") == "Karim Uddin"; }));
    b->database->customStatement("DELETE FROM parties WHERE id = ?", {"p-2"});
    ASSERT_TRUE(waitUntil([&] { return a->count("parties", "id = ?", {"p-2"}) == 0; }));
    EXPECT_FALSE(a->sync->currentStatus().uploadError.has_value());
}

// The fixture already derives from the test base class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in that base a second time.
class RefusedUploads : public SyncEndToEnd, public ::testing::WithParamInterface<standin::UploadFaults> {};

// Runs the same insert through two refused tries and one accepted try. The transaction must count
// as pending until the server has really taken it, whichever way the refusal is expressed.
TEST_P(RefusedUploads, KeepTheTransactionAndRetryAfterFiveSeconds) {
    const Session s = signUpWithBusiness("8801711100002", "Shop");
    auto a = makeClient("a", /*fakeScheduler=*/true);
    ASSERT_TRUE(a->connectAndWaitSynced(s.token));

    // The fault is set after the first sync and before the insert, so the very first upload try of
    // this row already meets it.
    server().backend().setUploadFaults(GetParam());
    a->database->batch([&](Batch& batch) { batch.insert("parties", partyRow("p-9", s.businessId, "Kept")); });
    // A pending 5 s timer is the sign that the try has ended and a retry is planned. Checking the
    // queue before that could pass merely because the upload was still under way.
    ASSERT_TRUE(waitUntil([&] { return a->scheduler.count(5000ms) == 1; }));
    EXPECT_EQ(a->sync->pendingTransactionCount(), 1) << "a refused upload is never reported as done";
    const int tries = a->uploadTokenRequests.load();

    // A second retry round while the server still refuses: still kept, another 5 s wait.
    a->scheduler.fire(5000ms);
    // Firing uses up the old timer, so the wait looks for a new one together with one more token
    // request. If the first round left the count at 1, it ends at 2, which shows that a real
    // second try was made.
    ASSERT_TRUE(
        waitUntil([&] { return a->scheduler.count(5000ms) == 1 && a->uploadTokenRequests.load() == tries + 1; }));
    EXPECT_EQ(a->sync->pendingTransactionCount(), 1);

    server().backend().setUploadFaults({});
    a->scheduler.fire(5000ms);
    ASSERT_TRUE(waitUntil([&] { return a->sync->pendingTransactionCount() == 0; }));
    // An empty queue on the first client says only that it believes the upload is done; a second
    // client receiving the row proves that the server stored it.
    auto b = makeClient("b");
    ASSERT_TRUE(b->connectAndWaitSynced(s.token));
    ASSERT_TRUE(waitUntil([&] { return b->count("parties", "id = ?", {"p-9"}) == 1; }));
}

// One case forces status 500; the other leaves the status at 0 and switches on the next field, so
// a refusal without an error status goes through the same steps.
INSTANTIATE_TEST_SUITE_P(StatusAndSuccessFalse, RefusedUploads,
                         ::testing::Values(standin::UploadFaults{500, false, 0}, standin::UploadFaults{0, true, 0}));

// A refusal for good must not block the queue. The refused transaction moves to a separate list
// with its status and message, the next one is sent, and a retry later puts the refused one back.
TEST_F(SyncEndToEnd, ARefusedTransactionStepsAsideForTheNextAndCanBeRetried) {
    const Session s = signUpWithBusiness("8801711100011", "Shop");
    auto a = makeClient("a");
    auto b = makeClient("b");
    a->connectWith(s.token);
    b->connectWith(s.token);
    ASSERT_TRUE(a->waitSynced());
    ASSERT_TRUE(b->waitSynced());

    // The server refuses the first transaction for good; the one behind it is valid.
    server().backend().setUploadFaults(standin::UploadFaults{.refuseContaining = "refused-row"});
    // Both transactions are written while disconnected, so they are in the queue together before
    // the first upload starts and their order is fixed.
    a->engine().disconnect();
    a->database->batch([&](Batch& batch) {
        batch.insert("parties", partyRow("refused-row", s.businessId, "Refused"));
        batch.insert("parties", partyRow("refused-row-2", s.businessId, "Refused too"));
    });
    a->database->batch([&](Batch& batch) { batch.insert("parties", partyRow("valid-row", s.businessId, "Valid")); });
    ASSERT_EQ(a->sync->pendingTransactionCount(), 2);
    a->connectWith(s.token);

    // The fault matches the text refused-row, which valid-row does not contain, so the second
    // transaction passes while the fault is still set.
    ASSERT_TRUE(waitUntil([&] { return b->count("parties", "id = ?", {"valid-row"}) == 1; }))
        << "the valid transaction behind the refused one arrives";
    ASSERT_TRUE(waitUntil([&] { return a->sync->pendingTransactionCount() == 0; }));
    const auto refused = a->sync->refusedChanges();
    ASSERT_EQ(refused.size(), 1u) << "moved whole, as one transaction";
    EXPECT_EQ(refused[0].statusCode, 403);
    EXPECT_EQ(refused[0].message, "Refused by a test: refused-row");
    // The id refused-row-2 was not itself named in the message, yet it moves along with the first
    // row, because a transaction is accepted or refused as a unit.
    ASSERT_EQ(refused[0].entries.size(), 2u);
    EXPECT_EQ(refused[0].entries[0].id, "refused-row");
    EXPECT_EQ(refused[0].entries[1].id, "refused-row-2");
    EXPECT_EQ(b->count("parties", "id LIKE ?", {"refused-row%"}), 0);
    // The pending count is 0 here, but the connector's emptiness check also takes refused changes
    // into account. Code that is about to delete local data has to ask this check and not the
    // count.
    EXPECT_FALSE(a->connector->isUploadQueueEmpty().result()) << "a clean-up must not drop refused changes";

    // Once the server takes it, a retry sends it again as the last transaction.
    server().backend().setUploadFaults({});
    // The retry needs the id of the refused change, not of a row, and the fault must be cleared
    // first or the transaction would be refused again.
    ASSERT_TRUE(a->connector->retryRefusedChange(refused[0].id).result());
    EXPECT_TRUE(a->sync->refusedChanges().empty());
    ASSERT_TRUE(waitUntil([&] { return b->count("parties", "id LIKE ?", {"refused-row%"}) == 2; }));
    ASSERT_TRUE(waitUntil([&] { return a->sync->pendingTransactionCount() == 0; }));
    EXPECT_TRUE(a->connector->isUploadQueueEmpty().result());
    EXPECT_TRUE(waitUntil([&] { return a->value("parties", "name", "refused-row") == "Refused"; }));
}

// Counterpart of the refusal for good: these failures may pass, so the transaction keeps its place
// at the head of the queue and the refused list stays empty.
TEST_F(SyncEndToEnd, ATransientFailureKeepsTheQueueInOrder) {
    const Session s = signUpWithBusiness("8801711100012", "Shop");
    auto a = makeClient("a", /*fakeScheduler=*/true);
    ASSERT_TRUE(a->connectAndWaitSynced(s.token));

    // 401, 408 and 429 are client error codes like the 403 of the test above, but they are kept
    // and retried, so the split cannot be made on the 4xx range alone.
    for (const int status : {500, 503, 401, 408, 429}) {
        SCOPED_TRACE(status);
        server().backend().setUploadFaults(standin::UploadFaults{.forcedStatus = status});
        const QString id = QStringLiteral("p-%1").arg(status);
        a->database->batch([&](Batch& batch) { batch.insert("parties", partyRow(id, s.businessId, "First")); });
        // A separate statement makes a second transaction that depends on the first. If the update
        // overtook the insert, the name could not be relied on to end as Second, which the last
        // loop checks on another client.
        a->database->customStatement("UPDATE parties SET name = ? WHERE id = ?", {"Second", id});
        ASSERT_TRUE(waitUntil([&] { return a->scheduler.count(5000ms) == 1; }));
        EXPECT_EQ(a->sync->pendingTransactionCount(), 2);
        EXPECT_TRUE(a->sync->refusedChanges().empty()) << "only a refusal for good leaves the queue";
        const auto first = a->sync->nextCrudTransaction();
        ASSERT_TRUE(first);
        EXPECT_EQ(first->entries.front().op, "PUT") << "the insert is still first";

        // The queue has to be empty at the end of a round, since the next status again expects
        // exactly 2 pending transactions and one timer.
        server().backend().setUploadFaults({});
        a->scheduler.fire(5000ms);
        ASSERT_TRUE(waitUntil([&] { return a->sync->pendingTransactionCount() == 0; }));
    }
    auto b = makeClient("b");
    ASSERT_TRUE(b->connectAndWaitSynced(s.token));
    for (const char* id : {"p-500", "p-503", "p-401", "p-408", "p-429"})
        ASSERT_TRUE(waitUntil([&] { return b->value("parties", "name", id) == "Second"; })) << id;
}

// A client with unsent changes receives a checkpoint but must not apply it yet. The test builds
// that state by holding back one upload, then shows that the download lands once the upload is
// through.
TEST_F(SyncEndToEnd, ACheckpointArrivingWhileTheQueueHoldsEntriesWaits) {
    const Session s = signUpWithBusiness("8801711100003", "Shop");
    auto a = makeClient("a", /*fakeScheduler=*/true);
    auto b = makeClient("b");
    ASSERT_TRUE(a->connectAndWaitSynced(s.token));
    ASSERT_TRUE(b->connectAndWaitSynced(s.token));

    // The first client's write is refused for now, so it stays queued.
    server().backend().setUploadFaults({0, true, 0});
    a->database->batch([&](Batch& batch) { batch.insert("parties", partyRow("mine", s.businessId, "Local")); });
    ASSERT_TRUE(waitUntil([&] { return a->scheduler.count(5000ms) == 1; }));
    // Clearing the fault lets the second client upload, as the fault acts on the whole server. The
    // first client's row still stays queued, because its retry waits for the fake scheduler to be
    // fired.
    server().backend().setUploadFaults({});

    // The second client's change reaches the server and the first client's stream.
    b->database->batch([&](Batch& batch) { batch.insert("parties", partyRow("theirs", s.businessId, "Remote")); });
    ASSERT_TRUE(waitUntil([&] { return b->sync->pendingTransactionCount() == 0; }));
    // Waits until data lines have really arrived at the first client. Without this, the missing
    // row checked next would prove nothing, since the change might not have reached it yet.
    ASSERT_TRUE(waitUntil([&] {
        const auto st = a->sync->currentStatus();
        return st.downloading && st.downloadProgress && st.downloadProgress->downloadedOperations > 0;
    }));
    EXPECT_EQ(a->count("parties", "id = ?", {"theirs"}), 0) << "held while the queue is not empty";
    EXPECT_EQ(a->count("parties", "id = ?", {"mine"}), 1);

    a->scheduler.fire(5000ms);
    ASSERT_TRUE(waitUntil([&] { return a->count("parties", "id = ?", {"theirs"}) == 1; }));
    EXPECT_EQ(a->count("parties", "id = ?", {"mine"}), 1) << "the local row survives the apply";
    EXPECT_EQ(a->sync->pendingTransactionCount(), 0);
}

// Connecting with a token for another business is all that triggers the switch here; no reset is
// called. The old rows, the old bucket and the old business row must all go.
TEST_F(SyncEndToEnd, ABusinessSwitchReplacesTheData) {
    const Session s = signUpWithBusiness("8801711100004", "First Shop");
    const QString second = createAndSelectBusiness(s, "Second Shop");
    auto a = makeClient("a");
    ASSERT_TRUE(a->connectAndWaitSynced(s.token));
    a->database->batch([&](Batch& batch) { batch.insert("parties", partyRow("old", s.businessId, "Old")); });
    ASSERT_TRUE(waitUntil([&] { return a->sync->pendingTransactionCount() == 0; }));
    // The queue is drained before the switch, so that no change of the first business is left
    // waiting when its data is replaced.
    ASSERT_TRUE(a->connector->isUploadQueueEmpty().result());

    a->connectWith(selectedToken(s, second));
    // Both halves are awaited together: the new business row alone could arrive while the old data
    // is still there.
    ASSERT_TRUE(waitUntil([&] {
        return a->count("businesses", "id = ?", {second}) == 1 && a->count("businesses", "id = ?", {s.businessId}) == 0;
    }));
    EXPECT_EQ(a->count("parties", "id = ?", {"old"}), 0);
    // Checks the sync engine's own bookkeeping besides the app's tables. Bucket names contain the
    // business id, so a pattern around it finds the bucket: 0 for the old business, 1 for the new.
    EXPECT_EQ(a->sync->getAll("SELECT count(*) FROM ps_buckets WHERE name LIKE ?", {"%" + s.businessId + "%"})
                  .rows.at(0)
                  .at(0)
                  .toInt(),
              0)
        << "the old business's bucket is gone";
    EXPECT_EQ(a->sync->getAll("SELECT count(*) FROM ps_buckets WHERE name LIKE ?", {"%" + second + "%"})
                  .rows.at(0)
                  .at(0)
                  .toInt(),
              1);
}

// The file's write lock, held by a connection of its own on a thread of its own until released,
// or for at most `limit` (a fault's way out: the sync worker's busy wait is 30 s).
class WriteLockHolder {
public:
    // The constructor returns before the lock is taken, so callers must go through waitHeld()
    // first. The connection is opened, used and closed on the one thread.
    WriteLockHolder(const QString& path, const QString& key, std::chrono::milliseconds limit) {
        thread_ = std::thread([this, path, key, limit] {
            auto connection = database::engine::Connection::open(path, key, database::engine::ConnectionRole::Writer);
            // BEGIN IMMEDIATE takes SQLite's write lock at once; a plain BEGIN would not take it
            // until the first write.
            const bool began = sqlite3_exec(connection->handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
            std::unique_lock lock(mutex_);
            held_ = began;
            changed_.notify_all();
            // Waiting gives up the mutex, which is what lets held() and release() run meanwhile.
            // The predicate also covers a release asked before this point, as the flag stays set.
            changed_.wait_for(lock, limit, [this] { return releaseAsked_; });
            // The rollback runs with the mutex held and before the flags change, so a caller that
            // reads held() as true knows the transaction was still open at that moment.
            if (began) sqlite3_exec(connection->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
            held_ = false;
            released_ = true;
        });
    }
    // Asks for the release itself, so a test that returns early on a failed assertion does not
    // wait out the limit. The join is required: destroying a joinable std::thread ends the
    // program.
    ~WriteLockHolder() {
        release();
        thread_.join();
    }
    bool waitHeld() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return held_ || released_; });
        return held_;
    }
    bool held() {
        std::lock_guard lock(mutex_);
        return held_;
    }
    bool released() {
        std::lock_guard lock(mutex_);
        return released_;
    }
    void release() {
        std::lock_guard lock(mutex_);
        releaseAsked_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    // Told apart from held_ being false, which is also the state before the lock was taken.
    bool released_ = false;
    bool releaseAsked_ = false;
    std::thread thread_;
};

// Checks that a switch does not block the window's thread while the old connection waits to write.
// The holder's 10 s limit makes a blocked thread show up as a failed check instead of a hang.
TEST_F(SyncEndToEnd, ASwitchWhoseOldStreamWaitsForTheWriteLockKeepsTheWindowTurning) {
    const Session s = signUpWithBusiness("8801711100031", "First Shop");
    const QString second = createAndSelectBusiness(s, "Second Shop");
    auto a = makeClient("a");
    ASSERT_TRUE(a->connectAndWaitSynced(s.token));

    // The old connection's stop is a write of the sync worker: it waits while the lock is held.
    WriteLockHolder lock(a->dir + "/powersync.db", testing_support::rawDatabaseKey("a"), 10s);
    ASSERT_TRUE(lock.waitHeld());
    a->connectWith(selectedToken(s, second));
    bool turnedWhileHeld = false;
    // A zero timer runs when the event loop next turns, and only then is the lock released. If the
    // thread were blocked, the limit would end the hold after 10 s, the timer would run later, and
    // held() would read false.
    QTimer::singleShot(0, qApp, [&] {
        turnedWhileHeld = lock.held();
        lock.release();
    });
    // The 30 s wait is longer than the holder's 10 s limit, so the release is seen even when the
    // timer came too late, and the next check reports the cause.
    ASSERT_TRUE(waitUntil([&] { return lock.released(); }, 30000));
    EXPECT_TRUE(turnedWhileHeld) << "the window's thread turned only once the lock was let go";

    // The stop ran once the lock was free, and the new connection replaced the data.
    ASSERT_TRUE(waitUntil([&] {
        return a->count("businesses", "id = ?", {second}) == 1 && a->count("businesses", "id = ?", {s.businessId}) == 0;
    }));
    EXPECT_TRUE(a->sync->currentStatus().connected);
}

// The text cannot be parsed as a token, so the failure happens while the credentials are built. It
// must still surface as the download error and plan a retry like other connection failures.
TEST_F(SyncEndToEnd, CredentialsThatCannotBeBuiltShowAsTheConnectionError) {
    auto a = makeClient("a", /*fakeScheduler=*/true);
    a->connectWith("not-a-token");
    ASSERT_TRUE(waitUntil([&] { return a->sync->currentStatus().downloadError.has_value(); }));
    EXPECT_EQ(*a->sync->currentStatus().downloadError, "Token is invalid.");
    EXPECT_FALSE(a->sync->currentStatus().connected);
    // With the fake scheduler the retry stays pending and can be counted; a real one might already
    // have started the next try.
    EXPECT_EQ(a->scheduler.count(5000ms), 1) << "tried again after the retry delay";
}

// This client has never synced, so its database holds no users row, and offline it cannot fetch
// one. The call must fail at once and leave no connection requested in the engine.
TEST_F(SyncEndToEnd, ConnectSyncOfflineWithoutTheUsersRowFails) {
    auto a = makeClient("a");
    a->online = false;
    auto done = a->connector->connectSync([] { return QtFuture::makeReadyFuture(TokenRecord{"x", std::nullopt}); });
    ASSERT_TRUE(waitUntil([&] { return done.isFinished(); }));
    // The token x would not be valid either; the message shows that being offline is what ended
    // the call.
    EXPECT_EQ(failureMessage(done), "Client Offline");
    EXPECT_FALSE(a->engine().isConnectionRequested());
}

// The future returned by connectSync finishes after the first sync, so the user's row can be read
// straight away. A file left from earlier use must be gone by then, while the folder itself stays.
TEST_F(SyncEndToEnd, ConnectSyncOnAFirstSignInWaitsForTheFirstSyncAndEmptiesTheAttachmentsFolder) {
    const Session s = signUpWithBusiness("8801711100005", "Shop");
    auto a = makeClient("a");
    QDir().mkpath(a->attachments);
    QFile stale(a->attachments + "/stale.jpg");
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    const std::string token = s.token;
    auto done = a->connector->connectSync([token] {
        return QtFuture::makeReadyFuture(TokenRecord{QString::fromStdString(token), std::nullopt});
    });
    ASSERT_TRUE(waitUntil([&] { return done.isFinished(); }, 15000));
    EXPECT_EQ(failureMessage(done), "");
    EXPECT_TRUE(a->sync->currentStatus().hasSynced);
    EXPECT_EQ(a->count("users", "id = ?", {QVariant(QString::fromStdString(s.userId))}), 1);
    EXPECT_TRUE(QDir(a->attachments).exists());
    EXPECT_FALSE(QFile::exists(a->attachments + "/stale.jpg"));
}

// The unusable token means the first sync can never finish, which leaves the time limit as the way
// for the wait to end.
TEST_F(SyncEndToEnd, TheFirstSyncWaitHasATimeLimit) {
    auto a = makeClient("a", /*fakeScheduler=*/true);
    a->connectWith("not-a-token");
    auto wait = a->engine().waitForFirstSync(30000ms);
    // The limit has its own 30 s timer, told apart by its length from the 5 s connection retry
    // that may be pending as well.
    ASSERT_EQ(a->scheduler.count(30000ms), 1);
    a->scheduler.fire(30000ms);
    ASSERT_TRUE(waitUntil([&] { return wait.isFinished(); }));
    EXPECT_EQ(failureMessage(wait), "The first sync did not finish in time. Check the connection and try again.");
}

// The client is disconnected before the insert so that the row is still queued when the reset
// starts; otherwise an upload might empty the queue and the last count would prove nothing.
TEST_F(SyncEndToEnd, ResetSyncDataClearsTheDataAndTheQueue) {
    const Session s = signUpWithBusiness("8801711100006", "Shop");
    auto a = makeClient("a");
    ASSERT_TRUE(a->connectAndWaitSynced(s.token));
    a->engine().disconnect();
    a->database->batch([&](Batch& batch) { batch.insert("parties", partyRow("p", s.businessId, "P")); });
    EXPECT_FALSE(a->connector->isUploadQueueEmpty().result());
    // A download slice holds the write lock: the reset asks and returns, and clears once it is free.
    testing_support::HeldWriteLock slice(*a->sync);
    auto done = a->connector->resetSyncData();
    // While the lock is held, neither the future nor the queue may change: the transaction is
    // still counted as 1, and drops to 0 after the release.
    EXPECT_FALSE(done.isFinished());
    EXPECT_EQ(a->sync->pendingTransactionCount(), 1);
    slice.release();
    ASSERT_TRUE(waitUntil([&] { return done.isFinished(); }));
    EXPECT_EQ(a->sync->pendingTransactionCount(), 0);
    EXPECT_EQ(a->count("businesses", "1 = 1", {}), 0);
    // The synced mark goes with the data, so the cleared client does not pass for one that holds a
    // snapshot.
    EXPECT_FALSE(a->sync->currentStatus().hasSynced);
    EXPECT_TRUE(QDir(a->attachments).exists());
}

// Two clients edit the same row. The pending local edit must stay visible during the download, and
// because it reaches the server last, its value is the one both clients end with.
TEST_F(SyncEndToEnd, ALocalEditWhileACheckpointStreamsIsKeptAndUploaded) {
    const Session s = signUpWithBusiness("8801711100007", "Shop");
    auto a = makeClient("a", /*fakeScheduler=*/true);
    auto b = makeClient("b");
    // Written before the first connection, so the queue already holds an entry when the first
    // checkpoint comes; the wait below therefore asks for both an empty queue and a finished sync.
    a->database->batch([&](Batch& batch) { batch.insert("parties", partyRow("shared", s.businessId, "First")); });
    a->connectWith(s.token);
    ASSERT_TRUE(waitUntil([&] { return a->sync->pendingTransactionCount() == 0 && a->sync->currentStatus().hasSynced; },
                          15000));
    b->connectWith(s.token);
    ASSERT_TRUE(waitUntil([&] { return b->value("parties", "name", "shared") == "First"; }, 15000));

    // The first client edits the row while its upload is refused; the second client's older edit
    // of the same row streams in meanwhile.
    server().backend().setUploadFaults({0, true, 0});
    a->database->customStatement("UPDATE parties SET name = ? WHERE id = ?", {"Local", "shared"});
    ASSERT_TRUE(waitUntil([&] { return a->scheduler.count(5000ms) == 1; }));
    server().backend().setUploadFaults({});
    b->database->customStatement("UPDATE parties SET name = ? WHERE id = ?", {"Remote", "shared"});
    // Remote must be on the server before Local is sent. The order of arrival decides the final
    // value, so without this wait the outcome could be either name.
    ASSERT_TRUE(waitUntil([&] { return b->sync->pendingTransactionCount() == 0; }));
    ASSERT_TRUE(waitUntil([&] {
        const auto st = a->sync->currentStatus();
        return st.downloadProgress && st.downloadProgress->downloadedOperations > 0;
    }));
    EXPECT_EQ(a->value("parties", "name", "shared"), "Local") << "the server's copy never overwrites a pending edit";

    // Once the edit is uploaded, both clients and the server hold it.
    a->scheduler.fire(5000ms);
    ASSERT_TRUE(waitUntil([&] { return a->sync->pendingTransactionCount() == 0; }));
    ASSERT_TRUE(waitUntil([&] { return b->value("parties", "name", "shared") == "Local"; }));
    EXPECT_EQ(a->value("parties", "name", "shared"), "Local");
    EXPECT_EQ(a->sync->pendingTransactionCount(), 0) << "what came down is not queued";
}

// The server applies the upload but the client sees a failure, so it has to send the same
// transaction again. This is harmless only if a repeated delivery creates no new operations.
TEST_F(SyncEndToEnd, AnUploadWhoseAnswerWasLostIsSentAgainAndAppliedOnce) {
    const Session s = signUpWithBusiness("8801711100008", "Shop");
    auto a = makeClient("a", /*fakeScheduler=*/true);
    ASSERT_TRUE(a->connectAndWaitSynced(s.token));

    standin::UploadFaults lost;
    lost.loseAnswer = true;
    server().backend().setUploadFaults(lost);
    // The server's latest operation id serves as the measure: it must rise with the first delivery
    // and stay the same after the second.
    const std::int64_t before = server().backend().latestOpId();
    a->database->batch([&](Batch& batch) { batch.insert("parties", partyRow("once", s.businessId, "Once")); });
    ASSERT_TRUE(waitUntil([&] { return a->scheduler.count(5000ms) == 1; }));
    const std::int64_t afterFirst = server().backend().latestOpId();
    EXPECT_GT(afterFirst, before) << "the server applied it";
    EXPECT_EQ(a->sync->pendingTransactionCount(), 1) << "but the client never heard so";

    server().backend().setUploadFaults({});
    a->scheduler.fire(5000ms);
    ASSERT_TRUE(waitUntil([&] { return a->sync->pendingTransactionCount() == 0; }));
    EXPECT_EQ(server().backend().latestOpId(), afterFirst) << "the second delivery changed nothing";
    ASSERT_TRUE(waitUntil([&] { return a->count("parties", "id = ?", {"once"}) == 1; }));
}

// The queue lives in the database file, so closing and reopening the client must keep the
// transactions, their number and the local values.
TEST_F(SyncEndToEnd, TheQueueSurvivesARestartAndIsUploadedFirst) {
    const Session s = signUpWithBusiness("8801711100009", "Shop");
    auto a = makeClient("a");
    ASSERT_TRUE(a->connectAndWaitSynced(s.token));
    a->engine().disconnect();
    a->database->batch([&](Batch& batch) {
        batch.insert("parties", partyRow("kept-1", s.businessId, "Kept 1"));
        batch.insert("parties", partyRow("kept-2", s.businessId, "Kept 2"));
    });
    a->database->customStatement("UPDATE parties SET name = ? WHERE id = ?", {"Kept 2 (edited)", "kept-2"});
    // Three row changes but two transactions: the batch counts once and the later update once.
    ASSERT_EQ(a->sync->pendingTransactionCount(), 2);

    a = restartClient(a);
    EXPECT_EQ(a->sync->pendingTransactionCount(), 2) << "nothing lost";
    EXPECT_EQ(a->value("parties", "name", "kept-2"), "Kept 2 (edited)");
    a->connectWith(s.token);
    ASSERT_TRUE(waitUntil([&] { return a->sync->pendingTransactionCount() == 0; }, 15000));
    // The client was disconnected before the writes, so no upload could run before the restart,
    // and the 2 requests match the 2 queued transactions.
    EXPECT_EQ(a->uploadTokenRequests.load(), 2) << "one request per transaction, none repeated";

    auto b = makeClient("b");
    b->connectWith(s.token);
    ASSERT_TRUE(waitUntil([&] { return b->value("parties", "name", "kept-2") == "Kept 2 (edited)"; }, 15000));
    EXPECT_EQ(b->value("parties", "name", "kept-1"), "Kept 1");
}

// At start-up the connection is made more than once (the application state, the online watch,
// the PIN): the upload that the first one began ends under the second, which still owes the
// write checkpoint that lets the held download apply.
TEST_F(SyncEndToEnd, AnUploadBegunByAnEarlierConnectionStillReleasesTheHeldDownload) {
    const Session s = signUpWithBusiness("8801711100019", "Shop");
    auto a = makeClient("a");
    auto b = makeClient("b");
    ASSERT_TRUE(a->connectAndWaitSynced(s.token));
    ASSERT_TRUE(b->connectAndWaitSynced(s.token));
    // Being offline lets both sides move on: this client gets a change to upload and the other
    // puts a change on the server, so the restart begins with work in both directions.
    a->engine().disconnect();
    a->database->batch([&](Batch& batch) { batch.insert("parties", partyRow("offline", s.businessId, "Offline")); });
    b->database->batch([&](Batch& batch) { batch.insert("parties", partyRow("theirs", s.businessId, "Theirs")); });
    ASSERT_TRUE(waitUntil([&] { return b->sync->pendingTransactionCount() == 0; }));

    a = restartClient(a);
    ASSERT_EQ(a->sync->pendingTransactionCount(), 1);
    a->connectWith(s.token);
    // The second call follows without a wait, so it replaces the first connection while that one's
    // upload may still be running.
    a->connectWith(s.token);
    // Reads the stored write checkpoint request that guards downloads. The largest 64-bit value
    // means that they are held; a smaller number is a request that a checkpoint can meet.
    auto gate = [&] {
        return a->database->select("SELECT CAST(value AS INTEGER) FROM ps_kv WHERE key = 'target_checkpoint_request_id'")
            .rows.front()
            .at(0)
            .toLongLong();
    };
    ASSERT_TRUE(waitUntil([&] { return a->count("parties", "id = ?", {"theirs"}) == 1; }, 15000))
        << "the download stays held: pending " << a->sync->pendingTransactionCount() << ", gate " << gate();
    EXPECT_EQ(a->sync->pendingTransactionCount(), 0);
    EXPECT_LT(gate(), std::numeric_limits<qint64>::max()) << "the queue is empty and the checkpoint says so";
    ASSERT_TRUE(waitUntil([&] { return b->count("parties", "id = ?", {"offline"}) == 1; }, 15000));
}

// An empty queue whose downloads still wait for the write checkpoint (a start after the upload,
// before the checkpoint) is shown as syncing, and as synced once the checkpoint lifts the gate.
TEST_F(SyncEndToEnd, SyncInfoSaysSyncedOnlyOnceTheDownloadsAreNoLongerHeld) {
    // The client never connects here. The state is set up by writing the guard value directly,
    // which keeps uploads and real checkpoints from moving it during the test.
    auto a = makeClient("a");
    std::vector<SyncState> shown;
    Subscription watch = a->connector->watchSyncState([&](const SyncState& state) { shown.push_back(state); });
    auto gate = [&](qint64 value) {
        a->database->customStatement(
            "INSERT OR REPLACE INTO ps_kv (key, value) VALUES ('target_checkpoint_request_id', ?)", {value});
    };
    // With the guard at its largest value the shown state must be syncing although 0 uploads are
    // pending, so the queue length alone cannot decide it.
    gate(std::numeric_limits<qint64>::max());
    ASSERT_TRUE(waitUntil([&] { return !shown.empty() && shown.back().status == LocalSyncStatus::syncing; }));
    EXPECT_EQ(shown.back().pendingUploads, 0);
    // 7 stands for an ordinary request number; what matters is that it lies below the largest
    // value.
    gate(7);
    ASSERT_TRUE(waitUntil([&] { return shown.back().status == LocalSyncStatus::synced; }));
}

// A damaged line makes the checkpoint fail its checksum, and the client must recover unaided by
// fetching again. The test confirms the refusal from the log, then compares the result with an
// untouched client.
TEST_F(SyncEndToEnd, ACorruptedDataLineIsNeverAppliedAndTheBucketIsFetchedAgain) {
    const Session s = signUpWithBusiness("8801711100010", "Shop");
    auto a = makeClient("a");
    ASSERT_TRUE(a->connectAndWaitSynced(s.token));

    // The extension reports the failed checksum check (from the sync worker's thread).
    auto refused = std::make_shared<std::atomic<int>>(0);
    const int logListener = core::Logger::addListener([refused](const core::LogRecord& r) {
        if (r.loggerName == core::SyncEngine::kLoggerName && r.message.startsWith("Could not apply checkpoint, "))
            ++*refused;
    });
    standin::StreamFaults corrupt;
    corrupt.corruptNextData = true;
    server().backend().setStreamFaults(corrupt);
    json entries = json::array();
    for (const char* id : {"c-1", "c-2"})
        entries.push_back(customerEntry(id, id, s.businessId));
    // Posting directly to the server leaves this client's own queue empty, so the rows can reach
    // it only through the stream.
    ASSERT_EQ(post("/api/sync", entries, s.token)["success"], true);
    ASSERT_TRUE(waitUntil([&] { return a->count("parties", "id IN ('c-1', 'c-2')", {}) == 2; }, 15000));
    core::Logger::removeListener(logListener);
    // The server clears the flag when it has spoiled a line. Without this check the test could
    // pass with no corruption having taken place.
    EXPECT_FALSE(server().backend().streamFaults().corruptNextData) << "the bad line was sent";
    EXPECT_GE(refused->load(), 1) << "the corrupted checkpoint was refused, then the bucket fetched again";

    // What the client holds equals what the server serves to a fresh client.
    auto b = makeClient("b");
    ASSERT_TRUE(b->connectAndWaitSynced(s.token));
    for (const char* table : {"parties", "businesses", "transaction_type", "user_business"}) {
        const QString sql = QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(table);
        // Sorting by id gives both sides the same row order, so whole rows can be compared and a
        // damaged value in some column would show.
        EXPECT_EQ(a->database->select(sql, {}).rows, b->database->select(sql, {}).rows) << table;
    }
    EXPECT_EQ(a->sync->pendingTransactionCount(), 0);
}

// Compares the progress the client reports with counts taken from the server's own first line, so
// the total must be the announced one and not a local estimate.
TEST_F(SyncEndToEnd, TheDownloadProgressCountsTheOpsOfTheServersCheckpoint) {
    const Session s = signUpWithBusiness("8801711100011", "Shop");
    // Enough rows for several data lines (1,000 ops each), so progress is reported between them,
    // and for an apply with the upload-queue triggers set aside (over 1 MB of data lines).
    json entries = json::array();
    // At 1,000 operations a line, 4,000 rows need at least 4 lines, which leaves room for reports
    // between the first and the last.
    for (int i = 0; i < 4000; ++i) {
        const std::string id = "bulk-" + std::to_string(i);
        entries.push_back(customerEntry(id, id, s.businessId));
    }
    ASSERT_EQ(post("/api/sync", entries, s.token)["success"], true);

    // What the server announces to a client that holds nothing: its checkpoint's counts.
    const auto claims = server().backend().streamClaims(s.token);
    ASSERT_TRUE(claims.has_value());
    // A new cursor stands for a client without buckets, so the first line is a full checkpoint
    // with the count of each bucket.
    standin::StreamCursor fresh;
    const std::vector<std::string> lines = server().backend().streamLines(*claims, fresh);
    ASSERT_FALSE(lines.empty());
    qint64 announced = 0;
    const json checkpoint = json::parse(lines.front());
    for (const auto& bucket : checkpoint["checkpoint"]["buckets"]) announced += bucket["count"].get<qint64>();
    // More than 4,000 because the snapshot also carries other rows, such as the business itself.
    ASSERT_GT(announced, 4000) << lines.front();

    auto a = makeClient("a");
    auto seen = std::make_shared<std::vector<database::engine::DownloadProgress>>();
    auto mutex = std::make_shared<std::mutex>();
    auto listener = a->sync->addStatusListener([seen, mutex](const database::engine::SyncStatus& status) {
        // Reports may come from another thread than the test's, so the list is filled and later
        // read under the same mutex.
        std::lock_guard lock(*mutex);
        if (status.downloadProgress) seen->push_back(*status.downloadProgress);
    });
    ASSERT_TRUE(a->connectAndWaitSynced(s.token));
    listener.cancel();

    std::lock_guard lock(*mutex);
    ASSERT_FALSE(seen->empty());
    bool between = false;
    for (std::size_t i = 0; i < seen->size(); ++i) {
        const auto& p = (*seen)[i];
        EXPECT_EQ(p.totalOperations, announced) << "report " << i;
        // A report may repeat the previous number but not fall below it; the first has no
        // predecessor to compare with.
        if (i > 0) { EXPECT_GE(p.downloadedOperations, (*seen)[i - 1].downloadedOperations) << "report " << i; }
        between = between || (p.downloadedOperations > 0 && p.downloadedOperations < p.totalOperations);
    }
    EXPECT_TRUE(between) << "progress was shown while the lines arrived";
    EXPECT_EQ(seen->back().downloadedOperations, announced) << "every announced op arrived before the apply";
    EXPECT_EQ(a->count("parties", "id GLOB 'bulk-*'", {}), 4000);
    EXPECT_EQ(a->sync->pendingTransactionCount(), 0) << "nothing downloaded is queued";
    // The triggers are back: a local edit is queued and uploaded.
    a->database->customStatement("UPDATE parties SET name = ? WHERE id = ?", {"Edited", "bulk-7"});
    EXPECT_EQ(a->sync->pendingTransactionCount(), 1);
    ASSERT_TRUE(waitUntil([&] { return a->sync->pendingTransactionCount() == 0; }));
}

// Access tokens last 3 s, short enough to expire within a test, and heartbeats come every second,
// so an otherwise idle stream still carries lines.
class ShortTokens : public SyncEndToEnd {
protected:
    void adjust(standin::ServerOptions& o) override {
        o.tokenSeconds = 3;
        o.heartbeatSeconds = 1;
    }
};

TEST_F(ShortTokens, AnExpiringTokenIsRefreshedAndTheStreamGoesOn) {
    const Session s = signUpWithBusiness("8801711100011", "Shop");
    // The session's refresh token, kept to mint each new access token.
    const json selected =
        post("/api/Auth/business/select2",
             {{"userId", s.userId}, {"businessId", s.businessId.toStdString()}, {"deviceId", s.deviceId}}, s.token);
    ASSERT_EQ(selected["success"], true) << selected.dump();
    auto refresh = std::make_shared<std::string>(selected["refresh_token"].get<std::string>());
    const std::string first = selected["token"].get<std::string>();
    const std::int64_t firstExpiry = payloadOf(first)["exp"].get<std::int64_t>();
    auto issued = std::make_shared<std::atomic<int>>(0);

    auto a = makeClient("a");
    // The first call hands out the token whose expiry is known; later calls trade the refresh
    // token for a new pair and store the new refresh token for the next trade. Being shared, the
    // stored token and the counter are the same in both callbacks.
    core::TokenProvider tokens = [this, refresh, issued, first] {
        if ((*issued)++ == 0)
            return QtFuture::makeReadyFuture(core::TokenRecord{QString::fromStdString(first), std::nullopt});
        const json next = post("/api/Auth/refresh-token2", {{"refresh_token", *refresh}});
        *refresh = next.value("refresh_token", "");
        return QtFuture::makeReadyFuture(
            core::TokenRecord{QString::fromStdString(next.value("token", "")), std::nullopt});
    };
    // The connector is put together by hand so that credentials and uploads both draw on this
    // provider instead of a fixed token.
    core::SyncBackendConnector c;
    c.fetchCredentials = [a, tokens] { return a->connector->buildSyncCredentials(tokens); };
    c.uploadData = [a, tokens] { return a->connector->uploadCrudTransaction(tokens, *a->sync); };
    a->engine().connect(std::move(c));
    ASSERT_TRUE(a->waitSynced());

    // Past the first token's expiry, a change made elsewhere still streams in.
    ASSERT_TRUE(waitUntil([&] { return QDateTime::currentSecsSinceEpoch() > firstExpiry + 1; }, 10000));
    EXPECT_GE(issued->load(), 2) << "new credentials were fetched";
    // The session's first token has expired by now too, so the direct post needs a new one. The
    // refresh token that comes with it is stored, keeping the provider's next trade valid.
    const json fresh = post("/api/Auth/refresh-token2", {{"refresh_token", *refresh}});
    *refresh = fresh.value("refresh_token", *refresh);
    ASSERT_EQ(post("/api/sync",
                   json::array({customerEntry("late", "Late", s.businessId)}),
                   fresh.value("token", ""))["success"],
              true);
    // The row was posted after the first token ran out, so its arrival shows that the stream
    // carries on with renewed credentials.
    ASSERT_TRUE(waitUntil([&] { return a->count("parties", "id = ?", {"late"}) == 1; }, 10000));
}

}  // namespace
