#pragma once
// The sheet of serial numbers of product entry (per product, or of the batch in the batch dialog):
// the listed serials with a remove button each, and a field that takes a typed, scanned or
// generated number.
#include "products/state/product_entry_cubit.h"

#include "uikit/dialogs.h"

#include <QFrame>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace uikit {
class BarcodeScanner;
class LabeledTextField;
}  // namespace uikit

namespace products {

class SerialNumberSheet : public QFrame {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const QString&)> add;
        std::function<void(const QString&)> remove;
        std::function<QList<ProductSerial>()> listed;
    };
    SerialNumberSheet(ProductEntryCubit& cubit, Actions actions, uikit::BarcodeScanner* scanner,
                      QWidget* parent = nullptr);
    ~SerialNumberSheet() override;
    uikit::LabeledTextField* field() const { return field_; }

signals:
    void closeRequested();

private:
    // Adds the field's number when it passes the rules; the field is cleared then.
    void addTyped();
    void checkNextTyped();
    void showList();

    ProductEntryCubit& cubit_;
    Actions actions_;
    uikit::BarcodeScanner* scanner_;
    uikit::LabeledTextField* field_;
    QLabel* total_;
    QVBoxLayout* list_;
    core::Subscription stateWatch_;
    // Typed numbers whose stored serial is being looked up, the first one now.
    QStringList waiting_;
};

uikit::ModalOverlay* showSerialNumberSheet(QWidget* context, ProductEntryCubit& cubit,
                                           SerialNumberSheet::Actions actions, uikit::BarcodeScanner* scanner);

}  // namespace products
