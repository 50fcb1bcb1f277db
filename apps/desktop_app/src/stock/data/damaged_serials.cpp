#include "stock/data/damaged_serials.h"

#include "uikit/dates.h"

namespace stock {

namespace {

nlohmann::ordered_json textOrNull(const std::optional<QString>& value) {
    return value ? nlohmann::ordered_json(value->toStdString()) : nlohmann::ordered_json(nullptr);
}

}  // namespace

nlohmann::ordered_json damagedSerialItemToJson(const DamagedSerialItem& item) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["id"] = item.id.toStdString();
    json["createdBy"] = item.createdBy.toStdString();
    json["updatedBy"] = textOrNull(item.updatedBy);
    json["createdAt"] = item.createdAt;
    json["updatedAt"] = item.updatedAt ? nlohmann::ordered_json(*item.updatedAt) : nlohmann::ordered_json(nullptr);
    json["businessId"] = item.businessId.toStdString();
    json["serialNo"] = item.serialNo.toStdString();
    json["productId"] = item.productId.toStdString();
    json["damageId"] = item.damageId.toStdString();
    return json;
}

DamagedSerialsChange addDamagedSerial(const QList<DamagedSerialItem>& items, const QString& serialNo,
                                      const DamagedSerialOwner& owner) {
    DamagedSerialsChange change{items, 0};
    change.items.append(DamagedSerialItem{.id = uikit::generateUuid(),
                                          .createdBy = owner.userId,
                                          .createdAt = uikit::nowEpochMillis(),
                                          .businessId = owner.businessId,
                                          .serialNo = serialNo,
                                          .productId = owner.productId});
    change.quantity = double(change.items.size());
    return change;
}

DamagedSerialsChange removeDamagedSerial(const QList<DamagedSerialItem>& items, const QString& serialNo) {
    DamagedSerialsChange change;
    for (const DamagedSerialItem& item : items)
        if (item.serialNo != serialNo) change.items.append(item);
    change.quantity = double(change.items.size());
    return change;
}

}  // namespace stock
