/*
 * Converts service items between their table row, the model and JSON, and finds the path of a
 * service's picture. Reading a row and writing JSON both follow one field table, while writing a
 * row lists its members by hand. A new stored member therefore has to be added in both places.
 */
#include "catalogue/data/service_models.h"

#include "catalogue/data/record_rows.h"
#include "database/schema/integrity.h"
#include "database/schema/model_fields.h"

namespace catalogue {

// The field table (named apart from the other model files of a unity build). The code is stored as
// "service_code"; no note reads empty; the JSON form names the stamps in snake case.
namespace service_fields {

using namespace database::fields;

using ServiceRow = database::ServiceTableData;
constexpr auto service = std::tuple{
    MODEL_STORED(Service, id, name),
    field("code", &Service::code, &ServiceRow::serviceCode),
    MODEL_STORED(Service, charge, cost),
    MODEL_STORED_OR_DEFAULT(Service, note),
    field("business_id", &Service::businessId, &ServiceRow::businessId),
    inStamp(field("created_by", &database::RecordStamp::createdBy, &ServiceRow::createdBy)),
    inStamp(field("updated_by", &database::RecordStamp::updatedBy, &ServiceRow::updatedBy)),
    MODEL_STORED(Service, attachment),
    inStamp(field("created_at", &database::RecordStamp::createdAt, &ServiceRow::createdAt)),
    inStamp(field("updated_at", &database::RecordStamp::updatedAt, &ServiceRow::updatedAt)),
};

}  // namespace service_fields

Service serviceFromTableData(const database::ServiceTableData& row) {
    return fromRow<Service>(row, service_fields::service);
}

database::ServiceTableData serviceToTableData(const Service& s) {
    database::ServiceTableData row({
        ROW_COPIED(s, id, businessId),
        ROW_STAMP_COPIED(s, createdBy, updatedBy, createdAt, updatedAt),
        ROW_COPIED(s, attachment, note, name, charge, cost),
        .serviceCode = s.code,
    });
    // The values are checked on the record, and the row's text is only passed along. The row is
    // returned after the check, so a caller never gets one with an empty required text.
    database::requireNonEmptyFields(
        row.toString(), {RECORD_REQUIRED_TEXT_ENTRIES(s, id, name, businessId), RECORD_REQUIRED_CREATOR(s)});
    return row;
}

nlohmann::ordered_json serviceToJson(const Service& service) { return toJson(service, service_fields::service); }

std::optional<QString> serviceImagePath(const Service& service, const AttachmentPathOf& pathOf) {
    if (!service.attachment) return std::nullopt;
    // An empty `pathOf` must not be called, since an empty std::function throws. The result thus
    // tells "no attachment" (nullopt) from "attachment without a usable path" (empty string).
    if (service.attachment->isEmpty() || !pathOf) return QString();
    return pathOf(*service.attachment);
}

}  // namespace catalogue
