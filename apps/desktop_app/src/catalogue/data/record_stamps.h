#pragma once
// The stamps every synced record carries (its business, who made and last changed it, and when),
// given to a new record in one place: the models differ only in their other fields.
#include "database/schema/record_stamp.h"

#include <QString>

namespace catalogue {

// A new record of `businessId` made by `userId` at `at`: its maker is also its last changer.
template <typename Model>
Model withNewStamps(Model model, const QString& businessId, const QString& userId, qint64 at) {
    model.businessId = businessId;
    model.stamp = {.createdBy = userId, .updatedBy = userId, .createdAt = at, .updatedAt = at};
    return model;
}

}  // namespace catalogue
