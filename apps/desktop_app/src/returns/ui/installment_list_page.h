#pragma once
// "/installment": the installments of all sales due in a period with their customer, invoice
// label, amount and state, a total, a search, a status and a period filter; per row Receive
// Payments (write), Edit (write, uncollected rows) and Unpaid (delete, collected rows). The
// amount dialog edits an uncollected installment's amount and due date.
#include "core/foundation/subscription.h"
#include "returns/state/installment_list_cubit.h"
#include "returns/state/installment_payment_cubit.h"
#include "vouchers/lists/ui/voucher_list_page.h"
#include "vouchers/entry/ui/closing_frame.h"

#include <QFrame>

#include <functional>
#include <memory>

class QPushButton;

namespace uikit {
class LabeledTextField;
class ModalOverlay;
}  // namespace uikit

namespace returns {

struct InstallmentListActions {
    // A new receipt state object for the row.
    std::function<std::unique_ptr<InstallmentPaymentCubit>(const sales::SaleInstallment&)> paymentCubit;
    // The business's "send_sms" setting.
    bool smsAllowed = false;
    // Prints the receipt of a collected installment; none: no print is offered.
    std::function<void(const sales::SaleInstallment&)> print;
};

class InstallmentAmountDialog : public vouchers::entry::ClosingFrame {
    Q_OBJECT
public:
    InstallmentAmountDialog(InstallmentListCubit& cubit, sales::SaleInstallment installment, QWidget* parent = nullptr);
    // Runs the amount edit, then asks to close, whatever the outcome.
    void submit();
    void setPreferredWidth(int width) { preferredWidth_ = width; }
    QSize sizeHint() const override;

private:
    void render(const InstallmentListState& s);

    InstallmentListCubit& cubit_;
    sales::SaleInstallment installment_;
    int preferredWidth_ = 400;
    QPushButton* date_ = nullptr;
    uikit::LabeledTextField* amount_ = nullptr;
    bool rendering_ = false;
    core::Subscription watch_;
};

uikit::ModalOverlay* showInstallmentAmountDialog(QWidget* context, InstallmentListCubit& cubit,
                                                 const sales::SaleInstallment& installment);

class InstallmentListPage
    : public vouchers::PagedVoucherListPage<InstallmentListCubit, InstallmentListState, InstallmentListActions> {
    Q_OBJECT
public:
    InstallmentListPage(std::unique_ptr<InstallmentListCubit> cubit, core::MenuPermission permission,
                        InstallmentListActions actions, QWidget* parent = nullptr);

    InstallmentListCubit& cubit() { return *cubit_; }
    // The row's actions as the table offers them.
    std::vector<uikit::RowActionItem> rowActions(int row);

private:
    void render() override;
    std::optional<sales::SaleInstallment> shownRow(int row) const;
    // Reads the list from its start (another period, search or filter).
    void setFeed() override;
    void receiveRow(int row);
    void editRow(int row);
    void unpayRow(int row);
    void printRow(int row);
};

}  // namespace returns
