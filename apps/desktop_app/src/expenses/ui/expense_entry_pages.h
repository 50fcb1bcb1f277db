/*
 * Shows one expense or one other income as an editable form, each page driven by its own cubit.
 * The page takes ownership of the cubit, listens to its state changes and redraws in render; save
 * checks the form and hands over to the cubit. The close function is called after a successful
 * save, so the owner decides how the page goes away.
 */
#pragma once
// The expense entry and the other income entry.
#include "expenses/state/expense_entry_cubits.h"

#include "core/foundation/page_state.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
namespace uikit {
class AttachmentPreview;
class EntryDateChip;
class LabeledDropdownField;
class LabeledTextField;
class MultilineTextField;
class ProgressStatusView;
}  // namespace uikit

namespace expenses {

class ExpenseEntryPage : public QWidget {
    Q_OBJECT
public:
    ExpenseEntryPage(std::unique_ptr<ExpenseEntryCubit> cubit, std::function<void()> close, QWidget* parent = nullptr);
    ~ExpenseEntryPage() override;
    ExpenseEntryCubit& cubit() { return *cubit_; }

private:
    void render();
    void save();
    // Declared before isEdit_ on purpose: members are initialised in this order, and isEdit_ is
    // read from the cubit.
    core::PageState<ExpenseEntryCubit> cubit_;
    std::function<void()> close_;
    bool isEdit_;
    // The state as last drawn, which render compares with the new one.
    ExpenseEntryState shown_;
    QLabel* balance_;
    uikit::EntryDateChip* date_;
    QWidget* form_;
    uikit::ProgressStatusView* progress_;
    QWidget* chargeBox_;
    uikit::LabeledDropdownField* charge_;
    uikit::LabeledTextField* amount_;
    uikit::LabeledDropdownField* type_;
    uikit::LabeledDropdownField* payMode_;
    QLabel* balanceSuffix_;
    uikit::MultilineTextField* note_;
    uikit::AttachmentPreview* attachment_;
    QPushButton* save_;
    // The items behind the rows of the pickers, index for index; change them together with the
    // picker's texts.
    std::vector<SaleChargeBalance> charges_;
    std::vector<ExpenseTypeOption> types_;
    std::vector<settings::PayMode> payModes_;
};

class OtherIncomeEntryPage : public QWidget {
    Q_OBJECT
public:
    OtherIncomeEntryPage(std::unique_ptr<OtherIncomeEntryCubit> cubit, std::function<void()> close,
                         QWidget* parent = nullptr);
    ~OtherIncomeEntryPage() override;
    OtherIncomeEntryCubit& cubit() { return *cubit_; }

private:
    void render();
    void save();
    core::PageState<OtherIncomeEntryCubit> cubit_;
    std::function<void()> close_;
    bool isEdit_;
    // Updated at the end of render, after it has been compared with the new state.
    OtherIncomeEntryState shown_;
    QLabel* cashInHand_;
    uikit::EntryDateChip* date_;
    QWidget* form_;
    uikit::ProgressStatusView* progress_;
    uikit::LabeledTextField* amount_;
    uikit::LabeledDropdownField* type_;
    uikit::LabeledDropdownField* payMode_;
    uikit::MultilineTextField* note_;
    uikit::AttachmentPreview* attachment_;
    QPushButton* save_;
    // Same rule as on the expense page: index i here is row i of the picker.
    std::vector<ExpenseTypeOption> types_;
    std::vector<settings::PayMode> payModes_;
};

}  // namespace expenses
