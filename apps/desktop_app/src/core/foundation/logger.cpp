/*
 * Keeps the process-wide registry of named loggers and fans their records out to listeners. A
 * record first has to pass the single root level, which applies to every logger; it then gets a
 * time and a sequence number and goes to each listener in turn. The registry and the listener list
 * share one mutex, while the level and the sequence counter are atomics read without it.
 */
#include "core/foundation/logger.h"

#include <QHash>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace core {
namespace {

struct LogHub {
    std::mutex mutex;
    QHash<QString, std::shared_ptr<Logger>> loggers;
    std::map<int, LogListener> listeners;
    int nextListenerId = 1;
    std::atomic<int> rootLevel{static_cast<int>(LogLevel::Info)};
    std::atomic<quint64> sequence{0};
};

LogHub& hub() {
    static LogHub* instance = new LogHub;  // outlives every static destructor that may still log
    return *instance;
}

}  // namespace

QString logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::All:
            return QStringLiteral("ALL");
        case LogLevel::Finest:
            return QStringLiteral("FINEST");
        case LogLevel::Finer:
            return QStringLiteral("FINER");
        case LogLevel::Fine:
            return QStringLiteral("FINE");
        case LogLevel::Config:
            return QStringLiteral("CONFIG");
        case LogLevel::Info:
            return QStringLiteral("INFO");
        case LogLevel::Warning:
            return QStringLiteral("WARNING");
        case LogLevel::Severe:
            return QStringLiteral("SEVERE");
        case LogLevel::Shout:
            return QStringLiteral("SHOUT");
        case LogLevel::Off:
            return QStringLiteral("OFF");
    }
    // Reached by a value cast from a number outside the enumeration, which is shown as that
    // number.
    return QString::number(static_cast<int>(level));
}

Logger& Logger::get(const QString& name) {
    auto& h = hub();
    std::lock_guard lock(h.mutex);
    auto it = h.loggers.find(name);
    // Held by shared_ptr, so the reference handed out stays valid when the hash grows and moves
    // its entries.
    if (it == h.loggers.end()) it = h.loggers.insert(name, std::make_shared<Logger>(name));
    return *it.value();
}

Logger& Logger::root() { return get(QString()); }

void Logger::setRootLevel(LogLevel level) { hub().rootLevel = static_cast<int>(level); }

LogLevel Logger::rootLevel() { return static_cast<LogLevel>(hub().rootLevel.load()); }

int Logger::addListener(LogListener listener) {
    auto& h = hub();
    std::lock_guard lock(h.mutex);
    const int id = h.nextListenerId++;
    h.listeners.emplace(id, std::move(listener));
    return id;
}

void Logger::removeListener(int id) {
    auto& h = hub();
    std::lock_guard lock(h.mutex);
    h.listeners.erase(id);
}

void Logger::log(LogLevel level, const QString& message, const QString& error, const QString& stackTrace) const {
    auto& h = hub();
    // With the root at Info (800), a Fine record (500) stops here. Off is a threshold and not a
    // level to log at; its 2000 would pass the comparison, so it is refused separately.
    if (static_cast<int>(level) < h.rootLevel.load() || level == LogLevel::Off) return;
    // Numbers are taken after the level check, so dropped records leave no gaps; the first record
    // gets 1.
    LogRecord record{level, name_, message, error, stackTrace, QDateTime::currentDateTime(), ++h.sequence};
    std::map<int, LogListener> listeners;
    {
        std::lock_guard lock(h.mutex);
        listeners = h.listeners;  // a listener may log or unsubscribe
    }
    // Runs without the mutex, so a listener removed by another one during this loop still receives
    // the current record. Listeners are called in the order they were added, as ids only grow.
    for (const auto& [id, listener] : listeners) listener(record);
}

QString formatLogRecord(const LogRecord& record) {
    QString text = QStringLiteral("[%1] %2: %3")
                       .arg(logLevelName(record.level),
                            record.loggerName.isEmpty() ? QStringLiteral("root") : record.loggerName, record.message);
    if (!record.error.isEmpty()) text += QStringLiteral("\n") + record.error;
    if (!record.stackTrace.isEmpty()) text += QStringLiteral("\n") + record.stackTrace;
    return text;
}

}  // namespace core
