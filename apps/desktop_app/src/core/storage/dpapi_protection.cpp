#include "core/storage/dpapi_protection.h"

#include <windows.h>
#include <dpapi.h>

namespace core::dpapi {

namespace {

// The two calls differ in their second argument (the description given or read back), unused here.
template <typename Function>
std::optional<std::string> run(std::string_view bytes, Function call, bool wipe) {
    DATA_BLOB in{DWORD(bytes.size()), reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()))};
    DATA_BLOB out{};
    // No prompt ever: the store runs without anyone to answer one.
    if (!call(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) return std::nullopt;
    std::string result(reinterpret_cast<const char*>(out.pbData), out.cbData);
    if (wipe) SecureZeroMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
    return result;
}

}  // namespace

std::optional<std::string> protect(std::string_view plain) { return run(plain, CryptProtectData, false); }

std::optional<std::string> unprotect(std::string_view sealed) { return run(sealed, CryptUnprotectData, true); }

}  // namespace core::dpapi
