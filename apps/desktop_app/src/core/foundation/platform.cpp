/*
 * Names the operating system the program was built for, chosen by Qt's platform macros at compile
 * time.
 */
#include "core/foundation/platform.h"

#include "uikit/enum_names.h"

namespace core {

QString platformName(PlatformOS os) {
    // The names follow the enumerators' order; a new value needs its name at the same position.
    return uikit::enumName<PlatformOS::web>(os, {"linux", "macos", "windows", "android", "ios", "web"});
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
        // Also the answer for any system not tested above.
        return PlatformOS::linux;
#endif
    }();
    return os;
}

}  // namespace core
