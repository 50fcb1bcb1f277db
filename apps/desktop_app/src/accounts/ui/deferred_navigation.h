#pragma once
// The route entries' navigation steps, run after the page's own handler has returned, since that
// handler may destroy the page; a step finds nothing to do once the navigator is gone.
#include "core/navigation/navigator.h"

#include <QPointer>
#include <QTimer>

#include <any>
#include <functional>

namespace accounts {

// `step(navigator, args...)` with copies of the arguments, run from the event loop.
template <typename... Args, typename Step>
std::function<void(const Args&...)> deferredStep(core::Navigator& navigator, Step step) {
    QPointer<core::Navigator> nav(&navigator);
    return [nav, step](const Args&... args) {
        QTimer::singleShot(0, nav, [nav, step, args...] {
            if (nav) step(*nav, args...);
        });
    };
}

inline auto deferredGo(core::Navigator& navigator) {
    return deferredStep<QString, core::RouteExtras>(
        navigator,
        [](core::Navigator& n, const QString& name, const core::RouteExtras& extras) { n.go(name, extras); });
}
inline auto deferredReplace(core::Navigator& navigator) {
    return deferredStep<QString, core::RouteExtras>(
        navigator,
        [](core::Navigator& n, const QString& name, const core::RouteExtras& extras) { n.replace(name, extras); });
}
inline auto deferredPush(core::Navigator& navigator) {
    return deferredStep<QString, core::RouteExtras, core::Navigator::PopCallback>(
        navigator, [](core::Navigator& n, const QString& name, const core::RouteExtras& extras,
                      const core::Navigator::PopCallback& onPopped) { n.push(name, extras, onPopped); });
}
inline auto deferredPop(core::Navigator& navigator) {
    return deferredStep<std::any>(navigator, [](core::Navigator& n, const std::any& result) { n.pop(result); });
}

}  // namespace accounts
