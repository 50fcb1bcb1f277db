#pragma once
// A product's delete with the vouchers that name it: the product list and a brand's or category's
// details delete a product the same way.
#include "books/data/transaction_repository.h"
#include "catalogue/data/filed_products.h"
#include "products/data/product_repository.h"

#include <QString>

#include <optional>

namespace products {

// Reads the vouchers whose reference is the product, then deletes the product with their detail
// lines and the vouchers themselves. Answers the failure's text, or none.
std::optional<QString> deleteProductWithVouchers(ProductRepository& products,
                                                 books::TransactionRepository& transactions, const QString& productId);

// The same delete for the catalogue's brand and category details pages, provided to them by the
// product screens' area.
class CatalogueProductRemoval final : public catalogue::FiledProductRemoval {
public:
    CatalogueProductRemoval(ProductRepository& products, books::TransactionRepository& transactions)
        : products_(products),
          transactions_(transactions) {}
    database::RepositoryResult<bool> mustStay(const QString& productId) const override {
        return products_.productDeleteValidation(productId);
    }
    std::optional<QString> deleteWithVouchers(const QString& productId) override {
        return deleteProductWithVouchers(products_, transactions_, productId);
    }

private:
    ProductRepository& products_;
    books::TransactionRepository& transactions_;
};

}  // namespace products
