/*
 * Runs a throwaway cupsd for a test and catches what is printed through it in a file. start() lays
 * out a temporary folder, writes the backend and the two configuration files, launches the daemon
 * and polls its socket. addRawQueue() then points lpadmin at that socket, and a job printed to the
 * queue ends up in output(). start() must have returned an empty text first, since the other steps
 * use its folder and paths. Failures are returned as text with the end of the daemon's log, and
 * the macro turns them into a skipped test, or into a failure on CI.
 */
#pragma once
// A CUPS daemon of the test's own (a private socket and state folder under /tmp, no system
// printer touched) with raw queues whose device is a file. cupsd passes a raw job to a "file:"
// device through no program at all (nothing is written), so a queue's device is the file of a
// one-line backend of the test's own ("capture:<file>").
#include "testing/event_loop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <memory>

namespace printers_test {

using testing_support::waitUntil;

inline constexpr const char* kCupsd = "/usr/sbin/cupsd";

// The permissions are set explicitly once the file is closed, so they do not depend on the
// process's umask. An existing file is replaced.
inline bool writeText(const QString& path, const QByteArray& text, QFile::Permissions permissions) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    f.write(text);
    f.close();
    return f.setPermissions(permissions);
}

class PrivateSpooler {
public:
    // Empty when the daemon runs; else why it does not.
    QString start() {
        // Checked before anything is created, so a machine without cupsd leaves no folder behind.
        if (!QFileInfo(kCupsd).isExecutable()) return QStringLiteral("cupsd is not installed (scripts/setup installs cups)");
        // Short: a socket path has at most 107 bytes.
        dir_ = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/brivano-cupsd-XXXXXX"));
        if (!dir_->isValid()) return QStringLiteral("no temporary folder");
        const QString root = dir_->path();
        for (const char* sub : {"conf", "state", "cache", "spool", "log", "tmp", "bin", "bin/backend"})
            QDir(root).mkpath(QString::fromLatin1(sub));
        // Run as root, cupsd refuses programs in folders others may write to.
        const auto dirPermissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                    QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        // QTemporaryDir makes its folder for the owner alone. This opens it to others for reading
        // and entering, but not for writing.
        QFile::setPermissions(root, dirPermissions);
        QFile::setPermissions(root + "/bin", dirPermissions);
        QFile::setPermissions(root + "/bin/backend", dirPermissions);
        // ServerBin points at this folder, so cupsd would miss its own helper programs without
        // these links. "backend" is left out on purpose: it is a real folder holding only the
        // test's backend.
        for (const char* part : {"filter", "daemon", "cgi-bin", "notifier", "monitor", "driver"})
            QFile::link(QStringLiteral("/usr/lib/cups/") + part, root + "/bin/" + part);
        socket_ = root + "/cups.sock";
        output_ = root + "/printer-output.bin";
        // Called without arguments, a backend is asked to list devices, and this one lists none.
        // For a job, "capture:/x/out.bin" loses its prefix and leaves the path. The data comes
        // from the file in argument six, or from standard input when there is none. It is written
        // to a ".part" file and then renamed, so a test that sees the output file sees the
        // complete job.
        const QByteArray backend =
            "#!/bin/sh\n"
            "[ $# -eq 0 ] && exit 0\n"
            "out=\"${DEVICE_URI#capture:}\"\n"
            "if [ -n \"$6\" ]; then cat \"$6\" > \"$out.part\"; else cat > \"$out.part\"; fi\n"
            "mv \"$out.part\" \"$out\"\n";
        // The daemon listens on the private socket alone. No authentication is asked for, so
        // lpadmin can add queues without a password.
        const QByteArray conf = "Listen " + socket_.toUtf8() +
                                "\nLogLevel info\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                                "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
        const QByteArray r = root.toUtf8();
        // Each path cupsd writes to is moved into the temporary folder. Only DataDir still refers
        // to the installed CUPS.
        const QByteArray files = "ServerRoot " + r + "/conf\nStateDir " + r + "/state\nCacheDir " + r +
                                 "/cache\nRequestRoot " + r + "/spool\nTempDir " + r + "/tmp\nErrorLog " + r +
                                 "/log/error_log\nAccessLog " + r + "/log/access_log\nPageLog " + r +
                                 "/log/page_log\nServerBin " + r + "/bin\nDataDir /usr/share/cups\n"
                                 "Sandboxing Relaxed\n";
        // The backend is for its owner only: a cupsd running as root then runs it as root rather
        // than as an unprivileged user, who could not create files in this folder.
        if (!writeText(root + "/bin/backend/capture", backend, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) ||
            !writeText(root + "/conf/cupsd.conf", conf, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup) ||
            !writeText(root + "/conf/cups-files.conf", files, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup))
            return QStringLiteral("the daemon's files could not be written");
        daemon_.setProcessChannelMode(QProcess::MergedChannels);
        // -f keeps cupsd in the foreground. Otherwise it would detach, and state() and terminate()
        // would no longer refer to the daemon.
        daemon_.start(QString::fromLatin1(kCupsd), {"-f", "-c", root + "/conf/cupsd.conf", "-s",
                                                    root + "/conf/cups-files.conf"});
        if (!daemon_.waitForStarted(5000)) return QStringLiteral("cupsd did not start: ") + daemon_.errorString();
        const bool answering = waitUntil(
            [&] {
                // A daemon that has died will never answer, so the wait ends at once instead of
                // after 15 seconds. The check after the wait tells the two endings apart.
                if (daemon_.state() != QProcess::Running) return true;
                // A host that begins with a slash is taken as a socket path. The connection is
                // only a sign of life and is closed again at once.
                http_t* http = httpConnect2(socket_.toUtf8().constData(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER,
                                            1, 200, nullptr);
                if (!http) return false;
                httpClose(http);
                return true;
            },
            15000);
        if (daemon_.state() != QProcess::Running || !answering)
            return QStringLiteral("cupsd could not start: ") + QString::fromUtf8(daemon_.readAll()) + errorLog();
        return {};
    }

    // A raw queue (no driver) whose device is the output file.
    QString addRawQueue(const QString& name) {
        QProcess admin;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Set for this one process only. Without it lpadmin would talk to the system's own CUPS.
        env.insert("CUPS_SERVER", socket_);
        admin.setProcessEnvironment(env);
        admin.setProcessChannelMode(QProcess::MergedChannels);
        // -E after -p enables the queue and lets it accept jobs; placed before it, the option
        // would ask for encryption. All queues share one output file, so a later job replaces an
        // earlier one.
        admin.start("lpadmin", {"-p", name, "-D", "Counter receipt printer", "-v", "capture:" + output_, "-E"});
        // waitForFinished() also returns false when lpadmin could not be started at all.
        if (!admin.waitForFinished(15000) || admin.exitCode() != 0)
            return QStringLiteral("lpadmin failed: ") + QString::fromUtf8(admin.readAll()) + errorLog();
        return {};
    }

    // At most the last 3000 bytes, where the reason for a failure is most likely to stand. Empty
    // if the log was never written. Needs the folder made by start().
    QString errorLog() const {
        QFile f(dir_->path() + "/log/error_log");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll().right(3000)) : QString();
    }

    const QString& socket() const { return socket_; }
    // The path is known after start(), but the file exists only once a job has been printed.
    const QString& output() const { return output_; }

    // The body runs before the members are destroyed, so the daemon has been told to stop before
    // dir_ removes the folder it works in. It gets five seconds to end by itself and is then
    // killed.
    ~PrivateSpooler() {
        if (daemon_.state() == QProcess::Running) {
            daemon_.terminate();
            if (!daemon_.waitForFinished(5000)) daemon_.kill();
            daemon_.waitForFinished(2000);
        }
    }

private:
    // Declared before the daemon and thus destroyed after it; the folder is deleted together with
    // this object.
    std::unique_ptr<QTemporaryDir> dir_;
    QProcess daemon_;
    QString socket_;
    QString output_;
};

// CI installs cups and runs as root: there the spooler must run, and a failure to start fails.
#define START_PRIVATE_SPOOLER(spooler)                                                                   \
    if (const QString why = (spooler).start(); !why.isEmpty()) {                                          \
        if (qEnvironmentVariable("CI") == QLatin1String("true"))                                          \
            FAIL() << "The private print spooler did not start: " << qPrintable(why);                    \
        GTEST_SKIP() << "No private print spooler: " << qPrintable(why);                                  \
    }

}  // namespace printers_test
