/*
 * Checks a cart sale before saving and builds the rows to be written from the entry state. The
 * sale is built first, because the money row, its detail lines and the reuse record take their
 * ids, dates or amounts from it. Each builder starts from the stored row when there is one and
 * otherwise from a freshly stamped one, so an edit keeps its identity. Nothing is written here:
 * the functions return values and hold no state, and the current time comes in through the
 * context.
 */
#include "sales/state/sale_entry_checks.h"

#include "sales/state/sale_entry_texts.h"
#include "sales/state/sale_totals.h"
#include "uikit/dates.h"
#include "uikit/number_format.h"
#include "vouchers/state/voucher_rows.h"
#include "vouchers/state/voucher_units.h"

namespace sales {

namespace {
double roundTo(double x, int n) { return uikit::roundHalfAwayFromZero(x, n); }
vouchers::VoucherAuthor authorOf(const SaleBuildContext& context) { return {context.businessId, context.userId}; }

// The stored row, or a new one of the context's business and user, created at `at`.
template <class Row>
Row storedOrNew(const std::optional<Row>& existing, const SaleBuildContext& context, qint64 at) {
    // Returned unchanged: a caller that edits a stored row has to record the user and time of the
    // change itself.
    if (existing) return *existing;
    Row row;
    vouchers::stampNewRow(row, authorOf(context), at);
    return row;
}
}  // namespace

// The checks run in order and the first that fails gives the message, so the user sees one problem
// at a time; an empty result means the sale may be saved.
std::optional<QString> validateSaleEntry(const SaleEntryState& state) {
    // A sale needs a customer: without one (no general party synced yet) nothing may be saved.
    if (state.customer.id.isEmpty()) return uikit::tr2(texts::selectValidCustomer);
    if (isGeneralCustomerDue(state)) return uikit::tr2(texts::generalCustomerDue);
    if (isGeneralCustomerAdvance(state)) return uikit::tr2(texts::generalCustomerAdvance);
    // The limit is tested only when the setting is on; otherwise a sale above it passes.
    if (state.creditLimitEnabled && saleExceedsCreditLimit(state)) return uikit::tr2(texts::crossCreditLimit);
    // Over-priced lines are allowed as long as the paid amount matches the grand total; only the
    // two conditions together refuse the sale.
    if (saleHasOverPrice(state) && saleGrandTotalDiffersFromPaid(state))
        return uikit::tr2(texts::overPriceNeedsFullPayment);
    return std::nullopt;
}

Sale buildSaleFromEntry(const SaleEntryState& state, const std::optional<Sale>& existing,
                        const std::optional<QString>& attachment, const SaleBuildContext& context) {
    const int d = state.decimalPoint;
    Sale sale = storedOrNew(existing, context, context.now);
    // The previous balance is a snapshot from the time of the sale. If 300 was stored and the
    // customer's balance is now 450, an edit for the same customer keeps 300, while switching to
    // another customer takes that customer's balance.
    const bool keepsCustomer = state.isEditing && existing && existing->customerId == state.customer.id;
    // Rounded to 2 places whatever the entry's decimal setting is, unlike the amounts below.
    if (!keepsCustomer) sale.previousBalance = roundTo(customerBalance(state.customer), 2);
    const DueOrAdvance due = saleDueOrAdvance(state);
    sale.invoiceNo = state.invoiceNo;
    // A new sale is dated when it is saved, not when its tab opened (a register opened meanwhile counts it).
    sale.invoiceDate = existing ? state.invoiceDate : uikit::dateOnSave(context.openedDate, state.invoiceDate, context.now);
    // Amounts are rounded as they enter the row, so the money row, which copies them from the
    // sale, holds the same figures. With 2 decimals a paid amount of 99.996 is stored as 100.
    sale.totalPaid = roundTo(state.paidAmount, d);
    sale.totalInvoiceAmount = roundTo(saleGrandTotal(state), d);
    sale.overPriceTotal = roundTo(saleGrandTotalAtOverPrice(state), d);
    // One of the two is always 0, and both are written so that an edit clears the side that no
    // longer applies.
    sale.dueCollection = due.kind == DueKind::due ? due.amount : 0;
    sale.advanceCollection = due.kind == DueKind::advance ? due.amount : 0;
    sale.customerId = state.customer.id;
    sale.paymentModeId = state.payMode.id;
    sale.discountAmount = roundTo(state.discountAmount, d);
    sale.discountPercentage = roundTo(state.discountPercentage, d);
    sale.attachment = attachment;
    sale.note = state.note;
    sale.lines = state.lines;
    sale.customer = state.customer;
    sale.receiveAmount = state.receiveAmount;
    // Only a stored sale is stamped as changed; a new one got its stamp in storedOrNew.
    if (existing) vouchers::stampChangedRow(sale, context.userId, context.now);
    return sale;
}

// Expects the sale already built from the same state: total, due, advance and cash are read from
// it, while VAT, charges and discount are computed from the state.
books::VoucherTransaction buildSaleTransaction(const SaleEntryState& state, const Sale& sale,
                                               const std::optional<books::VoucherTransaction>& existing,
                                               const QString& saleTypeId, const SaleBuildContext& context) {
    books::VoucherTransaction base = storedOrNew(existing, context, sale.stamp.createdAt);
    // The type and the reference to the sale are set once, on creation, and an edit leaves them
    // alone. The total of 0 is only a start value, replaced by the copy below.
    if (!existing) {
        base.transactionTypeId = saleTypeId;
        base.referenceNo = sale.id;
        base.note = QString();
        base.paymentModeId = state.payMode.id;
        base.totalAmount = 0;
    }
    return books::voucherTransactionCopyWith(base, books::VoucherTransactionChanges{
                                                       .transactionDate = sale.invoiceDate,
                                                       .customerId = sale.customerId,
                                                       .paymentModeId = state.payMode.id,
                                                       .totalAmount = sale.totalInvoiceAmount,
                                                       .vat = saleLineVatSum(state.lines),
                                                       .receivable = sale.dueCollection.value_or(0),
                                                       .advanceReceive = sale.advanceCollection.value_or(0),
                                                       .cash = sale.totalPaid.value_or(0),
                                                       .salesAdditionalCharges = saleChargesOfState(state),
                                                       .salesDiscount = saleTotalWithDiscount(state),
                                                       .updatedBy = context.userId,
                                                       .updatedAt = sale.stamp.updatedAt.value_or(0),
                                                   });
}

books::TransactionDetailLine buildSaleTransactionDetail(const SaleEntryState& state, const SaleLine& line,
                                                        const QString& transactionId,
                                                        const std::optional<books::TransactionDetailLine>& existing,
                                                        const SaleBuildContext& context) {
    const int d = state.decimalPoint;
    // Converts the line's quantity and price by its unit without changing their product: 24 at a
    // price of 5 with a rate of 12 becomes 2 at 60, which is 120 either way. The rate must not be
    // 0, as the quantity is divided by it.
    const double rate = books::conversionRateOf(line.unit);
    books::TransactionDetailLine base = storedOrNew(existing, context, line.stamp.createdAt);
    if (!existing) {
        // Ties a new detail row to its money row and to the cart line it came from; a stored one
        // keeps both links.
        base.transactionId = transactionId;
        base.referenceNo = line.id;
    }
    books::TransactionDetailLine detail =
        books::transactionDetailLineCopyWith(base, books::TransactionDetailLineChanges{
                                                       .batchNo = line.batchNo.value_or(QString()),
                                                       .totalAmount = saleLineTotal(line, d),
                                                       .quantity = line.quantity / rate,
                                                       .unitPrice = line.price * rate,
                                                       .discount = line.discount.value_or(0),
                                                       .vat = saleLineVatAmount(line, d),
                                                       .updatedBy = context.userId,
                                                       .updatedAt = line.stamp.updatedAt.value_or(0),
                                                   });
    // A copy never clears a member: a line's product or service is set as the line has it.
    detail.productId = line.productId;
    // Assigned even when empty, so that a line changed from a service to a product does not keep
    // the old service id.
    detail.serviceId = line.serviceId;
    return detail;
}

// Builds the rows of a new sale only: no existing row is passed on, so each call makes new ones.
// The transaction comes first because the details carry its id. There is one detail per cart line,
// in cart order, and none for an empty cart.
SaleLedgerRows buildSaleLedgerRows(const SaleEntryState& state, const Sale& sale, const QString& saleTypeId,
                                   const SaleBuildContext& context) {
    SaleLedgerRows rows{.transaction = buildSaleTransaction(state, sale, std::nullopt, saleTypeId, context),
                        .details = {}};
    for (const SaleLine& currentLine : state.lines)
        rows.details.push_back(
            buildSaleTransactionDetail(state, currentLine, rows.transaction.id, std::nullopt, context));
    return rows;
}

// The link to the sale is set only on a new record, while party, quantities, balance and date are
// refreshed on both paths.
stock::ReuseProductRecord buildReuseProductRecord(const SaleEntryState& state, const Sale& sale,
                                                  const std::optional<stock::ReuseProductRecord>& existing,
                                                  const SaleBuildContext& context) {
    stock::ReuseProductRecord record = storedOrNew(existing, context, context.now);
    if (existing)
        vouchers::stampChangedRow(record, context.userId, context.now);
    else
        record.saleId = sale.id;
    record.partyId = state.customer.id;
    record.saleQuantity = saleQuantityTotal(state.lines);
    record.returnQty = state.reuseReturnQuantity;
    record.currentBalance = reuseCurrentBalance(state);
    // Taken from the built sale rather than the state, as the date of a new sale may be settled
    // only on saving.
    record.returnDate = sale.invoiceDate;
    return record;
}

std::vector<SaleAdditionalCharge> chargesToWrite(const SaleEntryState& state) {
    std::vector<SaleAdditionalCharge> charges;
    // Drops charges of zero or less and keeps the others in order: amounts of 50, 0 and −5 leave
    // just the 50. The state's own list is not changed.
    for (const SaleAdditionalCharge& charge : state.additionalCharges)
        if (charge.amount > 0) charges.push_back(charge);
    return charges;
}

}  // namespace sales
