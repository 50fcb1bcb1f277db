#pragma once
// Holds every worker of a database client until released, so that a test can act while the
// reads it started wait for a worker: a read made on the window's thread would not wait.
#include "database/engine/database_client.h"
#include "testing/event_loop.h"
#include "testing/worker_gate.h"

#include <memory>
#include <vector>

namespace testing_support {

class BusyWorkers {
public:
    // Answers once each worker holds (see `held`).
    explicit BusyWorkers(database::engine::DatabaseClient& client) : gate_(std::make_shared<WorkerGate>()) {
        for (int i = 0; i < database::engine::DatabaseClient::kWorkerCount; ++i)
            holds_.push_back(client.readMapped<int>(
                QStringLiteral("SELECT 1"), {},
                [gate = gate_](const database::engine::QueryResult&) {
                    gate->pass();
                    return 0;
                },
                [](const int&) {}));
        held_ = waitUntil([&] { return gate_->waiting() == database::engine::DatabaseClient::kWorkerCount; });
    }
    BusyWorkers(const BusyWorkers&) = delete;
    BusyWorkers& operator=(const BusyWorkers&) = delete;
    // Released at the latest here: the client waits for its workers when it goes.
    ~BusyWorkers() { release(); }

    bool held() const { return held_; }
    void release() { gate_->open(); }

private:
    std::shared_ptr<WorkerGate> gate_;
    std::vector<database::engine::WatchSubscription> holds_;
    bool held_ = false;
};

}  // namespace testing_support
