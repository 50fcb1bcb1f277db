#pragma once
// What a save builds from the entry: the purchase header, its money row and one stock row per
// line. Pure functions of their inputs; the entry state object and the benchmarks call them.
#include "books/data/voucher_ledger.h"
#include "purchases/data/purchase_models.h"
#include "purchases/data/purchase_totals.h"

#include <QString>

#include <optional>
#include <vector>

namespace purchases {

// Who saves, where and when.
struct PurchaseSaveContext {
    QString businessId;
    QString userId;
    qint64 now = 0;
    int decimals = 2;
};

// The header fields of the entry, with its lines and charges.
struct PurchaseEntryFigures {
    QString billNo;
    qint64 billDate = 0;
    double paidAmount = 0;
    double discountAmount = 0;
    double discountPercentage = 0;
    std::optional<parties::Party> supplier;
    std::optional<settings::PayMode> payMode;
    std::optional<QString> note;
    // The stored attachment name ("" for none).
    QString attachment;
    std::vector<PurchaseLine> lines;
    std::vector<PurchaseAdditionalCharge> charges;

    double subtotal(int decimals) const { return purchaseLinesSubtotal(lines, decimals); }
    double chargesTotal(int decimals) const { return purchaseChargesTotal(charges, subtotal(decimals)); }
    double payable(int decimals) const {
        return purchasePayableTotal(subtotal(decimals), chargesTotal(decimals), discountAmount, decimals);
    }
};

// A new purchase (new id, created now by the user) or the edited one (updated now by the user)
// with the entry's figures. previousBalance: the supplier's balance for a new purchase, the
// stored one when editing.
Purchase buildPurchaseFromEntry(const PurchaseEntryFigures& entry, const std::optional<Purchase>& edited,
                                const PurchaseSaveContext& context);

// The money row of the purchase: a new one (new id, created at the purchase's creation) or the
// stored one with the new figures (its id and creation kept).
books::VoucherTransaction buildPurchaseVoucherTransaction(const Purchase& purchase, const PurchaseEntryFigures& entry,
                                                          const QString& transactionTypeId,
                                                          const std::optional<books::VoucherTransaction>& stored,
                                                          const PurchaseSaveContext& context);

// The stock row of a line: quantity ÷ rate, price × rate, the rounded line subtotal. A replaced
// row keeps its id, transaction, reference, business, creator and creation, and its batch and
// discount when the line has none.
books::TransactionDetailLine buildPurchaseStockRow(const PurchaseLine& line, const QString& transactionId,
                                                   const std::optional<books::TransactionDetailLine>& stored,
                                                   const PurchaseSaveContext& context);
// The new stock rows of a new purchase, one per line in order.
std::vector<books::TransactionDetailLine> buildPurchaseStockRows(const std::vector<PurchaseLine>& lines,
                                                                 const QString& transactionId,
                                                                 const PurchaseSaveContext& context);

// The stock-row changes of an update: new rows for added lines, the rows of kept lines rebuilt,
// the rows of removed lines deleted (matched through referenceNo).
books::TransactionDetailLineDiff purchaseStockRowDiff(const std::vector<books::TransactionDetailLine>& storedRows,
                                                      const uikit::KeyDiff<PurchaseLine>& lineDiff,
                                                      const QString& transactionId, const PurchaseSaveContext& context);

// The lines and charges compared with the stored purchase, by id. Charges of no amount are left
// out first, so a charge set back to 0 is removed.
uikit::KeyDiff<PurchaseLine> purchaseLineDiff(const std::vector<PurchaseLine>& lines, const Purchase& stored);
uikit::KeyDiff<PurchaseAdditionalCharge> purchaseChargeDiff(const std::vector<PurchaseAdditionalCharge>& charges,
                                                            const Purchase& stored);
// The charges with an amount above 0.
std::vector<PurchaseAdditionalCharge> chargedOnly(const std::vector<PurchaseAdditionalCharge>& charges);

}  // namespace purchases
