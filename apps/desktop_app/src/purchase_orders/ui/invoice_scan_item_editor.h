#pragma once
// The item table of the scan review: a header and one editable row of 19 cells per review item.
// Every edit goes to the state object at once; cells take their text from the item when the row
// is first shown, and the arrow keys walk one column across the rows.
#include "core/foundation/subscription.h"
#include "parties/data/party_models.h"
#include "products/data/product_models.h"
#include "purchase_orders/data/invoice_scan_models.h"
#include "vouchers/entry/ui/dropdown_search.h"

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QHBoxLayout;
class QVBoxLayout;

namespace uikit {
class SearchableDropdown;
}

namespace purchase_orders {

// The refresh icon of the scan pages' "Refresh" buttons.
QIcon scanRefreshIcon();
// The white, outlined look of the scan pages' secondary buttons (their icons are drawn in the primary colour).
void styleOutlinedScanButton(QPushButton* button);
// The filled primary look of the scan pages' main button (Scan Selected, Confirm & Save).
void styleFilledScanButton(QPushButton* button);
// A scan page's button named `name`, dressed by `style`, that calls `clicked`.
QPushButton* makeScanButton(QWidget* page, const QIcon& icon, const QString& text, const QString& name,
                            void (*style)(QPushButton*), std::function<void()> clicked);
// The scan pages' bar in `bar`: a back arrow named `backName` (none without `back`), the title and
// a "Refresh" button named `refreshName` that calls `refresh`; answers that button.
QPushButton* addScanBar(QWidget* page, QHBoxLayout* bar, const QString& backName, std::function<void()> back,
                        const QString& title, const QString& refreshName, std::function<void()> refresh);
// A small spinner drawn at `angle` degrees, shown in place of a busy button's icon.
QIcon scanSpinnerIcon(int angle, const QColor& colour);
// A message the scan page has not shown yet as a toast, red for a failure, else green; `shown`
// then holds it.
void toastNewScanMessage(QWidget* page, QString& shown, const QString& message, bool failure);

// The scan pages' supplier drop-down: each typed text asks the state object's searchSuppliers
// (the database answers with a page of parties), a row shows the supplier's name and mobile, and
// the chosen one goes to `choose`.
template <class Cubit, class Choose>
void searchScanSuppliers(QObject* page, uikit::SearchableDropdown* dropdown, QList<parties::Party>* shown,
                         Cubit* cubit, Choose choose) {
    vouchers::entry::feedDropdownSearch(
        page, dropdown, shown,
        [cubit](const QString& text, auto answer) { cubit->searchSuppliers(text, std::move(answer)); },
        [](const parties::Party& p) { return uikit::DropdownEntry{p.partyName, p.mobileNumber}; });
    vouchers::entry::chooseFromShown(page, dropdown, shown, std::move(choose));
}

// Spins a busy button's icon (30 degrees every 80 ms) while its work runs; `resting` comes back
// when it ends.
class ScanButtonSpinner : public QTimer {
public:
    ScanButtonSpinner(QPushButton* button, QIcon resting, QObject* parent);
    // Starts or stops with `busy`.
    void follow(bool busy);

private:
    QPushButton* button_;
    QIcon resting_;
    int angle_ = 0;
};

struct ScanItemColumn {
    QString title;
    int width;
};
// The 19 columns in order; cells are 8 apart.
const std::vector<ScanItemColumn>& scanItemColumns();
inline constexpr int kScanItemCellGap = 8;

// "Not Found" without a suggestion; otherwise the score ("92", "87.5") and "%".
QString matchScoreText(double score, bool hasSuggestion);
// Red without a suggestion, green for a supplier mapping, orange otherwise.
QColor matchScoreColour(bool hasSuggestion, bool fromMapping);

using ScanItemChange = std::function<PurchaseInvoiceScanItem(const PurchaseInvoiceScanItem&)>;
using ScanItemUpdate = std::function<void(const QString& scanItemId, const ScanItemChange& change)>;

// A one-line cell; unless free text, only digits with at most one point are accepted (an edit that
// breaks it is refused). With an error text: a red outline, thicker while focused, and a tip.
class ScanItemCell : public QLineEdit {
    Q_OBJECT
public:
    ScanItemCell(const QString& initialText, std::function<void(const QString&)> onChanged, int width, bool freeText,
                 QWidget* parent = nullptr);
    void setErrorText(const std::optional<QString>& error);
    const std::optional<QString>& errorText() const { return error_; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void restyle();
    std::optional<QString> error_;
};

ScanItemCell* scanItemNumberCell(const QString& initialText, std::function<void(const QString&)> onChanged, int width,
                                 bool freeText = false, const std::optional<QString>& errorText = std::nullopt,
                                 QWidget* parent = nullptr);

class MatchScoreCell : public QLabel {
    Q_OBJECT
public:
    MatchScoreCell(double score, bool hasSuggestion, bool fromMapping, QWidget* parent = nullptr);
    QColor colour() const { return colour_; }

private:
    QColor colour_;
};

// How an item's product picker searches: the page of products for a typed text, answered (again
// after changes) while the returned subscription is held.
using ScanProductSearch = std::function<core::Subscription(
    const QString& text, std::function<void(const QList<products::ProductPickItem>&)> answer)>;

// A searchable drop-down "Product" over the products by name (then barcode), starting with the
// item's product name; each typed text asks `search` for a page of them.
class ScanItemProductPicker : public QWidget {
    Q_OBJECT
public:
    ScanItemProductPicker(ScanProductSearch search, const QString& currentName,
                          std::function<void(const products::ProductPickItem&)> onChosen, QWidget* parent = nullptr);
    uikit::SearchableDropdown* dropdown() const { return dropdown_; }

private:
    uikit::SearchableDropdown* dropdown_;
    // The products of the answer the drop-down shows.
    QList<products::ProductPickItem> products_;
    core::Subscription searching_;
};

class ScanItemTableHeader : public QWidget {
    Q_OBJECT
public:
    explicit ScanItemTableHeader(QWidget* parent = nullptr);
};

// One item's row: read-only cells, inputs, the match score and the product picker.
class InvoiceScanItemEditorRow : public QFrame {
    Q_OBJECT
public:
    InvoiceScanItemEditorRow(const PurchaseInvoiceScanItem& item, const ScanProductSearch& search,
                             ScanItemUpdate update, QWidget* parent = nullptr);

    const QString& scanItemId() const { return item_.scanItemId; }
    // The item as the state now holds it: the quantity error and the MRP text where its cell is
    // not being typed in.
    void follow(const PurchaseInvoiceScanItem& item);
    // The 15 input widgets in column order (4 to 14, 16 to 19); the picker's text field stands for it.
    const std::vector<QWidget*>& inputs() const { return inputs_; }
    ScanItemCell* cell(const QString& title) const;
    ScanItemProductPicker* productPicker() const { return picker_; }
    MatchScoreCell* matchScore() const { return score_; }
    void setHighlighted(bool on);
    bool isHighlighted() const { return highlighted_; }

signals:
    // An arrow key in input `index`: move to the row below (+1) or above (-1).
    void arrowPressed(int inputIndex, int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addInput(QWidget* input, QWidget* focusTarget);

    PurchaseInvoiceScanItem item_;
    ScanItemUpdate update_;
    std::vector<QWidget*> inputs_;
    std::vector<QWidget*> readOnly_;
    std::vector<std::pair<QString, ScanItemCell*>> cells_;
    ScanItemProductPicker* picker_ = nullptr;
    MatchScoreCell* score_ = nullptr;
    bool highlighted_ = false;
};

InvoiceScanItemEditorRow* invoiceScanItemEditorRow(const PurchaseInvoiceScanItem& item, const ScanProductSearch& search,
                                                   ScanItemUpdate update, QWidget* parent = nullptr);

// The header and the rows, kept by scan item id: a new set of ids builds the rows anew, the same
// set only lets them follow their items.
class InvoiceScanItemTable : public QWidget {
    Q_OBJECT
public:
    InvoiceScanItemTable(ScanItemUpdate update, ScanProductSearch search, QWidget* parent = nullptr);
    void setItems(const QList<PurchaseInvoiceScanItem>& items);
    const std::vector<InvoiceScanItemEditorRow*>& rows() const { return rows_; }

private:
    void onFocusChanged(QWidget* now);
    void moveFocus(InvoiceScanItemEditorRow* from, int inputIndex, int key);

    ScanItemUpdate update_;
    ScanProductSearch search_;
    QVBoxLayout* column_ = nullptr;
    std::vector<InvoiceScanItemEditorRow*> rows_;
    QStringList ids_;
};

}  // namespace purchase_orders
