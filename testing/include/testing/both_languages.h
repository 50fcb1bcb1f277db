#pragma once
// The two languages a screen is checked and pictured in, each with the suffix of its pictures:
// `for (const auto& [language, suffix] : testing_support::kBothLanguages)`.
#include "uikit/l10n.h"

#include <utility>

namespace testing_support {

inline constexpr std::pair<uikit::Language, const char*> kBothLanguages[] = {{uikit::Language::english, "en"},
                                                                             {uikit::Language::bengali, "bn"}};

}  // namespace testing_support
