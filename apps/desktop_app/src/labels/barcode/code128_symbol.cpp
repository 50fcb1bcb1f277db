/*
 * Encodes a text with Zint and copies the result into a plain row of modules, so callers never
 * touch Zint's own structure. The run count of that row then gives the width to request for the
 * barcode.
 */
#include "labels/barcode/code128_symbol.h"

#include <zint.h>

#include <memory>

namespace labels {

// A run starts at the first module and wherever the value changes: bar, bar, space, bar gives 3,
// and an empty row gives 0.
int Code128Symbol::runs() const {
    int count = 0;
    for (std::size_t i = 0; i < modules.size(); ++i)
        if (i == 0 || modules[i] != modules[i - 1]) ++count;
    return count;
}

Code128Symbol code128Symbol(const QString& data) {
    const std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol) throw BarcodeDataError("Out of memory");
    symbol->symbology = BARCODE_CODE128;
    // Tells Zint that the bytes are UTF-8, which must match the toUtf8() below.
    symbol->input_mode = UNICODE_MODE;
    const QByteArray utf8 = data.toUtf8();
    const int result =
        ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(utf8.constData()), int(utf8.size()));
    // Zint's warnings lie below ZINT_ERROR, so a symbol made with a warning is still used. The
    // exception copies errtxt before the symbol is freed.
    if (result >= ZINT_ERROR) throw BarcodeDataError(symbol->errtxt);
    Code128Symbol out;
    out.modules.reserve(std::size_t(symbol->width));
    // Row 0, one bit a module, least significant bit first.
    for (int column = 0; column < symbol->width; ++column)
        out.modules.push_back(((symbol->encoded_data[0][column >> 3] >> (column & 7)) & 1) != 0);
    return out;
}

double requestedBarcodeWidth(int runs) { return runs * 1.625; }

}  // namespace labels
