#pragma once
// What a product needs before it is saved: the business's own category and unit, written as their
// quick-add dialogs save them (through the generated rows, so they go up with the next upload).
#include "database/generated/rows.h"
#include "testing/row_builders.h"

#include <QString>

namespace testing_support {

// The parent category "cat-1" named `category` and the unit "unit-1" Piece (pc), both the
// business's own (not global), created by `user` at time 1.
inline void seedOwnCategoryAndUnit(database::engine::DatabaseClient& client, const QString& businessId,
                                   const QString& user, const QString& category) {
    seedRows(client,
             database::ProductCategoryTableData({.id = "cat-1",
                                                 .createdBy = user,
                                                 .createdAt = 1,
                                                 .businessId = businessId,
                                                 .isGlobal = false,
                                                 .name = category,
                                                 .isParent = true}),
             database::UnitTableData({.id = "unit-1",
                                      .createdBy = user,
                                      .createdAt = 1,
                                      .businessId = businessId,
                                      .isGlobal = false,
                                      .name = "Piece",
                                      .shortName = "pc"}));
}

}  // namespace testing_support
