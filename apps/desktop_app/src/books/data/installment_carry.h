#pragma once
// How a changed installment amount moves through the plan of its sale: the difference is carried
// into the later installments that are not collected yet, each down to 0 at most, in serial
// order. A collected installment is never changed, and a difference they cannot absorb is
// refused, so the plan always sums to what is still owed. The receipt, the amount edit and the
// edit of a receipt's payment all walk the plan through these functions.
#include "books/data/sale_installments.h"
#include "uikit/l10n.h"
#include "uikit/shared_routines.h"

#include <QString>

#include <optional>
#include <vector>
#include "books/data/installment_carry_texts.h"

namespace books {

using InstallmentChangeSet = uikit::KeyDiff<SaleInstallment>;

// The installments in serial order.
std::vector<SaleInstallment> installmentsBySerial(std::vector<SaleInstallment> installments);

// The most a receipt of `installment` may take: its own amount and those of the later
// installments not collected yet (the ones a carry reaches).
double installmentReceiptLimit(const std::vector<SaleInstallment>& saleInstallments,
                               const SaleInstallment& installment);

struct InstallmentCarry {
    InstallmentChangeSet changes{};
    std::optional<uikit::Tx> refusal{};
};

// Collecting `installmentId` with `received`, due on `dueDate`: it becomes collected, the later
// uncollected ones absorb the difference, those brought to 0 are deleted and every other
// installment of the sale is replaced. The last installment only for its own amount.
InstallmentCarry carryInstallmentReceipt(const std::vector<SaleInstallment>& saleInstallments,
                                         const QString& installmentId, double received, qint64 dueDate, int decimals);

// An uncollected installment's new amount and due date: only the installments that change are
// in the change set (one edited to 0 is deleted and its whole amount moves on). The last
// installment's amount is fixed, its due date is not.
InstallmentCarry carryInstallmentEdit(const std::vector<SaleInstallment>& saleInstallments,
                                      const QString& installmentId, double amount, qint64 dueDate, int decimals);

struct InstallmentPaymentEdit {
    // The rows to replace with the edited payment: the collected installment (unchanged when the
    // total stays) and the later ones the difference reached.
    std::vector<SaleInstallment> installments{};
    std::optional<uikit::Tx> refusal{};
};

// The installment side of editing the payment that collected `installmentId`: its amount
// becomes the payment's new total (amount + discount) and old − new is carried as above.
InstallmentPaymentEdit carryInstallmentPaymentEdit(const std::vector<SaleInstallment>& saleInstallments,
                                                   const QString& installmentId, double oldTotal, double newTotal,
                                                   int decimals = 2);

}  // namespace books
