#pragma once
// Where the main window opens and how small it may get: maximised on the screen's available
// geometry at the first start, then where and as large as it was when it last closed.
#include "app/app_namespace.h"

#include <QObject>
#include <QRect>
#include <QSize>

class QSettings;
class QWidget;

namespace app {

// Every page lays out from 1280 x 720; a smaller screen gets all of its room instead.
QSize minimumWindowSize(const QRect& available);

// Sets the minimum and the place of `window` (not shown yet): the stored geometry when there is
// one Qt can restore, else maximised on the available geometry of the window's screen.
void restoreWindowPlacement(QWidget& window, QSettings& settings);
void saveWindowPlacement(const QWidget& window, QSettings& settings);

// Stores the window's place each time it closes.
class WindowPlacementKeeper : public QObject {
public:
    WindowPlacementKeeper(QWidget& window, QSettings& settings);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    QSettings& settings_;
};

}  // namespace app
