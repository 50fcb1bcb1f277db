#pragma once
// The tab's field rules as pure steps on its state: the status operations, the line discount
// kept in step with the line's gross amount, and the summary fields (invoice discount, paid
// amount and pay mode). SaleEntryCubit emits their results.
#include "sales/state/sale_entry_state.h"
#include "settings/data/pay_mode_models.h"

#include <optional>
#include <vector>

namespace sales {

SaleEntryState saleEntryLoading(const SaleEntryState& state);
SaleEntryState saleEntrySucceeded(const SaleEntryState& state, const QString& message);
SaleEntryState saleEntryFailed(const SaleEntryState& state, const QString& message);
SaleEntryState saleEntryLineStarted(const SaleEntryState& state);
SaleEntryState saleEntryLineDone(const SaleEntryState& state);
SaleEntryState markLineFormInvalid(const SaleEntryState& state);
SaleEntryState markSaleFormSubmitted(const SaleEntryState& state);

// price × quantity when both are above 0, else the price alone.
double lineGrossAmount(const SaleEntryState& state);

// What changed in the line editor: a percentage, the price or the quantity (read from the state)
// recompute the amount; an amount alone recomputes the percentage.
struct LineDiscountChange {
    std::optional<double> percentage{};
    bool priceChanged = false;
    bool quantityChanged = false;
    std::optional<double> amount{};
};
SaleEntryState withLineDiscount(const SaleEntryState& state, const LineDiscountChange& change);

// The summary panel's values; one left out keeps its field.
struct SaleEntryFields {
    std::optional<double> reuseReturnQuantity{};
    std::optional<qint64> invoiceDate{};
    std::optional<double> discountPercentage{};
    std::optional<double> discountAmount{};
    std::optional<QString> invoiceNo{};
    std::optional<double> paidAmount{};
    std::optional<parties::Party> customer{};
    std::optional<settings::PayMode> payMode{};
    std::optional<QString> note{};
    std::optional<double> receiveAmount{};
};
// `payModes` are the tab's pay modes (for the due and the cash pay mode); with none, the pay
// mode is left as it is.
SaleEntryState withSaleEntryFields(const SaleEntryState& state, const SaleEntryFields& fields,
                                   const std::vector<settings::PayMode>& payModes);

// After the cart changed: an invoice discount last given as a percentage is recomputed on the
// new items total; one given as an amount stays, and its percentage is recomputed.
SaleEntryState withInvoiceDiscountFollowingItems(const SaleEntryState& state);

}  // namespace sales
