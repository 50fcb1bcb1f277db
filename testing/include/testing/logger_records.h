#pragma once
// The records one named logger passes on while they are kept (every level let through), for a
// test that checks what a step logged and at which level.
#include "core/foundation/logger.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace testing_support {

struct LoggerRecords {
    explicit LoggerRecords(QString loggerName) : name(std::move(loggerName)) {
        core::Logger::setRootLevel(core::LogLevel::All);
        id = core::Logger::addListener([this](const core::LogRecord& r) {
            if (r.loggerName == name) records.push_back(r);
        });
    }
    ~LoggerRecords() { core::Logger::removeListener(id); }
    LoggerRecords(const LoggerRecords&) = delete;
    LoggerRecords& operator=(const LoggerRecords&) = delete;

    // The messages of the records of that level, in order.
    QStringList messages(core::LogLevel level) const {
        QStringList out;
        for (const auto& r : records)
            if (r.level == level) out << r.message;
        return out;
    }

    QString name;
    int id = 0;
    std::vector<core::LogRecord> records;
};

}  // namespace testing_support
