#pragma once
// The keys of a JSON object in the order it holds them, for a test of what a model writes.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace testing_support {

inline std::vector<std::string> keysOf(const nlohmann::ordered_json& json) {
    std::vector<std::string> keys;
    for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
    return keys;
}

}  // namespace testing_support
