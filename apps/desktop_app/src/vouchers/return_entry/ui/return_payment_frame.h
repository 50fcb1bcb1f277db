#pragma once
// The payment panel of a return entry, sale or purchase: number and date, the party to return
// with and its balance, the charges tile, the item total and the invoice amount, the refund with
// its fill button, the pay mode, then below the scroll the note, the attachment, the counters
// and Save/Update. The kind gives its texts and names (ReturnPaymentLook), answers the hooks from
// its own state object and pushes the state's values in through the show… calls of its render.
#include "uikit/l10n.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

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

namespace vouchers {

struct ReturnPaymentLook {
    // Object names: prefix + "PaymentPanel", prefix + party + "Balance", … ("purchaseReturn", "Supplier").
    QString prefix;
    QString party;
    uikit::Tx partyLabel{};
    // The size of the panel's plain lines.
    int textSize = 13;
    int invoiceAmountWeight = 500;
    uikit::Tx paidAmount;
    // What follows the paid amount's label.
    QString paidTail;
    // The decimals the refund is read with, and its check.
    int paidDecimals = 2;
    std::function<std::optional<QString>(const QString&)> paidCheck;
    uikit::Tx additionalCharges;
    // A line under the charges tile with their amount.
    bool chargesAmountLine = false;
    // The chosen pay mode's balance beside the pay mode.
    bool payModeBalance = false;
    // The tick that sends the return's SMS, under the pay mode.
    std::optional<uikit::Tx> smsTick;
    // A rule above the save button.
    bool ruleAboveSave = false;
    uikit::Tx payMode, payModeRequired, receivable, payable, totalProduct, totalPriceColon, save, update, note, done;
};

class ReturnPaymentFrame : public QWidget {
    Q_OBJECT
public:
    ReturnPaymentFrame(ReturnPaymentLook look, const QString& returnNo, qint64 returnDate, bool isUpdate,
                       std::function<QString()> pickImage, QWidget* parent = nullptr);

    uikit::VoucherNumberDateBar* header() const { return header_; }
    uikit::LabeledTextField* partyField() const { return party_; }
    QLabel* balanceLabel() const { return balance_; }
    QWidget* chargesTile() const { return charges_; }
    QLabel* itemTotalLabel() const { return itemTotal_; }
    QLabel* invoiceAmountLabel() const { return invoiceAmount_; }
    uikit::LabeledTextField* paidField() const { return paid_; }
    QWidget* fillButton() const { return fill_; }
    uikit::LabeledDropdownField* payModeField() const { return payMode_; }
    QWidget* bottom() const { return bottom_; }
    QLabel* countersLabel() const { return counters_; }
    uikit::PrimaryButton* saveButton() const { return save_; }

    // Fills the refund from the return's total (the kind's rule).
    virtual void fillPaidAmount() {}
    // The kind's checks in their order, then the save.
    virtual void save() {}

protected:
    // The hooks into the kind's state object. A change of the form's refund, date, pay mode (its
    // index in the modes shown) or note, each optional, as the state objects take them.
    virtual void formChanged(std::optional<double> /*paid*/, std::optional<qint64> /*date*/,
                             std::optional<int> /*payModeIndex*/, std::optional<QString> /*note*/) {}
    virtual void openCharges() {}
    // The return was submitted once: its fields check themselves as they change.
    virtual bool submitted() const { return false; }
    virtual bool hasPayMode() const { return false; }
    virtual void attachmentChosen(const QString&) {}

    // The party's name, when the kind shows one.
    void showParty(const std::optional<QString>& name);
    // Receivable above 0, payable below, hidden at 0.
    void showBalance(double balance);
    // The pay modes offered and the chosen one; the list is made again only when either changed.
    // `shown` is the kind's copy of the modes the list shows (what a choice's index picks from).
    template <class Mode, class NameOf>
    void showPayModes(const std::vector<Mode>& modes, std::vector<Mode>& shown, const std::optional<QString>& chosenId,
                      NameOf nameOf) {
        if (shown == modes && shownModeId_ == chosenId) return;
        shown = modes;
        shownModeId_ = chosenId;
        std::vector<QString> names;
        int selected = -1;
        for (std::size_t i = 0; i < modes.size(); ++i) {
            names.push_back(nameOf(modes[i]));
            if (chosenId && modes[i].id == *chosenId) selected = int(i);
        }
        fillPayModes(names, selected);
    }
    // The item total and the invoice amount (in the primary colour).
    void showTotals(const QString& itemTotal, const QString& invoiceAmount);
    // "Payment Method is required!" while no pay mode is chosen, shown once submitted.
    void checkPayMode(bool isSubmitted);
    void showFooter(const QString& note, const QString& attachment, std::size_t lineCount, double linesTotal);
    // The refund's field and the pay mode's, each showing its own problem.
    bool fieldsValid();
    void openNoteEditor(const QString& note);

    QLabel* chargesAmount_ = nullptr;
    QLabel* payModeBalance_ = nullptr;
    QCheckBox* sms_ = nullptr;
    bool rendering_ = false;

private:
    void fillPayModes(const std::vector<QString>& names, int selected);

    ReturnPaymentLook look_;
    std::function<QString()> pickImage_;
    uikit::VoucherNumberDateBar* header_;
    uikit::LabeledTextField* party_;
    QLabel* balance_;
    QWidget* charges_;
    QLabel* itemTotal_;
    QLabel* invoiceAmount_;
    uikit::LabeledTextField* paid_;
    QWidget* fill_;
    uikit::LabeledDropdownField* payMode_;
    QWidget* bottom_;
    uikit::EntryNoteButton* note_;
    uikit::AttachmentPreview* attachment_;
    QLabel* counters_;
    uikit::PrimaryButton* save_;
    std::size_t shownModeCount_ = 0;
    std::optional<QString> shownModeId_;
};

}  // namespace vouchers
