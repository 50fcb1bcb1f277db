#include "uikit/kit_log.h"

#include <QDebug>

namespace uikit {

namespace {
KitLogSink& sinkSlot() {
    static KitLogSink sink;
    return sink;
}
}  // namespace

void setKitLogSink(KitLogSink sink) { sinkSlot() = std::move(sink); }

void kitLog(KitLogLevel level, const QString& loggerName, const QString& message) {
    if (sinkSlot()) {
        sinkSlot()(level, loggerName, message);
        return;
    }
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
