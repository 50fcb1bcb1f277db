// Build-time tool: draws the kit's raster pictures (PNG, JPG) from their SVG drawings, so that
// only the drawings are kept in the source tree.
//
//   uikit_raster_render <list> <source folder> <output folder> [font file ...]
//
// Each line of the list is "<output path> <SVG path> <width> <height>", both paths relative to
// their folder; blank lines and lines starting with '#' are skipped. JPG pictures get a white
// background (they have no alpha). The bundled fonts are loaded first so that lettering draws
// the same on every machine.
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>
#include <cstdio>

namespace {

bool fail(const QString& message) {
    std::fprintf(stderr, "uikit_raster_render: %s\n", qPrintable(message));
    return false;
}

bool renderOne(const QString& source, const QString& output, const QSize& size) {
    QSvgRenderer renderer(source);
    if (!renderer.isValid()) return fail(QStringLiteral("cannot read the drawing ") + source);
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    const QString suffix = QFileInfo(output).suffix().toLower();
    const bool opaque = suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg");
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(opaque ? Qt::white : Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    if (!QDir().mkpath(QFileInfo(output).absolutePath()))
        return fail(QStringLiteral("cannot make the folder of ") + output);
    const bool saved =
        opaque ? image.convertToFormat(QImage::Format_RGB32).save(output, "JPG", 92) : image.save(output, "PNG");
    return saved || fail(QStringLiteral("cannot write ") + output);
}

}  // namespace

int main(int argc, char** argv) {
    // No display is needed, nor wanted, at build time.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        fail(QStringLiteral("usage: uikit_raster_render <list> <source folder> <output folder> [font file ...]"));
        return 2;
    }
    for (int i = 4; i < args.size(); ++i)
        if (QFontDatabase::addApplicationFont(args[i]) < 0) fail(QStringLiteral("cannot load the font ") + args[i]);

    QFile list(args[1]);
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        fail(QStringLiteral("cannot read the list ") + args[1]);
        return 1;
    }
    const QDir sources(args[2]);
    const QDir outputs(args[3]);
    QTextStream in(&list);
    int lineNo = 0;
    bool ok = true;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        ++lineNo;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool wOk = false, hOk = false;
        const int w = f.size() == 4 ? f[2].toInt(&wOk) : 0;
        const int h = f.size() == 4 ? f[3].toInt(&hOk) : 0;
        if (!wOk || !hOk || w <= 0 || h <= 0) {
            ok = fail(QStringLiteral("line %1 of the list is not \"<output> <svg> <width> <height>\"").arg(lineNo));
            continue;
        }
        ok = renderOne(sources.filePath(f[1]), outputs.filePath(f[0]), QSize(w, h)) && ok;
    }
    return ok ? 0 : 1;
}
