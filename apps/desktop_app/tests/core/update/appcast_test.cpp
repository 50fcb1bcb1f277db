// The appcast reader, version order and the choice of the feed's best item for this machine.
#include "core/network/network_failure.h"
#include "core/update/data/appcast.h"

#include <gtest/gtest.h>

using namespace core;

namespace {

// Feeds a fixed appcast through parseAppcast and checks the fields read from it, the item that
// bestAppcastItem then picks, the order given by compareVersions and the refusal of bad input. Two
// tests share the feed: one reads its items by index and the other relies on their versions and
// bounds, so a changed or moved item alters both.
const QByteArray kFeed = R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle">
  <channel>
    <title>Brivano</title>
    <item>
      <title>Version 1.4.0</title>
      <sparkle:version>1.4.0</sparkle:version>
      <description><![CDATA[<ul><li>Faster sale list</li></ul>]]></description>
      <enclosure url="https://updates.example/1.4.0/setup.exe" length="1200" sparkle:os="windows"
                 sparkle:sha256="ABCDEF" type="application/octet-stream"/>
    </item>
    <item>
      <title>Version 1.10.0 for newer Windows</title>
      <sparkle:version>1.10.0</sparkle:version>
      <sparkle:minimumSystemVersion>10.0.22000</sparkle:minimumSystemVersion>
      <enclosure url="https://updates.example/1.10.0/setup.exe" length="1300" sparkle:os="windows"/>
    </item>
    <item>
      <title>Linux build</title>
      <enclosure url="https://updates.example/2.0.0/brivano.AppImage" sparkle:version="2.0.0" sparkle:os="linux"/>
    </item>
    <item>
      <title>Old systems only</title>
      <sparkle:version>1.9.0</sparkle:version>
      <sparkle:maximumSystemVersion>6.3</sparkle:maximumSystemVersion>
      <enclosure url="https://updates.example/1.9.0/setup.exe"/>
    </item>
    <item><title>No version</title><enclosure url="https://updates.example/x.exe"/></item>
  </channel>
</rss>)";

// Four of the five items come back, in feed order: the last has a version neither on the item nor
// on its enclosure and is dropped.
TEST(Appcast, ReadsEveryItemWithAVersionAndItsEnclosure) {
    const auto items = parseAppcast(kFeed);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].version, "1.4.0");
    EXPECT_EQ(items[0].os, "windows");
    // The feed writes ABCDEF; the reader lowers it, the letter case in which Qt writes hex
    // digests.
    EXPECT_EQ(items[0].sha256, "abcdef");
    EXPECT_EQ(items[0].enclosureLength, 1200);
    EXPECT_EQ(items[0].enclosureUrl, QUrl("https://updates.example/1.4.0/setup.exe"));
    EXPECT_EQ(items[0].releaseNotes, "<ul><li>Faster sale list</li></ul>");
    EXPECT_EQ(items[1].minimumSystemVersion, "10.0.22000");
    EXPECT_EQ(items[2].version, "2.0.0") << "version given on the enclosure";
    EXPECT_EQ(items[2].os, "linux");
    EXPECT_EQ(items[3].maximumSystemVersion, "6.3");
}

// The 1.9.0 item carries no system mark and is still offered to Windows. On Windows 6.1 it beats
// 1.4.0, as 1.10.0 asks for 10.0.22000. For macos 14.0 its upper bound of 6.3 shuts it out, so
// nothing is left.
TEST(Appcast, BestItemFollowsTheSystemMarkAndVersionBounds) {
    const auto items = parseAppcast(kFeed);
    struct Case {
        const char* os;
        const char* osVersion;
        const char* expected;  // nullptr: none
    } cases[] = {
        {"windows", "10.0.19045", "1.4.0"},   // 1.10.0 needs a newer Windows, 1.9.0 an older one
        {"windows", "10.0.22631", "1.10.0"},  // numeric order: 1.10 above 1.4
        {"windows", "6.1", "1.9.0"},         {"linux", "6.1", "2.0.0"},
        {"linux", "7.0", "2.0.0"},           {"macos", "14.0", nullptr},
    };
    for (const auto& c : cases) {
        const auto best = bestAppcastItem(items, c.os, c.osVersion);
        if (!c.expected) {
            EXPECT_FALSE(best.has_value()) << c.os;
        } else {
            // An empty optional must not be dereferenced below, so the test ends here.
            ASSERT_TRUE(best.has_value()) << c.os << " " << c.osVersion;
            EXPECT_EQ(best->version, c.expected) << c.os << " " << c.osVersion;
        }
    }
}

TEST(Appcast, VersionsCompareNumericallyPartByPart) {
    struct Case {
        const char* a;
        const char* b;
        // Compared exactly, so the function has to return -1, 0 or 1 and not just any number of
        // the right sign.
        int expected;
    } cases[] = {
        {"1.10.0", "1.9.0", 1},      {"1.2", "1.2.0", 0},     {"1.2.0", "1.2.1", -1},      {"2.0.0", "10.0.0", -1},
        {"1.0.0+5", "1.0.0+12", -1}, {"1.0.0+5", "1.0.0", 1}, {"1.0.0-beta", "1.0.0", -1}, {" 3.1 ", "3.1", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compareVersions(c.a, c.b), c.expected) << c.a << " vs " << c.b;
        // Swapping the arguments must flip the sign; equal pairs stay at 0.
        EXPECT_EQ(compareVersions(c.b, c.a), -c.expected) << c.b << " vs " << c.a;
    }
}

TEST(Appcast, AnUnreadableFeedIsAFormatError) {
    // Cut-off XML, plain text, and well-formed XML whose root is not a feed.
    for (const QByteArray& bad :
         {QByteArray("<rss><channel><item>"), QByteArray("not xml"), QByteArray("<html></html>")})
        EXPECT_THROW(parseAppcast(bad), FormatException) << bad.constData();
    // A channel without items is a valid answer with nothing to offer, so it gives an empty list
    // and no exception.
    EXPECT_TRUE(parseAppcast("<rss><channel/></rss>").empty());
}

}  // namespace
