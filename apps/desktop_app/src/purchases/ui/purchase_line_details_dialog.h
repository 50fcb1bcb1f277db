#pragma once
// "Product Line Details": the read-only dialog of one purchase line, with "Remove" and "Okay".
#include "purchases/data/purchase_models.h"
#include "uikit/dates.h"

#include <QFrame>
#include <QLocale>
#include <QString>

#include <functional>
#include <vector>

namespace uikit {
class ModalOverlay;
}

namespace purchases {

// A label, an optional caption and the value; or a divider.
struct PurchaseLineDetailRow {
    QString label;
    QString caption;
    QString value;
    bool divider = false;
    bool operator==(const PurchaseLineDetailRow&) const = default;
};

// The rows of a line as the dialog shows them, dates in `dateType`'s format.
std::vector<PurchaseLineDetailRow> purchaseLineDetailRows(const PurchaseLine& line, const QLocale& locale,
                                                          uikit::DateType dateType = uikit::DateType::simpleDate);

class PurchaseLineDetailsDialog : public QFrame {
    Q_OBJECT
public:
    // "Remove" closes the dialog, then runs onRemove; "Okay" only closes it.
    PurchaseLineDetailsDialog(const PurchaseLine& line, uikit::DateType dateType, std::function<void()> onClose,
                              std::function<void()> onRemove, QWidget* parent = nullptr);
    const std::vector<PurchaseLineDetailRow>& rows() const { return rows_; }

private:
    std::vector<PurchaseLineDetailRow> rows_;
};

// Opens the dialog over the context's window; `onDone` runs once it has closed.
uikit::ModalOverlay* showPurchaseLineDetailsDialog(const PurchaseLine& line, uikit::DateType dateType, QWidget* context,
                                                   std::function<void()> onRemove, std::function<void()> onDone = {});

}  // namespace purchases
