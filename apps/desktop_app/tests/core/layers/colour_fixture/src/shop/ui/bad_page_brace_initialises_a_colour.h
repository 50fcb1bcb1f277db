/*
 * Gives Options a default accent colour, built in braces from literal channel values.
 */
#pragma once
#include <QColor>

struct Options {
    QColor accent = QColor{0x38, 0x59, 0xE1};
};
