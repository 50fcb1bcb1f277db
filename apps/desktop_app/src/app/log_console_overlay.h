#pragma once
// The in-app log console around a page: Ctrl+Shift+L opens a panel with the console buffer
// (newest last), following it live. Development builds also show a small button in the corner
// that toggles it; a shop's build shows none over its pages.
#include "app/app_namespace.h"

#include <QPointer>
#include <QWidget>

class QPlainTextEdit;
class QToolButton;

namespace app {

class LogConsoleOverlay : public QWidget {
    Q_OBJECT
public:
    explicit LogConsoleOverlay(QWidget* content, QWidget* parent = nullptr, bool cornerButton = developmentBuild());
    // A build with assertions on (not a release build).
    static bool developmentBuild();
    bool isConsoleShown() const;
    void toggleConsole();
    QString consoleText() const;

    // Console lines carry colour escapes; the panel shows the plain text.
    static QString plainLine(const QString& line);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    QWidget* content_;
    QToolButton* button_ = nullptr;
    QPlainTextEdit* panel_ = nullptr;
};

}  // namespace app
