/*
 * Tests whether the API host accepts a TCP connection and tells watchers when that changes. A
 * check runs the probe, turns its failures into false and passes the answer to recordStatus, which
 * emits statusChanged only for a new value. A watch listens to that signal, makes a first check of
 * its own and drops repeats. The poll timer is driven by the number of living watches, and pollNow
 * allows one round at a time.
 */
#include "core/network/connectivity_service.h"

#include "core/foundation/future_steps.h"

#include "core/foundation/guarded.h"
#include "core/foundation/logger.h"

#include <QPromise>
#include <QTcpSocket>

namespace core {

namespace {
Logger& log() { return Logger::get(ConnectivityService::kServiceName); }
}  // namespace

// A completed connection is enough for true; no request is sent. The answer arrives through socket
// and timer signals, so the calling thread needs a running event loop.
QFuture<bool> probeTcpHost(const QUrl& origin, std::chrono::milliseconds timeout) {
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> future = promise->future();
    // An https origin without a port gives 443, any other scheme 80; an explicit port such as 8080
    // wins over both.
    const int port = origin.port(origin.scheme().toLower() == QStringLiteral("https") ? 443 : 80);
    if (origin.host().isEmpty()) {
        promise->addResult(false);
        promise->finish();
        return future;
    }

    auto* socket = new QTcpSocket();
    // As a child of the socket, the timer is deleted along with it.
    auto* timer = new QTimer(socket);
    timer->setSingleShot(true);
    // Shared by all copies of answer: connecting, an error and the time-out compete, and only the
    // first may finish the promise. It is set before abort, so signals from closing the socket
    // change nothing.
    auto done = std::make_shared<bool>(false);
    auto answer = [promise, socket, done](bool online) {
        if (*done) return;
        *done = true;
        promise->addResult(online);
        promise->finish();
        socket->abort();
        socket->deleteLater();
    };
    QObject::connect(socket, &QTcpSocket::connected, socket, [answer] { answer(true); });
    QObject::connect(socket, &QTcpSocket::errorOccurred, socket,
                     [answer](QAbstractSocket::SocketError) { answer(false); });
    QObject::connect(timer, &QTimer::timeout, socket, [answer] { answer(false); });
    timer->start(timeout);
    socket->connectToHost(origin.host(), static_cast<quint16>(port));
    return future;
}

ConnectivityService::ConnectivityService(const ApiEndpoints& endpoints, QObject* parent)
    : ConnectivityService([origin = QUrl(endpoints.apiBase)] { return probeTcpHost(origin, kDefaultProbeTimeout); },
                          kDefaultPollInterval, parent) {}

ConnectivityService::ConnectivityService(ConnectivityProbe probe, std::chrono::milliseconds pollInterval,
                                         QObject* parent)
    : QObject(parent),
      probe_(std::move(probe)) {
    log().info(QStringLiteral("Instance is initialized."));
    // The timer is only prepared here; watchStarted starts it, and not for an interval of 0.
    pollTimer_.setInterval(pollInterval);
    connect(&pollTimer_, &QTimer::timeout, this,
            [this] { runGuarded([this] { pollNow(); }, QStringLiteral("online status poll")); });
}

ConnectivityService::~ConnectivityService() = default;

QFuture<bool> ConnectivityService::checkInternet() {
    QFuture<bool> probed;
    // A probe that throws before it returns a future, or an empty probe function, counts as
    // offline.
    try {
        probed = probe_();
    } catch (...) {
        auto promise = std::make_shared<QPromise<bool>>();
        promise->start();
        promise->addResult(false);
        promise->finish();
        probed = promise->future();
    }
    QPointer<ConnectivityService> self(this);
    // Taking the future instead of a bool lets this step run for a failed probe too; result() then
    // rethrows and the answer is false.
    return probed
        .then([self](QFuture<bool> done) {
            bool online = false;
            try {
                online = done.result();
            } catch (...) {
                online = false;
            }
            // The status is recorded on the service's own thread, wherever the probe finished. The
            // answer is returned even if the service is gone.
            if (self)
                QMetaObject::invokeMethod(self.data(), [self, online] {
                    if (self) self->recordStatus(online);
                });
            return online;
        })
        .onCanceled([] { return false; });
}

void ConnectivityService::checkInternet(QObject* context, std::function<void(bool)> onResult) {
    // The caller may be gone before the check ends: then nothing is delivered.
    whenFinished(context, checkInternet(), [onResult = std::move(onResult)](QFuture<bool> done) {
        bool online = false;
        // Guarded apart from the callback, so a failed check still delivers false.
        runGuarded([&] { online = done.result(); }, QStringLiteral("checkInternet"));
        runGuarded([&] { onResult(online); }, QStringLiteral("checkInternet"));
    });
}

std::unique_ptr<OnlineStatusWatch> ConnectivityService::watchOnlineStatus(std::function<void(bool)> onStatus) {
    std::unique_ptr<OnlineStatusWatch> watch(new OnlineStatusWatch(this, std::move(onStatus)));
    OnlineStatusWatch* raw = watch.get();
    connect(this, &ConnectivityService::statusChanged, raw, [raw](bool online) { raw->deliver(online); });
    // Queued, so that the callback does not run before the caller holds the returned watch.
    if (lastStatus_) {
        const bool known = *lastStatus_;
        QMetaObject::invokeMethod(
            raw, [raw, known] { raw->deliver(known); }, Qt::QueuedConnection);
    }
    // statusChanged stays silent when the check confirms the known status, so the watch also takes
    // the result directly. If both arrive, deliver drops the second.
    whenFinished(raw, checkInternet(), [raw](QFuture<bool> done) {
        bool online = false;
        runGuarded([&] { online = done.result(); }, QStringLiteral("watchOnlineStatus"));
        raw->deliver(online);
    });
    watchStarted();
    return watch;
}

void ConnectivityService::pollNow() {
    // A tick during an unfinished round is skipped. checkInternet answers failures with false, so
    // the flag is cleared after those as well.
    if (polling_) return;
    polling_ = true;
    QPointer<ConnectivityService> self(this);
    checkInternet().then([self](bool) {
        if (self) self->polling_ = false;
    });
}

void ConnectivityService::watchStarted() {
    // Only the step from 0 to 1 watchers starts the timer, and its first tick comes one interval
    // later.
    if (watchers_++ == 0 && pollTimer_.interval() > 0) pollTimer_.start();
}

void ConnectivityService::watchEnded() {
    if (--watchers_ == 0) pollTimer_.stop();
}

void ConnectivityService::recordStatus(bool online) {
    // An empty optional equals neither true nor false, so the first status is emitted even when it
    // is false.
    if (lastStatus_ == online) return;
    lastStatus_ = online;
    emit statusChanged(online);
}

OnlineStatusWatch::OnlineStatusWatch(ConnectivityService* service, std::function<void(bool)> onStatus)
    : service_(service),
      onStatus_(std::move(onStatus)) {}

OnlineStatusWatch::~OnlineStatusWatch() {
    // The service may be destroyed before its watches; the pointer is then null and there is no
    // count to lower.
    if (service_) service_->watchEnded();
}

void OnlineStatusWatch::deliver(bool online) {
    if (lastDelivered_ == online) return;
    lastDelivered_ = online;
    runGuarded([&] { onStatus_(online); }, QStringLiteral("watchOnlineStatus"));
}

}  // namespace core
