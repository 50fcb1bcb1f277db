/*
 * Moves an additional charge between its table row, the plain struct the rest of the program uses
 * and the JSON of a charge line, and works out the money a charge adds. Rows read from the
 * database pass through one conversion, and charges to be written pass through its reverse, which
 * checks them before handing the row back. The JSON goes one way only, and the amount calculation
 * takes plain values, so it needs no charge object.
 */
#include "settings/data/additional_charge.h"

#include "database/schema/model_values.h"

#include "database/schema/integrity.h"
#include "uikit/number_format.h"

#include <cmath>

namespace settings {

using database::AdditionalChargeTableData;

using database::jsonOf;

AdditionalCharge additionalChargeFromRow(const AdditionalChargeTableData& row) {
    return AdditionalCharge{
        .id = row.id(),
        .name = row.name(),
        .contentKey = row.key(),
        .isPercentage = row.isPercentage(),
        .isEnabled = row.isEnabled(),
        .isPurchaseEnabled = row.isPurchaseEnabled(),
        .isPurchaseReturnEnabled = row.isPurchaseReturnEnabled(),
        .isSaleEnabled = row.isSaleEnabled(),
        .isSaleReturnEnabled = row.isSaleReturnEnabled(),
        .isGlobal = row.isGlobal(),
        .businessId = row.businessId(),
        .stamp = {.createdBy = row.createdBy(),
                  .updatedBy = row.updatedBy(),
                  .createdAt = row.createdAt(),
                  .updatedAt = row.updatedAt()},
    };
}

AdditionalChargeTableData additionalChargeToRow(const AdditionalCharge& c) {
    AdditionalChargeTableData row({
        .id = c.id,
        .isGlobal = c.isGlobal,
        .businessId = c.businessId,
        .createdBy = c.stamp.createdBy,
        .updatedBy = c.stamp.updatedBy,
        .createdAt = c.stamp.createdAt,
        .updatedAt = c.stamp.updatedAt,
        .name = c.name,
        .key = c.contentKey,
        .isPercentage = c.isPercentage,
        .isEnabled = c.isEnabled,
        .isPurchaseEnabled = c.isPurchaseEnabled,
        .isPurchaseReturnEnabled = c.isPurchaseReturnEnabled,
        .isSaleEnabled = c.isSaleEnabled,
        .isSaleReturnEnabled = c.isSaleReturnEnabled,
    });
    // The row is built first because its text is passed to the check. A throw here leaves the
    // function before any caller can hold the row.
    database::requireNonEmptyFields(row.toString(),
                                    {{"id", &c.id}, {"name", &c.name}, {"createdBy", &c.stamp.createdBy}});
    return row;
}

nlohmann::ordered_json additionalChargeToJson(const AdditionalCharge& c) {
    // An ordered_json keeps insertion order, so the order of these statements is the order of the
    // keys; moving a line changes the output.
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

double additionalChargeAmount(bool isPercentage, double entered, double base) {
    // With base 200 and entered 15 this adds 30.
    if (isPercentage) return uikit::percentAmountOf(base, entered);
    // A NaN or infinite entry counts as 0, so it cannot spread into a total; a finite amount
    // passes through unchanged, and the base plays no part.
    return std::isfinite(entered) ? entered : 0;
}

}  // namespace settings
