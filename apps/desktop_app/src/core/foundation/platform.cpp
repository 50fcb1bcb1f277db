#include "core/foundation/platform.h"

namespace core {

QString platformName(PlatformOS os) {
    switch (os) {
        case PlatformOS::linux:
            return QStringLiteral("linux");
        case PlatformOS::macos:
            return QStringLiteral("macos");
        case PlatformOS::windows:
            return QStringLiteral("windows");
        case PlatformOS::android:
            return QStringLiteral("android");
        case PlatformOS::ios:
            return QStringLiteral("ios");
        case PlatformOS::web:
            return QStringLiteral("web");
    }
    return {};
}

PlatformOS currentPlatform() {
    static const PlatformOS os = [] {
#if defined(Q_OS_WIN)
        return PlatformOS::windows;
#elif defined(Q_OS_ANDROID)
        return PlatformOS::android;
#elif defined(Q_OS_IOS)
        return PlatformOS::ios;
#elif defined(Q_OS_MACOS)
        return PlatformOS::macos;
#elif defined(Q_OS_WASM)
        return PlatformOS::web;
#else
        return PlatformOS::linux;
#endif
    }();
    return os;
}

}  // namespace core
