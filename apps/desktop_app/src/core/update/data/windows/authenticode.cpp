/*
 * Has Windows verify a file's embedded signature and reports the raw status, a simplified outcome
 * and, for a valid signature, the signer's name. The order matters: verify, read the name from the
 * open verification state, then close that state. Text is UTF-8 outside and UTF-16 towards the
 * system.
 */
#include "core/update/data/windows/authenticode.h"

#include <windows.h>

#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

namespace core::authenticode {
namespace {

// The first call measures and the second fills; a failed conversion gives an empty string.
std::wstring wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring out(std::size_t(size > 0 ? size : 0), L'\0');
    if (size > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), out.data(), size);
    return out;
}

std::string narrow(const wchar_t* text, int length) {
    if (length <= 0) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(size > 0 ? size : 0), '\0');
    if (size > 0) WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    return out;
}

std::string signerName(HANDLE stateData) {
    CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(stateData);
    if (!provider) return {};
    CRYPT_PROVIDER_SGNR* signer = WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0);
    if (!signer) return {};
    CRYPT_PROVIDER_CERT* leaf = WTHelperGetProvCertFromChain(signer, 0);
    if (!leaf || !leaf->pCert) return {};
    wchar_t name[512] = {};
    const DWORD written = CertGetNameStringW(leaf->pCert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name, 512);
    // The count includes the terminating null, and 1 means no name: a seven-letter name returns 8,
    // so 7 characters are converted.
    return written > 1 ? narrow(name, int(written) - 1) : std::string();
}

}  // namespace

Check checkFile(const std::string& utf8Path) {
    const std::wstring file = wide(utf8Path);
    WINTRUST_FILE_INFO fileInfo = {};
    fileInfo.cbStruct = sizeof(fileInfo);
    // Only the pointer is stored, so the wide string must outlive both WinVerifyTrust calls.
    fileInfo.pcwszFilePath = file.c_str();

    WINTRUST_DATA data = {};
    data.cbStruct = sizeof(data);
    data.dwUIChoice = WTD_UI_NONE;
    // Revocation is checked along the chain, with the root excluded by the provider flag below.
    data.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &fileInfo;
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    data.dwProvFlags = WTD_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT;

    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    Check check;
    check.status = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    // Must come before the close, which frees the certificates this reads.
    if (check.status == ERROR_SUCCESS) check.signer = signerName(data.hWVTStateData);
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    // Needed after a failed verification too; its result is dropped so that the status stays that
    // of the first call.
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);

    if (check.status == ERROR_SUCCESS)
        check.outcome = Outcome::signedValid;
    else if (check.status == TRUST_E_NOSIGNATURE || check.status == TRUST_E_SUBJECT_FORM_UNKNOWN ||
             check.status == TRUST_E_PROVIDER_UNKNOWN)
        check.outcome = Outcome::noSignature;
    else
        check.outcome = Outcome::notValid;
    return check;
}

}  // namespace core::authenticode
