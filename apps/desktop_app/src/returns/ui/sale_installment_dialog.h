#pragma once
// The sale's installment plan dialog: guarantor, number of installments and period, the schedule
// (each due date movable, not before today; amounts read-only) and Save, which hands the plan
// back. Escape closes it without handing anything back.
#include "returns/state/installment_plan_cubit.h"
#include "vouchers/entry/ui/closing_frame.h"

#include <QFrame>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace uikit {
class LabeledDropdownField;
class LabeledTextField;
class ModalOverlay;
}  // namespace uikit

namespace returns {

// One row per installment: its due date (tap to move it) and its amount.
class InstallmentScheduleList : public QWidget {
    Q_OBJECT
public:
    InstallmentScheduleList(InstallmentPlanCubit& cubit, int decimals, QWidget* parent = nullptr);
    const std::vector<QPushButton*>& dateButtons() const { return dates_; }
    const std::vector<uikit::LabeledTextField*>& amountFields() const { return amounts_; }

private:
    void follow(const std::vector<books::SaleInstallment>& installments);

    InstallmentPlanCubit& cubit_;
    int decimals_;
    QVBoxLayout* rows_;
    std::vector<QWidget*> rowWidgets_;
    std::vector<QPushButton*> dates_;
    std::vector<uikit::LabeledTextField*> amounts_;
    std::vector<books::SaleInstallment> shown_;
    core::Subscription watch_;
};

class SaleInstallmentDialog : public vouchers::entry::ClosingFrame {
    Q_OBJECT
public:
    using Save = std::function<void(const std::vector<books::SaleInstallment>&)>;
    SaleInstallmentDialog(std::unique_ptr<InstallmentPlanCubit> cubit, int decimals, Save onSave,
                          QWidget* parent = nullptr);
    InstallmentPlanCubit& cubit() const { return *cubit_; }
    uikit::LabeledTextField* nameField() const { return name_; }
    uikit::LabeledTextField* phoneField() const { return phone_; }
    uikit::LabeledTextField* addressField() const { return address_; }
    uikit::LabeledTextField* countField() const { return count_; }
    uikit::LabeledDropdownField* periodField() const { return period_; }
    InstallmentScheduleList* scheduleList() const { return schedule_; }

private:
    void render(const InstallmentPlanState& s);

    std::unique_ptr<InstallmentPlanCubit> cubit_;
    Save onSave_;
    uikit::LabeledTextField* name_;
    uikit::LabeledTextField* phone_;
    uikit::LabeledTextField* address_;
    uikit::LabeledTextField* count_;
    uikit::LabeledDropdownField* period_;
    InstallmentScheduleList* schedule_;
    core::Subscription watch_;
    bool rendering_ = false;
};

// The dialog over the context's window with a new plan of `setup`; Save closes it, then hands the
// plan to `onSave` (an empty plan too).
uikit::ModalOverlay* showSaleInstallmentDialog(QWidget* context, InstallmentPlanSetup setup,
                                               SaleInstallmentDialog::Save onSave);

}  // namespace returns
