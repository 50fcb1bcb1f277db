#pragma once
#include "app/app_namespace.h"

#include <QApplication>

namespace app {

// QApplication whose event delivery never lets an exception reach the event loop:
// whatever a handler throws is logged SEVERE and the event counts as handled.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Routes the toolkit's own messages into the "Qt" logger (criticals and fatals at SEVERE).
void installToolkitMessageHandler();

// Root level all; every record printed to the console and copied into the log console buffer.
void installLogging();

}  // namespace app
