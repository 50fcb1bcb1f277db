/*
 * Turns laid-out documents into 203 dpi pictures through `rasterizePage`; in a list, one document
 * without pages throws and no picture of the batch is returned.
 */
#include "printing/layout/thermal_raster.h"

#include <stdexcept>

namespace printing::layout {

namespace {
constexpr double kThermalRasterDpi = 203;
}

QImage rasterizeFirstPage(const LaidOutDocument& document) {
    if (document.pages.empty()) throw std::runtime_error("The document has no page to print");
    // `rasterizePage` delivers ARGB32; the conversion fixes the byte order to R, G, B, A.
    return rasterizePage(document.pages.front(), kThermalRasterDpi).convertToFormat(QImage::Format_RGBA8888);
}

std::vector<QImage> rasterizeAllPages(const std::vector<LaidOutDocument>& documents) {
    std::vector<QImage> pictures;
    pictures.reserve(documents.size());
    for (const LaidOutDocument& document : documents) pictures.push_back(rasterizeFirstPage(document));
    return pictures;
}

}  // namespace printing::layout
