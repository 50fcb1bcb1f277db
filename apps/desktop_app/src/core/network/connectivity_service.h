#pragma once
// Whether the machine can reach the vendor's API: one check on demand, and a watch that
// reports the current state once and then only its changes. The probe opens a TCP connection
// to the configured API host (never a public host).
#include "core/foundation/app_config.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace core {

// One probe: completes with true when the host answered. Replaceable for tests.
using ConnectivityProbe = std::function<QFuture<bool>()>;

// TCP connect to host and port of the origin (port from the scheme when none is given).
QFuture<bool> probeTcpHost(const QUrl& origin, std::chrono::milliseconds timeout);

class OnlineStatusWatch;

class ConnectivityService : public QObject {
    Q_OBJECT
public:
    static inline const QString kServiceName = QStringLiteral("ConnectivityService");
    static constexpr std::chrono::milliseconds kDefaultProbeTimeout{3000};
    static constexpr std::chrono::milliseconds kDefaultPollInterval{15000};

    // Probes the API base of the endpoints. Writes "Instance is initialized." on its logger.
    explicit ConnectivityService(const ApiEndpoints& endpoints, QObject* parent = nullptr);
    ConnectivityService(ConnectivityProbe probe, std::chrono::milliseconds pollInterval, QObject* parent = nullptr);
    ~ConnectivityService() override;

    // One online check; never fails, never blocks the calling thread.
    QFuture<bool> checkInternet();
    // The same, delivering the answer to the callback on the context's thread.
    void checkInternet(QObject* context, std::function<void(bool)> onResult);

    // Current state once, then every change; equal consecutive values are dropped.
    // The watch ends when the returned object is destroyed.
    std::unique_ptr<OnlineStatusWatch> watchOnlineStatus(std::function<void(bool)> onStatus);

    // The checker's last known status (none before its first check).
    std::optional<bool> lastKnownStatus() const { return lastStatus_; }

    // Runs one checker round now (the poll timer does the same while someone watches).
    void pollNow();

signals:
    // The connectivity checker's status changed (or was first known).
    void statusChanged(bool online);

private:
    friend class OnlineStatusWatch;
    void watchStarted();
    void watchEnded();
    void recordStatus(bool online);

    ConnectivityProbe probe_;
    QTimer pollTimer_;
    std::optional<bool> lastStatus_;
    int watchers_ = 0;
    bool polling_ = false;
};

class OnlineStatusWatch : public QObject {
    Q_OBJECT
public:
    ~OnlineStatusWatch() override;

private:
    friend class ConnectivityService;
    OnlineStatusWatch(ConnectivityService* service, std::function<void(bool)> onStatus);
    void deliver(bool online);

    QPointer<ConnectivityService> service_;
    std::function<void(bool)> onStatus_;
    std::optional<bool> lastDelivered_;
};

}  // namespace core
