#pragma once
// The one-line field for a barcode or serial number, typed or sent by a scanner: Enter hands its
// text on and empties the field.
#include "uikit/text_fields.h"

namespace sales {

class SaleLineCodeField : public uikit::LabeledTextField {
    Q_OBJECT
public:
    explicit SaleLineCodeField(QWidget* parent = nullptr);

signals:
    void codeEntered(const QString& code);
};

}  // namespace sales
