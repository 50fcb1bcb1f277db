#pragma once
#include "app/app_namespace.h"

#include <QWidget>

namespace app {

// Wraps the routed application and logs each change of the application's lifecycle
// ("resumed", "inactive", "hidden", "paused", "detached") on the "AppLifecycleHandler" logger.
class AppLifecycleHandler : public QWidget {
    Q_OBJECT
public:
    explicit AppLifecycleHandler(QWidget* content, QWidget* parent = nullptr);
    static QString lifecycleStateName(Qt::ApplicationState state);
    QWidget* content() const { return content_; }

private:
    QWidget* content_;
};

}  // namespace app
