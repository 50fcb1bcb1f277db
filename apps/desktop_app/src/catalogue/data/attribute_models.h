#pragma once
// The variant attributes of the business ("attributes", a size or a colour) and their values
// ("attribute_values", S, M, L), with their row conversions.
#include "catalogue/data/record_stamps.h"
#include "database/generated/rows.h"

#include <QString>

#include <optional>

namespace catalogue {

struct Attribute {
    QString id;
    QString name;
    std::optional<QString> slug{};
    std::optional<QString> style{};
    bool isVariant = true;
    bool isRequired = false;
    std::optional<qint64> position{};
    bool status = true;
    QString businessId;
    database::RecordStamp stamp{};
    bool operator==(const Attribute&) const = default;
};

struct AttributeValue {
    QString id;
    QString attributeId;
    // Empty when the row has none.
    QString value;
    std::optional<QString> slug{};
    std::optional<QString> hexCode{};
    bool isDefault = false;
    std::optional<qint64> position{};
    bool status = true;
    QString businessId;
    database::RecordStamp stamp{};
    bool operator==(const AttributeValue&) const = default;
};

// Throw the database layer's invalid-data error "Field is empty" when a required text is empty.
database::AttributeTableData attributeToTableData(const Attribute& attribute);
database::AttributeValueTableData attributeValueToTableData(const AttributeValue& value);
Attribute attributeFromRow(const database::AttributeTableData& row);
AttributeValue attributeValueFromRow(const database::AttributeValueTableData& row);

}  // namespace catalogue
