#include "catalogue/data/catalogue_models.h"

#include "catalogue/data/record_stamps.h"
#include "database/schema/model_values.h"

namespace catalogue {

using database::jsonOf;

ProductCategory categoryFromTableData(const database::ProductCategoryTableData& row) {
    return ProductCategory{
        .id = row.id(),
        .name = row.name(),
        .isRoot = row.isParent(),
        .parentId = row.parentId(),
        .rootParentId = row.rootParentId(),
        .isGlobal = row.isGlobal(),
        .totalProduct = std::nullopt,
        .businessId = row.businessId(),
        .createdBy = row.createdBy(),
        .updatedBy = row.updatedBy(),
        .createdAt = row.createdAt(),
        .updatedAt = row.updatedAt(),
    };
}

namespace {

template <typename Entry, typename Row>
Entry namedFromRow(const Row& row) {
    Entry entry;
    entry.id = row.id();
    entry.name = row.name();
    entry.isGlobal = row.isGlobal();
    entry.businessId = row.businessId();
    entry.createdBy = row.createdBy();
    entry.updatedBy = row.updatedBy();
    entry.createdAt = row.createdAt();
    entry.updatedAt = row.updatedAt();
    return entry;
}

}  // namespace

ProductBrand brandFromTableData(const database::ProductBrandTableData& row) { return namedFromRow<ProductBrand>(row); }

GenericName genericNameFromTableData(const database::ProductGenericNameTableData& row) {
    return namedFromRow<GenericName>(row);
}

Unit unitFromTableData(const database::UnitTableData& row, std::optional<double> conversionRate) {
    return Unit{
        .id = row.id(),
        .name = row.name(),
        .shortName = row.shortName(),
        .isGlobal = row.isGlobal(),
        .businessId = row.businessId(),
        .createdBy = row.createdBy(),
        .updatedBy = row.updatedBy(),
        .createdAt = row.createdAt(),
        .updatedAt = row.updatedAt(),
        .conversionRate = conversionRate.value_or(1.0),
    };
}

nlohmann::ordered_json productCategoryToJson(const ProductCategory& c) {
    nlohmann::ordered_json json;
    json["id"] = jsonOf(c.id);
    json["name"] = jsonOf(c.name);
    json["isRoot"] = c.isRoot;
    json["parentId"] = jsonOf(c.parentId);
    json["rootParentId"] = jsonOf(c.rootParentId);
    json["isGlobal"] = c.isGlobal;
    json["totalProduct"] = jsonOf(c.totalProduct);
    writeStampsJson(json, c);
    return json;
}

nlohmann::ordered_json namedEntityToJson(const NamedCatalogueEntry& e) {
    nlohmann::ordered_json json;
    json["id"] = jsonOf(e.id);
    json["name"] = jsonOf(e.name);
    json["isGlobal"] = e.isGlobal;
    writeStampsJson(json, e);
    return json;
}

nlohmann::ordered_json unitToJson(const Unit& u) {
    nlohmann::ordered_json json;
    json["id"] = jsonOf(u.id);
    json["name"] = jsonOf(u.name);
    json["shortName"] = jsonOf(u.shortName);
    json["isGlobal"] = u.isGlobal;
    writeStampsJson(json, u);
    json["conversionRate"] = u.conversionRate;
    return json;
}

}  // namespace catalogue
