#pragma once
// The Authenticode check of a file through WinVerifyTrust, with no Qt in its interface (UTF-8 in
// and out), so that it compiles and runs on its own (the Windows tests run it under Wine).
#include <string>

namespace core::authenticode {

enum class Outcome { signedValid, noSignature, notValid };

struct Check {
    Outcome outcome = Outcome::notValid;
    long status = 0;     // WinVerifyTrust's answer
    std::string signer;  // the first signer's leaf certificate, its simple display name (UTF-8)
};

// The whole chain checked, revocation included, without any user interface. May block on
// revocation look-ups.
Check checkFile(const std::string& utf8Path);

}  // namespace core::authenticode
