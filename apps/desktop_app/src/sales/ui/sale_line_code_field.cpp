/*
 * Trims the submitted text and empties the field before codeEntered goes out, so a slot finds it
 * already clear; a blank entry is sent on as an empty code.
 */
#include "sales/ui/sale_line_code_field.h"

namespace sales {

namespace {
inline constexpr uikit::Tx kCodeLabel{"Barcode / Serial No", "বারকোড / সিরিয়াল নং"};
}

SaleLineCodeField::SaleLineCodeField(QWidget* parent) : uikit::LabeledTextField(kCodeLabel, parent) {
    setObjectName(QStringLiteral("saleLineCodeField"));
    connect(this, &uikit::LabeledTextField::submitted, this, [this](const QString& text) {
        const QString code = text.trimmed();
        setText(QString());
        emit codeEntered(code);
    });
}

}  // namespace sales
