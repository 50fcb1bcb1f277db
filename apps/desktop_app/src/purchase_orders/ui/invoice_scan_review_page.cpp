/*
 * Shows scanned purchase invoices in two searchable lists, pending and reviewed, beside a pane
 * where the selected one is corrected and confirmed. Input handlers pass edits to the cubit, and
 * its stateChanged signal leads back to render(), which fills the widgets from the state; the
 * search box is the exception, as it only filters the lists locally. The widgets are built once in
 * the constructor, and stacked layouts switch between content and placeholder by index, so the
 * order in which their children are added matters. The source document is fetched asynchronously
 * and shown as a picture in a dialog, or handed to the attachment preview when it turns out to be
 * a PDF.
 */
#include "purchase_orders/ui/invoice_scan_review_page.h"

#include "core/attachments/attachment_names.h"
#include "core/foundation/future_steps.h"
#include "core/attachments/ui/attachment_preview_dialog.h"
#include "purchase_orders/ui/invoice_scan_item_editor.h"
#include "uikit/amount_input_field.h"
#include "uikit/cards.h"
#include "uikit/icons.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"
#include "vouchers/entry/ui/dropdown_search.h"

#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

#include <algorithm>

namespace purchase_orders {

namespace {
using ReviewStatus = PurchaseInvoiceScanReviewStatus;
// Also sets the width at which supplier names are cut in the cards, so both change together.
constexpr int kListPaneWidth = 340;
// Compared with the width of the review pane, not of the whole page.
constexpr int kSideBySideWidth = 700;

// Only the thickness is fixed, at one pixel; the layout stretches the line along its other side.
QFrame* scanDivider(Qt::Orientation orientation, QWidget* parent) {
    auto* line = new QFrame(parent);
    if (orientation == Qt::Horizontal)
        line->setFixedHeight(1);
    else
        line->setFixedWidth(1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(uikit::css(uikit::colors::divider)));
    return line;
}

QLabel* scanSmallCaption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(uikit::appFont(13, 500));
    return label;
}

// One scan in a list: supplier, invoice number, items and payable amount.
QWidget* scanCardWidget(const PurchaseInvoiceScan& scan, bool selected, QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("scanCard"));
    // The rule is bound to the object name, so the background applies to the card's frame and is
    // not repeated on the labels inside it.
    card->setStyleSheet(QStringLiteral("#scanCard { background: %1; }")
                            .arg(selected ? uikit::css(uikit::colors::splash) : QStringLiteral("transparent")));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(2);
    auto* supplier = new QLabel(card);
    supplier->setFont(uikit::appFont(14, 600));
    const QString name = scanCardSupplier(scan);
    // The font has to be set before this, because the cut is measured with the label's own
    // metrics. Names get 340 - 40 = 300 pixels; a longer one ends in an ellipsis and stays
    // readable in full in the tooltip.
    supplier->setText(supplier->fontMetrics().elidedText(name, Qt::ElideRight, kListPaneWidth - 40));
    supplier->setToolTip(name);
    column->addWidget(supplier);
    auto* invoice = new QLabel(scanCardInvoice(scan), card);
    invoice->setStyleSheet(QStringLiteral("color: %1;").arg(uikit::css(uikit::colors::secondaryText)));
    column->addWidget(invoice);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(scanCardItems(scan), card));
    bottom->addStretch(1);
    auto* payable = new QLabel(scanFigureText(scan.payableAmount.value_or(0)), card);
    payable->setFont(uikit::appFont(13, 600));
    bottom->addWidget(payable);
    column->addLayout(bottom);
    return card;
}

// Rebuilds the list from scratch. Selection is drawn by the card itself from selectedId, which is
// why the list's own selected style is made transparent.
void fillScanList(QListWidget* list, const QList<PurchaseInvoiceScan>& scans,
                  const std::optional<QString>& selectedId) {
    list->clear();
    for (const PurchaseInvoiceScan& scan : scans) {
        auto* item = new QListWidgetItem(list);
        // The click handler finds the scan again by this id, so the row holds no copy of the scan
        // that could go stale.
        item->setData(Qt::UserRole, scan.scanId);
        QWidget* card = scanCardWidget(scan, selectedId && *selectedId == scan.scanId, list);
        // The item has no text of its own, so without this hint the row would not be tall enough
        // for the card placed on it.
        item->setSizeHint(card->sizeHint());
        list->setItemWidget(item, card);
    }
}
}  // namespace

QString scanCardSupplier(const PurchaseInvoiceScan& scan) {
    // The fallback covers only a missing name; a name that is present but empty is shown as it is.
    return scan.supplierName.value_or(QStringLiteral("Unknown Supplier"));
}
QString scanCardInvoice(const PurchaseInvoiceScan& scan) {
    return QStringLiteral("Invoice: ") + scan.invoiceNo.value_or(QStringLiteral("-"));
}
QString scanCardItems(const PurchaseInvoiceScan& scan) { return QString::number(scan.items.size()) + " Items"; }

// A missing value reads as zero: no value gives "0.00" and 12.5 gives "12.50".
QString scanFigureText(const std::optional<double>& value) { return QString::number(value.value_or(0), 'f', 2); }

// The name on the scan wins over the supplier chosen in the state, which is used only when the
// scan has none.
QString reviewTitleText(const PurchaseInvoiceScan& scan, const std::optional<parties::Party>& supplier) {
    if (scan.supplierName) return *scan.supplierName;
    if (supplier) return supplier->partyName;
    return QStringLiteral("Unknown Supplier");
}

PurchaseInvoiceScanReviewPage::PurchaseInvoiceScanReviewPage(std::unique_ptr<PurchaseInvoiceScanReviewCubit> cubit,
                                                             std::optional<QString> initialScanId,
                                                             std::function<void()> close, QWidget* parent)
    : QWidget(parent),
      cubit_(this, std::move(cubit)),
      initialScanId_(std::move(initialScanId)),
      close_(std::move(close)) {
    setObjectName(QStringLiteral("invoiceScanReviewPage"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    // Action bar.
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(12, 8, 12, 8);
    refresh_ = addScanBar(
        this, bar, QStringLiteral("invoiceReviewBack"),
        [this] {
            if (close_) close_();
        },
        QStringLiteral("Purchase Invoice Review"), QStringLiteral("invoiceReviewRefresh"),
        [this] { cubit_->loadInvoiceScans(); });
    // The doubled ampersand shows as a single one; Qt takes a lone "&" in button text as the mark
    // of a shortcut key.
    confirm_ = makeScanButton(this, uikit::kitIcon(uikit::KitIcon::check, uikit::colors::onPrimary),
                              QStringLiteral("Confirm && Save"), QStringLiteral("invoiceReviewConfirm"),
                              styleFilledScanButton, [this] { cubit_->confirmScanReview(); });
    bar->addWidget(confirm_);
    page->addLayout(bar);
    page->addWidget(scanDivider(Qt::Horizontal, this));

    auto* panes = new QHBoxLayout;
    panes->setContentsMargins(0, 0, 0, 0);
    panes->setSpacing(0);
    page->addLayout(panes, 1);

    // List pane.
    auto* listPane = new QWidget(this);
    listPane->setFixedWidth(kListPaneWidth);
    auto* listColumn = new QVBoxLayout(listPane);
    listColumn->setContentsMargins(8, 8, 8, 8);
    tabs_ = new QTabBar(listPane);
    tabs_->setObjectName(QStringLiteral("invoiceReviewTabs"));
    // The tabs start without text because renderLists() writes their captions together with the
    // counts.
    tabs_->addTab(QString());
    tabs_->addTab(QString());
    tabs_->setExpanding(true);
    listColumn->addWidget(tabs_);
    search_ = new QLineEdit(listPane);
    search_->setObjectName(QStringLiteral("invoiceReviewSearch"));
    search_->setPlaceholderText(QStringLiteral("Search supplier or invoice..."));
    search_->addAction(uikit::kitIcon(uikit::KitIcon::search, uikit::colors::secondaryText),
                       QLineEdit::LeadingPosition);
    connect(search_, &QLineEdit::textChanged, this, [this] { renderLists(); });
    listColumn->addWidget(search_);
    lists_ = new QStackedWidget(listPane);
    // Takes the list and the empty view by reference, so one lambda fills the members of both
    // tabs. Inside each holder the list is index 0 and the empty view index 1, which renderLists()
    // relies on when it switches them.
    auto makeTab = [&](QListWidget*& list, uikit::EmptyRecordsView*& empty, const char* name) {
        auto* holder = new QWidget(lists_);
        auto* stack = new QStackedLayout(holder);
        list = new QListWidget(holder);
        list->setObjectName(QLatin1String(name));
        list->setStyleSheet(QStringLiteral("QListWidget { border: none; } QListWidget::item { border-bottom: 1px solid "
                                           "%1; } QListWidget::item:selected { background: transparent; }")
                                .arg(uikit::css(uikit::colors::divider)));
        // Looks the id up in the current state, in both lists, and does nothing if the scan is no
        // longer there. It returns straight after selecting, so the loops don't go on over lists
        // that the selection may have changed.
        connect(list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
            const QString id = item->data(Qt::UserRole).toString();
            const PurchaseInvoiceScanReviewState& s = cubit_->state();
            for (const auto* scans : {&s.pendingScans, &s.reviewedScans})
                for (const PurchaseInvoiceScan& scan : *scans)
                    if (scan.scanId == id) return cubit_->selectScan(scan);
        });
        stack->addWidget(list);
        empty = new uikit::EmptyRecordsView(false, std::nullopt, holder);
        stack->addWidget(empty);
        lists_->addWidget(holder);
    };
    // Pending has to be added before reviewed: the tab index is used directly as the index of the
    // stacked page, 0 for pending and 1 for reviewed.
    makeTab(pending_, pendingEmpty_, "invoiceReviewPendingList");
    makeTab(reviewed_, reviewedEmpty_, "invoiceReviewReviewedList");
    connect(tabs_, &QTabBar::currentChanged, lists_, &QStackedWidget::setCurrentIndex);
    listColumn->addWidget(lists_, 1);
    panes->addWidget(listPane);
    panes->addWidget(scanDivider(Qt::Vertical, this));

    // Review pane.
    auto* reviewHolder = new QWidget(this);
    // Index 0 is the placeholder and index 1 the scrolling review; renderReview() selects them by
    // these numbers.
    reviewStack_ = new QStackedLayout(reviewHolder);
    placeholder_ = new QLabel(QStringLiteral("Select an invoice from the left to review it."), reviewHolder);
    placeholder_->setObjectName(QStringLiteral("invoiceReviewPlaceholder"));
    placeholder_->setAlignment(Qt::AlignCenter);
    reviewStack_->addWidget(placeholder_);
    auto* scroll = new QScrollArea(reviewHolder);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    reviewPane_ = new QWidget(scroll);
    auto* review = new QVBoxLayout(reviewPane_);
    review->setContentsMargins(12, 12, 12, 12);
    review->setSpacing(12);

    // Header block.
    auto* titleRow = new QHBoxLayout;
    title_ = new QLabel(reviewPane_);
    title_->setObjectName(QStringLiteral("invoiceReviewTitle"));
    title_->setFont(uikit::appFont(18, 600));
    titleRow->addWidget(title_);
    titleRow->addSpacing(12);
    viewImage_ = makeScanButton(reviewPane_, uikit::kitIcon(uikit::KitIcon::image, uikit::colors::primary),
                                QStringLiteral("View Invoice Image"), QStringLiteral("invoiceReviewViewImage"),
                                styleOutlinedScanButton, [this] { showInvoiceImage(); });
    titleRow->addWidget(viewImage_);
    titleRow->addStretch(1);
    review->addLayout(titleRow);
    auto* info = new QHBoxLayout;
    info->setSpacing(24);
    // Creates the labels empty; renderReview() fills them by position with invoice number, date,
    // payment mode and status.
    for (QLabel*& label : info_) {
        label = new QLabel(reviewPane_);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(uikit::css(uikit::colors::labelText)));
        info->addWidget(label);
    }
    info->addStretch(1);
    review->addLayout(info);
    supplier_ = new uikit::SearchableDropdown(QStringLiteral("Select Supplier *"), reviewPane_);
    supplier_->setObjectName(QStringLiteral("invoiceReviewSupplier"));
    supplier_->setFixedWidth(320);
    // The answered suppliers are kept in a member because the drop-down's callbacks go on using
    // that list long after this constructor has returned.
    searchScanSuppliers(this, supplier_, &shownSuppliers_, cubit_.get(),
                        [this](const parties::Party& p) { cubit_->setSupplier(p); });
    review->addWidget(supplier_);

    // Items block.
    itemsBlock_ = new QWidget(reviewPane_);
    auto* itemsColumn = new QVBoxLayout(itemsBlock_);
    itemsColumn->setContentsMargins(0, 0, 0, 0);
    itemsTitle_ = new QLabel(itemsBlock_);
    itemsTitle_->setFont(uikit::appFont(15, 600));
    itemsColumn->addWidget(itemsTitle_);
    sideways_ = new QScrollArea(itemsBlock_);
    auto* sideways = sideways_;
    sideways->setObjectName(QStringLiteral("invoiceReviewItemsScroll"));
    // Keeping the bar permanently visible lets renderReview() add its height to the table's
    // without first finding out whether the rows overflow sideways.
    sideways->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sideways->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sideways->setWidgetResizable(true);
    sideways->setFrameShape(QFrame::NoFrame);
    PurchaseInvoiceScanReviewCubit* state = cubit_.get();
    items_ = new InvoiceScanItemTable(
        [state](const QString& id, const ScanItemChange& change) { state->updateScanItem(id, change); },
        [state](const QString& text, auto answer) { return state->searchProducts(text, std::move(answer)); }, sideways);
    sideways->setWidget(items_);
    itemsColumn->addWidget(sideways);
    review->addWidget(itemsBlock_);
    itemsEmpty_ = new uikit::EmptyRecordsView(false, std::nullopt, reviewPane_);
    review->addWidget(itemsEmpty_);

    // Totals block: inputs and the server's figures.
    auto* totalsBlock = new QWidget(reviewPane_);
    totalsBlock->setObjectName(QStringLiteral("invoiceScanTotalsPanel"));
    totalsLayout_ = new QBoxLayout(QBoxLayout::LeftToRight, totalsBlock);
    totalsLayout_->setContentsMargins(0, 0, 0, 0);
    totalsLayout_->setSpacing(16);
    auto* inputs = new QWidget(totalsBlock);
    auto* inputColumn = new QVBoxLayout(inputs);
    inputColumn->setContentsMargins(0, 0, 0, 0);
    inputColumn->addWidget(scanSmallCaption(QStringLiteral("Profit % (All Items)"), inputs));
    profit_ = new QLineEdit(inputs);
    profit_->setObjectName(QStringLiteral("invoiceReviewProfit"));
    profit_->setFixedWidth(160);
    profit_->setPlaceholderText(QStringLiteral("e.g. 10"));
    uikit::applyDigitsInput(profit_);
    // Runs on each change of the text, so emptying the field by hand also reaches the items. Code
    // that clears the field for another reason has to block its signals, as render() does.
    connect(profit_, &QLineEdit::textChanged, this,
            [this](const QString& text) { cubit_->applyProfitToAllItems(readScanNumber(text)); });
    inputColumn->addWidget(profit_);
    inputColumn->addSpacing(8);
    inputColumn->addWidget(scanSmallCaption(QStringLiteral("Notes (Optional)"), inputs));
    notes_ = new QPlainTextEdit(inputs);
    notes_->setObjectName(QStringLiteral("invoiceReviewNotes"));
    notes_->setPlaceholderText(QStringLiteral("Add any notes about this invoice..."));
    // Four lines of text in the current font plus 14 pixels, so the box follows the font size.
    notes_->setFixedHeight(notes_->fontMetrics().lineSpacing() * 4 + 14);
    connect(notes_, &QPlainTextEdit::textChanged, this, [this] { cubit_->setNotes(notes_->toPlainText()); });
    inputColumn->addWidget(notes_);
    totalsLayout_->addWidget(inputs, 2);
    auto* box = new QFrame(totalsBlock);
    box->setObjectName(QStringLiteral("invoiceReviewTotalsBox"));
    box->setStyleSheet(QStringLiteral("#invoiceReviewTotalsBox { border: 1px solid %1; border-radius: 8px; background: "
                                      "%2; }")
                           .arg(uikit::css(uikit::colors::cardBorder), uikit::css(uikit::colors::surface)));
    auto* boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(12, 12, 12, 12);
    const char* names[] = {"Sub Total", "Total VAT", "Payable Amount"};
    // The index ties caption and value together: 0 is the sub total, 1 the VAT and 2 the payable
    // amount, which is set in bold. renderReview() writes the values by the same indexes.
    for (int i = 0; i < 3; ++i) {
        auto* line = new QHBoxLayout;
        auto* name = new QLabel(QLatin1String(names[i]), box);
        totals_[i] = new QLabel(box);
        totals_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (i == 2) {
            name->setFont(uikit::appFont(15, 700));
            totals_[i]->setFont(uikit::appFont(15, 700));
        }
        line->addWidget(name);
        line->addStretch(1);
        line->addWidget(totals_[i]);
        boxColumn->addLayout(line);
    }
    boxColumn->addStretch(1);
    totalsLayout_->addWidget(box, 1);
    review->addWidget(totalsBlock);
    // Takes up the spare height, so the blocks stay together at the top when the pane is taller
    // than its content.
    review->addStretch(1);
    scroll->setWidget(reviewPane_);
    reviewStack_->addWidget(scroll);
    panes->addWidget(reviewHolder, 1);

    // The resting icon must match the one given to confirm_ above, since the spinner puts it back
    // when saving ends.
    spinner_ = new ScanButtonSpinner(confirm_, uikit::kitIcon(uikit::KitIcon::check, uikit::colors::onPrimary), this);

    // The connection has to come before the first render(). That call may select the initial scan
    // and return without drawing anything, relying on this signal to draw the page.
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    render();
}

QLabel* PurchaseInvoiceScanReviewPage::totalValue(int index) const { return totals_[index]; }

void PurchaseInvoiceScanReviewPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeTotals();
}

// Puts the totals box beside the inputs when there is room and below them otherwise. A page 1100
// wide leaves the pane about 1100 - 340 - 1 = 759, so they sit side by side; at 1000 it leaves
// about 659 and they are stacked.
void PurchaseInvoiceScanReviewPage::placeTotals() {
    const bool wide = reviewPane_->width() >= kSideBySideWidth;
    totalsLayout_->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

namespace {

// A scanned PDF opens in the attachment preview: its bytes go to a file of their own (written
// beside the window's thread) that is removed with the preview.
void showScannedPdf(QWidget* over, const QString& sourceFileUrl, const QByteArray& bytes) {
    // Takes only the last segment of the path, without any query: "scans/42/bill.PDF?v=1" gives
    // "bill.PDF". The suffix test ignores case, so that ending is accepted, while "bill.jpg" is
    // replaced by "invoice.pdf".
    QString name = QUrl(sourceFileUrl).fileName();
    // The server's name, when it is a plain one, inside the folder; else a name of our own.
    if (!core::isPlainAttachmentName(name) || !name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        name = QStringLiteral("invoice.pdf");
    // QTemporaryDir can't be copied, but a future's result must be, hence the shared pointer. The
    // folder and the file in it are deleted when the last copy of the pointer goes.
    struct Written {
        std::shared_ptr<QTemporaryDir> folder;
        QString path;
    };
    // Name and bytes are captured by value, so the worker touches no widget and nothing owned by
    // the page. On failure it throws nothing itself but answers with an empty path.
    QFuture<Written> written = QtConcurrent::run([name, bytes] {
        Written out{std::make_shared<QTemporaryDir>(), {}};
        if (!out.folder->isValid()) return out;
        QFile file(core::attachmentFilePath(out.folder->path(), name));
        // The path is set only if the write accepted the full number of bytes, so a short write
        // counts as a failure.
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) out.path = file.fileName();
        return out;
    });
    core::whenFinished(over, written, [over](QFuture<Written> done) {
        Written file;
        // result() rethrows an exception from the worker. In that case file keeps its defaults and
        // the preview is still opened, with an empty path.
        try {
            file = done.result();
        } catch (...) {}
        // The handler attached to the preview below holds the folder pointer, which keeps the file
        // on disk while the preview is open. It is mutable so that it can move the pointer into
        // the background task instead of leaving a copy behind.
        auto* preview = core::showAttachmentPreviewDialog(over, file.path);
        // The copy is removed beside the window's thread once the preview has gone.
        QObject::connect(preview, &QObject::destroyed, [folder = file.folder]() mutable {
            (void)QtConcurrent::run([last = std::move(folder)] {});
        });
    });
}

bool looksLikePdf(const QString& sourceFileUrl, const QByteArray& bytes) {
    // Either sign is enough: a PDF ending in the path part of the address, or the PDF signature at
    // the start of the data, which also catches files served under a name without an ending.
    return core::isPdfAttachmentPath(QUrl(sourceFileUrl).path()) || bytes.startsWith("%PDF-");
}

}  // namespace

void PurchaseInvoiceScanReviewPage::showInvoiceImage() {
    const auto& scan = cubit_->state().selectedScan;
    if (!scan || !scan->sourceFileUrl) return;
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("invoiceImageDialog"));
    dialog->setWindowTitle(QStringLiteral("Invoice Image"));
    // Closing deletes the dialog and its label, so the pending fetch is tied to the label as its
    // context further down.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* column = new QVBoxLayout(dialog);
    auto* view = new QLabel(dialog);
    view->setObjectName(QStringLiteral("invoiceImageView"));
    view->setAlignment(Qt::AlignCenter);
    view->setMinimumSize(320, 240);
    column->addWidget(view);
    auto* closeButton = new QPushButton(QStringLiteral("Close"), dialog);
    connect(closeButton, &QPushButton::clicked, dialog, &QDialog::close);
    column->addWidget(closeButton, 0, Qt::AlignRight);
    const auto failed = [view] { view->setText(QStringLiteral("Unable to load invoice image.")); };
    QFuture<QByteArray> image;
    // The fetch can fail in two ways: by throwing here, before there is a future, or later through
    // the future's result. Here the dialog still opens, so the user sees the message rather than
    // nothing.
    try {
        image = cubit_->repository().fetchInvoiceImage(*scan->sourceFileUrl);
    } catch (...) {
        failed();
        dialog->open();
        return;
    }
    // The answer arrives later, so the page is held by a guarded pointer. The address is copied as
    // well, because the selected scan may have changed by then.
    QPointer<PurchaseInvoiceScanReviewPage> self(this);
    const QString url = *scan->sourceFileUrl;
    core::whenFinished(view, image, [dialog, view, failed, self, url](QFuture<QByteArray> done) {
        QImage picture;
        QByteArray bytes;
        try {
            bytes = done.result();
            picture.loadFromData(bytes);
        } catch (...) {}
        // Decoding as a picture is tried first, so only data that is not a readable image gets
        // here. After a failed fetch the bytes are empty, which skips this branch and leads to the
        // error text. The image dialog is closed first so that the preview takes its place.
        if (picture.isNull() && self && !bytes.isEmpty() && looksLikePdf(url, bytes)) {
            dialog->close();
            return showScannedPdf(self, url, bytes);
        }
        if (picture.isNull()) return failed();
        const QPixmap pixmap = QPixmap::fromImage(picture);
        // At most 900 × 700, and within the screen with room for the button.
        QSize bound(900, 700);
        // On a screen with 1366 × 728 available, 90% is 1229 × 655, less the margins 1189 × 565,
        // so the bound becomes 900 × 565. On a tiny screen the bound doesn't drop below 320 × 240,
        // the label's minimum size.
        if (const QScreen* screen = dialog->screen()) {
            const QSize room = screen->availableGeometry().size() * 0.9 - QSize(40, 90);
            bound = bound.boundedTo(room.expandedTo(QSize(320, 240)));
        }
        // Pictures are only ever shrunk: 1800 × 1000 becomes 900 × 500 within a 900 × 700 bound,
        // while 400 × 300 stays as it is.
        view->setPixmap(pixmap.width() > bound.width() || pixmap.height() > bound.height()
                            ? pixmap.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                            : pixmap);
        // The dialog opened at the label's minimum; grow it to the picture, else only its middle shows,
        // and centre it again over the window, inside the screen.
        dialog->resize(dialog->sizeHint());
        if (const QScreen* screen = dialog->screen()) {
            const QRect area = screen->availableGeometry();
            // move() places the window's frame, so the frame's size is what must fit.
            QRect frame(QPoint(), dialog->size() + (dialog->frameGeometry().size() - dialog->geometry().size()));
            frame.moveCenter(dialog->parentWidget() ? dialog->parentWidget()->window()->geometry().center()
                                                    : area.center());
            // std::clamp needs an upper limit no lower than the lower one, which the inner max
            // ensures. With an area from 0 to 1365, a frame 920 wide may start between 0 and 445;
            // one 1500 wide would give -135, so the limit is raised to 0 and the frame starts at
            // the left edge.
            frame.moveLeft(std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() - frame.width())));
            frame.moveTop(std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() - frame.height())));
            dialog->move(frame.topLeft());
        }
    });
    // open() returns at once, so the dialog appears empty and is filled when the fetch ends.
    dialog->open();
}

void PurchaseInvoiceScanReviewPage::render() {
    const PurchaseInvoiceScanReviewState& s = cubit_->state();
    toastNewScanMessage(this, lastMessage_, s.message, s.status == ReviewStatus::failure);

    // The wanted scan may not be loaded at the first render, so the search is repeated on later
    // ones until it turns up among the pending scans. After that the flag keeps it from overriding
    // the user's own choice.
    if (!initialScanSelected_ && initialScanId_) {
        for (const PurchaseInvoiceScan& scan : s.pendingScans)
            if (scan.scanId == *initialScanId_) {
                // Set before selecting, because the selection leads back into render(), which
                // would otherwise select the same scan again and again.
                initialScanSelected_ = true;
                cubit_->selectScan(scan);
                return;  // the selection renders again
            }
    }

    const bool saving = s.status == ReviewStatus::saving;
    confirm_->setEnabled(!saving);
    spinner_->follow(saving);

    const std::optional<QString> selectedId = s.selectedScan ? std::optional(s.selectedScan->scanId) : std::nullopt;
    // Clears the typed profit and notes only when another scan, or none, is selected; other state
    // changes leave the text being typed alone.
    if (selectedId != lastSelectedId_) {
        lastSelectedId_ = selectedId;
        // Without the blockers, clear() would fire textChanged and send an empty profit to the
        // items of the newly selected scan, and empty notes to the state.
        const QSignalBlocker quietProfit(profit_);
        const QSignalBlocker quietNotes(notes_);
        profit_->clear();
        notes_->clear();
    }
    renderLists();
    renderReview();
}

void PurchaseInvoiceScanReviewPage::renderLists() {
    const PurchaseInvoiceScanReviewState& s = cubit_->state();
    // The counts are of all scans in the state, not of those matching the search.
    tabs_->setTabText(0, QStringLiteral("Pending (%1)").arg(s.pendingScans.size()));
    tabs_->setTabText(1, QStringLiteral("Reviewed (%1)").arg(s.reviewedScans.size()));
    const QString query = search_->text();
    const std::optional<QString> selectedId = s.selectedScan ? std::optional(s.selectedScan->scanId) : std::nullopt;
    // render() also runs for edits in the review pane, so the cards are rebuilt only if the scans,
    // the query or the selection changed. With no rows in either list the shortcut is not taken;
    // otherwise the first call with empty data would match the initial members and return before
    // switching to the empty views.
    if (shownPending_ == s.pendingScans && shownReviewed_ == s.reviewedScans && shownQuery_ == query &&
        shownSelectedId_ == selectedId && pending_->count() + reviewed_->count() > 0)
        return;
    shownPending_ = s.pendingScans;
    shownReviewed_ = s.reviewedScans;
    shownQuery_ = query;
    shownSelectedId_ = selectedId;
    const QList<PurchaseInvoiceScan> pending = filterScans(s.pendingScans, query);
    const QList<PurchaseInvoiceScan> reviewed = filterScans(s.reviewedScans, query);
    fillScanList(pending_, pending, selectedId);
    fillScanList(reviewed_, reviewed, selectedId);
    // The cast holds because makeTab gives each list a parent whose layout is a QStackedLayout.
    static_cast<QStackedLayout*>(pending_->parentWidget()->layout())->setCurrentIndex(pending.isEmpty() ? 1 : 0);
    static_cast<QStackedLayout*>(reviewed_->parentWidget()->layout())->setCurrentIndex(reviewed.isEmpty() ? 1 : 0);
}

void PurchaseInvoiceScanReviewPage::renderReview() {
    const PurchaseInvoiceScanReviewState& s = cubit_->state();
    if (!s.selectedScan) {
        reviewStack_->setCurrentIndex(0);
        // Drops the rows of the previous scan, so no hidden editors remain for items that are no
        // longer selected.
        items_->setItems({});
        return;
    }
    reviewStack_->setCurrentIndex(1);
    const PurchaseInvoiceScan& scan = *s.selectedScan;
    title_->setText(reviewTitleText(scan, s.selectedSupplier));
    viewImage_->setVisible(scan.sourceFileUrl.has_value());
    info_[0]->setText(QStringLiteral("Invoice: ") + scan.invoiceNo.value_or(QStringLiteral("-")));
    info_[1]->setText(QStringLiteral("Date: ") + scan.invoiceDate.value_or(QStringLiteral("-")));
    info_[2]->setText(QStringLiteral("Payment: ") + scan.paymentMode.value_or(QStringLiteral("-")));
    info_[3]->setText(QStringLiteral("Status: ") + scan.status);

    // The picker stays visible until the state holds a supplier with an id; one without an id,
    // known only by its details, still has to be chosen.
    supplier_->setVisible(!s.selectedSupplier || s.selectedSupplier->id.isEmpty());

    itemsBlock_->setVisible(!scan.items.isEmpty());
    itemsEmpty_->setVisible(scan.items.isEmpty());
    itemsTitle_->setText(QStringLiteral("Items (%1)").arg(s.items.size()));
    items_->setItems(s.items);
    // Only the sideways scroll is the grid's own; the pane scrolls down through all its rows.
    const int height = items_->sizeHint().height() + sideways_->horizontalScrollBar()->sizeHint().height() + 2;
    // Measured after setItems(), since the rows decide the table's height. A table of 400 with a
    // bar of 16 gives 418. The vertical bar is switched off, so a smaller height would cut off the
    // last rows. The test avoids a new layout pass when the height is unchanged.
    if (sideways_->height() != height) sideways_->setFixedHeight(height);

    // These figures are read from the scan and not added up from the rows above.
    totals_[0]->setText(scanFigureText(scan.subTotal));
    totals_[1]->setText(scanFigureText(scan.totalVat));
    totals_[2]->setText(scanFigureText(scan.payableAmount));
    placeTotals();
}

}  // namespace purchase_orders
