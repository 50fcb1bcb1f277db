#pragma once
#include <QString>

namespace core {

// In declaration order; the name of each value is its text in reports ("windows").
enum class PlatformOS { linux, macos, windows, android, ios, web };

QString platformName(PlatformOS os);
// The running operating system, fixed on first use.
PlatformOS currentPlatform();

}  // namespace core
