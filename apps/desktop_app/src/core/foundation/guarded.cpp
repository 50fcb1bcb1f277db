#include "core/foundation/guarded.h"

#include "core/foundation/errors.h"
#include "core/foundation/logger.h"

namespace core {

Logger& uncaughtErrorLogger() { return Logger::get(QStringLiteral("UncaughtError")); }

// Calls fn inside a catch-all, describes whatever escapes through describeException and logs it
// under "UncaughtError". The context only extends the message: "load" gives "Uncaught error in
// load", an empty one plain "Uncaught error".
bool runGuarded(const std::function<void()>& fn, const QString& context) {
    try {
        fn();
        return true;
    } catch (...) {
        const ErrorDescription d = describeException(std::current_exception());
        const QString message =
            context.isEmpty() ? QStringLiteral("Uncaught error") : QStringLiteral("Uncaught error in ") + context;
        uncaughtErrorLogger().severe(message, d.text, d.stackTrace);
        return false;
    }
}

}  // namespace core
