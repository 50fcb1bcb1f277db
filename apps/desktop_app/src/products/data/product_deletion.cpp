/*
 * Deletes a product together with the vouchers that refer to it, collecting the voucher and line
 * ids first.
 */
#include "products/data/product_deletion.h"

#include <QStringList>

namespace products {

std::optional<QString> deleteProductWithVouchers(ProductRepository& products,
                                                 books::TransactionRepository& transactions, const QString& productId) {
    const auto vouchers = transactions.readTransactionsByReference(productId);
    // Stops before anything is deleted: without the list, the product would go and its vouchers
    // stay.
    if (!vouchers.ok()) return vouchers.failureText();
    QStringList transactionIds;
    for (const books::VoucherTransaction& t : vouchers.value()) transactionIds << t.id;
    return products.deleteProduct(productId, books::transactionDetailIds(vouchers.value()), transactionIds)
        .failureOrNone();
}

}  // namespace products
