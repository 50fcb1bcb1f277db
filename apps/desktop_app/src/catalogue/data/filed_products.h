#pragma once
// The products filed under a category or a brand, as its details page lists them, and what that
// page asks of the products area: whether a product must stay, and its delete with the vouchers
// that name it. The products area provides the delete through the providers
// (`products::CatalogueProductRemoval`), so the catalogue never names it.
#include "database/engine/repository_result.h"

#include <QString>

#include <optional>

namespace catalogue {

// One product of a details page's list.
struct FiledProduct {
    QString id;
    QString name;
    double purchasePrice = 0;
    double mrpPrice = 0;
    QString image;
    QString categoryName;
    bool operator==(const FiledProduct&) const = default;
};

class FiledProductRemoval {
public:
    virtual ~FiledProductRemoval() = default;
    // True when the product must stay (the delete would refuse it).
    virtual database::RepositoryResult<bool> mustStay(const QString& productId) const = 0;
    // Deletes the product with the vouchers that refer to it and their lines; the failure's text,
    // or none.
    virtual std::optional<QString> deleteWithVouchers(const QString& productId) = 0;
};

}  // namespace catalogue
