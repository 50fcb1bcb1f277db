#pragma once
// The right part of a sale entry tab: invoice number and date, customer, discount, charges,
// totals, payment, cash tendered, note, reuse return, attachment, balances after the sale and
// the save buttons. Every input goes to the tab's state object.
#include "core/foundation/subscription.h"
#include "sales/state/sale_entry_cubit.h"
#include "sales/state/sale_entry_page_cubit.h"
#include "uikit/dates.h"
#include "uikit/text_fields.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace uikit {
class AttachmentPreview;
class EntryNoteButton;
class PrimaryButton;
class SearchDropdownField;
class ModalOverlay;
}  // namespace uikit

namespace sales {


struct SalePanelOptions {
    // The role's write right on the sales menu: without it no path saves.
    bool canWrite = false;
    bool isUpdate = false;
    bool installmentFlag = false;
    bool sendSmsFlag = false;
    bool deliveryChallan = false;
    uikit::DateType dateType = uikit::DateType::simpleDate;
};

// What other areas serve; a hook left empty hides its control.
struct SalePanelHooks {
    // The "+" beside the customer: adds a customer and reports it.
    std::function<void(QWidget* context, std::function<void(const parties::Party&)> onAdded)> addCustomer;
    // "Set Installment ": the plan dialog over the tab.
    std::function<void(QWidget* context, SaleEntryCubit& cubit, double due)> showInstallmentPlanDialog;
    // "Print Delivery Challan" of the current cart.
    std::function<void(const SaleEntryState& state)> printChallan;
    // "Add New Additional Charge" in the charges dialog.
    std::function<void()> addChargeTemplate;
    // After a successful save (after printing).
    std::function<void(const Sale& sale)> onSaleSaved;
};

class SalePanel : public QWidget {
    Q_OBJECT
public:
    SalePanel(SaleEntryCubit& cubit, SalePanelOptions options, SalePanelHooks hooks, QWidget* parent = nullptr);

    // The page's pay modes and business (its business type).
    void setPageState(const SaleEntryPageState& page);

    // Checks the right and the form, then saves; a press while a save runs does nothing.
    void saveFromPanel(bool print);
    void payFullAmount();
    bool isSaving() const { return saving_; }

    uikit::LabeledTextField* invoiceField() const { return invoiceField_; }
    QPushButton* dateButton() const { return dateButton_; }
    uikit::SearchDropdownField* customerField() const { return customerField_; }
    uikit::LabeledTextField* discountPercentField() const { return discountPercent_; }
    uikit::LabeledTextField* discountAmountField() const { return discountAmount_; }
    uikit::LabeledTextField* paidField() const { return paidField_; }
    uikit::LabeledTextField* cashReceivedField() const { return cashReceived_; }
    QLabel* cashReturnableLabel() const { return cashReturnable_; }
    QLabel* receivableLabel() const { return receivable_; }
    QLabel* payableLabel() const { return payable_; }
    QLabel* itemTotalLabel() const { return itemTotal_; }
    QLabel* invoiceAmountLabel() const { return invoiceAmount_; }
    QComboBox* payModeBox() const { return payMode_; }
    QCheckBox* sendSmsBox() const { return sendSms_; }
    QPushButton* chargesButton() const { return chargesButton_; }
    QPushButton* tickButton() const { return tick_; }
    QPushButton* saveButton() const;
    QPushButton* savePrintButton() const;
    QPushButton* reuseButton() const { return reuseButton_; }
    uikit::EntryNoteButton* noteButton() const { return noteButton_; }
    QWidget* cartPart() const { return cartPart_; }

    // As wide as the texts it must show whole need (the rows of its scrolled column).
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Packs the note, the reuse button, the attachment and the delivery challan into as few rows
    // as the panel's width holds, in that order.
    void placeNoteRows();
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Gives the invoice number, the discount labels and the customer's name the room they need.
    void fitTexts();
    void fitTextsLater();
    void build();
    void follow(const SaleEntryState& state);
    void followNumber(uikit::LabeledTextField* field, double value);
    void refreshCustomers();
    void openNoteDialog();
    void openReuseDialog();
    void sendCustomer(const parties::Party& customer);
    bool validateForm();

    SaleEntryCubit& cubit_;
    SalePanelOptions options_;
    SalePanelHooks hooks_;
    SaleEntryPageState page_;
    uikit::FormController form_;

    uikit::LabeledTextField* invoiceField_ = nullptr;
    QPushButton* dateButton_ = nullptr;
    uikit::SearchDropdownField* customerField_ = nullptr;
    QWidget* customerRow_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* body_ = nullptr;
    bool fitPending_ = false;
    QPushButton* addCustomer_ = nullptr;
    uikit::LabeledTextField* discountPercent_ = nullptr;
    uikit::LabeledTextField* discountAmount_ = nullptr;
    QPushButton* chargesButton_ = nullptr;
    QLabel* itemTotal_ = nullptr;
    QLabel* invoiceAmount_ = nullptr;
    QPushButton* tick_ = nullptr;
    uikit::LabeledTextField* paidField_ = nullptr;
    QPushButton* installment_ = nullptr;
    QComboBox* payMode_ = nullptr;
    QCheckBox* sendSms_ = nullptr;
    uikit::LabeledTextField* cashReceived_ = nullptr;
    QLabel* cashReturnable_ = nullptr;
    QWidget* cartPart_ = nullptr;
    QVBoxLayout* noteRows_ = nullptr;
    std::vector<std::vector<QWidget*>> placedNoteRows_;
    uikit::EntryNoteButton* noteButton_ = nullptr;
    QPushButton* reuseButton_ = nullptr;
    uikit::AttachmentPreview* attachment_ = nullptr;
    QPushButton* challan_ = nullptr;
    QLabel* receivable_ = nullptr;
    QLabel* payable_ = nullptr;
    uikit::PrimaryButton* save_ = nullptr;
    uikit::PrimaryButton* savePrint_ = nullptr;

    core::Subscription watch_;
    std::optional<SaleEntryState> shown_;
    double shownItemsTotal_ = 0;  // of shown_
    // What the customer field lists: the search's answer for the typed text.
    std::vector<parties::Party> shownCustomers_;
    bool customersSearched_ = false;
    QString shownCustomerId_;
    QString shownCustomerText_;  // what follow() last wrote in the customer field
    bool applying_ = false;
    bool saving_ = false;
    QFutureWatcher<void> saveWatch_;
};

}  // namespace sales
