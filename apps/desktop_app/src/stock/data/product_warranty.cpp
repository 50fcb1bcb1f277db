#include "stock/data/product_warranty.h"

#include "database/schema/model_fields.h"

namespace stock {

// The field table (named apart from the other model files of a unity build).
namespace product_warranty_fields {

using namespace database::fields;

// The days are the line editor's (0 when read).
using ProductWarrantyRow = database::WarrantyTableData;
constexpr auto warranty = std::tuple{
    MODEL_STORED(ProductWarranty, id, purchaseVoucherNo, purchaseDate, supplierId, productId, saleVoucherNo,
                 productSerialNo, saleDate, lastWarrantyDate, businessId),
    MODEL_STAMP_STORED(ProductWarranty, createdBy, updatedBy, createdAt, updatedAt),
    MODEL_KEYED(ProductWarranty, warrantyDays),
    record("supplier", &ProductWarranty::supplier, parties::partyToJson),
};

}  // namespace product_warranty_fields

nlohmann::ordered_json productWarrantyToJson(const ProductWarranty& warranty) {
    return toJson(warranty, product_warranty_fields::warranty);
}

ProductWarranty productWarrantyFromRow(const database::WarrantyTableData& row) {
    return fromRow<ProductWarranty>(row, product_warranty_fields::warranty);
}

}  // namespace stock
