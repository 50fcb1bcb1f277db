#include "core/update/data/installer_signature.h"

#include <QtGlobal>

namespace core {

QString installerPublisher() {
    const QString configured = qEnvironmentVariable("BRIVANO_INSTALLER_PUBLISHER").trimmed();
    return configured.isEmpty() ? kDefaultInstallerPublisher : configured;
}

#if !defined(Q_OS_WIN)
namespace {

// No system mechanism here checks an Authenticode signature; refusing is the safe answer.
class UnverifiableInstallerVerifier : public InstallerVerifier {
public:
    InstallerSignature verify(const QString&, const QString&) const override {
        return {SignatureVerdict::unverifiable,
                QStringLiteral("This system has no check for the installer's code signature")};
    }
};

}  // namespace

std::unique_ptr<InstallerVerifier> platformInstallerVerifier() {
    return std::make_unique<UnverifiableInstallerVerifier>();
}
#endif

}  // namespace core
