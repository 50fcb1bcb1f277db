#pragma once
// A product's delete with the vouchers that name it: the product list and a brand's or category's
// details delete a product the same way.
#include "cash/data/transaction_repository.h"
#include "products/data/product_repository.h"

#include <QString>

#include <optional>

namespace products {

// Reads the vouchers whose reference is the product, then deletes the product with their detail
// lines and the vouchers themselves. Answers the failure's text, or none.
std::optional<QString> deleteProductWithVouchers(ProductRepository& products, cash::TransactionRepository& transactions,
                                                 const QString& productId);

}  // namespace products
