#pragma once
// "Product Line Details": the read-only dialog of one cart line, with "Remove" and "Okay". The
// layout, the rows and the buttons are shared by the sale cart and the sale return lines.
#include "sales/data/sale_models.h"

#include <QFrame>
#include <QLocale>
#include <QString>

#include <functional>
#include <vector>

namespace uikit {
class ModalOverlay;
}

namespace sales {

// A label with ": " on the left, an optional small note in the middle, the value on the right;
// or a separator line.
struct LineDetailRow {
    QString label;
    QString note;
    QString value;
    bool separator = false;
    bool operator==(const LineDetailRow&) const = default;
};

class LineDetailsDialog : public QFrame {
    Q_OBJECT
public:
    // "Remove" closes the dialog, then runs onRemove; "Okay" only closes it.
    LineDetailsDialog(std::vector<LineDetailRow> rows, std::function<void()> onClose, std::function<void()> onRemove,
                      QWidget* parent = nullptr);
    const std::vector<LineDetailRow>& rows() const { return rows_; }

private:
    std::vector<LineDetailRow> rows_;
};

// The rows of a sale line, amounts rounded to `decimals`.
std::vector<LineDetailRow> saleLineDetailRows(const SaleLine& line, int decimals, const QLocale& locale);

// Opens the sale line's dialog over the context's window; `onDone` runs when it has closed.
uikit::ModalOverlay* showSaleLineDetailsDialog(const SaleLine& line, int decimals, QWidget* context,
                                               std::function<void()> onRemove, std::function<void()> onDone = {});

}  // namespace sales
