/*
 * Builds the page where a user picks a supplier and an invoice file, has the file scanned, and
 * sees the scans that wait for review. User input goes one way, from the widgets to the cubit;
 * each state change comes back through render(), which fills the buttons, the summary and the
 * table. The table's rows come from shown_, a read-only snapshot that is replaced as a whole, so
 * the row actions and deleteRow() look up their scan by index in that same snapshot. Before the
 * page, a few free functions turn state values into the texts it shows.
 */
#include "purchase_orders/ui/invoice_scan_upload_page.h"

#include "purchase_orders/ui/invoice_scan_item_editor.h"
#include "uikit/cards.h"
#include "uikit/dialogs.h"
#include "uikit/icons.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/tables.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"
#include "vouchers/entry/ui/dropdown_search.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace purchase_orders {

namespace {
using UploadStatus = PurchaseInvoiceScanUploadStatus;
// The index of "Actions" in scanColumnTitles(). The titles, the flexes and the switch in render()
// all rely on this column order, so a column added or moved must change in all of them.
constexpr int kScanActionColumn = 5;

QStringList scanColumnTitles() {
    return {QStringLiteral("SL"),    QStringLiteral("Invoice No"), QStringLiteral("Supplier"),
            QStringLiteral("Items"), QStringLiteral("OCR Status"), QStringLiteral("Actions")};
}

QLabel* scanCaption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(uikit::css(uikit::colors::secondaryText)));
    return label;
}
}  // namespace

QString invoiceFileNameText(const QString& filePath) {
    // Cuts at the last slash first and then at the last backslash, so both styles and a mix of
    // them work: "C:/scans\a.pdf" becomes "scans\a.pdf" and then "a.pdf".
    if (filePath.isEmpty()) return QStringLiteral("No file selected");
    return filePath.section(u'/', -1).section(u'\\', -1);
}

QString selectedSupplierText(const std::optional<parties::Party>& supplier) {
    return supplier ? supplier->partyName : QStringLiteral("Any Supplier");
}

QString lastScanTemplateText(const std::optional<InvoiceScanResult>& lastScan) {
    // Three cases, tested in this order: no scan yet, a scan without a match, and a match. A match
    // that carries no key still reads as a match, "Matched (-)".
    if (!lastScan) return QStringLiteral("-");
    if (!lastScan->templateMatched) return QStringLiteral("Not Matched");
    return QStringLiteral("Matched (") + lastScan->templateKey.value_or(QStringLiteral("-")) + u')';
}

QString deleteScanQuestion(const PurchaseInvoiceScan& scan) {
    // The supplier name steps in only when the invoice number is absent; a number that is present
    // is used as it is.
    const QString name = scan.invoiceNo ? *scan.invoiceNo : scan.supplierName.value_or(QString());
    return QStringLiteral("Delete the scanned invoice ") + name + QStringLiteral("? This cannot be undone.");
}

uikit::TableCell needsReviewBadge() { return {QStringLiteral("Needs Review"), uikit::ConditionTextType::caution}; }

PurchaseInvoiceScanUploadPage::PurchaseInvoiceScanUploadPage(std::unique_ptr<PurchaseInvoiceScanUploadCubit> cubit,
                                                             Actions actions, QWidget* parent)
    : QWidget(parent),
      cubit_(this, std::move(cubit)),
      actions_(std::move(actions)),
      shown_(std::make_shared<const std::vector<PurchaseInvoiceScan>>()) {
    setObjectName(QStringLiteral("invoiceScanUploadPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);

    // Header: back, title, Refresh.
    auto* header = new QHBoxLayout;
    // Stays empty when the page has no close action, so the header bar is given no back handler
    // instead of one that would call an empty function.
    std::function<void()> back;
    if (actions_.close) back = [this] { actions_.close(); };
    refresh_ =
        addScanBar(this, header, QStringLiteral("invoiceScanBack"), std::move(back), QStringLiteral("Scan Invoice"),
                   QStringLiteral("invoiceScanRefresh"), [this] { cubit_->refreshScans(); });
    column->addLayout(header);

    // Upload panel.
    auto* panel = new QHBoxLayout;
    panel->setSpacing(12);
    supplier_ = new uikit::SearchableDropdown(QStringLiteral("Supplier"), this);
    supplier_->setObjectName(QStringLiteral("invoiceScanSupplier"));
    supplier_->setEmptyText(QStringLiteral("No Product Found!"));
    // The helper gets the address of shownSuppliers_, so that list has to stay a member that lives
    // as long as the drop-down.
    searchScanSuppliers(this, supplier_, &shownSuppliers_, cubit_.get(),
                        [this](const parties::Party& p) { cubit_->selectSupplier(p); });
    panel->addWidget(supplier_, 2, Qt::AlignBottom);
    auto* fileBox = new QFrame(this);
    fileBox->setObjectName(QStringLiteral("invoiceScanFileBox"));
    fileBox->setStyleSheet(QStringLiteral("#invoiceScanFileBox { border: 1px solid %1; border-radius: 12px; }")
                               .arg(uikit::css(uikit::colors::fieldBorder)));
    auto* fileColumn = new QVBoxLayout(fileBox);
    fileColumn->setContentsMargins(12, 6, 12, 6);
    fileColumn->setSpacing(2);
    fileColumn->addWidget(scanCaption(QStringLiteral("Invoice File"), fileBox));
    fileName_ = new QLabel(fileBox);
    fileName_->setObjectName(QStringLiteral("invoiceScanFileName"));
    fileName_->setMinimumWidth(40);
    // Ignored keeps a long file name from widening the page: the label takes the width the layout
    // gives it, and showFileName() shortens the text to fit.
    fileName_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    fileColumn->addWidget(fileName_);
    // As tall as the supplier field's outline (its floating label stands 8 above it), beside it.
    fileBox->setFixedHeight(supplier_->field()->sizeHint().height() - 8);
    panel->addWidget(fileBox, 2, Qt::AlignBottom);
    upload_ = makeScanButton(this, uikit::kitIcon(uikit::KitIcon::attachFile, uikit::colors::primary),
                             QStringLiteral("Upload Image / PDF"), QStringLiteral("invoiceScanUpload"),
                             styleOutlinedScanButton, [this] { cubit_->pickInvoiceFile(); });
    panel->addWidget(upload_, 0, Qt::AlignBottom);
    scan_ = makeScanButton(this, uikit::kitIcon(uikit::KitIcon::preview, uikit::colors::onPrimary),
                           QStringLiteral("Scan Selected"), QStringLiteral("invoiceScanScan"), styleFilledScanButton,
                           [this] { cubit_->scanInvoicePressed(); });
    panel->addWidget(scan_, 0, Qt::AlignBottom);
    column->addLayout(panel);

    // Summary.
    auto* summary = new QHBoxLayout;
    summary->setSpacing(32);
    // The labels are appended in this order and later reached by index: 0 supplier, 1 pending
    // count, 2 last template. render() and summaryValue() depend on it.
    for (const QString& text : {QStringLiteral("Selected Supplier"), QStringLiteral("Pending Review"),
                                QStringLiteral("Last Scan Template")}) {
        auto* pair = new QVBoxLayout;
        pair->setSpacing(2);
        pair->addWidget(scanCaption(text, this));
        auto* value = new QLabel(this);
        value->setFont(uikit::appFont(14, 600));
        pair->addWidget(value);
        summary_.push_back(value);
        summary->addLayout(pair);
    }
    summary_[0]->setObjectName(QStringLiteral("invoiceScanSelectedSupplier"));
    summary_[1]->setObjectName(QStringLiteral("invoiceScanPendingCount"));
    summary_[2]->setObjectName(QStringLiteral("invoiceScanLastTemplate"));
    summary->addStretch(1);
    column->addLayout(summary);

    // The pending list.
    auto* bodyWidget = new QWidget(this);
    body_ = new QStackedLayout(bodyWidget);
    // The empty view is added first and the table second, because render() switches between them
    // by index: 0 is empty, 1 is the table.
    empty_ = new uikit::EmptyRecordsView(false, std::nullopt, bodyWidget);
    body_->addWidget(empty_);
    table_ = new uikit::FlexTable(scanColumnTitles(), bodyWidget);
    table_->setObjectName(QStringLiteral("invoiceScanTable"));
    // One flex for each title, in the same order; the supplier column has the largest share, 4 of
    // 15.
    table_->setFlexes({1, 3, 4, 2, 3, 2});
    table_->enableKeyboardNavigation();
    // A tap also gives the table the focus, so the arrow keys carry on from the row that was
    // tapped.
    table_->setOnRowTap([this](int row) {
        table_->setFocus();
        table_->navigation().highlight(row);
    });
    // Reads shown_ when the actions are asked for, not when this is set up, so it follows the
    // current snapshot. A row outside the snapshot gets no actions.
    table_->setRowActions(kScanActionColumn, [this](int row) {
        std::vector<uikit::RowActionItem> items;
        if (row < 0 || row >= int(shown_->size())) return items;
        // Copied into the Review action, which therefore opens this scan even if the list has been
        // replaced in the meantime.
        const QString scanId = (*shown_)[size_t(row)].scanId;
        items.push_back({QStringLiteral("Review"), uikit::KitIcon::eye, uikit::colors::primary, [this, scanId] {
                             if (actions_.openReview) actions_.openReview(scanId);
                         }});
        items.push_back({QStringLiteral("Delete"), uikit::KitIcon::deleteOutline, uikit::colors::danger,
                         [this, row] { deleteRow(row); }});
        return items;
    });
    body_->addWidget(table_);
    column->addWidget(bodyWidget, 1);
    // As wide as the table's own viewport, so that it fills the page without sideways scrolling.
    table_->scrollArea()->viewport()->installEventFilter(this);

    spinner_ = new ScanButtonSpinner(scan_, uikit::kitIcon(uikit::KitIcon::preview, uikit::colors::onPrimary), this);

    // Connected and called last, because render() uses the widgets created above without checking
    // them for null.
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    render();
}

void PurchaseInvoiceScanUploadPage::deleteRow(int row) {
    // The snapshot may be shorter than the one the row number came from, so the index is checked
    // before use.
    if (row < 0 || row >= int(shown_->size())) return;
    // A copy, because the dialog is answered later: the id to delete is fixed now and does not
    // depend on what stands at this row by then. The guarded pointer covers a page that is gone
    // before the answer.
    const PurchaseInvoiceScan scan = (*shown_)[size_t(row)];
    QPointer<PurchaseInvoiceScanUploadPage> self(this);
    uikit::showConfirmationDialog({deleteScanQuestion(scan),
                                   [self, id = scan.scanId] {
                                       if (self) self->cubit_->deleteScan(id);
                                   }},
                                  this);
}

bool PurchaseInvoiceScanUploadPage::eventFilter(QObject* watched, QEvent* event) {
    // Only observes the viewport's resize and passes the event on, so the viewport still handles
    // it itself.
    if (watched == table_->scrollArea()->viewport() && event->type() == QEvent::Resize)
        table_->setAvailableWidth(table_->scrollArea()->viewport()->width());
    return QWidget::eventFilter(watched, event);
}

void PurchaseInvoiceScanUploadPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The shortened file name depends on the label's width, so it is worked out again from the
    // full path after each resize.
    showFileName();
}

void PurchaseInvoiceScanUploadPage::showFileName() {
    const QString text = invoiceFileNameText(cubit_->state().filePath);
    fileName_->setToolTip(text);
    // The lower bound of 40 equals the label's minimum width and keeps the text from being cut
    // down to nothing while the label is still narrower. The tooltip holds the whole name.
    fileName_->setText(fileName_->fontMetrics().elidedText(text, Qt::ElideRight, std::max(40, fileName_->width())));
}

void PurchaseInvoiceScanUploadPage::render() {
    const PurchaseInvoiceScanUploadState& s = cubit_->state();
    toastNewScanMessage(this, lastMessage_, s.message, s.status == UploadStatus::failure);


    const bool scanning = s.status == UploadStatus::scanning;
    upload_->setEnabled(!scanning);
    // A file is required but a supplier is not: without a choice the scan runs for "Any Supplier".
    // Both buttons are off during a scan, so neither a second scan nor another file can be started
    // from here.
    scan_->setEnabled(!scanning && !s.filePath.isEmpty());
    spinner_->follow(scanning);
    showFileName();

    summary_[0]->setText(selectedSupplierText(s.selectedSupplier));
    summary_[1]->setText(QString::number(s.scans.size()));
    summary_[2]->setText(lastScanTemplateText(s.lastScan));

    body_->setCurrentIndex(s.scans.isEmpty() ? 0 : 1);
    const std::vector<PurchaseInvoiceScan> scans(s.scans.begin(), s.scans.end());
    // Leaves the table alone when the scans are the same, so a change of file or supplier does not
    // reset its source. Because of this return, anything that must run on each render belongs
    // above it. The snapshot starts as an empty vector, not null, so the first comparison is
    // valid.
    if (*shown_ == scans) return;
    shown_ = std::make_shared<const std::vector<PurchaseInvoiceScan>>(scans);
    table_->setSource(uikit::tableRowSource(
        shown_,
        [](const PurchaseInvoiceScan& scan, int row, int column) -> uikit::TableCell {
            // Cases follow scanColumnTitles(). The last column, Actions, falls to the default and
            // gives an empty cell, since its content comes from setRowActions().
            switch (column) {
                case 0:
                    return {QString::number(row + 1)};
                case 1:
                    return {scan.invoiceNo.value_or(QStringLiteral("-"))};
                case 2:
                    return {scan.supplierName.value_or(QStringLiteral("-"))};
                case 3:
                    return {QString::number(scan.items.size())};
                case 4:
                    return needsReviewBadge();
                default:
                    return {};
            }
        },
        [](const PurchaseInvoiceScan& scan) { return scan.scanId; }));
}

}  // namespace purchase_orders
