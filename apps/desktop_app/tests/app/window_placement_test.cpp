// The main window: maximised on the available room at the first start, then back where and how
// it was when it closed; never smaller than the pages need unless the screen is.
#include "app/window_placement.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

namespace {

// The order of the members matters. The path of the settings file comes from dir, so dir has to be
// built first. Destruction runs the other way round, so QSettings writes its last changes while
// the folder still exists.
struct Store {
    QTemporaryDir dir;
    QSettings settings{dir.filePath("window.ini"), QSettings::IniFormat};
};

// sendEvent delivers the event before it returns, so whatever listens for the close has already
// run when the next window reads the settings.
void closeWindow(QWidget& window) {
    QCloseEvent close;
    QCoreApplication::sendEvent(&window, &close);
}

}  // namespace

TEST(WindowPlacement, TheMinimumIsWhatThePagesNeedOrTheWholeSmallerScreen) {
    // Width and height are limited separately: on 1200 x 1900 the width drops to 1200 while the
    // height stays 720. The last case starts at x = 1920 to show that the position of the screen
    // plays no part.
    const struct {
        QRect available;
        QSize minimum;
    } cases[] = {
        {QRect(0, 0, 1920, 1040), QSize(1280, 720)},    {QRect(0, 0, 1366, 738), QSize(1280, 720)},
        {QRect(0, 0, 1280, 720), QSize(1280, 720)},     {QRect(0, 0, 1024, 600), QSize(1024, 600)},
        {QRect(1920, 0, 1200, 1900), QSize(1200, 720)},
    };
    for (const auto& c : cases) EXPECT_EQ(app::minimumWindowSize(c.available), c.minimum) << c.available.width();
}

TEST(WindowPlacement, TheFirstStartIsMaximisedOnTheAvailableRoomAndAnUnreadableValueCountsAsNone) {
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    for (const QVariant& stored : {QVariant(), QVariant(QByteArray("not a geometry"))}) {
        Store store;
        // The invalid QVariant stands for the first start: the key is not written at all, rather
        // than written empty.
        if (stored.isValid()) store.settings.setValue("window/geometry", stored);
        QWidget window;
        app::restoreWindowPlacement(window, store.settings);
        EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
        EXPECT_EQ(window.geometry(), room);
        EXPECT_EQ(window.minimumSize(), app::minimumWindowSize(room));
    }
}

TEST(WindowPlacement, AClosedWindowReopensAsItWas) {
    Store store;
    {
        QWidget window;
        app::restoreWindowPlacement(window, store.settings);
        app::WindowPlacementKeeper keeper(window, store.settings);
        window.show();
        window.setWindowState(Qt::WindowNoState);
        // Restoring has set a minimum size, and Qt would enlarge the 300 x 200 below to fit it.
        window.setMinimumSize(0, 0);
        window.setGeometry(40, 50, 300, 200);
        closeWindow(window);
    }
    {
        QWidget window;
        app::restoreWindowPlacement(window, store.settings);
        EXPECT_FALSE(window.windowState() & Qt::WindowMaximized) << "it was not maximised when it closed";
        // Only the corner is compared, because restoring sets the minimum size again and 300 x 200
        // may be smaller than that.
        EXPECT_EQ(window.geometry().topLeft(), QPoint(40, 50));
        app::WindowPlacementKeeper keeper(window, store.settings);
        window.show();
        window.setWindowState(Qt::WindowMaximized);
        closeWindow(window);
    }
    QWidget window;
    app::restoreWindowPlacement(window, store.settings);
    EXPECT_TRUE(window.windowState() & Qt::WindowMaximized) << "it was maximised when it closed";
}
