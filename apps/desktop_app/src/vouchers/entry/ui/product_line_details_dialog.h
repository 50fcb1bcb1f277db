#pragma once
// "Product Line Details": the read-only dialog of one cart line, with "Remove" and "Okay". The
// sale cart's and the sale return lines' members share its layout, rows, texts and buttons; each
// adds rows of its own and gives its amounts already worded.
#include <QFrame>
#include <QLocale>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace uikit {
class ModalOverlay;
}

namespace vouchers::entry {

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

// What every member shows of its line.
struct LineDetailFigures {
    QString productName;
    double quantity = 0;
    QString unitName;
    std::optional<QString> unitConversion;  // the conversion's text; none: no conversion row
    QString unitPrice;                      // worded
};

// Product name, quantity, unit, the unit conversion when there is one, unit price, a separator.
std::vector<LineDetailRow> lineDetailHeadRows(const LineDetailFigures& line);

// The amounts, worded by the member; a discount or VAT of 0 has no row.
struct LineDetailAmounts {
    QString subTotal;
    double discount = 0;
    QString discountText;
    double vatPercent = 0;
    QString vatAmount;
    QString total;
};

// Sub total with its note, discount, VAT, a separator, total price.
std::vector<LineDetailRow> lineDetailTotalRows(const LineDetailFigures& line, const LineDetailAmounts& amounts);

// Opens the dialog of `rows` over the context's window; `onDone` runs when it has closed.
uikit::ModalOverlay* showLineDetailsDialog(std::vector<LineDetailRow> rows, QWidget* context,
                                           std::function<void()> onRemove, std::function<void()> onDone = {});

}  // namespace vouchers::entry
