#pragma once
// The Code 128 symbol of a text (code sets A, B and C chosen automatically, no escapes, not
// GS1) as its row of modules, and what a label asks of its width.
#include <QString>
#include <stdexcept>
#include <vector>

namespace labels {

// Data Code 128 cannot encode; the text is Zint's reason.
class BarcodeDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Code128Symbol {
    std::vector<bool> modules;  // true: a bar module, left to right, no quiet zone
    // Bars and spaces: each run of equal modules counts once.
    int runs() const;
};

Code128Symbol code128Symbol(const QString& data);  // throws BarcodeDataError
// The width a label asks for its barcode: 1.625 points a run.
double requestedBarcodeWidth(int runs);

}  // namespace labels
