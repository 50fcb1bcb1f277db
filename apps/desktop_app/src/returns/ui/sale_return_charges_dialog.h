#pragma once
// The sale return entry's additional charges dialog: one field per charge of the return (taka or
// percent), each keystroke going into the entry's state; "Add New Additional Charge" opens the
// charge entry of the settings (handed in by whoever opens the dialog), whose new charge joins the
// list at 0; "Done" closes without anything more to save.
#include "returns/state/sale_return_entry_cubit.h"

#include <QFrame>
#include <QPointer>

#include <functional>
#include <vector>

namespace uikit {
class LabeledTextField;
class ModalOverlay;
}  // namespace uikit

class QVBoxLayout;

namespace returns {

class SaleReturnChargesDialog : public QFrame {
    Q_OBJECT
public:
    // Opens the charge entry over the given widget.
    using OpenChargeEntry = std::function<void(QWidget* over)>;
    SaleReturnChargesDialog(SaleReturnEntryCubit& cubit, OpenChargeEntry openChargeEntry, QWidget* parent = nullptr);

    const std::vector<uikit::LabeledTextField*>& fields() const { return fields_; }

signals:
    void doneRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Adds a field for every charge the list has beyond those shown.
    void addMissingFields();

    SaleReturnEntryCubit& cubit_;
    OpenChargeEntry openChargeEntry_;
    QVBoxLayout* list_;
    std::vector<uikit::LabeledTextField*> fields_;
    core::Subscription watch_;
};

// The dialog over the context's window; it closes on "Done" (or Escape).
uikit::ModalOverlay* showSaleReturnChargesDialog(SaleReturnEntryCubit& cubit,
                                                 SaleReturnChargesDialog::OpenChargeEntry openChargeEntry,
                                                 QWidget* context);

}  // namespace returns
