#pragma once
// The optional filters of the cash reads' SQL.
#include <QString>
#include <QVariantList>

#include <optional>

namespace cash {

// Adds " AND <condition>" with its one parameter when `value` is set; nothing otherwise.
template <typename T>
void andWhenSet(QString& sql, QVariantList& params, const char* condition, const std::optional<T>& value) {
    if (!value) return;
    sql += QStringLiteral(" AND ") + QLatin1String(condition);
    params << *value;
}

}  // namespace cash
