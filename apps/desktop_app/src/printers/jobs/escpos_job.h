#pragma once
// The receipt job for printers that speak ESC/POS: the receipt's picture as 24-dot bit-image
// bands, cut or ruled off, with the drawer kick and the beep. Every byte is fixed; no library
// emits exactly this stream, so the generator is our own.
#include <QByteArray>
#include <QImage>

#include "printers/jobs/print_job_options.h"

namespace printers {

using settings::AppThermalPaperSize;

// The paper class handed to the receipt command generator for a roll width.
enum class ThermalPaperClass { mm58, mm80 };
ThermalPaperClass paperClass(AppThermalPaperSize size);

// The rule line's length in characters: 32 on the 58 mm class, 48 on the 80 mm class.
int ruleLineLength(ThermalPaperClass paper);

// The commands the receipt job uses, each answered as bytes. It remembers the alignment it
// last set, and emits an alignment command only when the alignment changes.
class EscPosGenerator {
public:
    explicit EscPosGenerator(ThermalPaperClass paper);

    // ESC @ (1B 40); the remembered alignment returns to left.
    QByteArray reset();
    // ESC p "0" "3" "0": pin 2, on 51 × 2 ms, off 48 × 2 ms.
    QByteArray drawerKick();
    // The centred picture: ESC a "1", FS ., ESC 3 0, its bands (ESC * 33 nL nH, 3 bytes a
    // column, LF), ESC 2. A dot for every pixel dark before inversion (RGB inverted, alpha
    // ignored, grey of the inverted pixel above 127). Fails beyond 65,535 dots of width.
    QByteArray image(const QImage& picture);
    // `lines` line feeds.
    QByteArray feed(int lines);
    // GS V 48: full cut.
    QByteArray cut();
    // ESC $ 0 0, alignment left, FS ., "-" × the paper's rule length (Latin-1), LF.
    QByteArray ruleLine();
    // ESC B n t: n beeps of t × 50 ms.
    QByteArray beep(int times, int duration);

private:
    enum class Alignment { left, centre };
    QByteArray align(Alignment alignment);

    ThermalPaperClass paper_;
    Alignment alignment_ = Alignment::left;
};

// The job body into `sink`: initialise, the drawer kick (when asked), then the copy block
// (the picture, then five feeds and the cut, or the rule line) built once and written
// `copies` times.
void printImageAsEscPos(const QImage& picture, QByteArray& sink, int copies, EscPosGenerator& generator,
                        const PrintJobOptions& options);

// The whole job, ready for the printer: the body, then one beep (ESC B 1 9).
QByteArray buildEscPosReceiptBytes(const QImage& picture, const PrintJobOptions& options,
                                   AppThermalPaperSize paperSize, int copies = 1);

}  // namespace printers
