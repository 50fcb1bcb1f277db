// The data protection core under Wine: a secret comes back from its blob, the blob does not hold
// it in the clear, and a damaged or cut blob is refused rather than read as another secret.
#include "wine_probes.h"

#include <gtest/gtest.h>

using windows_test::runProbe;

namespace {

// The probe's lines by their first field.
QMap<QString, QStringList> linesOf(const QString& output) {
    QMap<QString, QStringList> lines;
    for (const QString& line : output.split('\n', Qt::SkipEmptyParts)) {
        QStringList fields = line.split('\t');
        const QString key = fields.takeFirst();
        lines.insert(key, fields);
    }
    return lines;
}

}  // namespace

TEST(WineDpapi, ASecretComesBackAndADamagedBlobIsRefused) {
    REQUIRE_WINE_PROBE("dpapi_probe");
    const QByteArray secret = "brivano database key 0123456789abcdef";
    const auto run = runProbe("dpapi_probe", {QString::fromLatin1(secret)});
    ASSERT_TRUE(run.finished) << qPrintable(run.errors);
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errors);
    const auto lines = linesOf(run.output);

    ASSERT_EQ(lines.value("protect").size(), 2) << qPrintable(run.output);
    const int blobSize = lines.value("protect")[0].toInt();
    EXPECT_GT(blobSize, secret.size());
    EXPECT_EQ(lines.value("protect")[1].toStdString(), "0") << "the blob holds the secret in the clear";
    EXPECT_EQ(lines.value("unprotect").join(' ').toStdString(), secret.toHex().toStdString());

    const QString damaged = lines.value("damaged").value(0);
    ASSERT_EQ(damaged.size(), blobSize) << qPrintable(run.output);
    // No damage is ever read as another secret. Windows refuses every changed byte; Wine checks
    // the encrypted secret and its signature (the blob's end), not every header field.
    EXPECT_FALSE(damaged.contains('d')) << qPrintable(damaged);
    EXPECT_EQ(damaged.right(64).toStdString(), std::string(64, 'r'));
    EXPECT_EQ(lines.value("truncated").join(' ').toStdString(), "refused");
}
