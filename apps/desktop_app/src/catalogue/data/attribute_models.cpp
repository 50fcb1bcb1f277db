#include "catalogue/data/attribute_models.h"

#include "database/schema/integrity.h"
#include "database/schema/model_fields.h"

namespace catalogue {

database::AttributeTableData attributeToTableData(const Attribute& a) {
    database::AttributeTableData row({
        .id = a.id,
        .createdBy = a.createdBy,
        .updatedBy = a.updatedBy,
        .createdAt = a.createdAt,
        .updatedAt = a.updatedAt,
        .businessId = a.businessId,
        .name = a.name,
        .slug = a.slug,
        .style = a.style,
        .isVariant = a.isVariant,
        .isRequired = a.isRequired,
        .position = a.position,
        .status = a.status,
    });
    database::requireNonEmptyFields(
        row.toString(), {{"id", &a.id}, {"name", &a.name}, {"businessId", &a.businessId}, {"createdBy", &a.createdBy}});
    return row;
}

database::AttributeValueTableData attributeValueToTableData(const AttributeValue& v) {
    database::AttributeValueTableData row({
        .id = v.id,
        .createdBy = v.createdBy,
        .updatedBy = v.updatedBy,
        .createdAt = v.createdAt,
        .updatedAt = v.updatedAt,
        .businessId = v.businessId,
        .attributeId = v.attributeId,
        .value = v.value,
        .slug = v.slug,
        .hexCode = v.hexCode,
        .isDefault = v.isDefault,
        .position = v.position,
        .status = v.status,
    });
    database::requireNonEmptyFields(row.toString(), {{"id", &v.id},
                                                     {"attributeId", &v.attributeId},
                                                     {"businessId", &v.businessId},
                                                     {"createdBy", &v.createdBy}});
    return row;
}

// The field tables (named apart from the other model files of a unity build); no name or value
// reads empty.
namespace attribute_fields {

using AttributeRow = database::AttributeTableData;
constexpr auto attribute = std::tuple{
    MODEL_STORED(Attribute, id),
    MODEL_STORED_OR_DEFAULT(Attribute, name),
    MODEL_STORED(Attribute, slug, style, isVariant, isRequired, position, status, businessId, createdBy, updatedBy,
                 createdAt, updatedAt),
};

using AttributeValueRow = database::AttributeValueTableData;
constexpr auto value = std::tuple{
    MODEL_STORED(AttributeValue, id, attributeId),
    MODEL_STORED_OR_DEFAULT(AttributeValue, value),
    MODEL_STORED(AttributeValue, slug, hexCode, isDefault, position, status, businessId, createdBy, updatedBy,
                 createdAt, updatedAt),
};

}  // namespace attribute_fields

Attribute attributeFromTableData(const database::AttributeTableData& row) {
    return fromRow<Attribute>(row, attribute_fields::attribute);
}

AttributeValue attributeValueFromRow(const database::AttributeValueTableData& row) {
    return fromRow<AttributeValue>(row, attribute_fields::value);
}

}  // namespace catalogue
