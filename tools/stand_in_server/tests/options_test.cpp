/*
 * Passes parseOptions a list of arguments and a small environment map and checks what comes back.
 * A successful parse fills options, while help and bad input leave it empty and set exitCode to 0
 * or 2. An argument wins over the environment, and the environment wins over the built-in default.
 */
#include <gtest/gtest.h>

#include "options.h"

using standin::parseOptions;

namespace {
const std::map<std::string, std::string> kEnv = {{"HOME", "/home/tester"}};
}

TEST(StandInOptions, DefaultsListenOnTheApplicationPorts) {
    const auto parsed = parseOptions({}, kEnv);
    ASSERT_TRUE(parsed.options);
    EXPECT_EQ(parsed.options->apiPort, 5109);
    EXPECT_EQ(parsed.options->syncPort, 8080);
    EXPECT_EQ(parsed.options->dataFile, "/home/tester/.local/share/brivano_stand_in/server.db");
    EXPECT_TRUE(parsed.options->signingKeyIsDefault);
}

TEST(StandInOptions, FlagsOverrideEnvironment) {
    auto env = kEnv;
    env["BRIVANO_API_PORT"] = "6000";
    env["BRIVANO_SIGNING_KEY"] = "key-from-the-environment";
    const auto parsed = parseOptions({"--api-port", "0", "--sync-port=0", "--data", "/tmp/x.db"}, env);
    ASSERT_TRUE(parsed.options);
    EXPECT_EQ(parsed.options->apiPort, 0);
    EXPECT_EQ(parsed.options->syncPort, 0);
    EXPECT_EQ(parsed.options->dataFile, "/tmp/x.db");
    EXPECT_EQ(parsed.options->signingKey, "key-from-the-environment");
    EXPECT_FALSE(parsed.options->signingKeyIsDefault);
}

TEST(StandInOptions, HelpNamesEveryOption) {
    const auto parsed = parseOptions({"--help"}, kEnv);
    EXPECT_FALSE(parsed.options);
    EXPECT_EQ(parsed.exitCode, 0);
    for (const char* flag : {"--api-port", "--sync-port", "--data", "--signing-key", "127.0.0.1", "SIGTERM"})
        EXPECT_NE(parsed.text.find(flag), std::string::npos) << flag;
}

TEST(StandInOptions, RefusesBadValues) {
    // Port 0 is accepted for both sides in the test above, but two equal real ports such as 7000
    // clash. 70000 is above the highest port number, 65535, 12x has a trailing letter, and
    // --sync-port comes without its value.
    const std::vector<std::vector<std::string>> cases = {
        {"--api-port", "70000"},
        {"--api-port", "12x"},
        {"--sync-port"},
        {"--bogus"},
        {"--signing-key", "short"},
        {"--api-port", "7000", "--sync-port", "7000"},
        {"--fixed-otp", "01234"},
    };
    for (const auto& args : cases) {
        const auto parsed = parseOptions(args, kEnv);
        EXPECT_FALSE(parsed.options) << args.front();
        EXPECT_EQ(parsed.exitCode, 2) << args.front();
    }
}
