// The installer signature core on its own, run under Wine by the Windows tests:
//   authenticode_probe <file>   one tab-separated line: the outcome (valid, unsigned, invalid),
//                               WinVerifyTrust's answer in hex, and the signer.
#include "core/update/data/windows/authenticode.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: authenticode_probe <file>\n");
        return 2;
    }
    using core::authenticode::Outcome;
    const core::authenticode::Check check = core::authenticode::checkFile(argv[1]);
    const char* outcome = check.outcome == Outcome::signedValid   ? "valid"
                          : check.outcome == Outcome::noSignature ? "unsigned"
                                                                  : "invalid";
    std::printf("%s\t%08lx\t%s\n", outcome, static_cast<unsigned long>(check.status), check.signer.c_str());
    return 0;
}
