/*
 * Guards Qt's event delivery and feeds two sources into one log. Events pass through notify, which
 * runs them inside runGuarded, while the toolkit's messages are turned into records of the "Qt"
 * logger. The listener added by installLogging prints each record it is given.
 */
#include "app/guarded_application.h"

#include "core/foundation/errors.h"
#include "core/foundation/guarded.h"
#include "core/foundation/log_console.h"
#include "core/foundation/logger.h"

namespace app {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    // Stays true when the handler throws before the assignment below, so the event counts as
    // handled.
    bool handled = true;
    // Copied before delivery, because the handler may delete the receiver.
    const QString context = receiver ? QString::fromUtf8(receiver->metaObject()->className()) : QString();
    runGuarded([&] { handled = QApplication::notify(receiver, event); }, context);
    return handled;
}

namespace {

void toolkitMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const Logger& logger = Logger::get(QStringLiteral("Qt"));
    // Qt may give no file name, as release builds do by default; the location is then empty.
    const QString where =
        context.file ? QStringLiteral("%1:%2").arg(QString::fromUtf8(context.file)).arg(context.line) : QString();
    switch (type) {
        case QtDebugMsg:
            logger.fine(message);
            break;
        case QtInfoMsg:
            logger.info(message);
            break;
        case QtWarningMsg:
            logger.warning(message, where);
            break;
        case QtCriticalMsg:
        case QtFatalMsg:
            logger.severe(message, where, captureStackTrace(2));
            break;
    }
}

}  // namespace

void installToolkitMessageHandler() { qInstallMessageHandler(toolkitMessageHandler); }

void installLogging() {
    Logger::setRootLevel(LogLevel::All);
    // The static initialiser runs once, so calling this again adds no second listener and lines
    // are not printed twice.
    static const int listenerId =
        Logger::addListener([](const LogRecord& record) { printLine(formatLogRecord(record)); });
    Q_UNUSED(listenerId);
}

}  // namespace app
