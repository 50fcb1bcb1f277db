#pragma once
// What both thermal jobs read of a picture: its pixels as 8-bit RGBA and their grey level.
#include <QImage>

namespace printers {

// The picture in 8-bit RGBA (4 bytes a pixel: R, G, B, A), converted only when it is not.
QImage rgbaPicture(const QImage& picture);

// 0.299 R + 0.587 G + 0.114 B, summed in that order in double precision (from tables, so a
// long picture costs three look-ups a pixel).
double luminance(int r, int g, int b);

// The grey level of a pixel: the luminance rounded to the nearest level, halves upwards.
int greyLevel(int r, int g, int b);

}  // namespace printers
