#pragma once
// The sale return entry's additional charges dialog: one field per charge of the return (taka or
// percent), each keystroke going into the entry's state; "Add New Additional Charge" opens the
// charge entry of the settings (handed in by whoever opens the dialog), whose new charge joins the
// list at 0; "Done" closes without anything more to save.
#include "returns/state/sale_return_entry_cubit.h"
#include "vouchers/return_entry/ui/return_charges_frame.h"

namespace uikit {
class ModalOverlay;
}  // namespace uikit

namespace returns {

// The shared charges frame over the sale return entry's charges.
class SaleReturnChargesDialog : public vouchers::ReturnChargesFrame {
    Q_OBJECT
public:
    SaleReturnChargesDialog(SaleReturnEntryCubit& cubit, OpenChargeEntry openChargeEntry, QWidget* parent = nullptr);
};

// The dialog over the context's window; it closes on "Done" (or Escape).
uikit::ModalOverlay* showSaleReturnChargesDialog(SaleReturnEntryCubit& cubit,
                                                 vouchers::ReturnChargesFrame::OpenChargeEntry openChargeEntry,
                                                 QWidget* context);

}  // namespace returns
