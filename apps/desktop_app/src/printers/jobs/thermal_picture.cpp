/*
 * Converts pictures to RGBA and weighs pixels into greys, using tables filled once on first use.
 */
#include "printers/jobs/thermal_picture.h"

#include <array>
#include <cmath>

namespace printers {

namespace {

struct Weights {
    std::array<double, 256> r{}, g{}, b{};
    Weights() {
        for (int v = 0; v < 256; ++v) {
            r[v] = 0.299 * v;
            g[v] = 0.587 * v;
            b[v] = 0.114 * v;
        }
    }
};

const Weights& weights() {
    static const Weights table;
    return table;
}

}  // namespace

QImage rgbaPicture(const QImage& picture) {
    if (picture.format() == QImage::Format_RGBA8888) return picture;
    return picture.convertToFormat(QImage::Format_RGBA8888);
}

// Each channel indexes a 256-entry table unchecked, so it must lie within 0 to 255.
double luminance(int r, int g, int b) {
    const Weights& w = weights();
    return w.r[r] + w.g[g] + w.b[b];
}

// Pure green (0, 255, 0) weighs 149.685 and becomes 150.
int greyLevel(int r, int g, int b) { return int(std::floor(luminance(r, g, b) + 0.5)); }

}  // namespace printers
