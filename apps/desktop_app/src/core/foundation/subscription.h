#pragma once
// Ends a subscription (a watch, a listener) when destroyed or cancelled.
#include <functional>
#include <memory>
#include <utility>

namespace core {

class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            cancel();
            cancel_ = std::exchange(other.cancel_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { cancel(); }

    void cancel() {
        if (auto fn = std::exchange(cancel_, nullptr)) fn();
    }
    bool isActive() const { return bool(cancel_); }

private:
    std::function<void()> cancel_;
};

// A move-only watch handle with cancel() (a database or storage watch) as a Subscription.
template <typename Watch>
Subscription holdAsSubscription(Watch watch) {
    auto held = std::make_shared<Watch>(std::move(watch));
    return Subscription([held] { held->cancel(); });
}

}  // namespace core
