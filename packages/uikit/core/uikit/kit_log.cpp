/*
 * Routes each record to the sink that setKitLogSink() stored or, while none is set, prints it
 * through Qt's message log at the matching severity.
 */
#include "uikit/kit_log.h"

#include "uikit/kit_hook.h"

#include <QDebug>

namespace uikit {

namespace {
struct LogSinkHook;
}  // namespace

void setKitLogSink(KitLogSink sink) { kitHook<LogSinkHook, KitLogSink>() = std::move(sink); }

void kitLog(KitLogLevel level, const QString& loggerName, const QString& message) {
    if (const KitLogSink& sink = kitHook<LogSinkHook, KitLogSink>()) {
        sink(level, loggerName, message);
        return;
    }
    // The two-argument arg() fills both places in one pass, so a "%2" inside loggerName stays
    // plain text.
    const QString line = QStringLiteral("[%1] %2").arg(loggerName, message);
    switch (level) {
        case KitLogLevel::info:
            qInfo().noquote() << line;
            break;
        case KitLogLevel::warning:
            qWarning().noquote() << line;
            break;
        case KitLogLevel::severe:
            qCritical().noquote() << line;
            break;
    }
}

}  // namespace uikit
