#pragma once
// The variant attributes a product entry chooses from ("attributes") and their values
// ("attribute_values").
#include <QString>

#include <optional>

namespace products {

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
    QString createdBy;
    std::optional<QString> updatedBy{};
    qint64 createdAt = 0;
    std::optional<qint64> updatedAt{};
    bool operator==(const Attribute&) const = default;
};

struct AttributeValue {
    QString id;
    QString attributeId;
    QString value;
    std::optional<QString> slug{};
    std::optional<QString> hexCode{};
    bool isDefault = false;
    std::optional<qint64> position{};
    bool status = true;
    QString businessId;
    QString createdBy;
    std::optional<QString> updatedBy{};
    qint64 createdAt = 0;
    std::optional<qint64> updatedAt{};
    bool operator==(const AttributeValue&) const = default;
};

}  // namespace products
