#pragma once
// Reads a printer stream the way a printer would and draws what it prints: the ESC/POS subset
// of the receipt job (bit-image bands, line feeds and spacing, alignment, the rule line's text,
// cuts, drawer kicks, beeps) and the TSPL subset of the receipt and label jobs (SIZE, GAP, CLS,
// BITMAP, REVERSE, CUT, PRINT, SOUND). Pictures are 8-bit grey: 0 a printed dot, 255 paper.
// A byte or a command outside these subsets, or a stream cut short, is a `DecodeError`.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace print_decoder {

class DecodeError : public std::runtime_error {
public:
    DecodeError(const std::string& what, qsizetype offset)
        : std::runtime_error(what + " at byte " + std::to_string(offset)), offset_(offset) {}
    qsizetype offset() const { return offset_; }

private:
    qsizetype offset_;
};

// ESC/POS ----------------------------------------------------------------------------------

struct EscPosOptions {
    int paperWidth = 0;               // dots; 0: as wide as the widest printed line
    int defaultLineSpacing = 30;      // dots, after ESC @ and ESC 2
};

// A stretch of paper: everything printed since the previous cut (or the start).
struct EscPosPiece {
    QImage paper;      // Format_Grayscale8
    bool cut = false;  // ended by a cut (else the stream ended)
};

struct EscPosDecoded {
    std::vector<EscPosPiece> pieces;
    int initialisations = 0;
    int drawerKicks = 0;
    std::vector<std::pair<int, int>> beeps;  // (times, duration in 50 ms)
    int bitImageBands = 0;
    QStringList textLines;                   // the characters of every printed text line
};

EscPosDecoded decodeEscPos(const QByteArray& stream, const EscPosOptions& options = {});

// TSPL -------------------------------------------------------------------------------------

struct TsplLabel {
    QImage image;  // Format_Grayscale8, the label's size in dots (whole dots of SIZE)
    double widthMm = 0;
    double heightMm = 0;
    std::optional<double> gapMm;
    bool cutBeforePrint = false;  // a CUT came between CLS and PRINT
    int sets = 1;
    int copies = 1;
};

struct TsplDecoded {
    std::vector<TsplLabel> labels;  // one per PRINT
    std::vector<std::pair<int, int>> sounds;
    QStringList commands;  // every command's text (a BITMAP's without its data)
};

TsplDecoded decodeTspl(const QByteArray& stream);

// Either -----------------------------------------------------------------------------------

enum class Protocol { escPos, tspl };
// ESC/POS streams start with ESC; TSPL streams with a command word.
Protocol detectProtocol(const QByteArray& stream);

// Pictures one under another, with a grey band between them, for a person to look at.
QImage stackForViewing(const std::vector<QImage>& pictures);

}  // namespace print_decoder
