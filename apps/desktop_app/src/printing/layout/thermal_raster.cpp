#include "printers/jobs/raster.h"

#include <stdexcept>

namespace printers {

namespace {
constexpr double kThermalRasterDpi = 203;
}

QImage rasterizeFirstPage(const printing::layout::LaidOutDocument& document) {
    if (document.pages.empty()) throw std::runtime_error("The document has no page to print");
    return printing::layout::rasterizePage(document.pages.front(), kThermalRasterDpi)
        .convertToFormat(QImage::Format_RGBA8888);
}

std::vector<QImage> rasterizeAllPages(const std::vector<printing::layout::LaidOutDocument>& documents) {
    std::vector<QImage> pictures;
    pictures.reserve(documents.size());
    for (const printing::layout::LaidOutDocument& document : documents) pictures.push_back(rasterizeFirstPage(document));
    return pictures;
}

}  // namespace printers
