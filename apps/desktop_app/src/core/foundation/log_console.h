#pragma once
// The in-app log console's buffer: every log record and every printed console line
// lands here so a shopkeeper's support call can read what happened.
#include <QObject>
#include <QString>
#include <QStringList>

#include <deque>
#include <mutex>

namespace core {

class LogConsoleBuffer : public QObject {
    Q_OBJECT
public:
    static constexpr int kCapacity = 5000;

    static LogConsoleBuffer& instance();

    // Thread-safe; lineAdded is delivered on the buffer's thread.
    void append(const QString& line);
    QStringList lines() const;
    void clear();

signals:
    void lineAdded(const QString& line);

private:
    LogConsoleBuffer() = default;
    mutable std::mutex mutex_;
    std::deque<QString> lines_;
};

// The standard print channel: writes a line to standard output and into the buffer.
void printLine(const QString& line);

// Output sink for printed lines; tests swap it to capture console output.
using PrintSink = void (*)(const QString& line);
PrintSink setPrintSink(PrintSink sink);

}  // namespace core
