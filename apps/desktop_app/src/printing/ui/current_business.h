#pragma once
// The current business as the printing objects hold it: watched from the first use, so that a
// document built later carries the shop's header; `whenRead` lets a print wait for the first read.
#include "accounts/data/business_repository.h"

#include <QString>

#include <functional>
#include <vector>

namespace printing {

class CurrentBusiness {
public:
    CurrentBusiness(std::function<accounts::BusinessRepository&()> businesses, std::function<QString()> businessId)
        : businesses_(std::move(businesses)), businessId_(std::move(businessId)) {}

    // The business read so far (empty until the first read); follows a change of the current id.
    const accounts::Business& get();
    // Runs `then` once the current business has been read (at once when it has, or when there is
    // no business to read).
    void whenRead(std::function<void()> then);

private:
    void release();

    std::function<accounts::BusinessRepository&()> businesses_;
    std::function<QString()> businessId_;
    QString watchedId_;
    accounts::Business business_;
    database::engine::WatchSubscription watch_;
    bool read_ = false;
    std::vector<std::function<void()>> waiting_;
};

}  // namespace printing
