/*
 * Builds TSPL jobs from pictures. For one picture, tscImageCommands derives the label size from
 * the pixel size, has tscBitmapBytes pack the pixels into bits, and collects the commands in a
 * builder whose bytes it then moves to the output. The receipt and label jobs share this path,
 * differ in gap and copies, and end with a sound command. An argument out of range throws through
 * the whole job, so their callers receive no partial bytes.
 */
#include "printers/jobs/tspl_job.h"

#include <QRegularExpression>

#include <algorithm>

#include "printers/jobs/job_errors.h"
#include "printers/jobs/thermal_picture.h"

namespace printers {

namespace {

void requirePositive(const char* name, int value) {
    if (value <= 0) throw JobArgumentError(name, kMustBeGreaterThanZero, value);
}

QString mm(const QString& number) { return number + QStringLiteral(" mm"); }

// A pixel composited on opaque white, one channel.
inline int onWhite(int channel, int alpha) { return (channel * alpha + 255 * (255 - alpha) + 127) / 255; }

}  // namespace

QString tscNumberText(int value) { return QString::number(value); }

QString tscNumberText(double value) {
    QString text = QString::number(value, 'f', 3);
    if (text.contains(QLatin1Char('.'))) {
        // The optional point lets 2.500 lose only its zeros while 10.000 loses point and zeros
        // together. The match must reach the end, so the zero in "10" stays.
        static const QRegularExpression trailing(QStringLiteral("\\.?0+$"));
        text.remove(trailing);
    }
    return text;
}

int dotsToWholeMillimetres(int dots) {
    // dots / 203 × 25.4 = 254 × dots / 2030, rounded up in whole numbers (no float edge).
    if (dots <= 0) return 0;
    // Adding 2029 before dividing rounds up: 203 dots give 53591 / 2030 = 26, while 1015 dots are
    // exactly 127 mm and stay 127. The 64-bit product cannot overflow for an int.
    return int((254LL * dots + 2029) / 2030);
}

// The tests run in order and the first match wins: 30 × 20 gives 2, a width of 80 gives 4 at any
// height, 50 × 25 falls through to 3. Sizes below 1 mm give 0.
double estimateLabelGap(int widthMm, int heightMm) {
    if (widthMm < 1 || heightMm < 1) return 0;
    if (widthMm <= 30 && heightMm <= 20) return 2;
    if (widthMm >= 80) return 4;
    if (heightMm > 30 && heightMm <= 150) return 4;
    // A height of 180 gives 4.5; below 160 the result is held at 4, above 200 at 5.
    if (heightMm > 150) return std::clamp(heightMm * 0.025, 4.0, 5.0);
    return 3;
}

void TsplCommandBuilder::line(const QString& text) {
    buffer_.append(text.toLatin1());
    buffer_.append("\r\n");
}

// Both checks come before the append, so a throw leaves no half command in the buffer.
void TsplCommandBuilder::size(int widthMm, int heightMm) {
    requirePositive("size.width", widthMm);
    requirePositive("size.height", heightMm);
    line(QStringLiteral("SIZE ") + mm(tscNumberText(widthMm)) + QLatin1Char(',') + mm(tscNumberText(heightMm)));
}

void TsplCommandBuilder::gap(double gapMm, double offsetMm) {
    if (gapMm < 0) throw JobArgumentError("gap", kMustBeZeroOrGreater, gapMm);
    line(QStringLiteral("GAP ") + mm(tscNumberText(gapMm)) + QLatin1Char(',') + mm(tscNumberText(offsetMm)));
}

void TsplCommandBuilder::cls() { line(QStringLiteral("CLS")); }

// The data bypasses line(), which would put a line break between head and bitmap. The bytes may
// themselves contain CR LF, so their number must equal bytesPerRow × rows.
void TsplCommandBuilder::bitmap(int x, int y, int bytesPerRow, int rows, int mode, const QByteArray& data) {
    const QString head = QStringLiteral("BITMAP %1,%2,%3,%4,%5,").arg(x).arg(y).arg(bytesPerRow).arg(rows).arg(mode);
    buffer_.append(head.toLatin1());
    buffer_.append(data);
    buffer_.append("\r\n");
}

void TsplCommandBuilder::reverse(int x, int y, int width, int height) {
    requirePositive("width", width);
    requirePositive("height", height);
    line(QStringLiteral("REVERSE %1,%2,%3,%4").arg(x).arg(y).arg(width).arg(height));
}

void TsplCommandBuilder::cut() { line(QStringLiteral("CUT")); }

void TsplCommandBuilder::print(int sets, int copies) {
    requirePositive("copies", copies);
    line(QStringLiteral("PRINT %1,%2").arg(sets).arg(copies));
}

void TsplCommandBuilder::sound(int level, int interval) { line(QStringLiteral("SOUND %1,%2").arg(level).arg(interval)); }

QByteArray TsplCommandBuilder::takeBytes() {
    QByteArray out;
    out.swap(buffer_);
    return out;
}

QByteArray tscBitmapBytes(const QImage& picture) {
    // Fitted into a box of its own size (scale 1) on opaque white: transparent parts are white.
    const QImage rgba = rgbaPicture(picture);
    const int width = rgba.width(), height = rgba.height();
    // Rows are padded to whole bytes: a width of 10 takes 2 bytes, and dot 9 is bit 0x40 of the
    // second.
    const int bytesPerRow = (width + 7) / 8;
    QByteArray out(qsizetype(bytesPerRow) * height, '\0');
    uchar* bits = reinterpret_cast<uchar*>(out.data());
    for (int y = 0; y < height; ++y) {
        const uchar* line = rgba.constScanLine(y);
        uchar* row = bits + qsizetype(y) * bytesPerRow;
        for (int x = 0; x < width; ++x) {
            const uchar* p = line + 4 * x;
            // A shortcut past the arithmetic: a fully transparent pixel ends up white whatever its
            // colour.
            if ((p[0] & p[1] & p[2]) == 0xFF || p[3] == 0) continue;  // white on white
            // Black at alpha 128 composites to 127 and becomes a dot; at alpha 127 it composites
            // to 128 and stays blank.
            const int a = p[3];
            // Grey 127 or less: the luminance rounds below 127.5.
            if (luminance(onWhite(p[0], a), onWhite(p[1], a), onWhite(p[2], a)) < 127.5)
                row[x / 8] |= uchar(0x80 >> (x % 8));
        }
    }
    return out;
}

void tscImageCommands(const QImage& picture, QByteArray& output, bool omitGap, int copies,
                      TsplCommandBuilder& builder, const PrintJobOptions& options) {
    // A null picture counts as 0 × 0, which size() below rejects before the bitmap is built.
    const int width = picture.isNull() ? 0 : picture.width();
    const int height = picture.isNull() ? 0 : picture.height();
    const int widthMm = dotsToWholeMillimetres(width), heightMm = dotsToWholeMillimetres(height);
    builder.size(widthMm, heightMm);
    if (!omitGap) builder.gap(estimateLabelGap(widthMm, heightMm), 0);
    builder.cls();
    builder.bitmap(0, 0, (width + 7) / 8, height, 0, tscBitmapBytes(picture));
    // The region matches the bitmap exactly, so each of its dots is inverted.
    builder.reverse(0, 0, width, height);
    if (options.autoCut) builder.cut();
    builder.print(1, copies);
    // Reached only when no command threw, so the output receives whole command runs; print() still
    // rejects copies below 1 just before.
    output.append(builder.takeBytes());
}

QByteArray printImageAsTscLabel(const QImage& picture, const PrintJobOptions& options, int copies) {
    TsplCommandBuilder builder;
    QByteArray output;
    tscImageCommands(picture, output, true, copies, builder, options);
    builder.sound(7, 9);
    output.append(builder.takeBytes());
    return output;
}

// One builder serves all the pictures because each run empties it. An empty list yields the sound
// command alone.
QByteArray printImagesAsTscLabels(const std::vector<QImage>& pictures, const PrintJobOptions& options) {
    TsplCommandBuilder builder;
    QByteArray output;
    for (const QImage& picture : pictures) tscImageCommands(picture, output, false, 1, builder, options);
    builder.sound(7, 9);
    output.append(builder.takeBytes());
    return output;
}

}  // namespace printers
