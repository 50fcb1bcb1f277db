/*
 * Turns a damaged serial item into JSON and makes changed copies of an entry's serial list. Adding
 * and removing both leave the caller's list untouched and return a new list with its quantity, so
 * the caller has to take over the two together.
 */
#include "stock/data/damaged_serials.h"

#include "uikit/dates.h"

namespace stock {

namespace {

nlohmann::ordered_json textOrNull(const std::optional<QString>& value) {
    return value ? nlohmann::ordered_json(value->toStdString()) : nlohmann::ordered_json(nullptr);
}

}  // namespace

nlohmann::ordered_json damagedSerialItemToJson(const DamagedSerialItem& item) {
    // An ordered_json keeps the order of insertion, so the order of these assignments is the order
    // of the keys in the output.
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["id"] = item.id.toStdString();
    json["createdBy"] = item.stamp.createdBy.toStdString();
    json["updatedBy"] = textOrNull(item.stamp.updatedBy);
    json["createdAt"] = item.stamp.createdAt;
    json["updatedAt"] =
        item.stamp.updatedAt ? nlohmann::ordered_json(*item.stamp.updatedAt) : nlohmann::ordered_json(nullptr);
    json["businessId"] = item.businessId.toStdString();
    json["serialNo"] = item.serialNo.toStdString();
    json["productId"] = item.productId.toStdString();
    json["damageId"] = item.damageId.toStdString();
    return json;
}

DamagedSerialsChange addDamagedSerial(const QList<DamagedSerialItem>& items, const QString& serialNo,
                                      const DamagedSerialOwner& owner) {
    DamagedSerialsChange change{items, 0};
    // The number is not compared with those already in the list: a list of two always becomes
    // three, quantity 3. damageId stays empty.
    change.items.append(DamagedSerialItem{.id = uikit::generateUuid(),
                                          .businessId = owner.businessId,
                                          .stamp = {.createdBy = owner.userId, .createdAt = uikit::nowEpochMillis()},
                                          .serialNo = serialNo,
                                          .productId = owner.productId});
    change.quantity = double(change.items.size());
    return change;
}

DamagedSerialsChange removeDamagedSerial(const QList<DamagedSerialItem>& items, const QString& serialNo) {
    DamagedSerialsChange change;
    for (const DamagedSerialItem& item : items)
        if (item.serialNo != serialNo) change.items.append(item);
    // Counted after filtering: A, B, B without B leaves one item and quantity 1, and an unknown
    // number changes nothing.
    change.quantity = double(change.items.size());
    return change;
}

}  // namespace stock
