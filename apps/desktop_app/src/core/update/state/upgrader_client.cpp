/*
 * Turns an update feed into at most one alert request. evaluate() fetches the bytes through the
 * injected fetcher, parses them and hands the items to consider(), which stores the best one,
 * decides on the alert and emits evaluated(). Fetch and parse errors are printed and treated as an
 * empty feed, so they also end in evaluated(). evaluating_ keeps runs from overlapping, and shown_
 * outlasts them. The free functions supply the real fetcher, the feed address and the system's
 * name and version.
 */
#include "core/update/state/upgrader_client.h"

#include "core/foundation/log_console.h"
#include "core/foundation/logger.h"
#include "core/update/data/update_installer.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QOperatingSystemVersion>
#include "core/foundation/future_steps.h"

#include <QPointer>
#include <QPromise>
#include <QSysInfo>

#include <memory>

namespace core {

QString UpdateMessages::body(const QString& appName, const QString& availableVersion, const QString& installedVersion) {
    // The three-argument arg() replaces all placeholders in one pass, so a "%2" inside the app
    // name stays as it is.
    return QStringLiteral("💡 A new version of %1 is available.\n- Available Version: %2\n- Installed Version: %3")
        .arg(appName, availableVersion, installedVersion);
}

QString UpdateMessages::prompt() {
    return QStringLiteral("🚀 An update typically includes:\n- Bug Fixes\n- New Features\n- Performance and Security");
}

QFuture<QByteArray> fetchUpdateFeed(const QUrl& url) {
    // QPromise can only be moved; the shared pointer lets the reply's lambda hold it after this
    // function returns.
    auto promise = std::make_shared<QPromise<QByteArray>>();
    promise->start();
    if (!isAllowedInstallerUrl(url)) {
        // A refused address gives an already finished future whose result() throws, so callers
        // handle it like a failed request.
        promise->setException(
            std::make_exception_ptr(UpdateException(QStringLiteral("Refused feed address ") + url.toString())));
        promise->finish();
        return promise->future();
    }
    // The manager has no parent and lives for one request; the finished handler below disposes of
    // it.
    auto* manager = new QNetworkAccessManager;
    QNetworkRequest request(url);
    // In milliseconds: a transfer stalled for one minute is aborted, which still emits finished
    // and so settles the promise.
    request.setTransferTimeout(60000);
    QNetworkReply* reply = manager->get(request);
    QObject::connect(reply, &QNetworkReply::finished, manager, [promise, reply, manager] {
        // Without an HTTP answer the attribute is empty and the status reads 0. Anything but 200
        // fails, even a 204 without a network error.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status != 200) {
            promise->setException(std::make_exception_ptr(
                UpdateException(QStringLiteral("Feed not available: %1 %2").arg(status).arg(reply->errorString()))));
        } else {
            promise->addResult(reply->readAll());
        }
        promise->finish();
        // Deleted later because this runs inside a signal of the reply, which is the manager's
        // child and goes with it.
        manager->deleteLater();
    });
    return promise->future();
}

QUrl updateFeedUrl() {
    const QString configured = qEnvironmentVariable("BRIVANO_UPDATE_FEED_URL").trimmed();
    return configured.isEmpty() ? QUrl() : QUrl(configured);
}

QString currentOsName() {
#if defined(Q_OS_WIN)
    return QStringLiteral("windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macos");
#else
    return QStringLiteral("linux");
#endif
}

QString currentOsVersion() {
    const QOperatingSystemVersion v = QOperatingSystemVersion::current();
    // Unset minor or micro parts are negative and become 0, so 11 alone gives "11.0.0".
    if (v.majorVersion() >= 0)
        return QStringLiteral("%1.%2.%3")
            .arg(v.majorVersion())
            .arg(qMax(0, v.minorVersion()))
            .arg(qMax(0, v.microVersion()));
    // Where Qt knows no version, the kernel's is used up to the first dash: "6.5.0-14-generic"
    // gives "6.5.0".
    return QSysInfo::kernelVersion().section(u'-', 0, 0);
}

UpgraderClient::UpgraderClient(UpdateCheckSettings settings, FeedFetcher fetch, std::function<bool()> displayCondition,
                               QObject* parent)
    : QObject(parent),
      settings_(std::move(settings)),
      fetch_(std::move(fetch)),
      displayCondition_(std::move(displayCondition)) {
    Logger::get(QStringLiteral("UpgraderClient")).info(QStringLiteral("Instance is initialized."));
}

void UpgraderClient::evaluate() {
    if (evaluating_ || settings_.feedUrl.isEmpty() || !fetch_) {
        // With no feed or fetcher, evaluated() is emitted at once so that listeners are not left
        // waiting. During a run nothing is emitted here, as that run will do so itself.
        if (!evaluating_) emit evaluated();
        return;
    }
    evaluating_ = true;
    QFuture<QByteArray> fetched;
    try {
        fetched = fetch_(settings_.feedUrl);
    } catch (const std::exception& e) {
        printLine(QStringLiteral("Update feed error: ") + QString::fromUtf8(e.what()));
        evaluating_ = false;
        // The fetcher threw before giving a future; considering no items still replaces the
        // previous best item and emits evaluated().
        consider({});
        return;
    }
    whenFinished(this, fetched, [this](QFuture<QByteArray> done) {
        std::vector<AppcastItem> items;
        try {
            items = parseAppcast(done.result());
        } catch (const AppException& e) {
            printLine(QStringLiteral("Update feed error: ") + e.text());
        } catch (const std::exception& e) {
            printLine(QStringLiteral("Update feed error: ") + QString::fromUtf8(e.what()));
        }
        // Cleared before consider(), so a slot on its signals can start another evaluation.
        evaluating_ = false;
        consider(items);
    });
}

void UpgraderClient::consider(const std::vector<AppcastItem>& items) {
    best_ = bestAppcastItem(items, settings_.osName, settings_.osVersion);
    // An equal version is not newer, so it raises no alert.
    const bool newer = best_ && compareVersions(best_->version, settings_.installedVersion) > 0;
    // shown_ is set only when everything here holds: if the display condition says no, a later
    // evaluate() can still raise the alert. An empty condition function counts as no.
    if (newer && !shown_ && displayCondition_ && displayCondition_()) {
        shown_ = true;
        // The content holds copies, so an evaluation started by a slot may replace best_ without
        // changing what is being shown.
        UpdateAlertContent content{
            UpdateMessages::title(),
            UpdateMessages::body(settings_.appName,
                                 best_->shortVersion.isEmpty() ? best_->version : best_->shortVersion,
                                 settings_.installedVersion),
            UpdateMessages::prompt(),
            best_->releaseNotes.isEmpty() ? std::nullopt : std::optional<QString>(best_->releaseNotes),
            UpdateMessages::updateNow(),
            *best_};
        emit alertRequested(content);
    }
    emit evaluated();
}

}  // namespace core
