#pragma once
// The payment entry screen: the voucher number and date, the party, the amounts with the due or
// advance they leave, the pay mode, note, SMS tick and picture, and the two save buttons. The
// page rebuilds the form empty after a new payment is saved, unless it was opened to close.
#include "core/foundation/page_state.h"
#include "core/foundation/subscription.h"
#include "parties/state/payment_entry_cubit.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
namespace uikit {
class AttachmentPreview;
class LabeledDropdownField;
class LabeledTextField;
class MultilineTextField;
class SearchDropdownField;
}  // namespace uikit

namespace parties {

// "Previous Receivable: " or "Previous payable: " and the balance's absolute value.
QString previousBalanceText(double previousBalance);

class PaymentEntryForm : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        // Closes this page and opens the party entry.
        std::function<void()> addParty;
        // The business setting "send_sms".
        bool smsAllowed = false;
    };
    PaymentEntryForm(std::unique_ptr<PaymentEntryCubit> cubit, Actions actions, QWidget* parent = nullptr);
    ~PaymentEntryForm() override;

    PaymentEntryCubit* cubit() const { return cubit_.get(); }
    uikit::SearchDropdownField* partyField() const { return party_; }
    uikit::LabeledTextField* amountField() const { return amount_; }
    uikit::LabeledTextField* discountField() const { return discount_; }
    uikit::LabeledDropdownField* payModeField() const { return payMode_; }
    QLabel* previousBalanceLabel() const { return previous_; }
    QLabel* summaryLabel() const { return summary_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* savePrintButton() const { return savePrint_; }
    QCheckBox* smsTick() const { return sms_; }
    // What a press of Save (print: Save & Print) does.
    void press(bool print);

signals:
    void stateSeen(const PaymentEntryState& state);

private:
    void render(const PaymentEntryState& s);
    void refreshParties();
    void choosePartyAt(int index);
    void amountsEdited();

    core::PageState<PaymentEntryCubit> cubit_;
    Actions actions_;
    QVBoxLayout* column_;
    QWidget* body_;
    QWidget* progress_;
    QLabel* invoice_;
    QPushButton* date_;
    QHBoxLayout* partyRow_;
    uikit::SearchDropdownField* party_;
    // What the party field lists: the search's answer for the typed text.
    QList<Party> shownParties_;
    bool partiesSearched_ = false;
    QLabel* installment_;
    QLabel* previous_;
    uikit::LabeledTextField* amount_;
    uikit::LabeledTextField* discount_;
    uikit::LabeledDropdownField* payMode_;
    std::vector<settings::PayMode> shownModes_;
    QLabel* payModeBalance_;
    QLabel* summary_;
    uikit::MultilineTextField* note_;
    QCheckBox* sms_;
    uikit::AttachmentPreview* attachment_;
    QPushButton* save_;
    QPushButton* savePrint_;
    core::Subscription stateWatch_;
};

class PaymentEntryPage : public QWidget {
    Q_OBJECT
public:
    // Makes a fresh state object: the first form's, and the next one's after each new save.
    using MakeCubit = std::function<std::unique_ptr<PaymentEntryCubit>(bool fresh)>;
    PaymentEntryPage(MakeCubit make, PaymentEntryForm::Actions actions, bool pop, std::function<void()> close,
                     QWidget* parent = nullptr);
    PaymentEntryForm* form() const { return form_; }

private:
    void build(bool fresh);
    void follow(const PaymentEntryState& s);

    MakeCubit make_;
    PaymentEntryForm::Actions actions_;
    bool pop_;
    std::function<void()> close_;
    QVBoxLayout* column_;
    PaymentEntryForm* form_ = nullptr;
    QString lastMessage_;
    PaymentEntryStatus lastStatus_ = PaymentEntryStatus::initial;
};

}  // namespace parties
