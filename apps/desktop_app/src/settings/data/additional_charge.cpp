/*
 * Converts additional charges between table row, model and JSON, and works out the money a charge
 * line adds. Reading a row checks nothing, while writing one refuses empty required fields.
 */
#include "settings/data/additional_charge.h"

#include "database/schema/model_fields.h"
#include "database/schema/model_values.h"
#include "database/schema/record_stamp.h"

#include "database/schema/integrity.h"
#include "uikit/number_format.h"

#include <cmath>

namespace settings {

using database::AdditionalChargeTableData;

using database::jsonOf;

AdditionalCharge additionalChargeFromRow(const AdditionalChargeTableData& row) {
    // The model's contentKey is the row's key column; the names differ, so it is mapped by hand
    // here and in additionalChargeToRow.
    return AdditionalCharge{
        ROW_READ(row, id, name),
        .contentKey = row.key(),
        ROW_READ(row, isPercentage, isEnabled, isPurchaseEnabled, isPurchaseReturnEnabled, isSaleEnabled,
                 isSaleReturnEnabled, isGlobal, businessId),
        .stamp = database::stampOf(row),
    };
}

AdditionalChargeTableData additionalChargeToRow(const AdditionalCharge& c) {
    AdditionalChargeTableData row({
        ROW_COPIED(c, id, isGlobal, businessId),
        ROW_STAMP_ONLY(c),
        ROW_COPIED(c, name),
        .key = c.contentKey,
        ROW_COPIED(c, isPercentage, isEnabled, isPurchaseEnabled, isPurchaseReturnEnabled, isSaleEnabled,
                   isSaleReturnEnabled),
    });
    // Checked before the row is returned, so a charge without id, name or creator never reaches a
    // caller as a row.
    database::requireNonEmptyFields(row.toString(),
                                    {{"id", &c.id}, {"name", &c.name}, {"createdBy", &c.stamp.createdBy}});
    return row;
}

// The ordered type keeps insertion order, so the order of these assignments is the order of the
// keys in the output.
nlohmann::ordered_json additionalChargeToJson(const AdditionalCharge& c) {
    nlohmann::ordered_json json;
    json["id"] = c.id.toStdString();
    json["name"] = c.name.toStdString();
    json["contentKey"] = jsonOf(c.contentKey);
    json["isPercentage"] = c.isPercentage;
    json["isEnabled"] = c.isEnabled;
    json["isPurchaseEnabled"] = c.isPurchaseEnabled;
    json["isPurchaseReturnEnabled"] = c.isPurchaseReturnEnabled;
    json["isSaleEnabled"] = c.isSaleEnabled;
    json["isSaleReturnEnabled"] = c.isSaleReturnEnabled;
    json["isGlobal"] = c.isGlobal;
    json["businessId"] = jsonOf(c.businessId);
    json["createdBy"] = c.stamp.createdBy.toStdString();
    json["updatedBy"] = jsonOf(c.stamp.updatedBy);
    json["createdAt"] = c.stamp.createdAt;
    json["updatedAt"] = jsonOf(c.stamp.updatedAt);
    return json;
}

// With 10 entered on a base of 250, a percentage charge adds 25 and an amount charge adds 10.
double additionalChargeAmount(bool isPercentage, double entered, double base) {
    if (isPercentage) return uikit::percentAmountOf(base, entered);
    // NaN or infinity counts as 0, so it cannot spoil a total; a negative amount passes through
    // unchanged.
    return std::isfinite(entered) ? entered : 0;
}

}  // namespace settings
