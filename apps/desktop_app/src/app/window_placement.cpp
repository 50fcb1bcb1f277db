/*
 * Restores the main window's geometry from the settings and stores it again when the window
 * receives a close event. The minimum size is set before the stored geometry is tried, and the
 * maximised first-start placement is the fallback when nothing usable is stored.
 */
#include "app/window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include <algorithm>

namespace app {

namespace {

const QString kGeometryKey = QStringLiteral("window/geometry");

QRect availableRoom(const QWidget& window) {
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 720);
}

}  // namespace

QSize minimumWindowSize(const QRect& available) {
    // Each side is limited on its own: a room of 1366 x 700 gives 1280 x 700.
    return {std::min(1280, available.width()), std::min(720, available.height())};
}

void restoreWindowPlacement(QWidget& window, QSettings& settings) {
    const QRect room = availableRoom(window);
    window.setMinimumSize(minimumWindowSize(room));
    const QByteArray stored = settings.value(kGeometryKey).toByteArray();
    if (!stored.isEmpty() && window.restoreGeometry(stored)) return;
    // First start (or a stored value Qt cannot read): the whole available room, maximised.
    window.setGeometry(room);
    // Adds the maximised flag and leaves the window's other state flags as they are.
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

void saveWindowPlacement(const QWidget& window, QSettings& settings) {
    settings.setValue(kGeometryKey, window.saveGeometry());
    settings.sync();
}

WindowPlacementKeeper::WindowPlacementKeeper(QWidget& window, QSettings& settings)
    : window_(window),
      settings_(settings) {
    window.installEventFilter(this);
}

bool WindowPlacementKeeper::eventFilter(QObject* watched, QEvent* event) {
    // The filter sees the event before the window does, so a close the window then refuses also
    // stores its place. The event is passed on, not consumed.
    if (watched == &window_ && event->type() == QEvent::Close) saveWindowPlacement(window_, settings_);
    return QObject::eventFilter(watched, event);
}

}  // namespace app
