/*
 * Puts one content widget into a layout without margins and turns Qt's application states into log
 * lines. Quitting is logged directly, because aboutToQuit is a signal of its own and not an
 * application state.
 */
#include "app/app_lifecycle_handler.h"

#include "core/foundation/logger.h"

#include <QGuiApplication>
#include <QVBoxLayout>

namespace app {

AppLifecycleHandler::AppLifecycleHandler(QWidget* content, QWidget* parent) : QWidget(parent), content_(content) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout makes this widget the parent of content, which is then deleted along with it.
    layout->addWidget(content);
    // The connection ends with this widget: the listener goes when the wrapper is removed.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState state) {
        Logger::get(QStringLiteral("AppLifecycleHandler")).info(lifecycleStateName(state));
    });
    connect(qGuiApp, &QCoreApplication::aboutToQuit, this,
            [] { Logger::get(QStringLiteral("AppLifecycleHandler")).info(QStringLiteral("detached")); });
}

QString AppLifecycleHandler::lifecycleStateName(Qt::ApplicationState state) {
    switch (state) {
        case Qt::ApplicationActive:
            return QStringLiteral("resumed");
        case Qt::ApplicationInactive:
            return QStringLiteral("inactive");
        case Qt::ApplicationHidden:
            return QStringLiteral("hidden");
        case Qt::ApplicationSuspended:
            return QStringLiteral("paused");
    }
    // Reached only by a value outside the four cases above; without a default label the compiler
    // can warn about an unhandled state.
    return QStringLiteral("detached");
}

}  // namespace app
