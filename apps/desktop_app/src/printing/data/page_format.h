#pragma once
// A page's size and margins, in points (1/72 inch). An unbounded height makes a page exactly
// as tall as its content (a receipt roll).
#include <limits>

namespace printing {

inline constexpr double kPointsPerMillimetre = 72.0 / 25.4;
inline constexpr double kUnboundedLength = std::numeric_limits<double>::infinity();

struct PdfPageFormat {
    double width = 0;
    double height = 0;
    double marginTop = 0;
    double marginBottom = 0;
    double marginLeft = 0;
    double marginRight = 0;

    bool unboundedHeight() const;
    double contentWidth() const { return width - marginLeft - marginRight; }
    bool operator==(const PdfPageFormat&) const = default;
};

}  // namespace printing
