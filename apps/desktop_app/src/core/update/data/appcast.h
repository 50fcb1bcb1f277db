#pragma once
// The update feed: an RSS "appcast" with the Sparkle extensions, read with our own small parser.
// Each item offers one installer (its enclosure) for one version, optionally limited to an
// operating system and a range of its versions. Our feed also gives the installer's SHA-256.
#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace core {

struct AppcastItem {
    QString title;
    QString version;               // "sparkle:version" (on the item or its enclosure)
    QString shortVersion;          // "sparkle:shortVersionString", when given
    QString minimumSystemVersion;  // empty: no lower bound
    QString maximumSystemVersion;  // empty: no upper bound
    QString os;                    // "sparkle:os" of the enclosure; empty: any system
    QString releaseNotes;          // "description" text, when given
    QUrl enclosureUrl;             // the installer
    qint64 enclosureLength = -1;   // "length", when given
    QString sha256;                // "sparkle:sha256" of the enclosure, lower-case; empty when not given
    bool operator==(const AppcastItem&) const = default;
};

// Every item of the feed, in feed order. Throws FormatException for a text that is not
// well-formed XML or not an RSS document. Items without a version are skipped.
std::vector<AppcastItem> parseAppcast(const QByteArray& xml);

// Compares dotted versions numerically, part by part ("1.10" > "1.9", "1.2" == "1.2.0"); a
// build suffix after "+" is compared last; non-numeric parts compare as text. -1, 0 or 1.
int compareVersions(const QString& a, const QString& b);

// The highest-version item that applies to the system: its os mark, when present, names
// `osName` ("windows", "linux", "macos"), and its minimum/maximum system versions, when
// present, admit `osVersion`. Items with an empty enclosure address are never chosen.
std::optional<AppcastItem> bestAppcastItem(const std::vector<AppcastItem>& items, const QString& osName,
                                           const QString& osVersion);

}  // namespace core
