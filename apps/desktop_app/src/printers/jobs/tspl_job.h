#pragma once
// The TSPL jobs: command lines in Latin-1 ended by CR LF, with the picture as a 1-bit bitmap.
// The receipt job prints one picture `copies` times; the label job prints one picture per
// label with its gap. Every text is fixed; the builder is our own.
#include <QByteArray>
#include <QImage>
#include <QString>

#include <vector>

#include "printers/jobs/print_job_options.h"

namespace printers {

// An integer as its digits; any other number with three decimals, trailing zeros and a
// trailing point removed (4 → "4", 4.5 → "4.5", 4.0 → "4").
QString tscNumberText(int value);
QString tscNumberText(double value);

// Dots at 203 dpi as millimetres, taken up to the next whole millimetre.
int dotsToWholeMillimetres(int dots);

// The gap between labels of W × H whole millimetres.
double estimateLabelGap(int widthMm, int heightMm);

// Collects the commands of one picture (numbers only, so always Latin-1); a command whose
// argument is out of range throws `JobArgumentError`.
class TsplCommandBuilder {
public:
    void size(int widthMm, int heightMm);
    void gap(double gapMm, double offsetMm);
    void cls();
    // "BITMAP x,y,bytesPerRow,rows,mode," directly followed by the bitmap bytes.
    void bitmap(int x, int y, int bytesPerRow, int rows, int mode, const QByteArray& data);
    void reverse(int x, int y, int width, int height);
    void cut();
    void print(int sets, int copies);
    void sound(int level, int interval);
    // The collected bytes; the builder is empty afterwards.
    QByteArray takeBytes();

private:
    void line(const QString& text);
    QByteArray buffer_;
};

// The 1-bit rows of a picture composited on opaque white: (w + 7) / 8 bytes a row, rows top
// to bottom, the leftmost dot in the most significant bit; a bit is 1 when the pixel's grey
// level is 127 or less; bits past the width stay 0.
QByteArray tscBitmapBytes(const QImage& picture);

// The commands of one picture (SIZE, GAP unless `omitGap`, CLS, BITMAP, REVERSE, CUT when
// `autoCut`, PRINT 1,copies) handed to `output` after its PRINT command.
void tscImageCommands(const QImage& picture, QByteArray& output, bool omitGap, int copies,
                      TsplCommandBuilder& builder, const PrintJobOptions& options);

// The receipt job: the picture without a gap, `copies` times, then SOUND 7,9.
QByteArray printImageAsTscLabel(const QImage& picture, const PrintJobOptions& options, int copies = 1);
// The label job: every picture with its gap, once each, then one SOUND 7,9.
QByteArray printImagesAsTscLabels(const std::vector<QImage>& pictures, const PrintJobOptions& options);

}  // namespace printers
