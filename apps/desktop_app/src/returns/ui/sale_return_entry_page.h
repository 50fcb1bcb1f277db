#pragma once
// The sale return entry page: the line editor above the return's lines on the left, the payment
// panel on the right (number and date, customer, charges, totals, refund, SMS, note, attachment,
// counters and Save/Update). A message of the state shows as a toast; a save that succeeds
// closes the page.
#include "core/foundation/page_state.h"
#include "returns/state/sale_return_entry_cubit.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;

namespace uikit {
class AttachmentPreview;
class EntryNoteButton;
class LabeledDropdownField;
class LabeledTextField;
class PrimaryButton;
class VoucherNumberDateBar;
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

class SaleReturnPaymentPanel : public QWidget {
    Q_OBJECT
public:
    SaleReturnPaymentPanel(SaleReturnEntryCubit& cubit, bool isUpdate, const SaleReturnEntryActions& actions,
                           QWidget* parent = nullptr);

    uikit::VoucherNumberDateBar* header() const { return header_; }
    uikit::LabeledTextField* customerField() const { return customer_; }
    QLabel* balanceLabel() const { return balance_; }
    QWidget* chargesTile() const { return charges_; }
    QLabel* itemTotalLabel() const { return itemTotal_; }
    QLabel* invoiceAmountLabel() const { return invoiceAmount_; }
    uikit::LabeledTextField* paidField() const { return paid_; }
    QWidget* fillButton() const { return fill_; }
    uikit::LabeledDropdownField* payModeField() const { return payMode_; }
    QCheckBox* smsTick() const { return sms_; }
    QWidget* bottom() const { return bottom_; }
    QLabel* countersLabel() const { return counters_; }
    uikit::PrimaryButton* saveButton() const { return save_; }

    void fillPaidAmount();
    // The checks in their order, then the save.
    void save();

private:
    void render(const SaleReturnEntryState& s);
    void openNoteEditor(const QString& note);

    SaleReturnEntryCubit& cubit_;
    QPointer<SaleReturnEntryCubit> alive_;
    bool isUpdate_;
    SaleReturnEntryActions actions_;
    uikit::VoucherNumberDateBar* header_;
    uikit::LabeledTextField* customer_;
    QLabel* balance_;
    QWidget* charges_;
    QLabel* itemTotal_;
    QLabel* invoiceAmount_;
    uikit::LabeledTextField* paid_;
    QWidget* fill_;
    uikit::LabeledDropdownField* payMode_;
    QLabel* payModeBalance_;
    QCheckBox* sms_;
    QWidget* bottom_;
    uikit::EntryNoteButton* note_;
    uikit::AttachmentPreview* attachment_;
    QLabel* counters_;
    uikit::PrimaryButton* save_;
    core::Subscription stateWatch_;
    std::vector<settings::PayMode> shownModes_;
    std::optional<QString> shownModeId_;
    bool rendering_ = false;
};

class SaleReturnEntryPage : public QWidget {
    Q_OBJECT
public:
    SaleReturnEntryPage(std::unique_ptr<SaleReturnEntryCubit> cubit, bool isUpdate, SaleReturnEntryActions actions,
                        QWidget* parent = nullptr);

    SaleReturnEntryCubit& cubit() const { return *cubit_; }
    SaleReturnLineEditor* lineEditor() const { return editor_; }
    ReturnLinesTable* linesTable() const { return lines_; }
    SaleReturnPaymentPanel* panel() const { return panel_; }

private:
    void onState(const SaleReturnEntryState& s);

    core::PageState<SaleReturnEntryCubit> cubit_;
    SaleReturnEntryActions actions_;
    SaleReturnLineEditor* editor_;
    ReturnLinesTable* lines_;
    SaleReturnPaymentPanel* panel_;
    core::Subscription stateWatch_;
    SaleReturnEntryStatus shownStatus_;
    QString shownMessage_;
};

}  // namespace returns
