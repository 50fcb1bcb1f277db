/*
 * Checks the projected supplier balance as a plain calculation on copies of an entry state, with
 * no page involved, so a case can set the paid amount and the stored due directly, even to values
 * that are awkward to reach by typing.
 */
#include "purchases/state/purchase_entry_summary.h"

#include "purchase_state_fixture.h"

#include <gtest/gtest.h>

using namespace purchases;
using namespace purchases_test;

// A bill of 1,000 against suppliers of either balance kind.
TEST_F(PurchaseEntryTest, TheProjectedSupplierBalanceFollowsTheBalanceKindAndWhatTheBillLeaves) {
    auto cubit = open();
    addLine(*cubit, "pr-1", 10, 100);
    // What the bill leaves is added to what is owed: payable 100 with 970 paid gives 100 + 30 =
    // 130. A balance can change sides, as receivable 100 with 130 left due becomes payable 30. In
    // the editing case the bill is settled and the stored due of -50 is taken off, so 100 + 50 =
    // 150.
    const struct {
        const char* what;
        double due, advance;  // the supplier's own
        double paid;
        bool editing;
        double storedDue;
        double receivable, payable;
    } cases[] = {
        {"payable 100, 30 left due", 0, 100, 970, false, 0, 0, 130},
        {"payable 100, advance 130", 0, 100, 1130, false, 0, 30, 0},
        {"payable 100, settled", 0, 100, 1000, false, 0, 0, 100},
        {"receivable 100, 30 left due", 100, 0, 970, false, 0, 70, 0},
        {"receivable 100, 130 left due", 100, 0, 870, false, 0, 0, 30},
        {"receivable 100, advance 30", 100, 0, 1030, false, 0, 130, 0},
        {"receivable 100, settled", 100, 0, 1000, false, 0, 100, 0},
        {"editing: the stored due counts in the amount, not the kind", 0, 100, 1000, true, -50, 0, 150},
    };
    for (const auto& c : cases) {
        // A fresh copy per case, so that no value carries over to the next.
        PurchaseEntryState s = cubit->state();
        parties::Party p = supplier("su-1");
        p.totalDue = c.due;
        p.totalAdvance = c.advance;
        s.supplier = p;
        s.paidAmount = c.paid;
        s.editing = c.editing;
        s.storedDue = c.storedDue;
        EXPECT_EQ(projectedSupplierBalance(s), (ProjectedSupplierBalance{c.receivable, c.payable})) << c.what;
    }
    PurchaseEntryState none = cubit->state();
    none.supplier.reset();
    EXPECT_EQ(projectedSupplierBalance(none), ProjectedSupplierBalance{}) << "no supplier";
}
