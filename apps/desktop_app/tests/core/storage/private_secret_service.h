#pragma once
// A Secret Service of the test's own: a private session bus (no service activation) and
// gnome-keyring-daemon on it with an unlocked login keyring in a temporary folder. Needs no display.
// Started once per process, before the first key store call: the key store client keeps its bus
// connection for the life of the process.
#include <QByteArray>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

#include <csignal>
#include <sys/prctl.h>

namespace storage_test {

class PrivateSecretService {
public:
    // The running service, or a failure text in error().
    static PrivateSecretService& instance() {
        static PrivateSecretService* service = new PrivateSecretService;
        return *service;
    }
    bool running() const { return error_.isEmpty(); }
    const QString& error() const { return error_; }

    ~PrivateSecretService() { stop(); }

private:
    PrivateSecretService() {
        // Both end with the test program: on its way out, or with it if it dies.
        for (QProcess* p : {&bus_, &keyring_})
            p->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        error_ = start();
        qAddPostRoutine([] {
            instance().stop();
            instance().root_.remove();  // the object itself is never destroyed
        });
    }

    QString start() {
        if (!root_.isValid()) return QStringLiteral("no temporary folder");
        const QDir root(root_.path());
        for (const char* sub : {"run", "data", "config", "home"}) root.mkpath(QString::fromLatin1(sub));
        QFile::setPermissions(root.filePath("run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                        QFileDevice::ExeOwner);
        const QString config = root.filePath("bus.conf");
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) return QStringLiteral("cannot write the bus configuration");
        file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                                  "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                  "<busconfig><type>session</type><listen>unix:path=%1</listen>"
                                  "<auth>EXTERNAL</auth><policy context=\"default\">"
                                  "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                                  "<allow own=\"*\"/></policy></busconfig>\n")
                       .arg(root.filePath("bus"))
                       .toUtf8());
        file.close();

        bus_.setProgram(QStringLiteral("dbus-daemon"));
        bus_.setArguments({"--config-file=" + config, "--nofork", "--nopidfile", "--print-address=1"});
        bus_.start();
        if (!bus_.waitForStarted(10000)) return QStringLiteral("dbus-daemon does not start: ") + bus_.errorString();
        QByteArray address;
        QElapsedTimer waited;
        waited.start();
        while (!address.contains('\n') && waited.elapsed() < 10000) {
            bus_.waitForReadyRead(200);
            address += bus_.readAllStandardOutput();
        }
        address = address.trimmed();
        if (address.isEmpty()) return QStringLiteral("dbus-daemon gives no address");
        // Every later key store call of this process goes to this bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromLatin1(address));
        env.insert("XDG_RUNTIME_DIR", root.filePath("run"));
        env.insert("XDG_DATA_HOME", root.filePath("data"));
        env.insert("XDG_CONFIG_HOME", root.filePath("config"));
        env.insert("HOME", root.filePath("home"));
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        keyring_.setProcessEnvironment(env);
        keyring_.setProgram(QStringLiteral("gnome-keyring-daemon"));
        keyring_.setArguments({"--foreground", "--components=secrets", "--unlock"});
        keyring_.start();
        if (!keyring_.waitForStarted(10000))
            return QStringLiteral("gnome-keyring-daemon does not start: ") + keyring_.errorString();
        // The login keyring's password, read from standard input, made and unlocked at once.
        keyring_.write("brivano-test");
        keyring_.waitForBytesWritten(5000);  // no event loop runs here to write it later
        keyring_.closeWriteChannel();

        QDBusConnection probe = QDBusConnection::connectToBus(QString::fromLatin1(address), "secret-service-probe");
        while (waited.elapsed() < 20000) {
            if (probe.isConnected() && probe.interface()->isServiceRegistered("org.freedesktop.secrets")) {
                QDBusConnection::disconnectFromBus("secret-service-probe");
                return {};
            }
            if (keyring_.state() == QProcess::NotRunning)
                return QStringLiteral("gnome-keyring-daemon ended: ") + keyring_.readAllStandardError();
            QThread::msleep(50);
        }
        return QStringLiteral("the Secret Service does not appear on the bus %1 (connected: %2): %3")
            .arg(QString::fromLatin1(address), probe.isConnected() ? "yes" : "no",
                 QString::fromLocal8Bit(keyring_.readAllStandardError() + keyring_.readAllStandardOutput()));
    }

    void stop() {
        for (QProcess* p : {&keyring_, &bus_}) {
            if (p->state() == QProcess::NotRunning) continue;
            p->terminate();
            if (!p->waitForFinished(3000)) p->kill();
            p->waitForFinished(3000);
        }
    }

    QTemporaryDir root_;
    QProcess bus_;
    QProcess keyring_;
    QString error_;
};

}  // namespace storage_test
