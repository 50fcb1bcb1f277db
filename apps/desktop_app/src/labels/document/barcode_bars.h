#pragma once
// A Code 128 symbol drawn as black bars: as wide as asked (capped by the room there is), as
// tall as the room there is.
#include <optional>

#include "labels/barcode/code128_symbol.h"
#include "printing/layout/boxes.h"

namespace labels {

// Without a bounded height the bars are `fallbackHeight` points tall. `quietModules` white modules
// are kept on each side inside the box (the quiet zone a scanner needs where something is drawn
// near the symbol); the requested width is then that of the bars alone.
printing::layout::BoxPtr barcodeBars(Code128Symbol symbol, double requestedWidth, double fallbackHeight = 20,
                                     int quietModules = 0);

// The quiet zone Code 128 asks on each side, in modules.
inline constexpr int kCode128QuietModules = 10;

}  // namespace labels
