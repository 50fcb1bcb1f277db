#pragma once
// The lines of the sale return being entered: SN, Name, Quantity, Unit, Price, Total Price and
// the row's actions (Edit loads the line into the editor, Delete asks first). The row of the
// line open in the editor is light blue and its actions are off. The arrow keys walk the rows.
#include "returns/state/sale_return_entry_cubit.h"
#include "vouchers/return_entry/ui/return_lines_frame.h"

namespace returns {

class ReturnLinesTable : public vouchers::ReturnLinesFrame {
    Q_OBJECT
public:
    explicit ReturnLinesTable(SaleReturnEntryCubit& cubit, QWidget* parent = nullptr);
};

}  // namespace returns
