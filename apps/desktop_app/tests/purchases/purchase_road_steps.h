#pragma once
// A step the roads through the whole application take in the purchase screens.
#include "purchases/ui/purchase_entry_page.h"
#include "purchases/ui/purchase_line_panel.h"
#include "purchases/ui/purchase_list_pages.h"
#include "testing/application_road.h"
#include "testing/event_loop.h"
#include "testing/screen_driver.h"
#include "uikit/buttons.h"
#include "uikit/headers.h"
#include "uikit/searchable_dropdown.h"

#include <gtest/gtest.h>

namespace purchases_road {

// From the panel to the purchase list and its Add New, to the entry page (in `page`) once its
// product picker's first search has answered. Fails the test (fatally) where it does not come.
inline void openNewPurchase(testing_support::ScreenDriver& screen, purchases::PurchaseEntryPage*& page) {
    testing_support::openFromPanel(screen, "purchase", "purchase");
    auto* list = screen.find<purchases::PurchaseListPage>("purchaseListPage");
    ASSERT_TRUE(list);
    screen.click(list->header()->addButton());
    page = nullptr;
    ASSERT_TRUE(testing_support::waitUntil([&] {
        page = screen.window()->findChild<purchases::PurchaseEntryPage*>();
        return page && page->isVisible() && !page->body()->linePanel()->productField()->isSearching() &&
               !page->body()->linePanel()->productField()->entries().empty();
    }, 20000));
}

}  // namespace purchases_road
