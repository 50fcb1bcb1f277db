/*
 * Keeps a list of numbered tabs that is never empty, sorted by number, with one valid selected
 * index. Each opened or reset tab gets a new key, so a reused number can be told from the tab that
 * had it before.
 */
#include "core/frame/sale_tabs.h"

#include <algorithm>

namespace core {

SaleTabList::SaleTabList(int maxTabs) : maxTabs_(std::max(1, maxTabs)) { closeAll(); }

std::vector<int> SaleTabList::numbers() const {
    std::vector<int> out;
    for (const TabEntry& t : tabs_) out.push_back(t.number);
    return out;
}

bool SaleTabList::addTab() {
    if (int(tabs_.size()) >= maxTabs_) return false;
    auto inUse = [this](int n) {
        return std::any_of(tabs_.begin(), tabs_.end(), [n](const TabEntry& t) { return t.number == n; });
    };
    int highest = 0;
    for (const TabEntry& t : tabs_) highest = std::max(highest, t.number);
    // With a maximum of 9 and tabs 1, 2 and 9, 9 % 9 + 1 gives 1, then the loop passes 2 and stops
    // at 3. The size check above guarantees a free number, so the loop ends.
    int number = highest % maxTabs_ + 1;
    while (inUse(number)) number = number % maxTabs_ + 1;
    const TabEntry entry{number, nextKey()};
    tabs_.push_back(entry);
    std::sort(tabs_.begin(), tabs_.end(), [](const TabEntry& a, const TabEntry& b) { return a.number < b.number; });
    selected_ = int(std::find(tabs_.begin(), tabs_.end(), entry) - tabs_.begin());
    return true;
}

void SaleTabList::closeTab(int number) {
    if (tabs_.size() <= 1) {
        closeAll();
        return;
    }
    auto it = std::find_if(tabs_.begin(), tabs_.end(), [number](const TabEntry& t) { return t.number == number; });
    if (it == tabs_.end()) return;
    const int s = selected_;
    const int r = int(it - tabs_.begin());
    tabs_.erase(it);
    const int n = int(tabs_.size());
    int next;
    // Of tabs 1 to 4 with index 2 selected, closing tab 1 gives index 1, still tab 3.
    if (s < n)
        next = r < s ? s - 1 : s;
    else
        next = n - 1;
    selected_ = std::clamp(next, 0, n - 1);
}

void SaleTabList::closeAll() {
    tabs_ = {TabEntry{1, nextKey()}};
    selected_ = 0;
}

void SaleTabList::select(int index) {
    if (index >= 0 && index < int(tabs_.size())) selected_ = index;
}

}  // namespace core
