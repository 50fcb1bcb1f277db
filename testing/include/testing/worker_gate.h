#pragma once
// A gate that a step running on a worker waits at until the test opens it, so that a test can act
// while a query "runs"; it counts the steps waiting.
#include <condition_variable>
#include <mutex>

namespace testing_support {

class WorkerGate {
public:
    // Waits, counted, until the gate is open.
    void pass() {
        std::unique_lock lock(m_);
        ++waiting_;
        cv_.wait(lock, [this] { return opened_; });
        --waiting_;
    }
    void open() {
        {
            std::lock_guard lock(m_);
            opened_ = true;
        }
        cv_.notify_all();
    }
    int waiting() {
        std::lock_guard lock(m_);
        return waiting_;
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool opened_ = false;
    int waiting_ = 0;
};

}  // namespace testing_support
