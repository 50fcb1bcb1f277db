#pragma once
// The sale return entry page: the line editor above the return's lines on the left, the payment
// panel on the right (number and date, customer, charges, totals, refund, SMS, note, attachment,
// counters and Save/Update). A message of the state shows as a toast; a save that succeeds
// closes the page.
#include "core/foundation/page_state.h"
#include "returns/state/sale_return_entry_cubit.h"
#include "vouchers/return_entry/ui/return_entry_frame.h"
#include "vouchers/return_entry/ui/return_entry_page.h"
#include "vouchers/return_entry/ui/return_payment_frame.h"
#include "vouchers/return_entry/ui/return_payment_panel.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QCheckBox;

namespace uikit {
class LabeledTextField;
}  // namespace uikit

namespace returns {

class ReturnLinesTable;
class SaleReturnLineEditor;

struct SaleReturnEntryActions {
    // Closes the page (when the navigator can go back).
    std::function<void()> close;
    // Opens the additional charge entry of the settings over the widget.
    std::function<void(QWidget* over)> addCharge;
    // Picks an image from the gallery; empty when none was picked.
    std::function<QString()> pickImage;
    // The business allows SMS ("send_sms").
    bool smsAllowed = false;
};

// The return entry's payment panel over the sale return's state: the customer the goods come
// from, the chosen pay mode's balance and the return's SMS tick.
using SaleReturnPaymentBase =
    vouchers::ReturnPaymentPanelOf<SaleReturnEntryCubit, SaleReturnEntryActions, &SaleReturnEntryState::submitted,
                                   &SaleReturnEntryState::selectedPayMode, &SaleReturnEntryCubit::setAttachmentImage>;
class SaleReturnPaymentPanel : public SaleReturnPaymentBase {
    Q_OBJECT
public:
    SaleReturnPaymentPanel(SaleReturnEntryCubit& cubit, bool isUpdate, const SaleReturnEntryActions& actions,
                           QWidget* parent = nullptr);

    uikit::LabeledTextField* customerField() const { return partyField(); }
    QCheckBox* smsTick() const { return sms_; }

    void fillPaidAmount() override;
    // The checks in their order, then the save.
    void save() override;

private:
    void render(const SaleReturnEntryState& s) override;
    void openCharges() override;
};

using SaleReturnEntryPageBase = vouchers::ReturnEntryPage<SaleReturnEntryCubit, SaleReturnEntryActions,
                                                          SaleReturnLineEditor, ReturnLinesTable, SaleReturnPaymentPanel>;

class SaleReturnEntryPage : public SaleReturnEntryPageBase {
    Q_OBJECT
public:
    SaleReturnEntryPage(std::unique_ptr<SaleReturnEntryCubit> cubit, bool isUpdate, SaleReturnEntryActions actions,
                        QWidget* parent = nullptr);
};

}  // namespace returns
