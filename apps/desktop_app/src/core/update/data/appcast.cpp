/*
 * Reads an update feed in one forward pass over its XML and picks the newest entry that suits a
 * given system. The parser fills one pending item between its start and end tags and keeps it only
 * if it has a version. The selection then filters those items and ranks them with the same version
 * comparison that checks the system bounds. No state is shared between calls.
 */
#include "core/update/data/appcast.h"

#include "core/network/network_failure.h"

#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>

namespace core {
namespace {

// Compared as plain text to recognise the namespace; nothing is fetched from it.
const QString kSparkleNs = QStringLiteral("http://www.andymatuschak.org/xml-namespaces/sparkle");

// A Sparkle attribute by its qualified name, or by its local name in the Sparkle namespace.
QString sparkleAttribute(const QXmlStreamAttributes& attributes, const QString& name) {
    if (attributes.hasAttribute(QStringLiteral("sparkle:") + name))
        return attributes.value(QStringLiteral("sparkle:") + name).toString();
    if (attributes.hasAttribute(kSparkleNs, name)) return attributes.value(kSparkleNs, name).toString();
    return {};
}

// Either the namespace or the usual prefix is enough, so a feed that binds the namespace to
// another prefix is still understood.
bool isSparkle(const QXmlStreamReader& xml, const QString& name) {
    return xml.name() == name && (xml.namespaceUri() == kSparkleNs || xml.prefix() == QStringLiteral("sparkle"));
}

// Numbers compare by value, so "10" ranks above "9". Digits too long for 64 bits fail the
// conversion and count as text.
int comparePart(const QString& a, const QString& b) {
    bool aNum = false, bNum = false;
    const qulonglong x = a.toULongLong(&aNum), y = b.toULongLong(&bNum);
    if (aNum && bNum) return x < y ? -1 : (x > y ? 1 : 0);
    if (aNum != bNum) return aNum ? 1 : -1;  // a number ranks above a text tag ("1.0" > "1.0-beta")
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int compareDotted(const QString& a, const QString& b) {
    // Dots and hyphens separate alike and empty parts vanish, so "1..2" reads as "1.2".
    const QStringList pa = a.split(QRegularExpression(QStringLiteral("[.\\-]")), Qt::SkipEmptyParts);
    const QStringList pb = b.split(QRegularExpression(QStringLiteral("[.\\-]")), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < qMax(pa.size(), pb.size()); ++i) {
        // The shorter version is padded with "0": "1.2" equals "1.2.0", and "1.0" against
        // "1.0-beta" ends in "0" against "beta", which the number wins.
        const QString x = i < pa.size() ? pa[i] : QStringLiteral("0");
        const QString y = i < pb.size() ? pb[i] : QStringLiteral("0");
        if (const int c = comparePart(x, y)) return c;
    }
    return 0;
}

}  // namespace

int compareVersions(const QString& a, const QString& b) {
    const QString ta = a.trimmed(), tb = b.trimmed();
    // The text before the first "+" decides unless it is equal; only then do the builds count.
    // "1.2+5" is below "1.2+7", and a missing build equals "+0" through the padding.
    if (const int c = compareDotted(ta.section(u'+', 0, 0), tb.section(u'+', 0, 0))) return c;
    return compareDotted(ta.section(u'+', 1), tb.section(u'+', 1));
}

std::vector<AppcastItem> parseAppcast(const QByteArray& bytes) {
    QXmlStreamReader xml(bytes);
    std::vector<AppcastItem> items;
    bool sawRss = false;
    std::optional<AppcastItem> current;
    while (!xml.atEnd()) {
        // A syntax error also ends this loop, which is why hasError() is tested after it.
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QStringLiteral("rss")) {
                sawRss = true;
            } else if (xml.name() == QStringLiteral("item")) {
                // Until an item opens, the channel's own title and description are ignored because
                // there is no pending item.
                current = AppcastItem{};
            } else if (current) {
                if (xml.name() == QStringLiteral("enclosure")) {
                    const auto attributes = xml.attributes();
                    current->enclosureUrl = QUrl(attributes.value(QStringLiteral("url")).toString().trimmed());
                    bool ok = false;
                    const qint64 length = attributes.value(QStringLiteral("length")).toLongLong(&ok);
                    // A missing or unreadable length leaves the default of -1.
                    if (ok) current->enclosureLength = length;
                    current->os = sparkleAttribute(attributes, QStringLiteral("os")).trimmed().toLower();
                    current->sha256 = sparkleAttribute(attributes, QStringLiteral("sha256")).trimmed().toLower();
                    const QString version = sparkleAttribute(attributes, QStringLiteral("version"));
                    // The attribute only fills a gap, while a version element overwrites; a
                    // non-empty element therefore wins whichever comes first. The short version
                    // follows the same rule.
                    if (current->version.isEmpty()) current->version = version.trimmed();
                    const QString shortVersion = sparkleAttribute(attributes, QStringLiteral("shortVersionString"));
                    if (current->shortVersion.isEmpty()) current->shortVersion = shortVersion.trimmed();
                } else if (isSparkle(xml, QStringLiteral("version"))) {
                    // Reading text this way raises an XML error on a child element, and that
                    // rejects the whole feed.
                    current->version = xml.readElementText().trimmed();
                } else if (isSparkle(xml, QStringLiteral("shortVersionString"))) {
                    current->shortVersion = xml.readElementText().trimmed();
                } else if (isSparkle(xml, QStringLiteral("minimumSystemVersion"))) {
                    current->minimumSystemVersion = xml.readElementText().trimmed();
                } else if (isSparkle(xml, QStringLiteral("maximumSystemVersion"))) {
                    current->maximumSystemVersion = xml.readElementText().trimmed();
                } else if (isSparkle(xml, QStringLiteral("os"))) {
                    // Lower-cased because the selection compares it with a lower-cased system
                    // name.
                    current->os = xml.readElementText().trimmed().toLower();
                } else if (xml.name() == QStringLiteral("title") && xml.namespaceUri().isEmpty()) {
                    // The empty namespace keeps a title from another RSS extension from replacing
                    // the item's own.
                    current->title = xml.readElementText().trimmed();
                } else if (xml.name() == QStringLiteral("description") && xml.namespaceUri().isEmpty()) {
                    // Nested markup is allowed here and reduced to its text.
                    current->releaseNotes = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
                }
            }
        } else if (xml.isEndElement() && xml.name() == QStringLiteral("item") && current) {
            if (!current->version.isEmpty()) items.push_back(*current);
            current.reset();
        }
    }
    // Checked before the rss test, so a truncated feed throws instead of returning the items read
    // so far.
    if (xml.hasError()) throw FormatException(QStringLiteral("Invalid appcast: ") + xml.errorString());
    if (!sawRss) throw FormatException(QStringLiteral("Invalid appcast: no rss element"));
    return items;
}

std::optional<AppcastItem> bestAppcastItem(const std::vector<AppcastItem>& items, const QString& osName,
                                           const QString& osVersion) {
    std::optional<AppcastItem> best;
    for (const AppcastItem& item : items) {
        if (item.enclosureUrl.isEmpty()) continue;
        if (!item.os.isEmpty() && item.os != osName.toLower()) continue;
        // Both bounds are inclusive: system "10.0" passes a minimum of "10" because the two
        // compare as equal.
        if (!item.minimumSystemVersion.isEmpty() && compareVersions(osVersion, item.minimumSystemVersion) < 0) continue;
        if (!item.maximumSystemVersion.isEmpty() && compareVersions(osVersion, item.maximumSystemVersion) > 0) continue;
        // Strictly greater, so the earlier item wins a tie: of "1.9", "1.10" and "1.10.0" the
        // second is chosen.
        if (!best || compareVersions(item.version, best->version) > 0) best = item;
    }
    return best;
}

}  // namespace core
