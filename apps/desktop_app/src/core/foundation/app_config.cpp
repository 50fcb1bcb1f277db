/*
 * Supplies the server addresses, support link and package details fixed at build time. The two
 * server addresses can be replaced through environment variables, which are read on each call to
 * configuredEndpoints.
 */
#include "core/foundation/app_config.h"

#include <QtGlobal>

#ifndef BRIVANO_API_BASE
#error "BRIVANO_API_BASE must be set by the build"
#endif

namespace core {
namespace {

// An empty variable counts as unset. Trailing slashes are cut, so "base//" becomes "base" and a
// path such as "/api/Product/import" can be appended directly.
QString setting(const char* envName, const char* buildValue) {
    const QString fromEnv = qEnvironmentVariable(envName);
    QString value = fromEnv.isEmpty() ? QString::fromUtf8(buildValue) : fromEnv;
    while (value.endsWith(u'/')) value.chop(1);
    return value;
}

}  // namespace

QString serverModeName(ServerMode mode) {
    // With no default branch, compilers can warn when a new mode is not handled; a value outside
    // the enum gives an empty name.
    switch (mode) {
        case ServerMode::remote:
            return QStringLiteral("remote");
    }
    return {};
}

ApiEndpoints configuredEndpoints(ServerMode mode) {
    switch (mode) {
        case ServerMode::remote:
            return {setting("BRIVANO_API_BASE", BRIVANO_API_BASE), setting("BRIVANO_SYNC_BASE", BRIVANO_SYNC_BASE)};
    }
    return {};
}

QString supportContactUrl() { return QString::fromUtf8(BRIVANO_SUPPORT_URL); }

const PackageInfo& appPackageInfo() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const PackageInfo info{QStringLiteral("Brivano"), QStringLiteral("brivano"), QStringLiteral(BRIVANO_VERSION),
                                  QStringLiteral(BRIVANO_BUILD_NUMBER)};
    return info;
}

}  // namespace core
