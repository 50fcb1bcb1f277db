#pragma once
// The numbered tabs of the sale entry: at most nine sales open side by side.
#include <QString>

#include <vector>

namespace core {

struct TabEntry {
    int number = 1;   // 1 to the maximum
    quint64 key = 0;  // keeps the tab's page alive while the list changes
    bool operator==(const TabEntry&) const = default;
};

// The tab list and the selected index, without widgets.
class SaleTabList {
public:
    explicit SaleTabList(int maxTabs = 9);

    const std::vector<TabEntry>& tabs() const { return tabs_; }
    int selectedIndex() const { return selected_; }
    int maxTabs() const { return maxTabs_; }
    std::vector<int> numbers() const;

    // Adds the next free number after the highest in use (wrapping after the maximum), sorted by
    // number, and selects it. False when every tab is open.
    bool addTab();
    // Closing the only tab resets to a fresh tab 1.
    void closeTab(int number);
    void closeAll();
    void select(int index);

private:
    quint64 nextKey() { return ++keyCounter_; }
    int maxTabs_;
    std::vector<TabEntry> tabs_;
    int selected_ = 0;
    quint64 keyCounter_ = 0;
};

}  // namespace core
