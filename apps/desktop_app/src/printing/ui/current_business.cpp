/*
 * Keeps one watch on the business of the current id and queues callbacks until its first answer,
 * be it a business or an error.
 */
#include "printing/ui/current_business.h"

namespace printing {

const accounts::Business& CurrentBusiness::get() {
    const QString id = businessId_ ? businessId_() : QString();
    // A changed id or an inactive watch starts afresh with an empty business, so one shop's header
    // is not printed for another.
    if (id != watchedId_ || !watch_.isActive()) {
        watchedId_ = id;
        business_ = accounts::Business{};
        read_ = false;
        if (businesses_ && !id.isEmpty())
            watch_ = businesses_().watchCurrentBusiness(
                id,
                [this](const accounts::Business& business) {
                    business_ = business;
                    release();
                },
                // A business that cannot be read prints without its header rather than never.
                [this](const QString&) { release(); });
    }
    return business_;
}

void CurrentBusiness::release() {
    read_ = true;
    // The list is swapped out first, so a callback may call whenRead without disturbing the loop,
    // and later updates do not run it again.
    std::vector<std::function<void()>> waiting;
    waiting.swap(waiting_);
    for (const auto& then : waiting) then();
}

void CurrentBusiness::whenRead(std::function<void()> then) {
    get();
    // get() has to come first: it starts the watch that later releases the queue.
    if (read_ || watchedId_.isEmpty() || !businesses_) return then();
    waiting_.push_back(std::move(then));
}

}  // namespace printing
