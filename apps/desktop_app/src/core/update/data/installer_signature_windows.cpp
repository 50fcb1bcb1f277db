// The installer's Authenticode check on Windows (compiled on Windows only), over the Qt-free
// WinVerifyTrust core: valid, and signed by the expected publisher.
#include "core/update/data/installer_signature.h"
#include "core/update/data/windows/authenticode.h"

namespace core {
namespace {

// The cast to 32 unsigned bits makes a negative status print as eight hex digits: -1 becomes
// "0xffffffff".
QString statusText(long status) {
    return QStringLiteral("WinVerifyTrust answered 0x%1").arg(quint32(status), 8, 16, QLatin1Char('0'));
}

// Asks for the signature's validity first and compares names only once it holds, since the signer
// is filled in only for a valid signature.
class AuthenticodeVerifier : public InstallerVerifier {
public:
    InstallerSignature verify(const QString& path, const QString& publisher) const override {
        const authenticode::Check check = authenticode::checkFile(path.toStdString());
        switch (check.outcome) {
            case authenticode::Outcome::noSignature: return {SignatureVerdict::unsigned_, statusText(check.status)};
            case authenticode::Outcome::notValid: return {SignatureVerdict::invalid, statusText(check.status)};
            // A valid signature alone is not enough; the publisher still has to match below.
            case authenticode::Outcome::signedValid: break;
        }
        const QString signer = QString::fromStdString(check.signer);
        const QString detail = QStringLiteral("Signed by \"%1\"").arg(signer);
        // The comparison is exact, including case and spaces, so a differently written name gives
        // otherPublisher.
        if (signer != publisher) return {SignatureVerdict::otherPublisher, detail};
        return {SignatureVerdict::trusted, detail};
    }
};

}  // namespace

std::unique_ptr<InstallerVerifier> platformInstallerVerifier() { return std::make_unique<AuthenticodeVerifier>(); }

}  // namespace core
