#pragma once
// The lines the logger passes on while a capture lives, for a test that checks what a failure
// logged. Each record is written as one line by `lineOf` (by default its message, a space and its
// error); the capture stops listening when it goes.
#include "core/foundation/logger.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>

namespace testing_support {

class LogCapture {
public:
    using LineOf = std::function<QString(const core::LogRecord&)>;

    static QString messageAndError(const core::LogRecord& r) { return r.message + " " + r.error; }

    explicit LogCapture(LineOf lineOf = &messageAndError) : lineOf_(std::move(lineOf)) {
        id_ = core::Logger::addListener([this](const core::LogRecord& r) {
            const QString line = lineOf_(r);
            std::lock_guard lock(mutex_);
            lines_ << line;
        });
    }
    ~LogCapture() { core::Logger::removeListener(id_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Every line so far, one under the other.
    QString text() {
        std::lock_guard lock(mutex_);
        return lines_.join('\n');
    }
    QStringList lines() {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    LineOf lineOf_;
    int id_ = 0;
    std::mutex mutex_;
    QStringList lines_;
};

}  // namespace testing_support
