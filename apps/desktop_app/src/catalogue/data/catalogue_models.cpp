#include "catalogue/data/catalogue_models.h"

#include "database/schema/model_fields.h"

namespace catalogue {

// The field tables (named apart from the other model files of a unity build).
namespace catalogue_fields {

using namespace database::fields;

// The root flag is stored as "is_parent"; the product count is not stored.
using ProductCategoryRow = database::ProductCategoryTableData;
constexpr auto category = std::tuple{
    MODEL_STORED(ProductCategory, id, name),
    field("isRoot", &ProductCategory::isRoot, &ProductCategoryRow::isParent),
    MODEL_STORED(ProductCategory, parentId, rootParentId, isGlobal),
    MODEL_KEYED(ProductCategory, totalProduct),
    MODEL_STORED(ProductCategory, businessId),
    MODEL_STAMP_STORED(ProductCategory, createdBy, updatedBy, createdAt, updatedAt),
};

// Brands and generic names: the same members from either row.
template <typename NamedCatalogueEntryRow>
constexpr auto named = std::tuple{
    MODEL_STORED(NamedCatalogueEntry, id, name, isGlobal, businessId),
    MODEL_STAMP_STORED(NamedCatalogueEntry, createdBy, updatedBy, createdAt, updatedAt),
};

// The rate is the caller's (1 for the own unit).
using UnitRow = database::UnitTableData;
constexpr auto unit = std::tuple{
    MODEL_STORED(Unit, id, name, shortName, isGlobal, businessId),
    MODEL_STAMP_STORED(Unit, createdBy, updatedBy, createdAt, updatedAt),
    MODEL_KEYED(Unit, conversionRate),
};

}  // namespace catalogue_fields

ProductCategory categoryFromTableData(const database::ProductCategoryTableData& row) {
    return fromRow<ProductCategory>(row, catalogue_fields::category);
}

ProductBrand brandFromTableData(const database::ProductBrandTableData& row) {
    return fromRow<ProductBrand>(row, catalogue_fields::named<database::ProductBrandTableData>);
}

GenericName genericNameFromTableData(const database::ProductGenericNameTableData& row) {
    return fromRow<GenericName>(row, catalogue_fields::named<database::ProductGenericNameTableData>);
}

Unit unitFromTableData(const database::UnitTableData& row, std::optional<double> conversionRate) {
    Unit unit = fromRow<Unit>(row, catalogue_fields::unit);
    unit.conversionRate = conversionRate.value_or(1.0);
    return unit;
}

nlohmann::ordered_json productCategoryToJson(const ProductCategory& category) {
    return toJson(category, catalogue_fields::category);
}

nlohmann::ordered_json namedEntityToJson(const NamedCatalogueEntry& entry) {
    return toJson(entry, catalogue_fields::named<database::ProductBrandTableData>);
}

nlohmann::ordered_json unitToJson(const Unit& unit) { return toJson(unit, catalogue_fields::unit); }

}  // namespace catalogue
