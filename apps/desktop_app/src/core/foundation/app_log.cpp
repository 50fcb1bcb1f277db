/*
 * Prints a text as coloured console lines: appLog has it cut into pieces, puts the prefix before
 * each, wraps the result in an ANSI colour sequence and hands it to printLine.
 */
#include "core/foundation/app_log.h"

#include "core/foundation/log_console.h"

namespace core {
namespace {

bool isLineBreak(QChar c) { return c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029); }

int colourCode(int level) {
    switch (level) {
        case 0:
            return 36;
        case 1:
            return 33;
        case 2:
            return 31;
        default:
            return 32;
    }
}

}  // namespace

QString colourLogText(const QString& text, int level) {
    return QStringLiteral("\x1b[%1m").arg(colourCode(level)) + text + QStringLiteral("\x1b[0m");
}

QStringList splitLogPieces(const QString& text) {
    QStringList pieces;
    QString current;
    for (QChar c : text) {
        if (isLineBreak(c)) {
            if (!current.isEmpty()) pieces << current;
            current.clear();
            continue;
        }
        current += c;
        // A full piece is stored at once, so 2036 characters without a break give two pieces of
        // 1018 and no empty third.
        if (current.size() == kLogPieceLength) {
            pieces << current;
            current.clear();
        }
    }
    if (!current.isEmpty()) pieces << current;
    return pieces;
}

void appLog(const QString& text, const QString& prefix, int level) {
    if (text.isEmpty()) {
        printLine(colourLogText(prefix, level));
        return;
    }
    // The prefix is added after the cut, so a printed line can exceed kLogPieceLength; a text of
    // line breaks alone yields no pieces and prints nothing.
    for (const QString& piece : splitLogPieces(text)) printLine(colourLogText(prefix + piece, level));
}

QString truncateLogText(const QString& text, int length) {
    if (length >= text.size()) return text;
    return text.left(qMax(0, length)) + QStringLiteral("...");
}

}  // namespace core
