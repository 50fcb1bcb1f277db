#include "catalogue/data/service_models.h"

#include "database/schema/integrity.h"
#include "database/schema/model_values.h"

namespace catalogue {

using database::jsonOf;

Service serviceFromTableData(const database::ServiceTableData& row) {
    return Service{
        .id = row.id(),
        .name = row.name(),
        .code = row.serviceCode(),
        .charge = row.charge(),
        .cost = row.cost(),
        .note = row.note().value_or(QString()),
        .attachment = row.attachment(),
        .businessId = row.businessId(),
        .createdBy = row.createdBy(),
        .updatedBy = row.updatedBy(),
        .createdAt = row.createdAt(),
        .updatedAt = row.updatedAt(),
    };
}

database::ServiceTableData serviceToTableData(const Service& s) {
    database::ServiceTableData row({
        .id = s.id,
        .businessId = s.businessId,
        .createdBy = s.createdBy,
        .updatedBy = s.updatedBy,
        .createdAt = s.createdAt,
        .updatedAt = s.updatedAt,
        .attachment = s.attachment,
        .note = s.note,
        .name = s.name,
        .charge = s.charge,
        .cost = s.cost,
        .serviceCode = s.code,
    });
    database::requireNonEmptyFields(
        row.toString(), {{"id", &s.id}, {"name", &s.name}, {"businessId", &s.businessId}, {"createdBy", &s.createdBy}});
    return row;
}

nlohmann::ordered_json serviceToJson(const Service& s) {
    nlohmann::ordered_json json;
    json["id"] = jsonOf(s.id);
    json["name"] = jsonOf(s.name);
    json["code"] = jsonOf(s.code);
    json["charge"] = s.charge;
    json["cost"] = s.cost;
    json["note"] = jsonOf(s.note);
    json["business_id"] = jsonOf(s.businessId);
    json["created_by"] = jsonOf(s.createdBy);
    json["updated_by"] = jsonOf(s.updatedBy);
    json["attachment"] = jsonOf(s.attachment);
    json["created_at"] = s.createdAt;
    json["updated_at"] = jsonOf(s.updatedAt);
    return json;
}

std::optional<QString> serviceImagePath(const Service& service, const AttachmentPathOf& pathOf) {
    if (!service.attachment) return std::nullopt;
    if (service.attachment->isEmpty() || !pathOf) return QString();
    return pathOf(*service.attachment);
}

}  // namespace catalogue
