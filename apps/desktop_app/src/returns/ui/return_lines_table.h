#pragma once
// The lines of the sale return being entered: SN, Name, Quantity, Unit, Price, Total Price and
// the row's actions (View opens "Product Line Details", Edit loads the line into the editor,
// Delete asks first). The row of the line open in the editor is light blue and its actions are
// off. The arrow keys walk the rows.
#include "returns/state/sale_return_entry_cubit.h"
#include "vouchers/entry/ui/product_line_details_dialog.h"
#include "vouchers/return_entry/ui/return_lines_frame.h"

#include <QLocale>

#include <functional>

#include <vector>

namespace returns {

// The "Product Line Details" rows of a return line: its invoice number first (empty for a line
// without invoice), amounts not rounded.
std::vector<vouchers::entry::LineDetailRow> returnLineDetailRows(const ReturnLine& line, const QLocale& locale);

// The shared dialog over the rows of one return line.
class ReturnLineDetailsDialog : public vouchers::entry::LineDetailsDialog {
    Q_OBJECT
public:
    ReturnLineDetailsDialog(const ReturnLine& line, std::function<void()> onClose, std::function<void()> onRemove,
                            QWidget* parent = nullptr);
};

class ReturnLinesTable : public vouchers::ReturnLinesFrame {
    Q_OBJECT
public:
    explicit ReturnLinesTable(SaleReturnEntryCubit& cubit, QWidget* parent = nullptr);
};

}  // namespace returns
