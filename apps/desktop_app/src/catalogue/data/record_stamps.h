#pragma once
// The stamps every synced record carries (its business, who made and last changed it, and when),
// given to a new record and written to its JSON in one place: the models differ only in their
// other fields.
#include "database/schema/model_values.h"

#include <QString>

#include <nlohmann/json.hpp>

namespace catalogue {

// Writes "businessId", "createdBy", "updatedBy", "createdAt", "updatedAt", in that order.
void writeStampsJson(nlohmann::ordered_json& json, nlohmann::ordered_json businessId, nlohmann::ordered_json createdBy,
                     nlohmann::ordered_json updatedBy, nlohmann::ordered_json createdAt,
                     nlohmann::ordered_json updatedAt);

template <typename Model>
void writeStampsJson(nlohmann::ordered_json& json, const Model& m) {
    using database::jsonOf;
    writeStampsJson(json, jsonOf(m.businessId), jsonOf(m.createdBy), jsonOf(m.updatedBy), m.createdAt,
                    jsonOf(m.updatedAt));
}

// A new record of `businessId` made by `userId` at `stamp`: its maker is also its last changer.
template <typename Model>
Model withNewStamps(Model model, const QString& businessId, const QString& userId, qint64 stamp) {
    model.businessId = businessId;
    model.createdBy = userId;
    model.updatedBy = userId;
    model.createdAt = stamp;
    model.updatedAt = stamp;
    return model;
}

}  // namespace catalogue
