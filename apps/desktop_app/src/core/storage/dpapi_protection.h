#pragma once
// The Windows data protection API for the current user, with no Qt in its interface: bytes in,
// bytes out, none when the system refuses (a blob of another user or machine, or a damaged one).
#include <optional>
#include <string>
#include <string_view>

namespace core::dpapi {

std::optional<std::string> protect(std::string_view plain);
// The answer's own copy inside the system is wiped before it is freed.
std::optional<std::string> unprotect(std::string_view sealed);

}  // namespace core::dpapi
