/*
 * Checks how the app's folders are derived from the documents and support paths, and that the
 * process computes them once. The first two tests call resolveAppDirectories() with made-up paths,
 * which leaves the kept value unset for the last one.
 */
#include "core/storage/app_directories.h"

#include "core/foundation/errors.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace core;

namespace {

TEST(AppDirectories, DerivesTheFiveFoldersFromDocumentsAndSupport) {
    for (PlatformOS os : {PlatformOS::windows, PlatformOS::linux, PlatformOS::macos}) {
        // The slash at the end of the documents path must not survive into the results.
        const AppDirectories d = resolveAppDirectories("/home/u/Documents/", "/home/u/.local/share/brivano", os);
        EXPECT_EQ(d.documentsDirectory, "/home/u/Documents");
        EXPECT_EQ(d.supportDirectory, "/home/u/.local/share/brivano");
        // Only the relative folder uses native separators, those of the machine running the test,
        // whatever os says.
        EXPECT_EQ(d.attachmentsRelativeDirectory, QDir::toNativeSeparators("Brivano/attachments"));
        EXPECT_EQ(d.attachmentsDirectory, "/home/u/Documents/Brivano/attachments");
        EXPECT_EQ(d.backupsDirectory, "/home/u/Documents/Brivano_Backups/database");
    }
}

TEST(AppDirectories, FailsWithoutDocumentsAndOnAnUnknownPlatform) {
    try {
        resolveAppDirectories("", "/s", PlatformOS::linux);
        FAIL();
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), "Unable to get application documents directory");
    }
    for (PlatformOS os : {PlatformOS::android, PlatformOS::ios, PlatformOS::web}) {
        try {
            // The documents path is filled in, so only the platform can be the cause.
            resolveAppDirectories("/d", "/s", os);
            FAIL();
        } catch (const AppException& e) {
            EXPECT_EQ(e.message(), "Unsupported Platform.");
        }
    }
}

TEST(AppDirectories, ComputedOnceAndKeptForTheProcess) {
    // Holds only while nothing in this process has called computeAppDirectories() before.
    EXPECT_FALSE(appDirectoriesComputed());
    EXPECT_THROW(appDirectories(), StateError);
    const AppDirectories& first = computeAppDirectories();
    EXPECT_FALSE(first.documentsDirectory.isEmpty());
    // Compares addresses: the second call returns the same object, not an equal one.
    EXPECT_EQ(&computeAppDirectories(), &first) << "a retried start-up gets the same values";
    EXPECT_EQ(&appDirectories(), &first);
}

}  // namespace
