// Authenticode check of a downloaded installer through WinVerifyTrust (compiled on Windows only):
// the whole chain is checked, revocation included, without any user interface; the signer is the
// leaf certificate of the first signer, compared by its simple display name.
#include "core/update/data/installer_signature.h"

#include <windows.h>

#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <string>

namespace core {
namespace {

QString statusText(LONG status) {
    return QStringLiteral("WinVerifyTrust answered 0x%1").arg(quint32(status), 8, 16, QLatin1Char('0'));
}

QString signerName(HANDLE stateData) {
    CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(stateData);
    if (!provider) return {};
    CRYPT_PROVIDER_SGNR* signer = WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0);
    if (!signer) return {};
    CRYPT_PROVIDER_CERT* leaf = WTHelperGetProvCertFromChain(signer, 0);
    if (!leaf || !leaf->pCert) return {};
    wchar_t name[512] = {};
    const DWORD written = CertGetNameStringW(leaf->pCert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name, 512);
    return written > 1 ? QString::fromWCharArray(name, int(written) - 1) : QString();
}

class AuthenticodeVerifier : public InstallerVerifier {
public:
    InstallerSignature verify(const QString& path, const QString& publisher) const override {
        const std::wstring file = path.toStdWString();
        WINTRUST_FILE_INFO fileInfo = {};
        fileInfo.cbStruct = sizeof(fileInfo);
        fileInfo.pcwszFilePath = file.c_str();

        WINTRUST_DATA data = {};
        data.cbStruct = sizeof(data);
        data.dwUIChoice = WTD_UI_NONE;
        data.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
        data.dwUnionChoice = WTD_CHOICE_FILE;
        data.pFile = &fileInfo;
        data.dwStateAction = WTD_STATEACTION_VERIFY;
        data.dwProvFlags = WTD_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT;

        GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
        const LONG status = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
        const QString signer = status == ERROR_SUCCESS ? signerName(data.hWVTStateData) : QString();
        data.dwStateAction = WTD_STATEACTION_CLOSE;
        WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);

        if (status == TRUST_E_NOSIGNATURE || status == TRUST_E_SUBJECT_FORM_UNKNOWN ||
            status == TRUST_E_PROVIDER_UNKNOWN)
            return {SignatureVerdict::unsigned_, statusText(status)};
        if (status != ERROR_SUCCESS) return {SignatureVerdict::invalid, statusText(status)};
        if (signer != publisher)
            return {SignatureVerdict::otherPublisher, QStringLiteral("Signed by \"%1\"").arg(signer)};
        return {SignatureVerdict::trusted, QStringLiteral("Signed by \"%1\"").arg(signer)};
    }
};

}  // namespace

std::unique_ptr<InstallerVerifier> platformInstallerVerifier() { return std::make_unique<AuthenticodeVerifier>(); }

}  // namespace core
