/*
 * Builds units, conversions and services with fixed audit fields and stores them in a temporary
 * application database through the catalogue repositories. The free builder functions only return
 * values; nothing reaches the database until one of the add methods inserts the value and asserts
 * that the insert succeeded. To make an id count as used, a test asks for a row in a named table,
 * and that row is seeded through the same client the repositories were built on. Deletes made by
 * the code under test therefore see the seeded rows as well as the inserted ones.
 */
#pragma once
// A temporary database for the unit, conversion and service tests: builders of units,
// conversions and services, and one row of any table that names a unit, conversion or service.
#include "catalogue/data/service_repository.h"
#include "catalogue/data/unit_repository.h"
#include "catalogue_test_support.h"
#include "database/generated/rows.h"
#include "testing/app_database.h"
#include "testing/row_builders.h"

#include <gtest/gtest.h>

#include <memory>

namespace unit_test {

using catalogue_test::kBusiness;
// A reference, not a second QString, so the author stamped on every built row and the user the
// tests pass to dialogs and state objects are one and the same value.
inline const QString& kAuthor = catalogue_test::kUser;

// A global unit belongs to no business: with `global` true the `business` argument is ignored and
// businessId stays empty. For example unit("g-kg", "Kilogram", "kg", true) has no business, while
// unit("box", "Box", "bx") belongs to kBusiness.
inline catalogue::Unit unit(const QString& id, const QString& name, const QString& shortName, bool global = false,
                            const QString& business = kBusiness) {
    return catalogue::Unit{.id = id,
                           .name = name,
                           .shortName = shortName,
                           .isGlobal = global,
                           .businessId = global ? std::nullopt : std::optional<QString>(business),
                           .stamp = {.createdBy = kAuthor, .createdAt = 1000}};
}

// The rate reads from primary to secondary: conversion("c-1", "box", "pc", 12) means 1 Box = 12
// Piece. The units are given by id only and are not looked up, and the primaryUnit and
// secondaryUnit objects stay unset, so a test that needs them fills them in itself.
inline catalogue::UnitConversion conversion(const QString& id, const QString& primary, const QString& secondary,
                                            double rate) {
    return catalogue::UnitConversion{.id = id,
                                     .primaryUnitId = primary,
                                     .conversionUnitId = secondary,
                                     .conversionRate = rate,
                                     .businessId = kBusiness,
                                     .stamp = {.createdBy = kAuthor, .createdAt = 1000}};
}

// The code is derived from the id, so "s-1" gets "S-s-1". Charge and cost differ (500 and 200),
// which lets an expectation tell them apart. A test that needs a service without a code resets
// that field after building.
inline catalogue::Service service(const QString& id, const QString& name, qint64 createdAt = 1000) {
    return catalogue::Service{.id = id,
                              .name = name,
                              .code = QStringLiteral("S-") + id,
                              .charge = 500,
                              .cost = 200,
                              .note = QString(),
                              .attachment = QString(),
                              .businessId = kBusiness,
                              .stamp = {.createdBy = kAuthor, .createdAt = createdAt}};
}

// The repositories are built from the base class's client. That works because a base is
// constructed before the members of the derived class and destroyed after them, so the client
// exists for the repositories' whole life.
class UnitDatabase : public testing_support::TempAppDatabase {
public:
    UnitDatabase()
        : units(std::make_unique<catalogue::UnitRepository>(*client)),
          conversions(std::make_unique<catalogue::UnitConversionRepository>(*client)),
          services(std::make_unique<catalogue::ServiceRepository>(*client)) {}

    // ASSERT_TRUE returns from this helper only, so it has to stay void. A failed insert marks the
    // test as failed, but the calling test goes on to its next line unless it checks for the
    // failure itself.
    void addUnit(const catalogue::Unit& u) { ASSERT_TRUE(units->insertUnit(u).ok()) << u.name.toStdString(); }
    void addConversion(const catalogue::UnitConversion& c) {
        ASSERT_TRUE(conversions->insertUnitConversion(c).ok()) << c.id.toStdString();
    }
    void addService(const catalogue::Service& s) { ASSERT_TRUE(services->insertService(s).ok()); }

    // One row of `table` whose `column` names `id`.
    void use(const QString& table, const QString& column, const QString& id) {
        using namespace database;
        // The id comes from table and column, for instance "products-unit_id". Different pairs get
        // different ids; a second call with the same pair in one database would repeat the id,
        // whatever unit it names.
        const QString rowId = table + QStringLiteral("-") + column;
        // For required columns: the column asked for gets `id`, the others get the filler "other".
        // The row thus counts as a use through that one column only, and a test can tell which
        // column made a delete fail.
        const auto named = [&](const char* c) { return column == QLatin1String(c) ? id : QStringLiteral("other"); };
        // For nullable columns: those not asked for stay null rather than naming a filler.
        const auto optNamed = [&](const char* c) {
            return column == QLatin1String(c) ? std::optional<QString>(id) : std::nullopt;
        };
        // Only the table name is checked. The column must be one that the chosen branch passes to
        // `named` or `optNamed`; with another one the row is still seeded but does not name `id`
        // at all. A table without a branch ends in ADD_FAILURE.
        if (table == "products")
            testing_support::seedRows(
                *client, ProductTableData(
                             {SEEDED_ROW_STAMP(rowId, kAuthor, 1000, kBusiness), .barcode = QStringLiteral("111"),
                              .name = QStringLiteral("Rice"), .isBatchWise = false, .isManageStock = false,
                              .categoryId = QStringLiteral("c-1"), .unitId = named("unit_id"), .isSerialized = false}));
        else if (table == "sale_details")
            testing_support::seedRows(
                *client, SaleDetailsTableData({SEEDED_ROW_STAMP(rowId, kAuthor, 1000, kBusiness), .quantity = 1,
                                               .price = 10, .saleId = QStringLiteral("sale-1"),
                                               .unitId = optNamed("unit_id"), .serviceId = optNamed("service_id"),
                                               .unitConversionId = optNamed("unit_conversion_id")}));
        else if (table == "purchase_details")
            testing_support::seedRows(
                *client, PurchaseDetailsTableData({SEEDED_ROW_STAMP(rowId, kAuthor, 1000, kBusiness), .quantity = 1,
                                                   .price = 10, .productId = QStringLiteral("p-1"),
                                                   .purchaseId = QStringLiteral("pu-1"), .unitId = named("unit_id"),
                                                   .unitConversionId = optNamed("unit_conversion_id")}));
        else if (table == "purchase_return_details")
            testing_support::seedRows(
                *client, PurchaseReturnDetailsTableData(
                             {SEEDED_ROW_STAMP(rowId, kAuthor, 1000, kBusiness), .quantity = 1, .price = 10,
                              .productId = QStringLiteral("p-1"), .unitId = named("unit_id"),
                              .purchaseReturnId = QStringLiteral("pr-1"), .purchaseDetailsId = QStringLiteral("pd-1"),
                              .billNo = QStringLiteral("B-1"), .unitConversionId = optNamed("unit_conversion_id")}));
        else if (table == "sale_return_details")
            testing_support::seedRows(
                *client,
                SaleReturnDetailsTableData(
                    {SEEDED_ROW_STAMP(rowId, kAuthor, 1000, kBusiness), .quantity = 1, .price = 10,
                     .invoiceNo = QStringLiteral("I-1"), .productId = QStringLiteral("p-1"), .unitId = named("unit_id"),
                     .saleReturnId = QStringLiteral("sr-1"), .saleDetailsId = QStringLiteral("sd-1"),
                     .unitConversionId = optNamed("unit_conversion_id")}));
        else if (table == "sale_return_details_quick")
            testing_support::seedRows(*client, SaleReturnDetailsQuickTableData(
                                                   {SEEDED_ROW_STAMP(rowId, kAuthor, 1000, kBusiness), .quantity = 1,
                                                    .price = 10, .productId = QStringLiteral("p-1"),
                                                    .unitId = named("unit_id"), .saleReturnId = QStringLiteral("sr-1"),
                                                    .unitConversionId = optNamed("unit_conversion_id")}));
        else if (table == "product_stock_adjustments")
            testing_support::seedRows(
                *client, ProductStockAdjustmentTableData({SEEDED_ROW_STAMP(rowId, kAuthor, 1000, kBusiness),
                                                          .adjustmentDate = 1000, .productId = QStringLiteral("p-1"),
                                                          .unitId = named("unit_id"), .currentStockQty = 1,
                                                          .physicalStockQty = 2, .adjustmentQty = 1}));
        else if (table == "product_damages")
            testing_support::seedRows(
                *client, ProductDamageTableData({SEEDED_ROW_STAMP(rowId, kAuthor, 1000, kBusiness), .damageDate = 1000,
                                                 .quantity = 1, .price = 10, .unitId = named("unit_id"),
                                                 .productId = QStringLiteral("p-1")}));
        else if (table == "transaction_detail")
            testing_support::seedRows(
                *client, TransactionDetailsTableData(
                             {SEEDED_ROW_STAMP(rowId, kAuthor, 1000, kBusiness), .transactionId = QStringLiteral("t-1"),
                              .serviceId = optNamed("service_id"), .quantity = 1, .unitPrice = 10, .totalAmount = 10}));
        else if (table == "mst_tbl_unit_conversions")
            addConversion(conversion(rowId, column == "primary_unit_id" ? id : QStringLiteral("other"),
                                     column == "conversion_unit_id" ? id : QStringLiteral("other"), 3));
        else
            ADD_FAILURE() << "no usage row for " << table.toStdString();
    }

    // Public so that tests can hand the same repositories to the pages, dialogs and state objects
    // they build.
    std::unique_ptr<catalogue::UnitRepository> units;
    std::unique_ptr<catalogue::UnitConversionRepository> conversions;
    std::unique_ptr<catalogue::ServiceRepository> services;
};

}  // namespace unit_test
