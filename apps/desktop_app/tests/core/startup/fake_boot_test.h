#pragma once
// A boot sequence over fake services: remote server mode, no routes, a short hand-over, and the
// start-up settings cleared before and after each test.
#include "core/startup/initializer.h"
#include "core/startup/startup_settings.h"
#include "fake_boot_services.h"

#include <gtest/gtest.h>

namespace core::testing_fakes {

class FakeBootTest : public ::testing::Test {
protected:
    void SetUp() override {
        clearStartupSettingsForTests();
        setServerMode(ServerMode::remote);
        setRouteTableBuilder([] { return RouteTable{}; });
        state.setHandOverDelayMs(20);
    }
    void TearDown() override { clearStartupSettingsForTests(); }

    FakeBootServices services;
    BootStateObject state{[] { return 0.5; }};
    Initializer initializer{services};
};

}  // namespace core::testing_fakes
