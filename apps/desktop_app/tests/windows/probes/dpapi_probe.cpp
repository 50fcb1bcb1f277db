// The data protection core on its own, run under Wine by the Windows tests:
//   dpapi_probe <secret>   protects the secret and reads it back, then reads the blob with each of
//                          its bytes changed in turn ("damaged": per byte r for refused, s for the
//                          secret, d for any other answer) and cut short; one tab-separated line each.
#include "core/storage/dpapi_protection.h"

#include <cstdio>
#include <optional>
#include <string>

namespace {

std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: dpapi_probe <secret>\n");
        return 2;
    }
    const std::string secret = argv[1];
    const std::optional<std::string> sealed = core::dpapi::protect(secret);
    if (!sealed) {
        std::printf("protect\trefused\n");
        return 0;
    }
    std::printf("protect\t%zu\t%d\n", sealed->size(), int(sealed->find(secret) != std::string::npos));
    const std::optional<std::string> opened = core::dpapi::unprotect(*sealed);
    std::printf("unprotect\t%s\n", opened ? hex(*opened).c_str() : "refused");
    std::string answers;
    for (std::size_t at = 0; at < sealed->size(); ++at) {
        std::string damaged = *sealed;
        damaged[at] = char(damaged[at] ^ 0x5a);
        const std::optional<std::string> read = core::dpapi::unprotect(damaged);
        answers += !read ? 'r' : *read == secret ? 's' : 'd';
    }
    std::printf("damaged\t%s\n", answers.c_str());
    const std::string cut = sealed->substr(0, sealed->size() - 8);
    std::printf("truncated\t%s\n", core::dpapi::unprotect(cut) ? "accepted" : "refused");
    return 0;
}
