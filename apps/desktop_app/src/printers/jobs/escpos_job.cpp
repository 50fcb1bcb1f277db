#include "printers/jobs/escpos_job.h"

#include <cstring>

#include "printers/jobs/job_errors.h"
#include "printers/jobs/thermal_picture.h"

namespace printers {

namespace {

constexpr char kEsc = 0x1B;
constexpr char kFs = 0x1C;
constexpr char kGs = 0x1D;
constexpr char kLf = 0x0A;
constexpr int kBandHeight = 24;
constexpr int kMaxWidth = 0xFFFF;

QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    out.reserve(int(values.size()));
    for (int v : values) out.append(char(v));
    return out;
}

// A dot where the inverted pixel's grey is above 127, i.e. rounds to 128 or more.
bool isDot(const uchar* pixel) { return luminance(255 - pixel[0], 255 - pixel[1], 255 - pixel[2]) >= 127.5; }

// One band of 24 rows from `top` (rows past the picture are blank): ESC * 33 nL nH, three
// bytes a column (the top dot in the most significant bit), LF.
void appendBand(QByteArray& out, const QImage& rgba, int top) {
    const int width = rgba.width();
    const qsizetype start = out.size();
    out.append(kEsc);
    out.append('*');
    out.append(char(33));
    out.append(char(width & 0xFF));
    out.append(char((width >> 8) & 0xFF));
    out.append(qsizetype(3) * width, '\0');
    out.append(kLf);
    uchar* columns = reinterpret_cast<uchar*>(out.data()) + start + 5;
    const int rows = std::min(kBandHeight, rgba.height() - top);
    for (int r = 0; r < rows; ++r) {
        const uchar* line = rgba.constScanLine(top + r);
        const int byte = r / 8;
        const uchar bit = uchar(0x80 >> (r % 8));
        for (int x = 0; x < width; ++x) {
            const uchar* pixel = line + 4 * x;
            // Most of a receipt is white paper: no dot, nothing to weigh.
            if ((pixel[0] & pixel[1] & pixel[2]) == 0xFF) continue;
            if (isDot(pixel)) columns[3 * x + byte] |= bit;
        }
    }
}

}  // namespace

ThermalPaperClass paperClass(AppThermalPaperSize size) {
    return size == AppThermalPaperSize::mm58 ? ThermalPaperClass::mm58 : ThermalPaperClass::mm80;
}

int ruleLineLength(ThermalPaperClass paper) { return paper == ThermalPaperClass::mm58 ? 32 : 48; }

EscPosGenerator::EscPosGenerator(ThermalPaperClass paper) : paper_(paper) {}

QByteArray EscPosGenerator::reset() {
    alignment_ = Alignment::left;
    return bytes({kEsc, '@'});
}

QByteArray EscPosGenerator::drawerKick() { return bytes({kEsc, 'p', '0', '3', '0'}); }

QByteArray EscPosGenerator::align(Alignment alignment) {
    if (alignment == alignment_) return {};
    alignment_ = alignment;
    return bytes({kEsc, 'a', alignment == Alignment::centre ? '1' : '0'});
}

QByteArray EscPosGenerator::image(const QImage& picture) {
    if (picture.width() > kMaxWidth)
        throw JobArgumentError("picture.width", "Must be 65535 or less", picture.width());
    const QImage rgba = rgbaPicture(picture);
    // Blank rows pad the height to the next multiple of 24; a height that already is one
    // still gets a whole blank band.
    const int bands = rgba.height() / kBandHeight + 1;
    QByteArray out = align(Alignment::centre);
    out.reserve(out.size() + 7 + qsizetype(bands) * (6 + 3 * qsizetype(rgba.width())));
    out.append(kFs);
    out.append('.');
    out.append(bytes({kEsc, '3', 0}));
    for (int band = 0; band < bands; ++band) appendBand(out, rgba, band * kBandHeight);
    out.append(bytes({kEsc, '2'}));
    return out;
}

QByteArray EscPosGenerator::feed(int lines) { return QByteArray(std::max(0, lines), kLf); }

QByteArray EscPosGenerator::cut() { return bytes({kGs, 'V', 48}); }

QByteArray EscPosGenerator::ruleLine() {
    QByteArray out = bytes({kEsc, '$', 0, 0});
    out.append(align(Alignment::left));
    out.append(kFs);
    out.append('.');
    out.append(QByteArray(ruleLineLength(paper_), '-'));
    out.append(kLf);
    return out;
}

QByteArray EscPosGenerator::beep(int times, int duration) { return bytes({kEsc, 'B', times, duration}); }

void printImageAsEscPos(const QImage& picture, QByteArray& sink, int copies, EscPosGenerator& generator,
                        const PrintJobOptions& options) {
    QByteArray out = generator.reset();
    if (options.openDrawer) out.append(generator.drawerKick());
    // The block is encoded once: further copies cost only their bytes.
    QByteArray block = generator.image(picture);
    if (options.autoCut) {
        block.append(generator.feed(5));
        block.append(generator.cut());
    } else {
        block.append(generator.ruleLine());
    }
    out.reserve(out.size() + qsizetype(std::max(0, copies)) * block.size());
    for (int i = 0; i < copies; ++i) out.append(block);
    sink.append(out);
}

QByteArray buildEscPosReceiptBytes(const QImage& picture, const PrintJobOptions& options,
                                   AppThermalPaperSize paperSize, int copies) {
    QByteArray out;
    EscPosGenerator generator(paperClass(paperSize));
    printImageAsEscPos(picture, out, copies, generator, options);
    out.append(generator.beep(1, 9));
    return out;
}

}  // namespace printers
