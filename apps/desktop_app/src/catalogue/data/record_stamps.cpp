/*
 * Puts the five stamp values under camel case keys; ordered_json keeps insertion order, so new
 * keys appear in the order of these assignments, after those already in the object.
 */
#include "catalogue/data/record_stamps.h"

#include <utility>

namespace catalogue {

void writeStampsJson(nlohmann::ordered_json& json, nlohmann::ordered_json businessId, nlohmann::ordered_json createdBy,
                     nlohmann::ordered_json updatedBy, nlohmann::ordered_json createdAt,
                     nlohmann::ordered_json updatedAt) {
    json["businessId"] = std::move(businessId);
    json["createdBy"] = std::move(createdBy);
    json["updatedBy"] = std::move(updatedBy);
    json["createdAt"] = std::move(createdAt);
    json["updatedAt"] = std::move(updatedAt);
}

}  // namespace catalogue
