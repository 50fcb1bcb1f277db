/*
 * Checks how a state holder publishes to its listeners and how errors added to it reach the
 * observer's log line. A small counter stands in for a real state, and listeners append what they
 * receive to vectors, so both the order and the absence of a delivery can be compared. The
 * observer test replaces two global hooks, the observer and the print sink, and has to put both
 * back.
 */
#include "core/foundation/cubit.h"
#include "core/foundation/errors.h"
#include "core/foundation/log_console.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>

using namespace core;

namespace {

struct CounterState {
    int value = 0;
    // Two states with the same value compare equal, which is what makes a repeated set(1) no
    // change.
    bool operator==(const CounterState&) const = default;
};

class CounterCubit : public Cubit<CounterState> {
public:
    CounterCubit() : Cubit<CounterState>(CounterState{}) {}
    QString typeName() const override { return QStringLiteral("CounterCubit"); }
    void set(int v) { emitState(CounterState{v}); }
};

QStringList& observerLines() {
    static QStringList lines;
    return lines;
}
void captureObserverLine(const QString& line) { observerLines() << line; }

}  // namespace

TEST(Cubit, PublishesOnlyChangedStatesInOrder) {
    CounterCubit cubit;
    std::vector<int> seen;
    Subscription watch = cubit.subscribe([&](const CounterState& s) { seen.push_back(s.value); });
    cubit.set(1);
    cubit.set(1);
    cubit.set(2);
    watch.cancel();
    // After cancel the state still moves to 3, but the listener no longer hears of it.
    cubit.set(3);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(cubit.state().value, 3);
}

// The subscription ends the listening when it goes, moved or not, and ending it after the state
// object has gone does nothing.
TEST(Cubit, TheSubscriptionEndsTheListening) {
    std::vector<int> seen;
    auto cubit = std::make_unique<CounterCubit>();
    {
        Subscription held = cubit->subscribe([&](const CounterState& s) { seen.push_back(s.value); });
        // The move leaves held inactive, so the listening lasts until moved is destroyed at the
        // end of this block and set(2) goes unheard.
        Subscription moved = std::move(held);
        EXPECT_FALSE(held.isActive());
        cubit->set(1);
    }
    cubit->set(2);
    EXPECT_EQ(seen, (std::vector<int>{1}));

    Subscription outlives = cubit->subscribe([&](const CounterState& s) { seen.push_back(s.value); });
    cubit->set(3);
    // The cubit goes before its subscription. The handle still reports itself active, and cancel
    // has to cope with there being nothing left to detach from.
    cubit.reset();
    EXPECT_TRUE(outlives.isActive());
    outlives.cancel();
    EXPECT_EQ(seen, (std::vector<int>{1, 3}));
}

// A listener that publishes again: every listener still sees 1 then 2, and one removed by an
// earlier listener is not called after its removal.
TEST(Cubit, StatesPublishedByAListenerReachEveryoneInOrder) {
    CounterCubit cubit;
    std::vector<int> first, second, third;
    // Declared ahead of the first listener, which captures it by reference, and filled in only
    // after that listener is registered.
    Subscription thirdWatch;
    const Subscription firstWatch = cubit.subscribe([&](const CounterState& s) {
        first.push_back(s.value);
        // Publishes 2 while 1 is still being delivered. The second listener must get 1 before 2,
        // so the nested state has to wait for the running round to finish.
        if (s.value == 1) cubit.set(2);
        // Runs before the third listener's turn for 2, so the third has seen only 1.
        if (s.value == 2) thirdWatch.cancel();
    });
    const Subscription secondWatch = cubit.subscribe([&](const CounterState& s) { second.push_back(s.value); });
    thirdWatch = cubit.subscribe([&](const CounterState& s) { third.push_back(s.value); });
    cubit.set(1);
    EXPECT_EQ(first, (std::vector<int>{1, 2}));
    EXPECT_EQ(second, (std::vector<int>{1, 2}));
    EXPECT_EQ(third, (std::vector<int>{1}));
    EXPECT_EQ(cubit.state().value, 2);
}

TEST(AppBlocObserver, WritesOneOnErrorLineWithTypeErrorAndStack) {
    AppBlocObserver observer;
    setCubitObserver(&observer);
    observerLines().clear();
    const PrintSink previous = setPrintSink(&captureObserverLine);
    CounterCubit cubit;
    cubit.addError(std::make_exception_ptr(StateError("no business")));
    // Both hooks are restored before the assertions, because a failed ASSERT returns from the test
    // at once.
    setPrintSink(previous);
    setCubitObserver(nullptr);
    ASSERT_EQ(observerLines().size(), 1);
    EXPECT_TRUE(observerLines()[0].startsWith("onError(CounterCubit, Bad state: no business, "))
        << observerLines()[0].toStdString();
    EXPECT_TRUE(observerLines()[0].endsWith(")"));
}
