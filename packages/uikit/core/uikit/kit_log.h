#pragma once
// The kit's log records. The kit depends on nothing of the application, so it hands its
// records to a sink that the application sets (to its own logger); without one they go
// to Qt's message log.
#include <QString>
#include <functional>

namespace uikit {

enum class KitLogLevel { info, warning, severe };

using KitLogSink = std::function<void(KitLogLevel level, const QString& loggerName, const QString& message)>;
void setKitLogSink(KitLogSink sink);  // an empty function restores the default
void kitLog(KitLogLevel level, const QString& loggerName, const QString& message);

}  // namespace uikit
