#pragma once
// The update check: reads the appcast feed, picks the best item for this machine and asks for
// the update alert once per life of this object, only when the feed's version is newer than
// the installed one and the display condition (local data fully synced) holds at that moment.
#include "core/update/data/appcast.h"

#include <QByteArray>
#include <QFuture>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace core {

// The alert's texts (English only).
struct UpdateMessages {
    static QString title() { return QStringLiteral("Update Required!"); }
    // The three body lines with the placeholders replaced (an unknown value by the empty text).
    static QString body(const QString& appName, const QString& availableVersion, const QString& installedVersion);
    static QString prompt();
    static QString releaseNotes() { return QStringLiteral("Release Notes"); }
    static QString updateNow() { return QStringLiteral("Update Now"); }
};

struct UpdateAlertContent {
    QString title;
    QString body;
    QString prompt;
    std::optional<QString> releaseNotes;  // the feed's notes, when it gives any
    QString buttonLabel;
    AppcastItem item;  // the best item: its address and digest
};

struct UpdateCheckSettings {
    QUrl feedUrl;  // empty: no check at all
    QString appName;
    QString installedVersion;
    QString osName;     // "windows", "linux", ...
    QString osVersion;  // the running system's version, dotted
};

// Fetches the feed's bytes; fails with any exception.
using FeedFetcher = std::function<QFuture<QByteArray>(const QUrl& url)>;

// A GET with a plain client (no API headers, no token); https, or http to a loopback host only.
QFuture<QByteArray> fetchUpdateFeed(const QUrl& url);

// The address of the update feed: BRIVANO_UPDATE_FEED_URL, else none (the check stays idle).
QUrl updateFeedUrl();
// The running system as the feed's os marks and version bounds name it.
QString currentOsName();
QString currentOsVersion();

class UpgraderClient : public QObject {
    Q_OBJECT
public:
    // Writes "Instance is initialized." on the logger "UpgraderClient".
    UpgraderClient(UpdateCheckSettings settings, FeedFetcher fetch, std::function<bool()> displayCondition,
                   QObject* parent = nullptr);

    // Reads the feed and, when due, emits alertRequested. A feed that cannot be read or parsed
    // gives no items; its error is only printed.
    void evaluate();

    // The best item of the last evaluation (none before one, or when the feed had none).
    const std::optional<AppcastItem>& bestItem() const { return best_; }
    bool alertShown() const { return shown_; }
    bool evaluating() const { return evaluating_; }

signals:
    void alertRequested(const core::UpdateAlertContent& content);
    void evaluated();

private:
    void consider(const std::vector<AppcastItem>& items);

    UpdateCheckSettings settings_;
    FeedFetcher fetch_;
    std::function<bool()> displayCondition_;
    std::optional<AppcastItem> best_;
    bool shown_ = false;
    bool evaluating_ = false;
};

}  // namespace core
