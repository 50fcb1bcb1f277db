// The "Send SMS" switch rule: on only online and with credit, and silent once turned off.
#include "messages/data/sms_switch.h"

#include "testing/event_loop.h"

#include <QtGlobal>

#include <gtest/gtest.h>

#include <vector>

using namespace messages;
using testing_support::waitUntil;

namespace {

// The tests steer the switch through two values, online and left, and judge it by what gathers in
// reports, subscriptions and ended. GoogleTest builds a new fixture for each test, so the counters
// start at zero.
class SmsSwitchTest : public ::testing::Test {
protected:
    SmsSwitch::BalanceWatch balance() {
        return [this](std::function<void(qint64)> onLeft) {
            ++subscriptions;
            // The credit is handed over during the subscribe call itself, before the Subscription
            // exists, so the switch has to cope with an answer that comes this early.
            onLeft(left);
            return core::Subscription([this] { ++ended; });
        };
    }
    void flap(bool to) {
        // Set before the poll, because the connectivity probe reads online when it is called.
        online = to;
        connectivity.pollNow();
    }
    bool online = true;
    qint64 left = 3;
    int subscriptions = 0;
    int ended = 0;
    // Declared after online, which its probe reads. 600000 ms is ten minutes, so the tests change
    // the state through pollNow instead of waiting.
    core::ConnectivityService connectivity{[this] { return QtFuture::makeReadyFuture(online); },
                                           std::chrono::milliseconds(600000)};
    std::vector<SmsSwitchReport> reports;
    std::function<void(SmsSwitchReport)> record = [this](SmsSwitchReport r) { reports.push_back(r); };
};

}  // namespace

TEST_F(SmsSwitchTest, EachOnlineValueReadsTheCreditAndEachOfflineOneSaysSo) {
    const struct {
        bool online;
        qint64 left;
        SmsSwitchReport report;
    } cases[] = {{true, 3, SmsSwitchReport::on},
                 {true, 0, SmsSwitchReport::noCredit},
                 {true, -1, SmsSwitchReport::noCredit},
                 {false, 3, SmsSwitchReport::offline}};
    for (const auto& c : cases) {
        online = c.online;
        left = c.left;
        reports.clear();
        SmsSwitch sw;
        sw.turnOn(connectivity, balance(), record);
        ASSERT_TRUE(waitUntil([&] { return !reports.empty(); }));
        EXPECT_EQ(reports.front(), c.report) << c.online << " " << c.left;
        sw.turnOff();
    }
}

TEST_F(SmsSwitchTest, TurnedOffItStaysSilentThroughAConnectivityFlap) {
    SmsSwitch sw;
    sw.turnOn(connectivity, balance(), record);
    ASSERT_TRUE(waitUntil([&] { return reports.size() == 1; }));
    flap(false);
    ASSERT_TRUE(waitUntil([&] { return reports.size() == 2; }));
    EXPECT_EQ(reports.back(), SmsSwitchReport::offline);
    flap(true);
    ASSERT_TRUE(waitUntil([&] { return reports.size() == 3; }));
    EXPECT_EQ(reports.back(), SmsSwitchReport::on);
    // Three connectivity values gave three reports, but the offline one in the middle opened no
    // balance watch, hence 2.
    EXPECT_EQ(subscriptions, 2) << "one balance read per online value";

    sw.turnOff();
    EXPECT_FALSE(sw.watching());
    EXPECT_EQ(ended, 2) << "the balance watch ends with the switch";
    flap(false);
    flap(true);
    QCoreApplication::processEvents();
    // This wait is meant to run out: a fourth report before the limit fails the test.
    EXPECT_FALSE(waitUntil([&] { return reports.size() > 3; }, 300));
    EXPECT_EQ(subscriptions, 2);
}
