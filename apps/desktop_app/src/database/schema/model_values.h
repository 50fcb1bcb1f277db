#pragma once
// Small pieces every model file uses: a copy's "keep unless given" rule and the JSON value of an
// optional field (null when absent).
#include <nlohmann/json.hpp>
#include <QString>

#include <optional>

namespace database {

template <typename T>
void replaceIfGiven(T& field, const std::optional<T>& value) {
    if (value) field = *value;
}
template <typename T>
void replaceIfGiven(std::optional<T>& field, const std::optional<T>& value) {
    if (value) field = *value;
}

template <typename T>
nlohmann::ordered_json jsonOf(const std::optional<T>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}
inline nlohmann::ordered_json jsonOf(const std::optional<QString>& value) {
    return value ? nlohmann::ordered_json(value->toStdString()) : nlohmann::ordered_json(nullptr);
}
inline nlohmann::ordered_json jsonOf(const QString& value) { return value.toStdString(); }

}  // namespace database
