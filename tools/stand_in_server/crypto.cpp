/*
 * Encodes, hashes and signs for the rest of the program, and draws its random values, with binary
 * data carried in std::string. The hex, UUID and code generators draw from randomBytes(), and both
 * the bcrypt and the token check end in constantTimeEquals(). signJwt() joins two base64url parts
 * and an HMAC over them; verifyJwt() splits them again and reads the claims after the signature
 * has matched. No call leaves state behind for the next.
 */
#include "crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <crypt.h>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace standin {

std::string base64UrlEncode(std::string_view bytes) {
    // EVP_EncodeBlock writes four characters for every started group of three bytes and then a
    // NUL, hence the extra byte: 5 bytes need 4 * 2 + 1 = 9.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    while (!out.empty() && out.back() == '=') out.pop_back();
    for (char& c : out) {
        if (c == '+')
            c = '-';
        else if (c == '/')
            c = '_';
    }
    return out;
}

std::optional<std::string> base64UrlDecode(std::string_view text) {
    std::string b64(text);
    for (char& c : b64) {
        if (c == '-')
            c = '+';
        else if (c == '_')
            c = '/';
        else if (c == '+' || c == '/' || c == '=')
            return std::nullopt;
    }
    // A single left-over character carries six bits, too few for a byte.
    if (b64.size() % 4 == 1) return std::nullopt;
    const std::size_t pad = (4 - b64.size() % 4) % 4;
    b64.append(pad, '=');
    std::string out(b64.size() / 4 * 3 + 1, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(b64.data()), static_cast<int>(b64.size()));
    if (n < 0) return std::nullopt;
    // The decoder counts the zero bytes that padding stands for, so they are cut off: 6 characters
    // get pad 2, decode to n = 6 and leave 4 bytes.
    out.resize(static_cast<std::size_t>(n) - pad);
    return out;
}

std::string randomBytes(std::size_t count) {
    std::string out(count, '\0');
    // Throwing keeps a failed draw from being used as a row of zero bytes.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1)
        throw std::runtime_error("secure random source failed");
    return out;
}

std::string randomHex(std::size_t byteCount) {
    static const char* digits = "0123456789abcdef";
    const std::string raw = randomBytes(byteCount);
    std::string out;
    out.reserve(byteCount * 2);
    // The unsigned type keeps bytes from 0x80 up from becoming negative indexes; 0xAF gives 'a',
    // then 'f'.
    for (unsigned char c : raw) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

std::string newUuid() {
    std::string raw = randomBytes(16);
    // The high half of byte 6 becomes the version digit 4; the top two bits of byte 8 become 10,
    // so its first digit is 8, 9, a or b.
    raw[6] = static_cast<char>((raw[6] & 0x0f) | 0x40);
    raw[8] = static_cast<char>((raw[8] & 0x3f) | 0x80);
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
        const auto c = static_cast<unsigned char>(raw[i]);
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

int randomOtpCode() {
    const std::string raw = randomBytes(4);
    std::uint32_t v = 0;
    for (unsigned char c : raw) v = (v << 8) | c;
    // The remainder lies in 0..89999: v = 90005 leaves 5 and gives 10005.
    return 10000 + static_cast<int>(v % 90000u);
}

std::string sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_sha256(), nullptr);
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < len; ++i) {
        out.push_back(digits[digest[i] >> 4]);
        out.push_back(digits[digest[i] & 15]);
    }
    return out;
}

namespace {
std::optional<std::string> cryptText(std::string_view secret, const std::string& setting) {
    // crypt_data is a large structure, so it goes on the heap, and a fresh one per call keeps
    // concurrent calls apart.
    auto data = std::make_unique<crypt_data>();
    std::memset(data.get(), 0, sizeof(crypt_data));
    const std::string phrase(secret);
    const char* out = crypt_rn(phrase.c_str(), setting.c_str(), data.get(), sizeof(crypt_data));
    // libxcrypt reports failure with null or with a text that starts with '*'.
    if (!out || out[0] == '*') return std::nullopt;
    return std::string(out);
}
}  // namespace

bool bcryptMatches(std::string_view secret, const std::string& storedHash) {
    if (storedHash.size() != 60 || storedHash.rfind("$2", 0) != 0) return false;
    // crypt_rn stops reading at a NUL, so without this "ab\0c" would be checked as "ab".
    if (secret.find('\0') != std::string_view::npos) return false;
    const auto hash = cryptText(secret, storedHash);
    return hash && constantTimeEquals(*hash, storedHash);
}

std::string bcryptHash(std::string_view secret, int cost) {
    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    // With no random bytes handed in, libxcrypt takes the salt from the system's random source.
    if (!crypt_gensalt_rn("$2b$", static_cast<unsigned long>(cost), nullptr, 0, setting, sizeof setting))
        throw std::runtime_error("bcrypt salt");
    const auto hash = cryptText(secret, setting);
    if (!hash) throw std::runtime_error("bcrypt hash");
    return *hash;
}

bool constantTimeEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

namespace {
std::string hmacSha256(std::string_view key, std::string_view data) {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
         data.size(), mac, &len);
    // The raw 32 bytes, not hex: a JWT signature is the base64url form of the MAC itself.
    return std::string(reinterpret_cast<const char*>(mac), len);
}
}  // namespace

std::string signJwt(const nlohmann::ordered_json& claims, std::string_view key) {
    const nlohmann::ordered_json header = {{"alg", "HS256"}, {"typ", "JWT"}};
    const std::string signingInput = base64UrlEncode(header.dump()) + "." + base64UrlEncode(claims.dump());
    return signingInput + "." + base64UrlEncode(hmacSha256(key, signingInput));
}

std::optional<nlohmann::json> verifyJwt(std::string_view token, std::string_view key, std::int64_t nowSeconds) {
    const auto first = token.find('.');
    if (first == std::string_view::npos) return std::nullopt;
    const auto second = token.find('.', first + 1);
    if (second == std::string_view::npos || token.find('.', second + 1) != std::string_view::npos) return std::nullopt;
    const std::string_view signingInput = token.substr(0, second);
    const auto signature = base64UrlDecode(token.substr(second + 1));
    // The signature is checked over the characters as received, before any JSON in the token is
    // parsed.
    if (!signature || !constantTimeEquals(*signature, hmacSha256(key, signingInput))) return std::nullopt;
    const auto header = base64UrlDecode(token.substr(0, first));
    const auto payload = base64UrlDecode(token.substr(first + 1, second - first - 1));
    if (!header || !payload) return std::nullopt;
    // The false argument turns exceptions off: broken JSON comes back as a discarded value, which
    // fails is_object() below.
    const auto h = nlohmann::json::parse(*header, nullptr, false);
    const auto p = nlohmann::json::parse(*payload, nullptr, false);
    if (!h.is_object() || !p.is_object()) return std::nullopt;
    if (h.value("alg", "") != "HS256") return std::nullopt;
    if (!p.contains("exp") || !p["exp"].is_number_integer()) return std::nullopt;
    // A token has already expired in the second its exp names: with exp 1000 it passes at 999 and
    // fails at 1000.
    if (p["exp"].get<std::int64_t>() <= nowSeconds) return std::nullopt;
    return p;
}

}  // namespace standin
