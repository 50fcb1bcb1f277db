#pragma once
// The cart of a sale entry tab, newest line first, in the entry screens' cart: looking at a line
// opens its details dialog, editing loads it into the line editor.
#include "core/foundation/subscription.h"
#include "sales/state/sale_entry_cubit.h"
#include "vouchers/entry/ui/cart_table.h"

#include <QPointer>

namespace sales {

class SaleCartTable : public vouchers::entry::LineCartTable<SaleLine> {
    Q_OBJECT
public:
    // The focus goes to `returnFocus` after a view or a removal, to `editFocus` after an edit.
    SaleCartTable(SaleEntryCubit& cubit, QWidget* returnFocus, QWidget* editFocus, QWidget* parent = nullptr);

    void viewLine(int row) override;
    void editLine(int row) override;
    void removeLine(int row) override;

private:
    void follow(const SaleEntryState& state);

    SaleEntryCubit& cubit_;
    QPointer<QWidget> returnFocus_;
    core::Subscription watch_;
};

}  // namespace sales
