// SyncState from the waiting count and the download progress; the token countdown.
#include "core/network/network_failure.h"
#include "core/sync/sync_state.h"
#include "testing/unsigned_token.h"

#include <QByteArray>

#include <gtest/gtest.h>

using namespace core;
using namespace std::chrono_literals;

namespace {

using testing_support::tokenSegment;
// Without an expiry the payload has no exp field at all, which is a valid token and not the same
// as an unreadable one.
TokenRecord tokenExpiringAt(std::optional<qint64> exp) {
    const QByteArray payload =
        exp ? "{\"sub\":\"u\",\"exp\":" + QByteArray::number(*exp) + "}" : QByteArray("{\"sub\":\"u\"}");
    return TokenRecord{tokenSegment(R"({"alg":"HS256","typ":"JWT"})") + "." + tokenSegment(payload) + ".sig", std::nullopt};
}

// A first value from one source alone gives no state, whichever source it is; the second completes
// it. No download progress counts as 0.0.
TEST(SyncStateTracker, NothingBeforeBothSourcesHaveAValueThenSyncedAtAnEmptyQueue) {
    SyncStateTracker t;
    EXPECT_FALSE(t.onPendingCount(0).has_value());
    const auto first = t.onProgress(std::nullopt);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, (SyncState{LocalSyncStatus::synced, 0, 0.0}));
    EXPECT_FALSE(t.onProgress(std::nullopt).has_value()) << "equal values are dropped";
}

// The direction of the count decides the status: a rise gives unsynced, a fall gives syncing. Even
// the fall from 1 to 0 is still syncing.
TEST(SyncStateTracker, ThreeWritesThenThreeUploads) {
    SyncStateTracker t;
    t.onProgress(std::nullopt);
    std::vector<SyncState> seen;
    for (qint64 count : {0, 1, 2, 3, 2, 1, 0})
        if (auto s = t.onPendingCount(count)) seen.push_back(*s);
    // The progress value stays 0.0, so it is the status that changes here: the queue is empty and
    // no longer falling, which gives synced.
    if (auto s = t.onProgress(0.0)) seen.push_back(*s);  // the next change of either stream
    const std::vector<SyncState> expected{
        {LocalSyncStatus::synced, 0, 0.0},   {LocalSyncStatus::unsynced, 1, 0.0}, {LocalSyncStatus::unsynced, 2, 0.0},
        {LocalSyncStatus::unsynced, 3, 0.0}, {LocalSyncStatus::syncing, 2, 0.0},  {LocalSyncStatus::syncing, 1, 0.0},
        {LocalSyncStatus::syncing, 0, 0.0},  {LocalSyncStatus::synced, 0, 0.0},
    };
    EXPECT_EQ(seen, expected);
}

// An empty queue whose downloads still wait for the server's write checkpoint is not synced yet.
TEST(SyncStateTracker, AnEmptyQueueThatStillHoldsTheDownloadsIsSyncing) {
    SyncStateTracker t;
    t.onProgress(std::nullopt);
    EXPECT_EQ(t.onPendingCount(0, true)->status, LocalSyncStatus::syncing);
    EXPECT_EQ(t.onPendingCount(0, false)->status, LocalSyncStatus::synced);
    // A rise to 1 is unsynced even while the downloads are held back.
    EXPECT_EQ(t.onPendingCount(1, true)->status, LocalSyncStatus::unsynced);
}

TEST(SyncStateTracker, ProgressIsTheLatestFractionOrZero) {
    SyncStateTracker t;
    // Returns nothing, as no progress has arrived yet; the 0.25 below completes the first state.
    t.onPendingCount(1);
    EXPECT_DOUBLE_EQ(t.onProgress(0.25)->downloadProgress, 0.25);
    EXPECT_EQ(t.onProgress(std::nullopt)->downloadProgress, 0.0);
    // The same count again makes an equal state, which is dropped.
    EXPECT_EQ(t.onPendingCount(1), std::nullopt);
}

// Whole days fall away: 26 hours, 3 minutes and 4 seconds read "02h 03m 04s".
TEST(TokenCountdown, FormatsHoursWithinTheDayMinutesAndSeconds) {
    const struct {
        std::chrono::seconds d;
        const char* text;
    } cases[] = {
        {5h + 3min + 9s, "05h 03m 09s"},       {5h + 3min + 8s, "05h 03m 08s"},
        {24h + 2h + 3min + 4s, "02h 03m 04s"}, {0s, "00h 00m 00s"},
        {23h + 59min + 59s, "23h 59m 59s"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatTokenCountdown(c.d).toStdString(), c.text);
}

// 5 * 3600 + 189 seconds is 5h 3min 9s. An expiry equal to now already gives zero, and a past one
// never goes negative. An empty record and a text that is no token throw different exceptions, so
// callers can tell them apart.
TEST(TokenCountdown, TimeLeftIsZeroWithoutExpiryOrWhenExpired) {
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    EXPECT_EQ(tokenTimeLeft(tokenExpiringAt(1'700'000'000 + 5 * 3600 + 189), now), 5h + 3min + 9s);
    EXPECT_EQ(tokenTimeLeft(tokenExpiringAt(1'700'000'000), now), 0s);
    EXPECT_EQ(tokenTimeLeft(tokenExpiringAt(1'600'000'000), now), 0s);
    EXPECT_EQ(tokenTimeLeft(tokenExpiringAt(std::nullopt), now), 0s);
    EXPECT_THROW(tokenTimeLeft(emptyTokenRecord, now), TokenNotInitializedException);
    EXPECT_THROW(tokenTimeLeft(TokenRecord{"garbage", std::nullopt}, now), InvalidTokenException);
}

}  // namespace
