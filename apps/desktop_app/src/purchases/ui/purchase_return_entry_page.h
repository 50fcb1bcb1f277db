#pragma once
// The purchase return entry: the line editor above the return's lines (5 shares), the payment
// panel beside them (2 shares). The editor picks a bill, one of its lines, unit, quantity, price,
// discount and serials; the panel holds supplier, charges, totals, refund, pay mode, note,
// attachment and Save/Update. A message of the state shows as a toast; a save that succeeds
// closes the page.
#include "core/foundation/page_state.h"
#include "purchases/state/purchase_return_entry_cubit.h"
#include "vouchers/return_entry/ui/return_charges_frame.h"
#include "vouchers/return_entry/ui/return_editor_frame.h"
#include "vouchers/return_entry/ui/return_entry_frame.h"
#include "vouchers/return_entry/ui/return_entry_page.h"
#include "vouchers/return_entry/ui/return_lines_frame.h"
#include "vouchers/return_entry/ui/return_payment_frame.h"
#include "vouchers/return_entry/ui/return_payment_panel.h"
#include "vouchers/return_entry/ui/return_serial_frame.h"

#include <QFrame>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace uikit {
class LabeledDropdownField;
class LabeledTextField;
class LineEditorFields;
class ModalOverlay;
class SearchableDropdown;
}  // namespace uikit

namespace purchases {

struct PurchaseReturnEntryActions {
    // Closes the page (when the navigator can go back).
    std::function<void()> close;
    // Opens the additional charge entry of the settings over the widget.
    std::function<void(QWidget* over)> addCharge;
    // Picks an image from the gallery; empty when none was picked.
    std::function<QString()> pickImage;
};

// Fixed amounts from 0 up; a percentage from 0 to 100.
std::optional<QString> chargeAmountValidator(const QString& text, bool percentage);
// Empty or unreadable, then below 0.
std::optional<QString> returnPaidAmountValidator(const QString& text);

class PurchaseReturnLineEditor : public vouchers::ReturnEditorFrame {
    Q_OBJECT
public:
    explicit PurchaseReturnLineEditor(PurchaseReturnEntryCubit& cubit, QWidget* parent = nullptr);

    uikit::SearchableDropdown* billField() const { return bill_; }
    uikit::SearchableDropdown* productField() const { return product_; }
    uikit::LabeledTextField* quantityField() const { return quantity_; }
    uikit::LabeledDropdownField* unitField() const { return unit_; }
    uikit::LabeledTextField* priceField() const { return price_; }
    uikit::LineEditorFields* discountFields() const { return discount_; }

    // Checks the fields, then hands the line to the state object, as the button does.
    void submit() override;

private:
    void openSerials() override;
    void render(const PurchaseReturnEntryState& s);
    void setNumber(uikit::LabeledTextField* field, double value);
    void resetPurchaseReturnLineControllers();

    PurchaseReturnEntryCubit& cubit_;
    QPointer<PurchaseReturnEntryCubit> alive_;
    uikit::SearchableDropdown* bill_;
    uikit::SearchableDropdown* product_;
    uikit::LabeledTextField* quantity_;
    uikit::LabeledDropdownField* unit_;
    uikit::LabeledTextField* price_;
    uikit::LineEditorFields* discount_;
    core::Subscription stateWatch_;
    std::vector<Purchase> shownBills_;
    std::vector<PurchaseLine> shownLines_;
    std::vector<catalogue::Unit> shownUnits_;
    std::optional<QString> shownUnitId_;
    std::optional<QString> shownLineId_;
    bool rendering_ = false;
};

class PurchaseReturnLinesTable : public vouchers::ReturnLinesFrame {
    Q_OBJECT
public:
    explicit PurchaseReturnLinesTable(PurchaseReturnEntryCubit& cubit, QWidget* parent = nullptr);
};

// "Product Line Details": one line of the return, read-only; "Done" runs onDone.
class PurchaseReturnLineDetailsDialog : public QFrame {
    Q_OBJECT
public:
    PurchaseReturnLineDetailsDialog(const PurchaseReturnLine& line, std::function<void()> onDone,
                                    QWidget* parent = nullptr);
};

// The details of one line of the return, read-only, over the context.
void showPurchaseReturnLineDetailsDialog(const PurchaseReturnLine& line, QWidget* context);

// The picker sheet of the serials sent back with the line: typed or chosen from the bill line's
// returnable serials, each through the entry's checks.
class PurchaseReturnSerialPicker : public vouchers::ReturnSerialFrame {
    Q_OBJECT
public:
    explicit PurchaseReturnSerialPicker(PurchaseReturnEntryCubit& cubit, QWidget* parent = nullptr);
};

// The bottom sheet of the line's serials: type one or tap an offered one; chosen ones are marked.
uikit::ModalOverlay* showPurchaseReturnSerialSheet(PurchaseReturnEntryCubit& cubit, QWidget* context);

// The return's additional charges, each typed amount going into the entry's state.
class PurchaseReturnChargesDialog : public vouchers::ReturnChargesFrame {
    Q_OBJECT
public:
    PurchaseReturnChargesDialog(PurchaseReturnEntryCubit& cubit, OpenChargeEntry openChargeEntry,
                                QWidget* parent = nullptr);
};

// The return's additional charges, over the context's window.
uikit::ModalOverlay* showPurchaseReturnChargesDialog(PurchaseReturnEntryCubit& cubit,
                                                     std::function<void(QWidget*)> openChargeEntry, QWidget* context);

// The return entry's payment panel over the purchase return's state: the supplier to return to.
using PurchaseReturnPaymentBase =
    vouchers::ReturnPaymentPanelOf<PurchaseReturnEntryCubit, PurchaseReturnEntryActions,
                                   &PurchaseReturnEntryState::isSubmitted, &PurchaseReturnEntryState::payMode,
                                   &PurchaseReturnEntryCubit::setAttachmentPath>;
class PurchaseReturnPaymentPanel : public PurchaseReturnPaymentBase {
    Q_OBJECT
public:
    PurchaseReturnPaymentPanel(PurchaseReturnEntryCubit& cubit, bool isUpdate,
                               const PurchaseReturnEntryActions& actions, QWidget* parent = nullptr);

    uikit::LabeledTextField* supplierField() const { return partyField(); }

    void fillPaidAmount() override;
    // The checks in their order, then the save.
    void save() override;

private:
    void render(const PurchaseReturnEntryState& s) override;
    void openCharges() override;
};

using PurchaseReturnEntryPageBase =
    vouchers::ReturnEntryPage<PurchaseReturnEntryCubit, PurchaseReturnEntryActions, PurchaseReturnLineEditor,
                              PurchaseReturnLinesTable, PurchaseReturnPaymentPanel>;

class PurchaseReturnEntryPage : public PurchaseReturnEntryPageBase {
    Q_OBJECT
public:
    PurchaseReturnEntryPage(std::unique_ptr<PurchaseReturnEntryCubit> cubit, bool isUpdate,
                            PurchaseReturnEntryActions actions, QWidget* parent = nullptr);
};

}  // namespace purchases
