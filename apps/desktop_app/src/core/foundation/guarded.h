#pragma once
// No exception may reach the Qt event loop: every callback the application hands to Qt
// runs through one of these, and what escapes is logged SEVERE with its stack.
#include <QString>

#include <functional>
#include <type_traits>
#include <utility>

namespace core {

class Logger;

// Logger that records errors nothing else caught.
Logger& uncaughtErrorLogger();

// Runs fn; an escaping exception is logged SEVERE and swallowed. Answers whether fn completed.
bool runGuarded(const std::function<void()>& fn, const QString& context = {});

// Wraps a callback so that it never throws into its caller (Qt signal, timer, continuation).
template <typename Fn>
auto guarded(Fn fn, QString context = {}) {
    return [fn = std::move(fn), context = std::move(context)](auto&&... args) mutable {
        runGuarded(
            [&] {
                // Qt hands a slot the signal's arguments; a callback may take fewer (none).
                if constexpr (std::is_invocable_v<Fn&, decltype(args)...>)
                    fn(std::forward<decltype(args)>(args)...);
                else
                    fn();
            },
            context);
    };
}

}  // namespace core
