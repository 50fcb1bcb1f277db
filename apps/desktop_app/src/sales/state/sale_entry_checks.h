#pragma once
// The checks before a sale is saved and the builders of the records a save writes: the sale,
// its money row, one stock row per line and, for the reuse business type, the reuse record.
#include "books/data/voucher_ledger.h"
#include "sales/data/sale_models.h"
#include "sales/state/sale_entry_state.h"
#include "stock/data/reuse_product_record.h"

#include <QString>
#include <optional>

namespace sales {

// The business type whose sales also write a reuse record.
inline const QString kReuseBusinessTypeId = QStringLiteral("7ba16347-c804-47c4-b986-ae2ec4c3a7b2");

// None when the sale may be saved, else the message of the first check that holds: no customer,
// general customer with a due, general customer with an advance, credit limit crossed (only
// when the business checks it), over price with anything but full payment.
std::optional<QString> validateSaleEntry(const SaleEntryState& state);

// What the builders read beside the state: fixed for the tab, except the clock.
struct SaleBuildContext {
    QString businessId;
    QString userId;
    qint64 now = 0;  // ms
    qint64 openedDate = 0;  // the invoice date the tab opened with (ms)
};

// A new sale (existing none) or the stored one rebuilt; `attachment` is the stored image's name.
// The previous balance is kept while an edit keeps the customer, else the customer's balance
// rounded to 2 places.
Sale buildSaleFromEntry(const SaleEntryState& state, const std::optional<Sale>& existing,
                        const std::optional<QString>& attachment, const SaleBuildContext& context);
// The money row of `sale`: new under `saleTypeId`, or the stored one rebuilt (id, type,
// reference, creation and stock rows kept).
books::VoucherTransaction buildSaleTransaction(const SaleEntryState& state, const Sale& sale,
                                               const std::optional<books::VoucherTransaction>& existing,
                                               const QString& saleTypeId, const SaleBuildContext& context);
// The stock row of one line in the product's own unit: quantity ÷ rate, price × rate.
books::TransactionDetailLine buildSaleTransactionDetail(const SaleEntryState& state, const SaleLine& line,
                                                        const QString& transactionId,
                                                        const std::optional<books::TransactionDetailLine>& existing,
                                                        const SaleBuildContext& context);
// The money row and the stock rows (one per line) of a new sale.
struct SaleLedgerRows {
    books::VoucherTransaction transaction;
    std::vector<books::TransactionDetailLine> details;
};
SaleLedgerRows buildSaleLedgerRows(const SaleEntryState& state, const Sale& sale, const QString& saleTypeId,
                                   const SaleBuildContext& context);
stock::ReuseProductRecord buildReuseProductRecord(const SaleEntryState& state, const Sale& sale,
                                                  const std::optional<stock::ReuseProductRecord>& existing,
                                                  const SaleBuildContext& context);

// The charges a save writes: those with an amount above 0, in order.
std::vector<SaleAdditionalCharge> chargesToWrite(const SaleEntryState& state);

}  // namespace sales
