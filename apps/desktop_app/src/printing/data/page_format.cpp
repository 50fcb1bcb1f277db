/*
 * Treats any height that is not finite, NaN included, as unbounded.
 */
#include "printing/data/page_format.h"

#include <cmath>

namespace printing {

bool PdfPageFormat::unboundedHeight() const { return !std::isfinite(height); }

}  // namespace printing
