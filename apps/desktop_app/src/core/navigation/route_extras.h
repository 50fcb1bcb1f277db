#pragma once
// The single `extra` a navigation call passes with a route name: nothing, a map from text
// keys to values, or one value. Values keep their exact C++ type, so a reader can tell a
// wrong kind from a missing value.
#include <QMap>
#include <QString>
#include <QVariant>

#include <any>
#include <optional>

namespace core {

class RouteExtras {
public:
    enum class Kind { none, map, value };

    RouteExtras() = default;
    static RouteExtras none() { return {}; }
    static RouteExtras map(QMap<QString, std::any> values);
    static RouteExtras value(std::any value);

    Kind kind() const { return kind_; }
    bool has(const QString& key) const { return kind_ == Kind::map && values_.contains(key); }
    QStringList keys() const { return values_.keys(); }

    // The value under the key as T; nullptr when absent or of another type.
    template <typename T>
    const T* get(const QString& key) const {
        if (kind_ != Kind::map) return nullptr;
        auto it = values_.constFind(key);
        return it == values_.constEnd() ? nullptr : std::any_cast<T>(&it.value());
    }
    // The whole extras as T; nullptr when they are not a single value of that type.
    template <typename T>
    const T* whole() const {
        return kind_ == Kind::value ? std::any_cast<T>(&whole_) : nullptr;
    }

    // A copy whose map holds `value` under `key` (a map of that key alone when this is no map).
    RouteExtras with(const QString& key, std::any value) const {
        RouteExtras copy = kind_ == Kind::map ? *this : map({});
        copy.values_.insert(key, std::move(value));
        return copy;
    }

    // Text form for logs: texts, numbers and booleans shown, other values by their kind only.
    QVariant logValue() const;

private:
    Kind kind_ = Kind::none;
    QMap<QString, std::any> values_;
    std::any whole_;
};

}  // namespace core
