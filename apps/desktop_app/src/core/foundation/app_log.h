#pragma once
// Console writer used by the HTTP logs and the repositories: coloured by level,
// cut into pieces short enough for every console the application runs under.
#include <QString>
#include <QStringList>

namespace core {

constexpr int kLogPieceLength = 1018;

// ESC "[" code "m" text ESC "[0m"; level 0 cyan 36, 1 yellow 33, 2 red 31, other green 32.
QString colourLogText(const QString& text, int level = 3);

// Pieces of at most kLogPieceLength characters; every line break ends a piece,
// and the breaks themselves and empty lines are dropped.
QStringList splitLogPieces(const QString& text);

// Prints each piece as colourLogText(prefix + piece, level); an empty text prints the prefix once.
void appLog(const QString& text, const QString& prefix = {}, int level = 3);

// The text itself when it fits, else its first `length` characters and "...".
QString truncateLogText(const QString& text, int length);

}  // namespace core
