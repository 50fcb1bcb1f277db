#pragma once
// Signing and random values of the stand-in server (OpenSSL libcrypto).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace standin {

std::string base64UrlEncode(std::string_view bytes);
std::optional<std::string> base64UrlDecode(std::string_view text);

std::string randomBytes(std::size_t count);
std::string randomHex(std::size_t byteCount);
std::string newUuid();  // random UUID version 4, lower case
int randomOtpCode();    // 10000..99999: five digits, never a leading zero
std::string sha256Hex(std::string_view bytes);
bool constantTimeEquals(std::string_view a, std::string_view b);

// Whether bcrypt of `secret` with the salt and cost that `storedHash` carries gives that hash
// (libxcrypt). A stored value that is not a bcrypt hash matches nothing.
bool bcryptMatches(std::string_view secret, const std::string& storedHash);
// A bcrypt hash of `secret` with a fresh salt of version 2b and the given cost.
std::string bcryptHash(std::string_view secret, int cost);

// HS256 JSON Web Token over the given claims.
std::string signJwt(const nlohmann::ordered_json& claims, std::string_view key);
// The claims of a token signed with key, or nothing when the token is malformed, not HS256,
// wrongly signed, or expired at nowSeconds ("exp" is required).
std::optional<nlohmann::json> verifyJwt(std::string_view token, std::string_view key, std::int64_t nowSeconds);

}  // namespace standin
