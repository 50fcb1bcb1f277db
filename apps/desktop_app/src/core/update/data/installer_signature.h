#pragma once
// Whether a downloaded installer carries a valid code signature of the expected publisher, as the
// platform's own mechanism checks it (Authenticode through WinVerifyTrust on Windows). The digest
// of the update feed proves only that the file is the one the feed names; the signature proves who
// made it, so that whoever controls the feed does not control what runs.
#include <QString>

#include <memory>

namespace core {

enum class SignatureVerdict {
    trusted,         // valid signature, chain trusted, signer is the expected publisher
    unsigned_,       // no signature at all
    invalid,         // a signature that does not verify (altered file, untrusted chain, revoked, expired)
    otherPublisher,  // valid, but signed by someone else
    unverifiable,    // this system has no check for the installer's kind of signature
};

struct InstallerSignature {
    SignatureVerdict verdict = SignatureVerdict::unverifiable;
    QString detail;  // for the log: the system's reason or the signer found
    bool trusted() const { return verdict == SignatureVerdict::trusted; }
};

class InstallerVerifier {
public:
    virtual ~InstallerVerifier() = default;
    // Checks the file at `path` for a signature of `publisher` (the signer certificate's subject
    // name, compared exactly). May block (revocation look-ups): call it off the window's thread.
    virtual InstallerSignature verify(const QString& path, const QString& publisher) const = 0;
};

// The built-in publisher of the installers.
inline const QString kDefaultInstallerPublisher = QStringLiteral("Brivano");
// The setting: BRIVANO_INSTALLER_PUBLISHER when set, else the built-in publisher.
QString installerPublisher();

// Windows: Authenticode through WinVerifyTrust (installer_signature_windows.cpp). Elsewhere the
// installer (a Windows .exe) cannot be checked by the system, so every file is answered
// unverifiable and nothing is started.
std::unique_ptr<InstallerVerifier> platformInstallerVerifier();

}  // namespace core
