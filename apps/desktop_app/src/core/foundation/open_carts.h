#pragma once
// How many of the counter's carts hold lines: closing the window, signing out or switching the
// business would lose them, so those ask first. The sales area answers; nothing stores the carts.
#include "uikit/l10n.h"
#include "uikit/number_format.h"

#include <QString>

#include <functional>
#include <utility>

namespace core {

class OpenCarts {
public:
    using Count = std::function<int()>;
    void answerWith(Count count) { count_ = std::move(count); }
    int count() const { return count_ ? count_() : 0; }

private:
    Count count_;
};

inline constexpr uikit::Tx kCartsWouldGo{"Sale carts with products not saved, which would be lost: %1.",
                                         "সংরক্ষণ না করা পণ্যসহ বিক্রয়ের যে কার্টগুলো হারিয়ে যাবে: %1টি।"};

// `question` after the warning that names how many sale carts would go, when any would.
inline QString withCartsThatWouldGo(const QString& question, int carts) {
    if (carts <= 0) return question;
    return uikit::tr2(kCartsWouldGo).arg(uikit::formatCountOnScreen(carts)) + QLatin1Char('\n') + question;
}

}  // namespace core
