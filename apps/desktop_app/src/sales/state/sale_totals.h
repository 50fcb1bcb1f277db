#pragma once
// Every amount the sale entry shows, checks or stores, as pure functions of its lines or its
// tab state. r(x, n) is uikit::roundHalfAwayFromZero (a tie away from zero, on the exact double);
// a percentage counts only on a base above 0 and for 0 < p <= 100 (uikit::percentAmountOf).
#include "sales/data/sale_models.h"
#include "sales/state/sale_entry_state.h"
#include "vouchers/state/voucher_party_rules.h"

#include <optional>
#include <vector>

namespace sales {

inline const QString kGeneralCustomerMobile = vouchers::kGeneralPartyMobile;

// r(quantity × price, n).
double saleLineAmount(const SaleLine& line, int n);
// vat % of the line amount; not rounded.
double saleLineVatAmount(const SaleLine& line, int n);
// amount + VAT − r(discount, n); not rounded.
double saleLineTotal(const SaleLine& line, int n);
// At the line's over price: amount r(quantity × overPrice, n), its VAT, and the total
// amount + VAT − r(discount, n). None when the line has no over price.
std::optional<double> saleLineOverPriceAmount(const SaleLine& line, int n);
std::optional<double> saleLineOverPriceVat(const SaleLine& line, int n);
std::optional<double> saleLineOverPriceTotal(const SaleLine& line, int n);

// Sums in list order from 0, not rounded.
double saleLinesTotal(const std::vector<SaleLine>& lines, int n);
// The over-price total of each line that has one, else its plain total.
double saleLinesOverPriceTotal(const std::vector<SaleLine>& lines, int n);
double saleLineVatSum(const std::vector<SaleLine>& lines);
double saleQuantityTotal(const std::vector<SaleLine>& lines);
// A new list, newest first; the input is left as it is.
std::vector<SaleLine> sortSaleLinesForPrint(const std::vector<SaleLine>& lines);

double saleItemsTotal(const SaleEntryState& state);
// Charges that are the shop's own expense are skipped; percentage charges take `base`.
double saleAdditionalChargesTotal(const std::vector<SaleAdditionalCharge>& charges, double base);
double saleChargesOfState(const SaleEntryState& state);
// r(I + C − D, d) when I > 0, C >= 0 and D >= 0, else r(I, d).
double saleGrandTotal(const SaleEntryState& state);
double saleOverPriceItemsTotal(const SaleEntryState& state);
// As the grand total on the over-price items total; percentage charges still take I.
double saleGrandTotalAtOverPrice(const SaleEntryState& state);
// The invoice discount plus the line discounts.
double saleTotalWithDiscount(const SaleEntryState& state);

enum class DueKind { due, advance, settled };
struct DueOrAdvance {
    DueKind kind = DueKind::settled;
    double amount = 0;
    friend bool operator==(const DueOrAdvance&, const DueOrAdvance&) = default;
};
// From e = r(grand total − paid, d).
DueOrAdvance saleDueOrAdvance(const SaleEntryState& state);

// The figures the tab shows, from one pass over its lines: I, the charges on I, the grand total
// and what is left, each equal to what the functions above give on their own.
struct SaleEntryFigures {
    double itemsTotal = 0;
    double chargesTotal = 0;
    double grandTotal = 0;
    DueOrAdvance dueOrAdvance{};
    friend bool operator==(const SaleEntryFigures&, const SaleEntryFigures&) = default;
};
SaleEntryFigures saleEntryFigures(const SaleEntryState& state);

bool saleHasOverPrice(const SaleEntryState& state);
bool saleGrandTotalDiffersFromPaid(const SaleEntryState& state);

// The customer's balance B = totalDue − totalAdvance (positive: the customer owes the shop).
double customerBalance(const parties::Party& customer);
// The due of the edited sale while the tab keeps its customer, else 0: that due is already in
// the customer's balance.
double editedSaleDueOfCustomer(const SaleEntryState& state);
// Only for a sale that leaves a due: with L the credit limit, B the balance less the edited
// sale's own due, N = grand total − paid: L − B < N or L <= B.
bool saleExceedsCreditLimit(const SaleEntryState& state);
bool isGeneralCustomer(const parties::Party& customer);
bool isGeneralCustomerDue(const SaleEntryState& state);
// Whole numbers compared: an advance below half a taka passes.
bool isGeneralCustomerAdvance(const SaleEntryState& state);
double reuseCurrentBalance(const SaleEntryState& state);

}  // namespace sales
