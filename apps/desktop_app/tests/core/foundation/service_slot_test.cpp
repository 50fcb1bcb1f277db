/*
 * Checks the life of a service slot: use before creation throws, creation succeeds once, and a
 * second attempt throws and leaves the first instance in place. The slot outlives the test body,
 * so it is reset at both ends.
 */
#include "core/foundation/service_slot.h"

#include <gtest/gtest.h>

using namespace core;

namespace {
struct SampleService {
    // The slot's error messages begin with this name.
    static inline const QString kServiceName = QStringLiteral("SampleService");
    int value = 0;
};
}  // namespace

TEST(ServiceSlot, GuardsCreationAndUse) {
    ServiceSlot<SampleService>::resetForTests();
    try {
        ServiceSlot<SampleService>::instance();
        FAIL() << "expected StateError";
    } catch (const StateError& e) {
        EXPECT_EQ(e.message(), "SampleService has not been initialized!");
    }
    // Counts runs of the callback given to create, which must run for a successful creation only.
    int logged = 0;
    auto& first = ServiceSlot<SampleService>::create([] { return std::make_unique<SampleService>(SampleService{1}); },
                                                     [&] { ++logged; });
    EXPECT_EQ(logged, 1);
    try {
        // Carries the value 2, so a replaced instance would show up in the value check below.
        ServiceSlot<SampleService>::create([] { return std::make_unique<SampleService>(SampleService{2}); },
                                           [&] { ++logged; });
        FAIL() << "expected UnsupportedError";
    } catch (const UnsupportedError& e) {
        EXPECT_EQ(e.message(), "SampleService has already been initialized!");
    }
    EXPECT_EQ(logged, 1) << "a refused creation does not log";
    EXPECT_EQ(&ServiceSlot<SampleService>::instance(), &first);
    EXPECT_EQ(ServiceSlot<SampleService>::instance().value, 1) << "the first instance stays in use";
    ServiceSlot<SampleService>::resetForTests();
}
