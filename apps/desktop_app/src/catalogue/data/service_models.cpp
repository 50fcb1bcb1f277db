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
    field("created_by", &Service::createdBy, &ServiceRow::createdBy),
    field("updated_by", &Service::updatedBy, &ServiceRow::updatedBy),
    MODEL_STORED(Service, attachment),
    field("created_at", &Service::createdAt, &ServiceRow::createdAt),
    field("updated_at", &Service::updatedAt, &ServiceRow::updatedAt),
};

}  // namespace service_fields

Service serviceFromTableData(const database::ServiceTableData& row) {
    return fromRow<Service>(row, service_fields::service);
}

database::ServiceTableData serviceToTableData(const Service& s) {
    database::ServiceTableData row({
        ROW_COPIED(s, id, businessId, createdBy, updatedBy, createdAt, updatedAt, attachment, note, name, charge,
                          cost),
        .serviceCode = s.code,
    });
    database::requireNonEmptyFields(row.toString(), RECORD_REQUIRED_TEXTS(s, id, name, businessId, createdBy));
    return row;
}

nlohmann::ordered_json serviceToJson(const Service& service) { return toJson(service, service_fields::service); }

std::optional<QString> serviceImagePath(const Service& service, const AttachmentPathOf& pathOf) {
    if (!service.attachment) return std::nullopt;
    if (service.attachment->isEmpty() || !pathOf) return QString();
    return pathOf(*service.attachment);
}

}  // namespace catalogue
