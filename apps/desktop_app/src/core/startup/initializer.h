#pragma once
#include "core/startup/boot_services.h"
#include "core/startup/boot_state.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace core {

// The start-up report of a failed stage, exactly as it is logged.
struct BootErrorReport {
    QString step;
    QString exception;
    QString stackTrace;
    QString databaseVersion;  // "unknown" until the database client exists
    QString appVersion;       // "unknown" until the package information is read
    QString platform;
    QString text() const;
};

// Runs the start-up stages one after another on the GUI thread and reports to a BootStateObject.
class Initializer {
public:
    explicit Initializer(BootServices& services);

    static const QStringList& stageNames();

    // Runs every stage; `completed` runs once the bundle is published or the failure path has ended.
    // No error escapes.
    void runBootSequence(BootStateObject& state, std::function<void()> completed = {});

private:
    struct Run;
    void runStage(const std::shared_ptr<Run>& run, int index);
    void fail(const std::shared_ptr<Run>& run, std::exception_ptr error);
    BootServices& services_;
};

}  // namespace core
