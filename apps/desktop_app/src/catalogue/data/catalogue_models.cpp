#include "catalogue/data/catalogue_models.h"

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
    json["businessId"] = jsonOf(c.businessId);
    json["createdBy"] = jsonOf(c.createdBy);
    json["updatedBy"] = jsonOf(c.updatedBy);
    json["createdAt"] = c.createdAt;
    json["updatedAt"] = jsonOf(c.updatedAt);
    return json;
}

nlohmann::ordered_json namedEntityToJson(const NamedCatalogueEntry& e) {
    nlohmann::ordered_json json;
    json["id"] = jsonOf(e.id);
    json["name"] = jsonOf(e.name);
    json["isGlobal"] = e.isGlobal;
    json["businessId"] = jsonOf(e.businessId);
    json["createdBy"] = jsonOf(e.createdBy);
    json["updatedBy"] = jsonOf(e.updatedBy);
    json["createdAt"] = e.createdAt;
    json["updatedAt"] = jsonOf(e.updatedAt);
    return json;
}

nlohmann::ordered_json unitToJson(const Unit& u) {
    nlohmann::ordered_json json;
    json["id"] = jsonOf(u.id);
    json["name"] = jsonOf(u.name);
    json["shortName"] = jsonOf(u.shortName);
    json["isGlobal"] = u.isGlobal;
    json["businessId"] = jsonOf(u.businessId);
    json["createdBy"] = jsonOf(u.createdBy);
    json["updatedBy"] = jsonOf(u.updatedBy);
    json["createdAt"] = u.createdAt;
    json["updatedAt"] = jsonOf(u.updatedAt);
    json["conversionRate"] = u.conversionRate;
    return json;
}

Service serviceFromTableData(const database::ServiceTableData& row) {
    return Service{
        .id = row.id(),
        .businessId = row.businessId(),
        .createdBy = row.createdBy(),
        .updatedBy = row.updatedBy(),
        .createdAt = row.createdAt(),
        .updatedAt = row.updatedAt(),
        .attachment = row.attachment(),
        .note = row.note(),
        .name = row.name(),
        .charge = row.charge(),
        .cost = row.cost(),
        .serviceCode = row.serviceCode(),
    };
}

UnitConversion unitConversionFromTableData(const database::UnitConversionTableData& row) {
    return UnitConversion{
        .id = row.id(),
        .createdBy = row.createdBy(),
        .updatedBy = row.updatedBy(),
        .createdAt = row.createdAt(),
        .updatedAt = row.updatedAt(),
        .businessId = row.businessId(),
        .isGlobal = row.isGlobal(),
        .primaryUnitId = row.primaryUnitId(),
        .conversionUnitId = row.conversionUnitId(),
        .conversionRate = row.conversionRate(),
    };
}

nlohmann::ordered_json serviceToJson(const Service& s) {
    nlohmann::ordered_json json;
    json["id"] = jsonOf(s.id);
    json["businessId"] = jsonOf(s.businessId);
    json["createdBy"] = jsonOf(s.createdBy);
    json["updatedBy"] = jsonOf(s.updatedBy);
    json["createdAt"] = s.createdAt;
    json["updatedAt"] = jsonOf(s.updatedAt);
    json["attachment"] = jsonOf(s.attachment);
    json["note"] = jsonOf(s.note);
    json["name"] = jsonOf(s.name);
    json["charge"] = s.charge;
    json["cost"] = s.cost;
    json["serviceCode"] = jsonOf(s.serviceCode);
    return json;
}

nlohmann::ordered_json unitConversionToJson(const UnitConversion& c) {
    nlohmann::ordered_json json;
    json["id"] = jsonOf(c.id);
    json["createdBy"] = jsonOf(c.createdBy);
    json["updatedBy"] = jsonOf(c.updatedBy);
    json["createdAt"] = c.createdAt;
    json["updatedAt"] = jsonOf(c.updatedAt);
    json["businessId"] = jsonOf(c.businessId);
    json["isGlobal"] = c.isGlobal;
    json["primaryUnitId"] = jsonOf(c.primaryUnitId);
    json["conversionUnitId"] = jsonOf(c.conversionUnitId);
    json["conversionRate"] = c.conversionRate;
    return json;
}

}  // namespace catalogue
