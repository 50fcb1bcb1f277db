#pragma once
// Named loggers in the style the whole application uses: one logger per class,
// named after it, records fanned out to listeners (console, in-app log console).
#include <QDateTime>
#include <QString>

#include <functional>

namespace core {

enum class LogLevel : int {
    All = 0,
    Finest = 300,
    Finer = 400,
    Fine = 500,
    Config = 700,
    Info = 800,
    Warning = 900,
    Severe = 1000,
    Shout = 1200,
    Off = 2000,
};

QString logLevelName(LogLevel level);

struct LogRecord {
    LogLevel level = LogLevel::Info;
    QString loggerName;
    QString message;
    QString error;       // text form of the error, empty when none
    QString stackTrace;  // empty when none
    QDateTime time;
    quint64 sequence = 0;
};

using LogListener = std::function<void(const LogRecord&)>;

class Logger {
public:
    // The process-wide logger of that name (created on first use, never destroyed).
    static Logger& get(const QString& name);
    static Logger& root();

    // Records below the root level are dropped; the start-up sets it to All.
    static void setRootLevel(LogLevel level);
    static LogLevel rootLevel();

    // Listeners receive every emitted record, on the thread that logged it.
    static int addListener(LogListener listener);
    static void removeListener(int id);

    const QString& name() const { return name_; }

    void log(LogLevel level, const QString& message, const QString& error = {}, const QString& stackTrace = {}) const;
    void fine(const QString& message) const { log(LogLevel::Fine, message); }
    void info(const QString& message) const { log(LogLevel::Info, message); }
    void warning(const QString& message, const QString& error = {}) const { log(LogLevel::Warning, message, error); }
    void severe(const QString& message, const QString& error = {}, const QString& stackTrace = {}) const {
        log(LogLevel::Severe, message, error, stackTrace);
    }

    explicit Logger(QString name) : name_(std::move(name)) {}

private:
    QString name_;
};

// Text of a record for the console and the log console: "[LEVEL] name: message", then error and stack.
QString formatLogRecord(const LogRecord& record);

}  // namespace core
