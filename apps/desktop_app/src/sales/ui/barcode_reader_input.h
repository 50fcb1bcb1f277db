#pragma once
// The one-line field for a barcode or serial number, typed or sent by a scanner (which ends a code
// with Enter): Enter empties the field at once and hands its text to the code action afterwards,
// so the scanner's next code already lands in an empty field.
#include "uikit/text_fields.h"

#include <functional>

namespace sales {

class BarcodeReaderInput : public uikit::LabeledTextField {
    Q_OBJECT
public:
    using CodeAction = std::function<void(const QString& code)>;
    explicit BarcodeReaderInput(CodeAction codeAction, QWidget* parent = nullptr);

private:
    CodeAction codeAction_;
};

}  // namespace sales
