#pragma once
// The database's write lock held on a thread of its own, as a long download slice holds it, until
// the test releases it (or the holder goes).
#include "database/engine/sync_database.h"
#include "testing/event_loop.h"
#include "testing/worker_gate.h"

#include <gtest/gtest.h>

#include <thread>

namespace testing_support {

class HeldWriteLock {
public:
    // Returns once the lock is held. The readers open first: a read made before the first opens
    // takes the writer's connection, so it would wait for this lock.
    explicit HeldWriteLock(database::engine::SyncDatabase& db) {
        EXPECT_TRUE(waitUntil([&] { return db.readersOpen() > 0; }, 20000)) << "no reader opened";
        holder_ = std::thread([this, &db] { db.writeTransaction([this](auto&) { gate_.pass(); }); });
        EXPECT_TRUE(waitUntil([this] { return gate_.waiting() == 1; }, 30000)) << "the write lock was not taken";
    }
    HeldWriteLock(const HeldWriteLock&) = delete;
    HeldWriteLock& operator=(const HeldWriteLock&) = delete;
    ~HeldWriteLock() { release(); }

    void release() {
        gate_.open();
        if (holder_.joinable()) holder_.join();
    }

private:
    WorkerGate gate_;
    std::thread holder_;
};

}  // namespace testing_support
