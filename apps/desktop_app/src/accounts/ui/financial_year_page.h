#pragma once
// The close-financial-year page: what closing a year means and the closing date. Closing a year
// itself is not settled, so its button does nothing yet.
#include "core/foundation/page_state.h"
#include "accounts/state/financial_year_cubit.h"
#include "core/navigation/menu_permission.h"

#include <memory>
#include <QWidget>

namespace uikit {
class LabeledTextField;
class PrimaryButton;
}  // namespace uikit

namespace accounts {

class CloseFinancialYearPage : public QWidget {
    Q_OBJECT
public:
    CloseFinancialYearPage(std::unique_ptr<CloseFinancialYearCubit> cubit, core::MenuPermission permission,
                           QWidget* parent = nullptr);
    uikit::LabeledTextField* closingDate() const { return closingDate_; }
    uikit::PrimaryButton* closeButton() const { return button_; }
    // The date the picker opens at: the field's date, else none (the picker's today).
    std::optional<QDate> pickerStartDate() const;
    // What a tap on the field does.
    void chooseClosingDate();

private:
    core::PageState<CloseFinancialYearCubit> cubit_;
    core::MenuPermission permission_;
    uikit::LabeledTextField* closingDate_;
    uikit::PrimaryButton* button_;
};

}  // namespace accounts
