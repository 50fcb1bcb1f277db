/*
 * Creates extras that hold a map or a single value, and reduces extras to a QVariant for logging.
 */
#include "core/navigation/route_extras.h"

namespace core {
namespace {

// The pointer form of any_cast matches the exact type and yields null otherwise, so types are
// tried in turn; a float or a struct ends as "<value>".
QVariant anyLogValue(const std::any& value) {
    if (!value.has_value()) return QVariant();
    if (auto* s = std::any_cast<QString>(&value)) return *s;
    if (auto* b = std::any_cast<bool>(&value)) return *b;
    if (auto* i = std::any_cast<int>(&value)) return *i;
    if (auto* l = std::any_cast<qint64>(&value)) return *l;
    if (auto* d = std::any_cast<double>(&value)) return *d;
    return QStringLiteral("<value>");
}

}  // namespace

RouteExtras RouteExtras::map(QMap<QString, std::any> values) {
    RouteExtras extras;
    extras.kind_ = Kind::map;
    extras.values_ = std::move(values);
    return extras;
}

RouteExtras RouteExtras::value(std::any value) {
    RouteExtras extras;
    extras.kind_ = Kind::value;
    extras.whole_ = std::move(value);
    return extras;
}

// Keys are kept even when their values are not shown: a MenuPermission under "permission" logs as
// "<value>".
QVariant RouteExtras::logValue() const {
    switch (kind_) {
        case Kind::none:
            return QVariant();
        case Kind::value:
            return anyLogValue(whole_);
        case Kind::map: {
            QVariantMap out;
            for (auto it = values_.begin(); it != values_.end(); ++it) out.insert(it.key(), anyLogValue(it.value()));
            return out;
        }
    }
    return QVariant();
}

}  // namespace core
