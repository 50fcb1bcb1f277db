#pragma once
// Captures everything the API layer prints or logs, and waits for futures on the event loop.
#include "core/foundation/errors.h"
#include "core/foundation/log_console.h"
#include "core/foundation/logger.h"
#include "core/network/network_failure.h"
#include "testing/event_loop.h"

#include <QFuture>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <exception>
#include <mutex>
#include <vector>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace api_test {

// Printed console lines and log records while alive.
class CapturedOutput {
public:
    CapturedOutput() {
        {
            std::lock_guard lock(mutex());
            lines().clear();
        }
        previous_ = core::setPrintSink(&CapturedOutput::sink);
        listener_ = core::Logger::addListener([this](const core::LogRecord& record) {
            std::lock_guard lock(mutex());
            records_.push_back(record);
        });
    }
    ~CapturedOutput() {
        core::Logger::removeListener(listener_);
        core::setPrintSink(previous_);
    }

    QStringList printed() const {
        std::lock_guard lock(mutex());
        return lines();
    }
    std::vector<core::LogRecord> records() const {
        std::lock_guard lock(mutex());
        return records_;
    }
    // Everything captured as one text: printed lines, then every record's message, error and stack.
    QString everything() const {
        QString all = printed().join(u'\n');
        for (const auto& r : records())
            all += u'\n' + r.loggerName + u' ' + r.message + u' ' + r.error + u' ' + r.stackTrace;
        return all;
    }
    // Printed lines without their colour codes.
    QStringList plainLines() const {
        QStringList out;
        for (QString line : printed()) {
            line.remove(QRegularExpression(QStringLiteral("\x1b\\[[0-9]+m")));
            out << line;
        }
        return out;
    }
    void clear() {
        std::lock_guard lock(mutex());
        lines().clear();
        records_.clear();
    }

private:
    static void sink(const QString& line) {
        std::lock_guard lock(mutex());
        lines() << line;
    }
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static QStringList& lines() {
        static QStringList l;
        return l;
    }
    core::PrintSink previous_ = nullptr;
    int listener_ = 0;
    std::vector<core::LogRecord> records_;
};

template <typename T>
bool finishes(const QFuture<T>& future, int timeoutMs = 15000) {
    return testing_support::waitUntil([&] { return future.isFinished(); }, timeoutMs);
}

// The future's value; fails the test when it does not finish.
template <typename T>
T awaitValue(QFuture<T> future) {
    EXPECT_TRUE(finishes(future));
    return future.result();
}

// The future's exception, or null when it succeeded.
template <typename T>
std::exception_ptr awaitFailure(QFuture<T> future) {
    EXPECT_TRUE(finishes(future));
    try {
        if constexpr (std::is_void_v<T>)
            future.waitForFinished();
        else
            (void)future.result();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// The NetworkFailure the error is; a test failure (and an unknown error) where it is another.
inline core::NetworkFailure failureOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const core::NetworkFailure& f) {
        return f;
    } catch (...) {
        ADD_FAILURE() << "not a NetworkFailure: " << core::describeException(error).text.toStdString();
    }
    return core::NetworkFailure::unknownError();
}

}  // namespace api_test
