#pragma once
// A service item: something the shop sells that is not kept in stock. Its row conversions and
// the JSON form the sale lines embed (business, user and time keys in snake case).
#include "catalogue/data/record_stamps.h"
#include "database/generated/rows.h"

#include <nlohmann/json.hpp>
#include <QString>

#include <functional>
#include <optional>

namespace catalogue {

struct Service {
    QString id;
    QString name;
    std::optional<QString> code{};
    double charge = 0;
    double cost = 0;
    QString note;
    std::optional<QString> attachment{};
    QString businessId;
    database::RecordStamp stamp{};
    bool operator==(const Service&) const = default;
};

// A row without a note gives an empty note.
Service serviceFromTableData(const database::ServiceTableData& row);
// Throws the database layer's "Field is empty" when id, name, business or creator is empty.
database::ServiceTableData serviceToTableData(const Service& service);
nlohmann::ordered_json serviceToJson(const Service& service);

// The local file of the service's picture: none without an attachment, else `pathOf(attachment)`
// (empty for an empty attachment).
using AttachmentPathOf = std::function<QString(const QString& name)>;
std::optional<QString> serviceImagePath(const Service& service, const AttachmentPathOf& pathOf);

}  // namespace catalogue
