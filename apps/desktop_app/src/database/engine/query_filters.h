#pragma once
// The optional filters of a read's SQL: a condition and its bound value, added only when set.
#include <QString>
#include <QVariantList>

#include <optional>

namespace database::engine {

// Adds " AND <condition>" with its one parameter when `value` is set; nothing otherwise.
template <typename T>
void andWhenSet(QString& sql, QVariantList& params, const QString& condition, const std::optional<T>& value) {
    if (!value) return;
    sql += QStringLiteral(" AND ") + condition;
    params << *value;
}
template <typename T>
void andWhenSet(QString& sql, QVariantList& params, const char* condition, const std::optional<T>& value) {
    andWhenSet(sql, params, QString::fromLatin1(condition), value);
}

}  // namespace database::engine
