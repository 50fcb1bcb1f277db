#include "catalogue/data/attribute_models.h"

#include "database/schema/integrity.h"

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

Attribute attributeFromTableData(const database::AttributeTableData& row) {
    return Attribute{
        .id = row.id(),
        .name = row.name().value_or(QString()),
        .slug = row.slug(),
        .style = row.style(),
        .isVariant = row.isVariant(),
        .isRequired = row.isRequired(),
        .position = row.position(),
        .status = row.status(),
        .businessId = row.businessId(),
        .createdBy = row.createdBy(),
        .updatedBy = row.updatedBy(),
        .createdAt = row.createdAt(),
        .updatedAt = row.updatedAt(),
    };
}

AttributeValue attributeValueFromRow(const database::AttributeValueTableData& row) {
    return AttributeValue{
        .id = row.id(),
        .attributeId = row.attributeId(),
        .value = row.value().value_or(QString()),
        .slug = row.slug(),
        .hexCode = row.hexCode(),
        .isDefault = row.isDefault(),
        .position = row.position(),
        .status = row.status(),
        .businessId = row.businessId(),
        .createdBy = row.createdBy(),
        .updatedBy = row.updatedBy(),
        .createdAt = row.createdAt(),
        .updatedAt = row.updatedAt(),
    };
}

}  // namespace catalogue
