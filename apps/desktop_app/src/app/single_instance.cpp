#include "app/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QWidget>

namespace app {

namespace {
constexpr int kConnectWaitMs = 1000;
const QByteArray kActivate = QByteArrayLiteral("activate\n");
}  // namespace

SingleInstance::SingleInstance(const QString& profileDirectory, QObject* parent)
    : QObject(parent),
      directory_(QDir::cleanPath(profileDirectory)) {
    // One name per profile folder and user, short enough for every platform's socket paths.
    const QByteArray key = QCryptographicHash::hash(directory_.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    serverName_ = QStringLiteral("brivano-") + QString::fromLatin1(key);
}

SingleInstance::~SingleInstance() {
    if (server_) server_->close();
}

bool SingleInstance::claim() {
    if (primary_) return true;
    QDir().mkpath(directory_);
    lock_ = std::make_unique<QLockFile>(directory_ + QStringLiteral("/brivano.lock"));
    // A lock left by a copy that crashed is stale and is taken over (QLockFile checks its pid).
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(200)) {
        lock_.reset();
        askRunningCopy();
        return false;
    }
    primary_ = true;
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(serverName_);  // a socket file left by a crash
    server_->listen(serverName_);
    connect(server_.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            auto request = std::make_shared<QByteArray>();
            auto read = [this, socket, request] {
                request->append(socket->readAll());
                if (!request->contains('\n')) return;
                if (request->startsWith(kActivate.trimmed())) emit activationRequested();
                request->clear();
                socket->disconnectFromServer();
            };
            connect(socket, &QLocalSocket::readyRead, this, read);
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            read();
        }
    });
    return true;
}

bool SingleInstance::askRunningCopy() const {
    QLocalSocket socket;
    socket.connectToServer(serverName_);
    if (!socket.waitForConnected(kConnectWaitMs)) return false;
    socket.write(kActivate);
    const bool sent = socket.waitForBytesWritten(kConnectWaitMs);
    socket.disconnectFromServer();  // the request stays queued for the running copy to read
    return sent;
}

void bringToFront(QWidget* window) {
    if (!window) return;
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace app
