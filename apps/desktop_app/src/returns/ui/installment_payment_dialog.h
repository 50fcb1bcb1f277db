#pragma once
// The receipt of one installment: customer, invoice and installment number, the date, the
// amount, the pay mode and the payment SMS; Save runs the receipt and closes the dialog once it
// is stored (a refused receipt keeps the dialog and its input).
#include "core/foundation/page_state.h"
#include "core/foundation/subscription.h"
#include "returns/state/installment_payment_cubit.h"
#include "vouchers/entry/ui/closing_frame.h"

#include <QFrame>

#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;

namespace uikit {
class LabeledDropdownField;
class LabeledTextField;
class ModalOverlay;
class PrimaryButton;
class StatusBadge;
}  // namespace uikit

namespace returns {

class InstallmentPaymentDialog : public vouchers::entry::ClosingFrame {
    Q_OBJECT
public:
    // smsAllowed: the business's "send_sms" setting.
    InstallmentPaymentDialog(std::unique_ptr<InstallmentPaymentCubit> cubit, bool smsAllowed, QWidget* parent = nullptr);

    InstallmentPaymentCubit& cubit() { return *cubit_; }
    // Validates the form and runs the receipt; nothing while one runs.
    void save();
    // 600 wide, as far as the window's overlay allows.
    QSize sizeHint() const override;

private:
    void render(const InstallmentPaymentState& s);

    core::PageState<InstallmentPaymentCubit> cubit_;
    bool smsAllowed_;
    uikit::LabeledTextField* amount_ = nullptr;
    uikit::LabeledDropdownField* payMode_ = nullptr;
    QPushButton* date_ = nullptr;
    QCheckBox* sms_ = nullptr;
    uikit::PrimaryButton* save_ = nullptr;
    std::vector<settings::PayMode> shownModes_;
    QString shownMessage_;
    bool rendering_ = false;
    core::Subscription watch_;
};

uikit::ModalOverlay* showInstallmentPaymentDialog(QWidget* context, std::unique_ptr<InstallmentPaymentCubit> cubit,
                                                  bool smsAllowed);

}  // namespace returns
