/*
 * Converts variant attributes and their values between the structs the catalogue works with and
 * the generated rows of the database layer. Writing copies the members into a row and then refuses
 * it if a required text is empty. Reading goes through the field tables below, which pair members
 * with columns and make no such check. The two directions are therefore not equally strict.
 */
#include "catalogue/data/attribute_models.h"

#include "catalogue/data/record_rows.h"
#include "database/schema/integrity.h"
#include "database/schema/model_fields.h"

namespace catalogue {

database::AttributeTableData attributeToTableData(const Attribute& a) {
    database::AttributeTableData row({
        ROW_STAMP(a),
        ROW_COPIED(a, name, slug, style, isVariant, isRequired, position, status),
    });
    // Checked before the row is handed out, so a caller gets a complete row or an exception: an
    // attribute with an id and a business but the name "" throws here.
    database::requireNonEmptyFields(
        row.toString(), {RECORD_REQUIRED_TEXT_ENTRIES(a, id, name, businessId), RECORD_REQUIRED_CREATOR(a)});
    return row;
}

database::AttributeValueTableData attributeValueToTableData(const AttributeValue& v) {
    database::AttributeValueTableData row({
        ROW_STAMP(v),
        ROW_COPIED(v, attributeId, value, slug, hexCode, isDefault, position, status),
    });
    // The value text is not among the required ones, so an AttributeValue whose value is ""
    // passes.
    database::requireNonEmptyFields(
        row.toString(), {RECORD_REQUIRED_TEXT_ENTRIES(v, id, attributeId, businessId), RECORD_REQUIRED_CREATOR(v)});
    return row;
}

// The field tables (named apart from the other model files of a unity build); no name or value
// reads empty.
namespace attribute_fields {

using AttributeRow = database::AttributeTableData;
constexpr auto attribute = std::tuple{
    MODEL_STORED(Attribute, id),
    MODEL_STORED_OR_DEFAULT(Attribute, name),
    MODEL_STORED(Attribute, slug, style, isVariant, isRequired, position, status, businessId),
    MODEL_STAMP_STORED(Attribute, createdBy, updatedBy, createdAt, updatedAt),
};

using AttributeValueRow = database::AttributeValueTableData;
constexpr auto value = std::tuple{
    MODEL_STORED(AttributeValue, id, attributeId),
    MODEL_STORED_OR_DEFAULT(AttributeValue, value),
    MODEL_STORED(AttributeValue, slug, hexCode, isDefault, position, status, businessId),
    MODEL_STAMP_STORED(AttributeValue, createdBy, updatedBy, createdAt, updatedAt),
};

}  // namespace attribute_fields

// A row without a name loads with an empty one, and attributeToTableData then refuses that same
// attribute until it is given a name.
Attribute attributeFromRow(const database::AttributeTableData& row) {
    return fromRow<Attribute>(row, attribute_fields::attribute);
}

AttributeValue attributeValueFromRow(const database::AttributeValueTableData& row) {
    return fromRow<AttributeValue>(row, attribute_fields::value);
}

}  // namespace catalogue
