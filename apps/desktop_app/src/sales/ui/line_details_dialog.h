#pragma once
// The sale cart's "Product Line Details": the shared dialog with the sale line's batch, serial
// numbers and warranty, amounts rounded to the decimal setting.
#include "sales/data/sale_models.h"
#include "vouchers/entry/ui/product_line_details_dialog.h"

#include <QLocale>

#include <functional>
#include <vector>

namespace uikit {
class ModalOverlay;
}

namespace sales {

using LineDetailRow = vouchers::entry::LineDetailRow;

// The rows of a sale line, amounts rounded to `decimals`.
std::vector<LineDetailRow> saleLineDetailRows(const SaleLine& line, int decimals, const QLocale& locale);

// The shared dialog over the rows of one sale line.
class SaleLineDetailsDialog : public vouchers::entry::LineDetailsDialog {
    Q_OBJECT
public:
    SaleLineDetailsDialog(const SaleLine& line, int decimals, std::function<void()> onClose,
                          std::function<void()> onRemove, QWidget* parent = nullptr);
};

// Opens the sale line's dialog over the context's window; `onDone` runs when it has closed.
uikit::ModalOverlay* showSaleLineDetailsDialog(const SaleLine& line, int decimals, QWidget* context,
                                               std::function<void()> onRemove, std::function<void()> onDone = {});

}  // namespace sales
