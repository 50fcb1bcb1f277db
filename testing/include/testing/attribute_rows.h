#pragma once
// A business's variant attributes and their values as the server sends them, written by `user` at
// time 1: what the variant editor and its quick-add dialogs read.
#include "testing/shop_database_test.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace testing_support {

// The variant attribute `id` named `name` at `position`, not required, active or not.
inline void downloadAttribute(TempAppDatabase& database, const QString& business, const QString& user,
                              const QString& id, const QString& name, int position, bool active = true) {
    downloadOwnRow(
        database, QStringLiteral("attributes"), id, business, user,
        {{"name", name}, {"is_variant", 1}, {"is_required", 0}, {"position", position}, {"status", active ? 1 : 0}});
}

// The value `id` of the attribute reading `value`, not the default, active or not; at `position`
// when given.
inline void downloadAttributeValue(TempAppDatabase& database, const QString& business, const QString& user,
                                   const QString& id, const QString& attributeId, const QString& value,
                                   std::optional<int> position = std::nullopt, bool active = true) {
    QJsonObject columns{{"attribute_id", attributeId}, {"value", value}, {"is_default", 0}, {"status", active ? 1 : 0}};
    if (position) columns.insert(QStringLiteral("position"), *position);
    downloadOwnRow(database, QStringLiteral("attribute_values"), id, business, user, columns);
}

}  // namespace testing_support
