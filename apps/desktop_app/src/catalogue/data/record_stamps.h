#pragma once
// The stamps every synced record carries (its business, who made and last changed it, and when),
// given to a new record in one place: the models differ only in their other fields.
#include <QString>

#include <optional>

// The four stamps of who made and last changed a record, and when, as its members in this order
// (a record's designated initialisers follow it): `RECORD_STAMP_MEMBERS;`.
#define RECORD_STAMP_MEMBERS            \
    QString createdBy;                  \
    std::optional<QString> updatedBy{}; \
    qint64 createdAt = 0;               \
    std::optional<qint64> updatedAt {}

namespace catalogue {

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
