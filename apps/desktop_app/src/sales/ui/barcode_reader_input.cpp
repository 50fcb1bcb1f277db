#include "sales/ui/barcode_reader_input.h"

#include <QPointer>
#include <QTimer>

namespace sales {

namespace {
inline constexpr uikit::Tx kCodeLabel{"Barcode / Serial No", "বারকোড / সিরিয়াল নং"};
}

BarcodeReaderInput::BarcodeReaderInput(CodeAction codeAction, QWidget* parent)
    : uikit::LabeledTextField(kCodeLabel, parent),
      codeAction_(std::move(codeAction)) {
    setObjectName(QStringLiteral("barcodeReaderInput"));
    connect(this, &uikit::LabeledTextField::submitted, this, [this](const QString& text) {
        const QString code = text.trimmed();
        setText(QString());
        // Not waited for: the action runs from the event loop, after the field is empty.
        QTimer::singleShot(0, this, [this, code] {
            if (codeAction_) codeAction_(code);
        });
    });
}

}  // namespace sales
