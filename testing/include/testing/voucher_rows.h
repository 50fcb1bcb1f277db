#pragma once
// What the vouchers' test databases name, as their fixtures seed it: a product, a party, and the
// global box and piece units, each of a business and created by a user at time 1.
// Beside them, ownedBy: a record stamped with its owner.
#include "database/engine/database_client.h"
#include "database/generated/rows.h"
#include "parties/data/party_models.h"
#include "products/data/product_models.h"
#include "testing/row_builders.h"

#include <QString>

namespace testing_support {

// The business the rows are in and the user who created them.
struct RowOwner {
    QString business;
    QString user;
};

// The record in the owner's business, created by the owner's user at `createdAt` (ms).
template <class Record>
Record ownedBy(const RowOwner& owner, Record record, qint64 createdAt) {
    record.businessId = owner.business;
    record.stamp.createdBy = owner.user;
    record.stamp.createdAt = createdAt;
    return record;
}

// A return's draft of the owner's business and user, saved at `now`, numbered `returnNo` and
// dated `returnDate`, with `paid` paid back.
template <class Draft>
Draft returnDraftOf(const RowOwner& owner, qint64 now, const QString& returnNo, qint64 returnDate, double paid) {
    Draft d;
    d.businessId = owner.business;
    d.userId = owner.user;
    d.now = now;
    d.returnNo = returnNo;
    d.returnDate = returnDate;
    d.paidAmount = paid;
    return d;
}

// Product "Product <id>" (barcode "bc-<id>", its own serial "ps-<id>", category "cat-1") kept in
// the unit, with no prices.
inline products::Product namedProduct(const RowOwner& owner, const QString& id, const QString& unitId) {
    products::Product p;
    p.id = id;
    p.name = "Product " + id;
    p.barcode = "bc-" + id;
    p.serialNo = "ps-" + id;
    p.categoryId = "cat-1";
    p.unitId = unitId;
    return ownedBy(owner, p, 1);
}

// A party of the type `typeId` with no company and no address.
inline parties::Party namedParty(const RowOwner& owner, const QString& id, const QString& name, const QString& phone,
                                 const QString& typeId) {
    return parties::Party{.id = id,
                          .partyName = name,
                          .companyName = "",
                          .mobileNumber = phone,
                          .address = "",
                          .partyTypeId = typeId,
                          .businessId = owner.business,
                          .stamp = {.createdBy = owner.user, .createdAt = 1}};
}

// A service of the owner's business, created at 1, charged `charge` and costing `cost`.
inline database::ServiceTableData ownedService(const RowOwner& owner, const QString& id, const QString& name,
                                               double charge, double cost) {
    return database::ServiceTableData({.id = id,
                                       .businessId = owner.business,
                                       .createdBy = owner.user,
                                       .createdAt = 1,
                                       .name = name,
                                       .charge = charge,
                                       .cost = cost});
}

// The global units Box "un-box" and Piece "un-pcs", without a conversion.
inline void seedBoxAndPieceUnits(database::engine::DatabaseClient& client, const QString& user) {
    using namespace database;
    seedRows(
        client,
        UnitTableData(
            {.id = "un-box", .createdBy = user, .createdAt = 1, .isGlobal = true, .name = "Box", .shortName = "box"}),
        UnitTableData({.id = "un-pcs",
                       .createdBy = user,
                       .createdAt = 1,
                       .isGlobal = true,
                       .name = "Piece",
                       .shortName = "pcs"}));
}

// The global units Box "un-box" and Piece "un-pcs", one box holding twelve pieces ("uc-1").
inline void seedBoxOfTwelvePieces(database::engine::DatabaseClient& client, const QString& user) {
    using namespace database;
    seedBoxAndPieceUnits(client, user);
    seedRows(client, UnitConversionTableData({.id = "uc-1",
                                              .createdBy = user,
                                              .createdAt = 1,
                                              .isGlobal = true,
                                              .primaryUnitId = "un-box",
                                              .conversionUnitId = "un-pcs",
                                              .conversionRate = 12}));
}

}  // namespace testing_support
