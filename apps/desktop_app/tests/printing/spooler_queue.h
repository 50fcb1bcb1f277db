#pragma once
// A print road's private print spooler: started with one raw queue that the application's spooler
// client asks.
#include "private_spooler.h"

#include <QString>

#include <gtest/gtest.h>

namespace printing_test {

// Adds the raw queue `queue` to the started `spooler` and points the application's spooler client
// (CUPS_SERVER) at it.
inline ::testing::AssertionResult queueForTheApplication(printers_test::PrivateSpooler& spooler, const QString& queue) {
    const QString added = spooler.addRawQueue(queue);
    if (!added.isEmpty()) return ::testing::AssertionFailure() << qPrintable(added);
    qputenv("CUPS_SERVER", spooler.socket().toUtf8());
    return ::testing::AssertionSuccess();
}

}  // namespace printing_test

// Starts `spooler` (the test skipped where none can start, failed on CI) with the raw queue `queue`
// the application prints to.
#define START_SPOOLER_WITH_QUEUE(spooler, queue) \
    START_PRIVATE_SPOOLER(spooler);              \
    ASSERT_TRUE(printing_test::queueForTheApplication(spooler, QString::fromLatin1(queue)))
