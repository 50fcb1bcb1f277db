/*
 * Lets a test write rows straight into the database while the code under test reads them through
 * real repositories on the same client. Seeded rows do not pass through the repositories, so a
 * test can set up states such as a product whose category has no row. Rows refer to each other by
 * the plain ids the test chooses.
 */
#pragma once
// A temporary database with the catalogue repositories, and builders of categories, brands,
// generic names and the products that use them.
#include "catalogue/data/named_catalogue_repository.h"
#include "catalogue/data/product_category_repository.h"
#include "catalogue_test_support.h"
#include "database/generated/rows.h"
#include "testing/app_database.h"
#include "testing/row_builders.h"

#include <gtest/gtest.h>

#include <memory>

namespace catalogue_test {

class CatalogueDatabase : public testing_support::TempAppDatabase {
public:
    // client comes from the base class, which is constructed before the members, so it is ready
    // when the repositories take it. On destruction the repositories go first.
    CatalogueDatabase()
        : categories(std::make_unique<catalogue::ProductCategoryRepository>(*client)),
          brands(std::make_unique<catalogue::ProductBrandRepository>(*client)),
          genericNames(std::make_unique<catalogue::GenericNameRepository>(*client)) {}

    // A category of the business (or a global one); a parent makes it a sub-category.
    void category(const QString& id, const QString& name, const QString& parentId = {}, bool global = false,
                  const QString& business = kBusiness) {
        // isParent and the stored parent both follow from parentId, so they cannot contradict each
        // other: an empty string gives a top-level row with a null parent. A global row gets no
        // business id, even if the caller passed one.
        testing_support::seedRows(
            *client, database::ProductCategoryTableData(
                         {SEEDED_ROW_STAMP(id, kUser, 1000, global ? std::nullopt : std::optional<QString>(business)),
                          .isGlobal = global, .name = name, .isParent = parentId.isEmpty(),
                          .parentId = parentId.isEmpty() ? std::nullopt : std::optional<QString>(parentId)}));
    }
    // Pass another business to get a brand that lists for kBusiness must leave out.
    void brand(const QString& id, const QString& name, const QString& business = kBusiness) {
        testing_support::seedRows(*client, database::ProductBrandTableData({SEEDED_ROW_STAMP(id, kUser, 1000, business),
                                                                            .isGlobal = false, .name = name}));
    }
    void genericName(const QString& id, const QString& name) {
        testing_support::seedRows(*client,
                                  database::ProductGenericNameTableData(
                                      {SEEDED_ROW_STAMP(id, kUser, 1000, kBusiness), .isGlobal = false, .name = name}));
    }
    // The defaults let a test name just the fields it cares about, as in {.createdAt = 3000,
    // .barcode = "222"}. Designated initialisers must follow the order of declaration, so moving a
    // field can break callers.
    struct ProductRefs {
        // The category with this id is not created here; a test that needs the product to have one
        // seeds it itself.
        QString categoryId = QStringLiteral("c-products");
        std::optional<QString> brandId{};
        std::optional<QString> genericNameId{};
        qint64 createdAt = 2000;
        QString barcode = QStringLiteral("100");
    };
    void product(const QString& id, const QString& name, ProductRefs refs) {
        // Products refer to unit-1. The first product creates it, and later calls find the table
        // filled and skip it, so the fixed id is inserted once.
        if (count("mst_tbl_units") == 0)
            testing_support::seedRows(*client, database::UnitTableData({.id = QStringLiteral("unit-1"),
                                                                        .createdBy = kUser,
                                                                        .createdAt = 1000,
                                                                        .isGlobal = true,
                                                                        .name = QStringLiteral("Piece"),
                                                                        .shortName = QStringLiteral("pc")}));
        testing_support::seedRows(
            *client, database::ProductTableData(
                         {SEEDED_ROW_STAMP(id, kUser, refs.createdAt, kBusiness), .barcode = refs.barcode, .name = name,
                          .purchasePrice = 80, .mrpPrice = 100, .isBatchWise = false, .isManageStock = true,
                          .categoryId = refs.categoryId, .brandId = refs.brandId, .unitId = QStringLiteral("unit-1"),
                          .genericNameId = refs.genericNameId, .isSerialized = false}));
    }

    std::unique_ptr<catalogue::ProductCategoryRepository> categories;
    std::unique_ptr<catalogue::ProductBrandRepository> brands;
    std::unique_ptr<catalogue::GenericNameRepository> genericNames;
};

}  // namespace catalogue_test
