#pragma once
// The sync engine's SQLite extension (PowerSync core): loaded once per process from the library
// beside the executable and registered as an automatic extension, so that every connection
// opened afterwards has its functions ("powersync_control", "powersync_crud", ...).
#include <QString>

namespace database::engine {

// The core version this program is written against ("powersync_rs_version()" starts with it).
inline constexpr const char* kPowersyncCoreVersion = "0.5.3";

// Loads and registers the extension unless that already happened; checks the version on a
// scratch connection. Fails with a StateError that names the library and the cause (missing
// file, missing entry point "sqlite3_powersync_init", another version). Thread-safe.
void ensurePowersyncExtension();

// The library file that ensurePowersyncExtension loads (or would load).
QString powersyncLibraryPath();

}  // namespace database::engine
