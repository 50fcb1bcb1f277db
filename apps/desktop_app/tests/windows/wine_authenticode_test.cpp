// The installer signature core under Wine: WinVerifyTrust is asked about files that carry no
// signature (an unsigned program, a file that is no program) and one that is not there; none is
// ever answered valid, so no such installer would start.
#include "wine_probes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using windows_test::probePath;
using windows_test::runProbe;

namespace {

// Wine's name of a file of this machine (its Z: drive is the root).
QString wineName(const QString& path) { return QStringLiteral("Z:") + QString(path).replace('/', '\\'); }

TEST(WineAuthenticode, FilesWithoutASignatureAreNeverValid) {
    REQUIRE_WINE_PROBE("authenticode_probe");
    QTemporaryDir dir;
    QFile text(dir.filePath("setup.exe"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("#!/bin/sh\necho not an installer\n");
    text.close();
    struct Case {
        const char* name;
        QString file;
        QString outcome;
    };
    const Case cases[] = {
        {"an unsigned program", probePath("authenticode_probe"), "unsigned"},
        {"a script named like an installer", text.fileName(), "unsigned"},
        {"a file that is not there", dir.filePath("missing.exe"), "invalid"},
    };
    for (const Case& c : cases) {
        const auto run = runProbe("authenticode_probe", {wineName(c.file)});
        ASSERT_TRUE(run.finished) << c.name << qPrintable(run.errors);
        ASSERT_EQ(run.exitCode, 0) << c.name << qPrintable(run.errors);
        const QStringList fields = run.output.trimmed().split('\t');
        ASSERT_GE(fields.size(), 2) << c.name << qPrintable(run.output);
        EXPECT_EQ(fields[0].toStdString(), c.outcome.toStdString()) << c.name << " " << qPrintable(run.output);
        EXPECT_NE(fields[1], "00000000") << c.name;
    }
}

}  // namespace
