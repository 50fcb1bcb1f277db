#pragma once
// The master additional charges (delivery, packing, ...) that sales, purchases and their returns
// add on top of their items, with the row conversions and the JSON form of a voucher's charge line.
#include "database/generated/schema_tables.h"
#include "database/schema/record_stamp.h"

#include <nlohmann/json.hpp>
#include <QString>

#include <optional>

namespace settings {

// Whether the amount entered on a voucher's charge line is money or a percentage of the base.
enum class AdditionalChargeType { percentage, amount };

struct AdditionalCharge {
    QString id;
    QString name;
    std::optional<QString> contentKey{};
    bool isPercentage = false;
    bool isEnabled = true;
    bool isPurchaseEnabled = true;
    bool isPurchaseReturnEnabled = true;
    bool isSaleEnabled = true;
    bool isSaleReturnEnabled = true;
    // A built-in charge shared by all businesses: never edited or deleted here.
    bool isGlobal = false;
    std::optional<QString> businessId{};
    database::RecordStamp stamp{};

    AdditionalChargeType chargeType() const {
        return isPercentage ? AdditionalChargeType::percentage : AdditionalChargeType::amount;
    }
    bool operator==(const AdditionalCharge&) const = default;
};

AdditionalCharge additionalChargeFromRow(const database::AdditionalChargeTableData& row);
// Refuses an empty id, name or creator with database::InvalidDataException ("Field is empty").
database::AdditionalChargeTableData additionalChargeToRow(const AdditionalCharge& charge);
// Keys in field order; absent optionals are JSON null.
nlohmann::ordered_json additionalChargeToJson(const AdditionalCharge& charge);

// The money a charge line adds: a percentage charge takes `entered` percent of `base` (nothing
// unless the base is above 0 and 0 < percent <= 100); an amount charge adds what was entered.
double additionalChargeAmount(bool isPercentage, double entered, double base);

}  // namespace settings
