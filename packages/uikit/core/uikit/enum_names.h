#pragma once
// An enum's name (or any value) from a table in the enumerators' order, for enums numbered 0..Last.
// The table must hold Last + 1 entries, so an enumerator added without its entry does not compile.
#include <QString>

#include <cstddef>

namespace uikit {

// The enumerator's entry of a table of any values; `fallback` for a value outside the enumerators.
template <auto Last, typename T, std::size_t N>
T enumValue(decltype(Last) value, const T (&values)[N], const T& fallback) {
    static_assert(N == static_cast<std::size_t>(Last) + 1, "one value for each enumerator");
    const auto at = static_cast<std::size_t>(value);
    return at < N ? values[at] : fallback;
}

// The name itself; `fallback` for a value outside the enumerators.
template <auto Last, std::size_t N>
constexpr const char* enumLiteral(decltype(Last) value, const char* const (&names)[N], const char* fallback) {
    static_assert(N == static_cast<std::size_t>(Last) + 1, "one name for each enumerator");
    const auto at = static_cast<std::size_t>(value);
    return at < N ? names[at] : fallback;
}

// The name as a text; `fallback` for a value outside the enumerators.
template <auto Last, std::size_t N>
QString enumName(decltype(Last) value, const char* const (&names)[N], const QString& fallback = {}) {
    const char* name = enumLiteral<Last>(value, names, nullptr);
    return name ? QString::fromUtf8(name) : fallback;
}

}  // namespace uikit
