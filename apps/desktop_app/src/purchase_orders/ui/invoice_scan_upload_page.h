#pragma once
// The invoice scan upload page: supplier and file, "Scan Selected", the summary of the last scan,
// and the scans waiting for review with Review and Delete. English texts only.
#include "core/foundation/page_state.h"
#include "purchase_orders/state/invoice_scan_upload_cubit.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QStackedLayout;

namespace uikit {
class EmptyRecordsView;
class FlexTable;
class SearchableDropdown;
struct TableCell;
}  // namespace uikit

namespace purchase_orders {

class ScanButtonSpinner;

// The file name shown for a path: the part after the last "/" or "\", or "No file selected".
QString invoiceFileNameText(const QString& filePath);
// "Any Supplier" before a choice, else the chosen party's name.
QString selectedSupplierText(const std::optional<parties::Party>& supplier);
// "-" before a scan, "Not Matched", or "Matched (" + key or "-" + ")".
QString lastScanTemplateText(const std::optional<InvoiceScanResult>& lastScan);
// "Delete the scanned invoice " + invoice number, else supplier name, else nothing, + "? This cannot be undone."
QString deleteScanQuestion(const PurchaseInvoiceScan& scan);
// The same orange pill on every row.
uikit::TableCell needsReviewBadge();

class PurchaseInvoiceScanUploadPage : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const QString& scanId)> openReview;
        std::function<void()> close;  // none: the page cannot be closed
    };
    PurchaseInvoiceScanUploadPage(std::unique_ptr<PurchaseInvoiceScanUploadCubit> cubit, Actions actions,
                                  QWidget* parent = nullptr);

    PurchaseInvoiceScanUploadCubit* cubit() const { return cubit_.get(); }
    uikit::SearchableDropdown* supplierDropdown() const { return supplier_; }
    QPushButton* uploadButton() const { return upload_; }
    QPushButton* scanButton() const { return scan_; }
    QPushButton* refreshButton() const { return refresh_; }
    QLabel* fileNameLabel() const { return fileName_; }
    uikit::FlexTable* table() const { return table_; }
    uikit::EmptyRecordsView* emptyView() const { return empty_; }
    QLabel* summaryValue(int index) const { return summary_[size_t(index)]; }
    // Asks, then deletes the listed scan at `row`.
    void deleteRow(int row);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    void showFileName();

    core::PageState<PurchaseInvoiceScanUploadCubit> cubit_;
    Actions actions_;
    uikit::SearchableDropdown* supplier_ = nullptr;
    QLabel* fileName_ = nullptr;
    QPushButton* upload_ = nullptr;
    QPushButton* scan_ = nullptr;
    QPushButton* refresh_ = nullptr;
    std::vector<QLabel*> summary_;
    QStackedLayout* body_ = nullptr;
    uikit::FlexTable* table_ = nullptr;
    uikit::EmptyRecordsView* empty_ = nullptr;
    ScanButtonSpinner* spinner_ = nullptr;
    QList<parties::Party> shownSuppliers_;
    std::shared_ptr<const std::vector<PurchaseInvoiceScan>> shown_;
    QString lastMessage_;
};

}  // namespace purchase_orders
