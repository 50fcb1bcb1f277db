#pragma once
// Settings of the build and the environment: server mode, base addresses, package information.
#include <QString>

namespace core {

enum class ServerMode { remote };
QString serverModeName(ServerMode mode);

// Origins (scheme, host, port, no trailing slash) of the active server mode.
struct ApiEndpoints {
    QString apiBase;
    QString syncBase;
    bool operator==(const ApiEndpoints&) const = default;
};

// The build's addresses, overridable by BRIVANO_API_BASE and BRIVANO_SYNC_BASE.
ApiEndpoints configuredEndpoints(ServerMode mode);

// Address of the maker's support contact page shown after a failed start.
QString supportContactUrl();

struct PackageInfo {
    QString appName;
    QString packageName;
    QString version;
    QString buildNumber;
    // "version+build", as the start-up report writes it.
    QString versionText() const { return version + QStringLiteral("+") + buildNumber; }
    bool operator==(const PackageInfo&) const = default;
};

// Package information of the running program, read once per process.
const PackageInfo& appPackageInfo();

}  // namespace core
