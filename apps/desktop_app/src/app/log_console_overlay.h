#pragma once
// The in-app log console around a page: a small button in the corner opens a panel with the
// console buffer (newest last), following it live. Ctrl+Shift+L toggles it too.
#include "app/app_namespace.h"

#include <QPointer>
#include <QWidget>

class QPlainTextEdit;
class QToolButton;

namespace app {

class LogConsoleOverlay : public QWidget {
    Q_OBJECT
public:
    explicit LogConsoleOverlay(QWidget* content, QWidget* parent = nullptr);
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
