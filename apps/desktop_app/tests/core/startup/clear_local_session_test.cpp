/*
 * Checks that clearing the local session resets the sync first and deletes the session keys only
 * when that succeeds. The fixture fills an encrypted file store in a temporary folder and puts a
 * storage client on top of it. Each test passes its own reset function and then looks at which
 * keys are left.
 */
#include "core/startup/clear_local_session.h"
#include "core/storage/platform_store.h"
#include "core/storage/storage_client.h"

#include "testing/event_loop.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QTemporaryDir>

using namespace core;

namespace {

class ClearLocalSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The storage client is shared through createStorageClient, so one left by an earlier test
        // has to go before this one is made; TearDown does the same afterwards.
        resetStorageClientForTests();
        store = createEncryptedFileStore(dir.path());
        for (const char* key : {"localSettings", "tokenRecord"}) store->write(key, R"({"a":1})");
        // Values are stored as JSON text, so a string carries its own quotes inside the raw
        // literal.
        store->write("businessId", R"("b-1")");
        store->write("selectedPrinterAddress", R"("usb:1")");
        store->write("firstLaunch", "false");
        store->write("dataBackup", R"({"sha256":"x"})");
        StorageClientSetup setup;
        setup.store = store;
        // Created after the writes, so the client starts on a store that already holds a session.
        storage = &createStorageClient(setup);
    }
    void TearDown() override { resetStorageClientForTests(); }

    // Waits for the completion and returns its error, which is null on success. The wait must end
    // before the return, because the callback writes to locals of this call.
    std::exception_ptr run(const ResetSyncData& reset) {
        bool finished = false;
        std::exception_ptr result;
        clearLocalSession(reset, *storage, [&](std::exception_ptr e) {
            result = e;
            finished = true;
        });
        EXPECT_TRUE(testing_support::waitUntil([&] { return finished; }));
        return result;
    }

    QTemporaryDir dir;
    std::shared_ptr<PlatformStore> store;
    StorageClient* storage = nullptr;
};

}  // namespace

TEST_F(ClearLocalSessionTest, ResetsSyncFirstThenDeletesTheFourSessionKeys) {
    QStringList order;
    std::optional<QString> tokenAtReset;
    const auto error = run([&](Completion done) {
        order << "reset";
        // Reads the token before done is called. The deletion waits for done, so the token must
        // still be there.
        tokenAtReset = store->read("tokenRecord");
        done(nullptr);
    });
    EXPECT_FALSE(error);
    EXPECT_TRUE(tokenAtReset.has_value()) << "the keys go only after the sync reset";
    for (const char* key : {"localSettings", "businessId", "selectedPrinterAddress", "tokenRecord"})
        EXPECT_FALSE(store->read(key).has_value()) << key;
    // Keys outside the session survive. SetUp does not write "id" and "cipherKey" itself, yet they
    // must be present here as well.
    for (const char* key : {"id", "cipherKey", "firstLaunch", "dataBackup"})
        EXPECT_TRUE(store->read(key).has_value()) << key;
    // Asks the client instead of the store, so a value the client still held after the deletion
    // would show up.
    EXPECT_FALSE(storage->readStoredValue<QJsonObject>("tokenRecord").has_value()) << "listeners see the deletion";
    EXPECT_EQ(order, QStringList{"reset"});
}

TEST_F(ClearLocalSessionTest, AFailedResetDeletesNothing) {
    // The reset's error is passed on to the caller, and the keys stay as they were.
    const auto error = run([](Completion done) { done(std::make_exception_ptr(std::runtime_error("sync busy"))); });
    ASSERT_TRUE(error);
    EXPECT_TRUE(store->read("tokenRecord").has_value());
    EXPECT_TRUE(store->read("localSettings").has_value());
}
