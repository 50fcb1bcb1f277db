#pragma once
// The catalogue entries as a product carries them: category, brand, generic name and unit, with
// their row conversions and JSON forms (keys in field order, absent values as null).
#include "database/generated/rows.h"

#include <nlohmann/json.hpp>
#include <QHashFunctions>
#include <QString>

#include <optional>

namespace catalogue {

struct ProductCategory {
    QString id;
    QString name;
    bool isRoot = false;
    std::optional<QString> parentId{};
    std::optional<QString> rootParentId{};
    bool isGlobal = false;
    std::optional<qint64> totalProduct{};
    std::optional<QString> businessId{};
    QString createdBy;
    std::optional<QString> updatedBy{};
    qint64 createdAt = 0;
    std::optional<qint64> updatedAt{};
    bool operator==(const ProductCategory&) const = default;
};

// Brands and generic names share one layout.
struct NamedCatalogueEntry {
    QString id;
    QString name;
    bool isGlobal = false;
    std::optional<QString> businessId{};
    QString createdBy;
    std::optional<QString> updatedBy{};
    qint64 createdAt = 0;
    std::optional<qint64> updatedAt{};
    bool operator==(const NamedCatalogueEntry&) const = default;
};
struct ProductBrand : NamedCatalogueEntry {
    bool operator==(const ProductBrand&) const = default;
};
struct GenericName : NamedCatalogueEntry {
    bool operator==(const GenericName&) const = default;
};

struct Unit {
    QString id;
    QString name;
    QString shortName;
    bool isGlobal = false;
    std::optional<QString> businessId{};
    QString createdBy;
    std::optional<QString> updatedBy{};
    qint64 createdAt = 0;
    std::optional<qint64> updatedAt{};
    // How many base units one of this unit holds; 1 unless a conversion says otherwise.
    double conversionRate = 1;
    bool operator==(const Unit&) const = default;
};

// A service sold on a sale line instead of a product.
struct Service {
    QString id;
    QString businessId;
    QString createdBy;
    std::optional<QString> updatedBy{};
    qint64 createdAt = 0;
    std::optional<qint64> updatedAt{};
    std::optional<QString> attachment{};
    std::optional<QString> note{};
    QString name;
    double charge = 0;
    double cost = 0;
    std::optional<QString> serviceCode{};
    bool operator==(const Service&) const = default;
};

// One unit expressed in another: one primary unit holds conversionRate conversion units.
struct UnitConversion {
    QString id;
    QString createdBy;
    std::optional<QString> updatedBy{};
    qint64 createdAt = 0;
    std::optional<qint64> updatedAt{};
    std::optional<QString> businessId{};
    bool isGlobal = false;
    QString primaryUnitId;
    QString conversionUnitId;
    double conversionRate = 1;
    bool operator==(const UnitConversion&) const = default;
};

ProductCategory categoryFromTableData(const database::ProductCategoryTableData& row);
ProductBrand brandFromTableData(const database::ProductBrandTableData& row);
GenericName genericNameFromTableData(const database::ProductGenericNameTableData& row);
Unit unitFromTableData(const database::UnitTableData& row, std::optional<double> conversionRate = std::nullopt);

Service serviceFromTableData(const database::ServiceTableData& row);
UnitConversion unitConversionFromTableData(const database::UnitConversionTableData& row);

nlohmann::ordered_json productCategoryToJson(const ProductCategory& category);
nlohmann::ordered_json namedEntityToJson(const NamedCatalogueEntry& entry);
nlohmann::ordered_json unitToJson(const Unit& unit);
nlohmann::ordered_json serviceToJson(const Service& service);
nlohmann::ordered_json unitConversionToJson(const UnitConversion& conversion);


// Equal entries hash alike: the hash reads the identity fields only.
inline size_t qHash(const ProductCategory& c, size_t seed = 0) { return qHashMulti(seed, c.id, c.createdAt); }
inline size_t qHash(const NamedCatalogueEntry& e, size_t seed = 0) { return qHashMulti(seed, e.id, e.createdAt); }
inline size_t qHash(const Unit& u, size_t seed = 0) { return qHashMulti(seed, u.id, u.conversionRate); }

}  // namespace catalogue
