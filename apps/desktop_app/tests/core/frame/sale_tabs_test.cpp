/*
 * Drives a SaleTabList through its public calls to pin down how it numbers tabs, moves the
 * selection and never becomes empty. withTabs builds each starting list from addTab, closeTab and
 * select, so the table cases rest on those calls as well. Each case then makes one change and
 * compares the open numbers or the selected tab with the table.
 */
#include "core/frame/sale_tabs.h"

#include <gtest/gtest.h>

using namespace core;

namespace {
// The numbers must be ascending and within 1 to 9. An empty list would give {1}, because closing
// the last tab opens a fresh one.
SaleTabList withTabs(std::vector<int> numbers, int selectedNumber) {
    SaleTabList list;
    // Tab 1 exists; add until the wanted numbers are present, then close the others.
    while (int(list.tabs().size()) < 9) list.addTab();
    for (int n = 1; n <= 9; ++n)
        if (std::find(numbers.begin(), numbers.end(), n) == numbers.end()) list.closeTab(n);
    // select() takes a position, not a tab number: with {1, 9} open, tab 9 is at index 1.
    for (int i = 0; i < int(list.tabs().size()); ++i)
        if (list.tabs()[size_t(i)].number == selectedNumber) list.select(i);
    return list;
}
int selectedNumber(const SaleTabList& l) { return l.tabs()[size_t(l.selectedIndex())].number; }
}  // namespace

TEST(SaleTabList, NewTabTakesTheNumberAfterTheHighestWrappingPastNine) {
    const struct {
        std::vector<int> open;
        int expected;
        std::vector<int> after;
    } cases[] = {
        {{1, 2, 3}, 4, {1, 2, 3, 4}},
        {{1, 3}, 4, {1, 3, 4}},                                      // tab 2 was closed: highest is 3
        {{1, 9}, 2, {1, 2, 9}},                                      // 9 wraps to 1, in use, then 2
        {{2, 3, 4, 5, 6, 7, 8, 9}, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}},  // placed first by the sort
    };
    for (const auto& c : cases) {
        SaleTabList list = withTabs(c.open, c.open.front());
        ASSERT_EQ(list.numbers(), c.open);
        ASSERT_TRUE(list.addTab());
        EXPECT_EQ(list.numbers(), c.after);
        EXPECT_EQ(selectedNumber(list), c.expected) << "the new tab is selected";
    }
    SaleTabList full = withTabs({1, 2, 3, 4, 5, 6, 7, 8, 9}, 1);
    EXPECT_FALSE(full.addTab()) << "nine open: ignored";
    EXPECT_EQ(full.tabs().size(), 9u);
}

TEST(SaleTabList, ClosingKeepsASensibleSelection) {
    // Closing another tab keeps the selected number although its index may shift. Closing the
    // selected one moves to the right neighbour, or to the left at the end.
    const struct {
        std::vector<int> open;
        int selected;
        int closed;
        int expectSelected;
    } cases[] = {
        {{1, 2, 3}, 3, 1, 3},
        {{1, 2, 3}, 2, 2, 3},
        {{1, 2}, 2, 2, 1},
        {{1, 2, 3}, 1, 3, 1},
    };
    for (const auto& c : cases) {
        SaleTabList list = withTabs(c.open, c.selected);
        list.closeTab(c.closed);
        EXPECT_EQ(selectedNumber(list), c.expectSelected) << "close " << c.closed << " with " << c.selected;
    }
}

TEST(SaleTabList, ClosingTheLastTabOrAllGivesAFreshTabOne) {
    SaleTabList list;
    // Both tabs carry number 1, so only the key tells them apart.
    const quint64 firstKey = list.tabs().front().key;
    list.closeTab(1);
    ASSERT_EQ(list.numbers(), std::vector<int>{1});
    EXPECT_NE(list.tabs().front().key, firstKey) << "a fresh page";
    list.addTab();
    list.addTab();
    list.closeAll();
    EXPECT_EQ(list.numbers(), std::vector<int>{1});
    EXPECT_EQ(list.selectedIndex(), 0);
}
