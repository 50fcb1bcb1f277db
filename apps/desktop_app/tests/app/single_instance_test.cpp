// One copy per profile: a second claim of the same folder is refused and asks the first copy
// to come to the front; another folder is a copy of its own.
#include "app/single_instance.h"

#include "testing/event_loop.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using app::SingleInstance;
using testing_support::waitUntil;

TEST(SingleInstance, ASecondStartOfTheSameProfileIsRefusedAndBringsTheFirstToTheFront) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    SingleInstance first(home.filePath("profile"));
    ASSERT_TRUE(first.claim());
    int activations = 0;
    QObject::connect(&first, &SingleInstance::activationRequested, [&] { ++activations; });

    SingleInstance second(home.filePath("profile"));
    EXPECT_FALSE(second.claim()) << "the database of a running copy is never opened twice";
    EXPECT_FALSE(second.isPrimary());
    EXPECT_TRUE(waitUntil([&] { return activations == 1; }));

    SingleInstance other(home.filePath("other-profile"));
    EXPECT_TRUE(other.claim()) << "another profile runs beside it";
    EXPECT_NE(other.serverName(), first.serverName());
}

TEST(SingleInstance, TheProfileIsFreeAgainOnceTheFirstCopyHasEnded) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    {
        SingleInstance first(home.filePath("profile"));
        ASSERT_TRUE(first.claim());
    }
    SingleInstance next(home.filePath("profile"));
    EXPECT_TRUE(next.claim());
}
