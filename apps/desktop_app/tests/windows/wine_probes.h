#pragma once
// The Windows cores' probes run under Wine, in the prefix and from the build folder that the
// fixtures WindowsCores.WinePrefix and WindowsCores.CrossCompile made (WINEPREFIX,
// BRIVANO_WINDOWS_CORES). Wine gets no display: a probe is a console program.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace windows_test {

struct ProbeRun {
    bool finished = false;
    int exitCode = -1;
    QString output;
    QString errors;
};

inline QString probePath(const QString& probe) {
    return QDir(qEnvironmentVariable("BRIVANO_WINDOWS_CORES")).filePath(QStringLiteral("bin/") + probe + ".exe");
}

// Empty when the probe and the prefix are there; else why not.
inline QString missingWine(const QString& probe) {
    const QString prefix = qEnvironmentVariable("WINEPREFIX");
    if (prefix.isEmpty() || !QFileInfo::exists(prefix + "/brivano-ready"))
        return QStringLiteral("no Wine prefix (the fixture WindowsCores.WinePrefix makes it)");
    if (!QFileInfo::exists(probePath(probe)))
        return QStringLiteral("no ") + probe + QStringLiteral(".exe (the fixture WindowsCores.CrossCompile builds it)");
    return {};
}

inline ProbeRun runProbe(const QString& probe, const QStringList& arguments, const QProcessEnvironment& extra = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    env.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml="));
    env.insert(extra);
    QProcess wine;
    wine.setProcessEnvironment(env);
    wine.start(QStringLiteral("wine"), QStringList{probePath(probe)} + arguments);
    ProbeRun run;
    run.finished = wine.waitForFinished(60000);
    if (!run.finished) wine.kill(), wine.waitForFinished(5000);
    run.exitCode = wine.exitCode();
    // A Windows console program ends its lines with CR LF.
    run.output = QString::fromUtf8(wine.readAllStandardOutput()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    run.errors = QString::fromUtf8(wine.readAllStandardError());
    return run;
}

// CI installs mingw-w64 and Wine: there a missing probe or prefix fails.
#define REQUIRE_WINE_PROBE(probe)                                                                  \
    if (const QString why = windows_test::missingWine(probe); !why.isEmpty()) {                  \
        if (qEnvironmentVariable("CI") == QLatin1String("true")) FAIL() << qPrintable(why);       \
        GTEST_SKIP() << qPrintable(why);                                                          \
    }

}  // namespace windows_test
