#pragma once
// The chosen serial numbers of a damaged product entry, and the two rules by which the entry adds
// and removes one: its quantity is always the number of chosen serials.
#include "catalogue/data/record_stamps.h"

#include <nlohmann/json.hpp>
#include <QList>
#include <QString>

#include <optional>

namespace stock {

struct DamagedSerialItem {
    QString id;
    QString businessId;
    database::RecordStamp stamp{};
    QString serialNo;
    QString productId;
    QString damageId;  // empty until the damage is saved
    bool operator==(const DamagedSerialItem&) const = default;
};

// The nine keys in the field order.
nlohmann::ordered_json damagedSerialItemToJson(const DamagedSerialItem& item);

// Who adds a serial, and to which product.
struct DamagedSerialOwner {
    QString userId;
    QString businessId;
    QString productId;
};

struct DamagedSerialsChange {
    QList<DamagedSerialItem> items;
    double quantity = 0;
    bool operator==(const DamagedSerialsChange&) const = default;
};

// Appends a new item (new id, created now by the owner).
DamagedSerialsChange addDamagedSerial(const QList<DamagedSerialItem>& items, const QString& serialNo,
                                      const DamagedSerialOwner& owner);
// Drops every item of that serial number. With none left the quantity is 0: a damage of one unit
// with no serial chosen would not match its serials.
DamagedSerialsChange removeDamagedSerial(const QList<DamagedSerialItem>& items, const QString& serialNo);

}  // namespace stock
