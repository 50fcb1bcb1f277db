// print_stream_decoder <stream file> <picture.png> [--paper-width DOTS]
// Reads an ESC/POS or TSPL job from a file and writes what the printer would print as one PNG
// (every piece of paper or label one under another, grey between them), with a summary.
#include <QFile>

#include <cstdio>

#include "print_stream_decoder.h"

using namespace print_decoder;

// Exits with 2 for missing arguments, 1 when reading, decoding or writing fails, and 0 once the
// picture is saved.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <stream file> <picture.png> [--paper-width DOTS]\n", argv[0]);
        return 2;
    }
    EscPosOptions options;
    // Stops one short of the end, so the option always has a value after it. If it is given twice
    // the last one counts, and other arguments are ignored.
    for (int a = 3; a + 1 < argc; ++a)
        if (QByteArray(argv[a]) == "--paper-width") options.paperWidth = QByteArray(argv[a + 1]).toInt();
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QByteArray stream = file.readAll();
    std::vector<QImage> pictures;
    try {
        // The bytes themselves decide the protocol. The paper width goes only to the ESC/POS
        // decoder and has no effect on a TSPL job.
        if (detectProtocol(stream) == Protocol::escPos) {
            const EscPosDecoded job = decodeEscPos(stream, options);
            std::printf("ESC/POS: %d initialise, %d drawer kick, %zu beep, %d bit-image bands, %zu text lines\n",
                        job.initialisations, job.drawerKicks, job.beeps.size(), job.bitImageBands,
                        size_t(job.textLines.size()));
            for (const EscPosPiece& piece : job.pieces) {
                std::printf("  paper %d x %d dots%s\n", piece.paper.width(), piece.paper.height(),
                            piece.cut ? ", cut" : "");
                pictures.push_back(piece.paper);
            }
        } else {
            const TsplDecoded job = decodeTspl(stream);
            std::printf("TSPL: %zu labels, %zu sounds\n", job.labels.size(), job.sounds.size());
            for (const TsplLabel& label : job.labels) {
                // The gap is optional and printed as "none" when the job has not set it. The
                // temporary string behind qPrintable lives until the printf call ends.
                std::printf("  %g x %g mm, gap %s, %d x %d%s\n", label.widthMm, label.heightMm,
                            label.gapMm ? qPrintable(QString::number(*label.gapMm)) : "none", label.sets,
                            label.copies, label.cutBeforePrint ? ", cut" : "");
                pictures.push_back(label.image);
            }
        }
    } catch (const DecodeError& e) {
        // Decoding comes before the summary and the picture, so a job that cannot be decoded
        // leaves neither.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    // The format is fixed as PNG, whatever ending the file name has.
    if (!stackForViewing(pictures).save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
