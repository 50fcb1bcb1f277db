#pragma once
// The sale panel's figures and field checks, pure over a tab's state: the balance line after
// the sale, the change to return, and the validators of the panel's and the charges' fields.
#include "sales/state/sale_entry_state.h"
#include "uikit/validators.h"

#include <QString>
#include <QStringList>

namespace sales {

struct SalePanelBalances {
    double receivable = 0;
    double payable = 0;
    friend bool operator==(const SalePanelBalances&, const SalePanelBalances&) = default;
};
// grand total − paid + the customer's balance (less the edited sale's own due), split into
// what the customer owes and what the shop owes, each rounded to the tab's places.
SalePanelBalances salePanelBalances(const SaleEntryState& state);
// The same from the grand total already worked out for `state`.
SalePanelBalances salePanelBalances(const SaleEntryState& state, double grandTotal);

// received − paid when at least the paid amount was received, else 0; not rounded.
double cashReturnable(const SaleEntryState& state);

// Blank: required; equal in lower case to a stored number: taken.
uikit::ValidationResult validateSaleInvoiceNo(const QString& text, const QStringList& existingInvoiceNumbers);
// Only a non-empty text is checked.
uikit::ValidationResult validateInvoiceDiscountPercent(const QString& text);
uikit::ValidationResult validateInvoiceDiscountAmount(const QString& text, double itemsTotal);
// An empty text is not a number here.
uikit::ValidationResult paidAmountValidator(const QString& text);
uikit::ValidationResult validateChargeAmount(const QString& text, bool isPercentage);

// What a charge field's text means: 0 when it is not a number.
double chargeAmountOf(const QString& text);

}  // namespace sales
