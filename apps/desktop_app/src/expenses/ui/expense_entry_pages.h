/*
 * Declares the two entry pages, each a form over a cubit that it takes over from the caller. Both
 * redraw from the cubit's state in render() and send the form off in save(). Members they use
 * without declaring them here, such as amount_, note_, shown_ and close_, come from the shared
 * base.
 */
#pragma once
// The expense entry and the other income entry.
#include "expenses/state/expense_entry_cubits.h"

#include "core/attachments/ui/attached_entry_page.h"

#include <functional>
#include <memory>
#include <vector>

// Forward declarations are enough, as the pages hold pointers to these.
class QLabel;
namespace uikit {
class LabeledDropdownField;
class ProgressStatusView;
}  // namespace uikit

namespace expenses {

class ExpenseEntryPage : public core::AttachedEntryPage<ExpenseEntryCubit, ExpenseEntryState> {
    Q_OBJECT
public:
    ExpenseEntryPage(std::unique_ptr<ExpenseEntryCubit> cubit, std::function<void()> close, QWidget* parent = nullptr);

private:
    void render();
    void save();
    QLabel* balance_;
    QWidget* form_;
    uikit::ProgressStatusView* progress_;
    // Hidden as a whole while the state has no sale charges.
    QWidget* chargeBox_;
    uikit::LabeledDropdownField* charge_;
    uikit::LabeledDropdownField* type_;
    uikit::LabeledDropdownField* payMode_;
    QLabel* balanceSuffix_;
    // This list and the two below stand in the order of their picker's rows; a choice is turned
    // into an item by its position, so list and picker are refilled together.
    std::vector<SaleChargeBalance> charges_;
    std::vector<ExpenseTypeOption> types_;
    std::vector<settings::PayMode> payModes_;
};

class OtherIncomeEntryPage : public core::AttachedEntryPage<OtherIncomeEntryCubit, OtherIncomeEntryState> {
    Q_OBJECT
public:
    OtherIncomeEntryPage(std::unique_ptr<OtherIncomeEntryCubit> cubit, std::function<void()> close,
                         QWidget* parent = nullptr);

private:
    void render();
    void save();
    QLabel* cashInHand_;
    QWidget* form_;
    uikit::ProgressStatusView* progress_;
    uikit::LabeledDropdownField* type_;
    uikit::LabeledDropdownField* payMode_;
    std::vector<ExpenseTypeOption> types_;
    std::vector<settings::PayMode> payModes_;
};

}  // namespace expenses
