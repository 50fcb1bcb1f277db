/*
 * Sends each printed line to a replaceable sink, standard output by default, and then to a bounded
 * in-memory buffer that drops its oldest lines first and signals each addition.
 */
#include "core/foundation/log_console.h"

#include <QMetaObject>

#include <atomic>
#include <cstdio>

namespace core {
namespace {

void stdoutSink(const QString& line) {
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fputc('\n', stdout);
    // Flushed line by line, so the output is already out if the process ends abruptly.
    std::fflush(stdout);
}

std::atomic<PrintSink> currentSink{&stdoutSink};

}  // namespace

LogConsoleBuffer& LogConsoleBuffer::instance() {
    static LogConsoleBuffer* buffer = new LogConsoleBuffer;  // lives to process exit
    return *buffer;
}

void LogConsoleBuffer::append(const QString& line) {
    {
        std::lock_guard lock(mutex_);
        lines_.push_back(line);
        while (lines_.size() > static_cast<size_t>(kCapacity)) lines_.pop_front();
    }
    // Called after the lock is released, because a slot that runs directly may call lines(), which
    // takes the same mutex. From another thread the signal is queued instead.
    QMetaObject::invokeMethod(
        this, [this, line] { emit lineAdded(line); }, Qt::AutoConnection);
}

QStringList LogConsoleBuffer::lines() const {
    std::lock_guard lock(mutex_);
    return QStringList(lines_.begin(), lines_.end());
}

void LogConsoleBuffer::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

void printLine(const QString& line) {
    currentSink.load()(line);
    LogConsoleBuffer::instance().append(line);
}

// Null restores the standard output sink; the previous sink is returned so that a caller can put
// it back.
PrintSink setPrintSink(PrintSink sink) { return currentSink.exchange(sink ? sink : &stdoutSink); }

}  // namespace core
