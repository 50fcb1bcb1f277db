#include "books/data/sale_serials.h"

#include "database/schema/model_fields.h"

namespace books {

// The field table (named apart from the other model files of a unity build).
namespace serial_fields {

using namespace database::fields;

using SaleProductSerialRow = database::SaleProductSerialTableData;
constexpr auto serial = std::tuple{
    MODEL_STORED(SaleProductSerial, id),
    MODEL_STAMP_STORED(SaleProductSerial, createdBy, updatedBy, createdAt, updatedAt),
    MODEL_STORED(SaleProductSerial, businessId, serialNo, productId, saleId),
};

}  // namespace serial_fields

nlohmann::ordered_json saleProductSerialToJson(const SaleProductSerial& serial) {
    return toJson(serial, serial_fields::serial);
}

SaleProductSerial saleProductSerialFromRow(const database::SaleProductSerialTableData& row) {
    return fromRow<SaleProductSerial>(row, serial_fields::serial);
}

}  // namespace books
