/*
 * Builds a black brush colour, alpha 30, from bare numbers.
 */
#include <QPainter>

void paint(QPainter& p) { p.setBrush(QColor(0, 0, 0, 30)); }
