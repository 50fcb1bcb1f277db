#pragma once
// Request bodies are outside input: their nesting is bounded before the parser or anything that
// recurses over the result (dump, comparisons) ever sees them.
#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

namespace standin {

inline constexpr int kMaxJsonDepth = 32;

// True when no array or object in `text` nests deeper than maxDepth (strings are skipped).
bool jsonDepthWithin(const std::string& text, int maxDepth = kMaxJsonDepth);

// nlohmann's parse without exceptions; a body nested too deep reads as discarded.
template <typename Json = nlohmann::json>
Json parseRequestJson(const std::string& text) {
    if (!jsonDepthWithin(text)) return Json(Json::value_t::discarded);
    return Json::parse(text, nullptr, false);
}

}  // namespace standin
