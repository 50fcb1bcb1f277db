/*
 * Keeps the display on while a screen asks for it, with the implementation chosen at compile time:
 * the Windows execution state, the freedesktop screen saver over D-Bus, or none. Each lock reports
 * itself enabled just when the platform accepted the request.
 */
#include "sales/ui/quick_sale_screen.h"

#if defined(Q_OS_WIN)
#include <windows.h>
#elif defined(BRIVANO_HAS_DBUS)
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#endif

namespace sales {

namespace {

#if defined(Q_OS_WIN)
class WindowsWakeLock : public ScreenWakeLock {
public:
    void enable() override {
        // The call returns the previous state, or zero on failure. The continuous flag keeps the
        // request in force until the next such call from the same thread, so enable and disable
        // belong on one thread.
        if (SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED) != 0) enabled_ = true;
    }
    void disable() override {
        // The continuous flag alone clears the display and system requests.
        SetThreadExecutionState(ES_CONTINUOUS);
        enabled_ = false;
    }
    bool isEnabled() const override { return enabled_; }

private:
    bool enabled_ = false;
};
#elif defined(BRIVANO_HAS_DBUS)
// The desktop's screen saver holds an inhibition per cookie until it is released.
class FreedesktopWakeLock : public ScreenWakeLock {
public:
    void enable() override {
        // A second request would overwrite the first cookie, and that inhibition could then no
        // longer be released.
        if (cookie_) return;
        QDBusInterface saver(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
                             QStringLiteral("org.freedesktop.ScreenSaver"), QDBusConnection::sessionBus());
        if (!saver.isValid()) return;
        const QDBusReply<uint> reply = saver.call(QStringLiteral("Inhibit"), QCoreApplication::applicationName(),
                                                  QStringLiteral("Quick sale"));
        // After a failed call the cookie stays empty, so a later enable tries again.
        if (reply.isValid()) cookie_ = reply.value();
    }
    void disable() override {
        if (!cookie_) return;
        QDBusInterface saver(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
                             QStringLiteral("org.freedesktop.ScreenSaver"), QDBusConnection::sessionBus());
        if (saver.isValid()) saver.call(QStringLiteral("UnInhibit"), *cookie_);
        cookie_.reset();
    }
    bool isEnabled() const override { return cookie_.has_value(); }

private:
    std::optional<uint> cookie_;
};
#endif

}  // namespace

std::unique_ptr<ScreenWakeLock> platformScreenWakeLock() {
#if defined(Q_OS_WIN)
    return std::make_unique<WindowsWakeLock>();
#elif defined(BRIVANO_HAS_DBUS)
    return std::make_unique<FreedesktopWakeLock>();
#else
    // Callers must be ready for null on other platforms.
    return nullptr;
#endif
}

}  // namespace sales
