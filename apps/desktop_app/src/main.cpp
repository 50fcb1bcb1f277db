#include "core/shell/guarded_application.h"

#include <QMainWindow>

int main(int argc, char** argv) {
    core::installLogging();
    core::installToolkitMessageHandler();
    core::GuardedApplication app(argc, argv);
    QMainWindow window;
    window.show();
    return app.exec();
}
