#pragma once
// The catalogue entries as a product carries them: category, brand, generic name and unit, with
// their row conversions and JSON forms (keys in field order, absent values as null).
#include "catalogue/data/record_stamps.h"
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
    database::RecordStamp stamp{};
    bool operator==(const ProductCategory&) const = default;
};

// Brands and generic names share one layout.
struct NamedCatalogueEntry {
    QString id;
    QString name;
    bool isGlobal = false;
    std::optional<QString> businessId{};
    database::RecordStamp stamp{};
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
    database::RecordStamp stamp{};
    // How many base units one of this unit holds; 1 unless a conversion says otherwise.
    double conversionRate = 1;
    bool operator==(const Unit&) const = default;
};

ProductCategory categoryFromTableData(const database::ProductCategoryTableData& row);
ProductBrand brandFromTableData(const database::ProductBrandTableData& row);
GenericName genericNameFromTableData(const database::ProductGenericNameTableData& row);
Unit unitFromTableData(const database::UnitTableData& row, std::optional<double> conversionRate = std::nullopt);

nlohmann::ordered_json productCategoryToJson(const ProductCategory& category);
nlohmann::ordered_json namedEntityToJson(const NamedCatalogueEntry& entry);
nlohmann::ordered_json unitToJson(const Unit& unit);


// Equal entries hash alike: the hash reads the identity fields only.
inline size_t qHash(const ProductCategory& c, size_t seed = 0) { return qHashMulti(seed, c.id, c.stamp.createdAt); }
inline size_t qHash(const NamedCatalogueEntry& e, size_t seed = 0) { return qHashMulti(seed, e.id, e.stamp.createdAt); }
inline size_t qHash(const Unit& u, size_t seed = 0) { return qHashMulti(seed, u.id, u.conversionRate); }

}  // namespace catalogue
