#pragma once
// The database's write lock held on a thread of its own, as a long download slice holds it, until
// the test releases it (or the holder goes).
#include "database/engine/sync_database.h"
#include "testing/worker_gate.h"

#include <thread>

namespace testing_support {

class HeldWriteLock {
public:
    // Returns once the lock is held. The readers must be open: a read before the first opens takes
    // the writer's connection, so it would wait for this lock.
    explicit HeldWriteLock(database::engine::SyncDatabase& db)
        : holder_([this, &db] { db.writeTransaction([this](auto&) { gate_.pass(); }); }) {
        while (gate_.waiting() == 0) std::this_thread::yield();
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
