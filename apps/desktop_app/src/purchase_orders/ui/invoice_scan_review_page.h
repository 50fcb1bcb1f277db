#pragma once
// The scan review: pending and reviewed scans in two searchable tabs on the left; the selected
// scan's header, item table and totals on the right; "Confirm & Save" above. English texts only.
#include "core/foundation/page_state.h"
#include "purchase_orders/state/invoice_scan_review_cubit.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QStackedWidget;
class QTabBar;

namespace uikit {
class EmptyRecordsView;
class SearchableDropdown;
}  // namespace uikit

namespace purchase_orders {

class InvoiceScanItemTable;
class ScanButtonSpinner;

// A scan card's texts: supplier ("Unknown Supplier"), "Invoice: " + number or "-", "N Items", payable.
QString scanCardSupplier(const PurchaseInvoiceScan& scan);
QString scanCardInvoice(const PurchaseInvoiceScan& scan);
QString scanCardItems(const PurchaseInvoiceScan& scan);
// Exactly two decimals, no sign or grouping; 0 when absent.
QString scanFigureText(const std::optional<double>& value);
// The review title: the scan's supplier name, else the chosen supplier's name, else "Unknown Supplier".
QString reviewTitleText(const PurchaseInvoiceScan& scan, const std::optional<parties::Party>& supplier);

class PurchaseInvoiceScanReviewPage : public QWidget {
    Q_OBJECT
public:
    PurchaseInvoiceScanReviewPage(std::unique_ptr<PurchaseInvoiceScanReviewCubit> cubit,
                                  std::optional<QString> initialScanId, std::function<void()> close,
                                  QWidget* parent = nullptr);

    PurchaseInvoiceScanReviewCubit* cubit() const { return cubit_.get(); }
    QPushButton* confirmButton() const { return confirm_; }
    QPushButton* refreshButton() const { return refresh_; }
    QTabBar* tabs() const { return tabs_; }
    QLineEdit* searchField() const { return search_; }
    QListWidget* scanList(int tab) const { return tab == 0 ? pending_ : reviewed_; }
    QLabel* placeholder() const { return placeholder_; }
    QLabel* titleLabel() const { return title_; }
    QPushButton* viewImageButton() const { return viewImage_; }
    uikit::SearchableDropdown* supplierDropdown() const { return supplier_; }
    InvoiceScanItemTable* itemTable() const { return items_; }
    QLineEdit* profitField() const { return profit_; }
    QPlainTextEdit* notesField() const { return notes_; }
    QLabel* totalValue(int index) const;
    // Opens the dialog with the scan's image (what "View Invoice Image" does).
    void showInvoiceImage();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void renderLists();
    void renderReview();
    void placeTotals();

    core::PageState<PurchaseInvoiceScanReviewCubit> cubit_;
    std::optional<QString> initialScanId_;
    bool initialScanSelected_ = false;
    std::function<void()> close_;
    QPushButton* refresh_ = nullptr;
    QPushButton* confirm_ = nullptr;
    ScanButtonSpinner* spinner_ = nullptr;
    QTabBar* tabs_ = nullptr;
    QLineEdit* search_ = nullptr;
    QStackedWidget* lists_ = nullptr;
    QListWidget* pending_ = nullptr;
    QListWidget* reviewed_ = nullptr;
    uikit::EmptyRecordsView* pendingEmpty_ = nullptr;
    uikit::EmptyRecordsView* reviewedEmpty_ = nullptr;
    QStackedLayout* reviewStack_ = nullptr;
    QLabel* placeholder_ = nullptr;
    QWidget* reviewPane_ = nullptr;
    QLabel* title_ = nullptr;
    QPushButton* viewImage_ = nullptr;
    QLabel* info_[4] = {};
    uikit::SearchableDropdown* supplier_ = nullptr;
    QWidget* itemsBlock_ = nullptr;
    QLabel* itemsTitle_ = nullptr;
    QScrollArea* sideways_ = nullptr;
    InvoiceScanItemTable* items_ = nullptr;
    uikit::EmptyRecordsView* itemsEmpty_ = nullptr;
    QBoxLayout* totalsLayout_ = nullptr;
    QLineEdit* profit_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    QLabel* totals_[3] = {};
    QList<parties::Party> shownSuppliers_;
    QList<PurchaseInvoiceScan> shownPending_, shownReviewed_;
    QString shownQuery_;
    std::optional<QString> shownSelectedId_;
    std::optional<QString> lastSelectedId_;
    QString lastMessage_;
};

}  // namespace purchase_orders
