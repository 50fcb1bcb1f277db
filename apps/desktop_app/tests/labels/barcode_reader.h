#pragma once
// Reads printed barcodes back as a scanner would: a picture through zbarimg (zbar-tools), a PDF
// page first through pdftoppm (poppler-utils); both installed by scripts/setup.
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace labels_test {

inline bool barcodeToolsPresent() {
    const bool present = !QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty() &&
                         !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
    // scripts/setup installs both: in CI a missing tool is a failure, not a skip.
    if (!present && !qEnvironmentVariableIsEmpty("CI")) ADD_FAILURE() << "zbarimg or pdftoppm missing (scripts/setup)";
    return present;
}

// The Code 128 data zbarimg reads in a PNG file, sorted; "zbarimg failed" on an error.
inline QStringList decodeBarcodeFile(const QString& png) {
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"),
               {QStringLiteral("--quiet"), QStringLiteral("--raw"), QStringLiteral("-Sdisable"),
                QStringLiteral("-Scode128.enable"), png});
    if (!zbar.waitForFinished(60000)) return {QStringLiteral("zbarimg failed")};
    // 4: no symbol found.
    if (zbar.exitCode() != 0 && zbar.exitCode() != 4) return {QStringLiteral("zbarimg failed")};
    QStringList data = QString::fromUtf8(zbar.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    data.sort();
    return data;
}

// The picture on white with a quiet zone around it (the label's backing paper).
inline QStringList decodeBarcodes(const QImage& picture, int border = 24) {
    QImage framed(picture.width() + 2 * border, picture.height() + 2 * border, QImage::Format_RGB32);
    framed.fill(Qt::white);
    {
        QPainter painter(&framed);
        painter.drawImage(border, border, picture);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("label.png"));
    if (!framed.save(path)) return {QStringLiteral("not saved")};
    return decodeBarcodeFile(path);
}

// Every page of a PDF at `dpi` through pdftoppm, as pictures in page order.
inline QList<QImage> pdfPages(const QByteArray& pdf, int dpi = 150) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("sheet.pdf"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly)) return {};
    out.write(pdf);
    out.close();
    QProcess ppm;
    ppm.start(QStringLiteral("pdftoppm"),
              {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), file, dir.filePath(QStringLiteral("page"))});
    if (!ppm.waitForFinished(120000) || ppm.exitCode() != 0) return {};
    QList<QImage> pages;
    for (int i = 1;; ++i) {
        // pdftoppm numbers pages with as many digits as the last page needs.
        QImage page;
        for (const char* pattern : {"page-%1.png", "page-0%1.png", "page-00%1.png"}) {
            if (page.load(dir.filePath(QString::fromLatin1(pattern).arg(i)))) break;
        }
        if (page.isNull()) break;
        pages.append(page);
    }
    return pages;
}

}  // namespace labels_test
