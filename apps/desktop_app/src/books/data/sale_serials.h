#pragma once
// The serial numbers sold with a sale's lines, as the sales, the returns, the stock screens and
// the printed invoices read them. Times are milliseconds since the epoch.
#include "database/generated/rows.h"
#include "database/schema/record_stamp.h"

#include <nlohmann/json.hpp>
#include <QString>

namespace books {

// One serial number sold with a line. Two serials are equal when they belong to the same sale;
// no other member counts, so never deduplicate serials by value.
struct SaleProductSerial {
    QString id{};
    QString businessId{};
    database::RecordStamp stamp{};
    QString serialNo{};
    QString productId{};
    QString saleId{};
    friend bool operator==(const SaleProductSerial& a, const SaleProductSerial& b) { return a.saleId == b.saleId; }
};

// The JSON form: its 9 members in member order.
nlohmann::ordered_json saleProductSerialToJson(const SaleProductSerial& serial);
SaleProductSerial saleProductSerialFromRow(const database::SaleProductSerialTableData& row);

}  // namespace books
