#pragma once
// The purchase's lines, newest first, in the entry screens' cart: looking at a line opens its
// details dialog, editing loads it into the line panel.
#include "core/foundation/subscription.h"
#include "purchases/state/purchase_entry_cubit.h"
#include "vouchers/entry/ui/cart_table.h"

#include <QPointer>

namespace purchases {

class PurchaseCartTable : public vouchers::entry::LineCartTable<PurchaseLine> {
    Q_OBJECT
public:
    // The focus goes to `editFocus` after an edit.
    PurchaseCartTable(PurchaseEntryCubit& cubit, QWidget* editFocus, QWidget* parent = nullptr);

    std::optional<int> selectedRow() const { return highlightedRow(); }
    void select(int row) { highlight(row); }

    void viewLine(int row) override;
    void editLine(int row) override;
    void removeLine(int row) override;

private:
    void follow(const PurchaseEntryState& state);

    PurchaseEntryCubit& cubit_;
    int decimals_ = 2;
    core::Subscription watch_;
};

}  // namespace purchases
