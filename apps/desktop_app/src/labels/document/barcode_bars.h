#pragma once
// A Code 128 symbol drawn as black bars: as wide as asked (capped by the room there is), as
// tall as the room there is.
#include <optional>

#include "labels/barcode/code128_symbol.h"
#include "printing/layout/boxes.h"

namespace labels {

// Without a bounded height the bars are `fallbackHeight` points tall.
printing::layout::BoxPtr barcodeBars(Code128Symbol symbol, double requestedWidth, double fallbackHeight = 20);

}  // namespace labels
