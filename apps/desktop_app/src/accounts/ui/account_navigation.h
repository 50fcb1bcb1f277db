#pragma once
#include <QString>

#include <any>
#include <functional>

namespace core {
class RouteExtras;
}

namespace accounts {

// How a page moves on; the route entries bind these to the navigator.
struct AccountNavigation {
    std::function<void(const QString& name, const core::RouteExtras& extras)> go;
    std::function<void(const QString& name, const core::RouteExtras& extras)> replace;
    std::function<void(const std::any& result)> pop;
    // The home screen's route (core::RouteRole::home), which its area claims.
    QString home;
};

}  // namespace accounts
