/*
 * Draws the import screen from the state of one state object and reports the outcome of a
 * confirmed import. Buttons only call the state object; each new state comes back through a
 * subscription to the render method, which sets every button, the file name and the preview table.
 * The previous state is passed along so that toasts and the summary appear on a change and not on
 * every redraw. The table is rebuilt only when the preview differs from the one last drawn.
 */
#include "products/ui/product_excel_import_page.h"

#include "uikit/cards.h"
#include "uikit/dialogs.h"
#include "uikit/file_picking.h"
#include "uikit/headers.h"
#include "uikit/icons.h"
#include "uikit/status_views.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

namespace products {

namespace {

const QColor kGreen = uikit::colors::successGreen;
const QColor kBlue = uikit::colors::primary;
const QColor kAmber = uikit::colors::warningOrange;
const QColor kRed = uikit::colors::errorRed;
const QColor kGrey = uikit::colors::secondaryText;

// The alpha is written as a fraction, so 0.12 ends the text with ", 0.12)".
QString rgba(const QColor& c, double alpha) {
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}

// A missing text and an empty one both show as "-".
QString orDash(const std::optional<QString>& text) { return text && !text->isEmpty() ? *text : QStringLiteral("-"); }
// Only a missing amount gives the dash: 0 shows as "0.00" and 12.5 as "12.50".
QString amountOrDash(const std::optional<double>& value) {
    return value ? QString::number(*value, 'f', 2) : QStringLiteral("-");
}

// The order is shared with kFlexes and with the column numbers in fillTable; a column added or
// moved here has to change in all three.
const QStringList kColumns{"Row No", "Product Name", "Category", "Unit", "Purchase Price", "MRP", "Sale Price",
                           "Opening Qty", "Status", "Error Reason"};
// One weight per column, 22 in total. In a viewport 1100 wide a weight is worth 50, so the row
// number gets 50, the product name 150 and the error reason 200.
const int kFlexes[] = {1, 3, 2, 2, 2, 2, 2, 2, 2, 4};

// The preview's columns share the width by their relative flexes.
class FlexColumnsTable : public QTableWidget {
public:
    using QTableWidget::QTableWidget;

protected:
    void resizeEvent(QResizeEvent* event) override {
        QTableWidget::resizeEvent(event);
        // The viewport is measured rather than the table, as it leaves out the frame and a
        // vertical scroll bar.
        const int width = viewport()->width();
        int total = 0;
        for (int f : kFlexes) total += f;
        // Multiplying before dividing keeps the integer share from becoming 0. The division rounds
        // down, so the widths add up to no more than the viewport: at 1000 they are 45, 136, seven
        // times 90, and 181, which makes 992.
        for (int c = 0; c < columnCount(); ++c) setColumnWidth(c, width * kFlexes[c] / total);
    }
};

QPushButton* toolbarButton(const QString& name, const QString& text, uikit::KitIcon icon, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setIcon(uikit::kitIcon(icon, uikit::colors::primary, 18));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A small ring shown in place of a button's icon while its call runs.
uikit::ProgressStatusView* buttonProgress(QPushButton* button, QColor colour) {
    uikit::ProgressStatusView::Options options;
    options.color = colour;
    options.thickness = 2;
    auto* ring = new uikit::ProgressStatusView(options, button);
    ring->setFixedSize(16, 16);
    // Only a starting place: showBusy centres the ring once the button has its height.
    ring->move(10, 0);
    ring->hide();
    return ring;
}

// The position is worked out on each call because the button's height can change with layout; a
// button 36 high puts the 16 high ring at 10. The caller passes the normal icon, which comes back
// when the work ends.
void showBusy(QPushButton* button, uikit::ProgressStatusView* ring, bool busy, const QIcon& icon) {
    button->setIcon(busy ? QIcon() : icon);
    ring->move(10, (button->height() - ring->height()) / 2);
    ring->setVisible(busy);
}

}  // namespace

// Any status other than the three tested, a failed row's among them, falls through to the red
// "Invalid".
ImportStatusLook importStatusLook(const QString& status) {
    if (status == import_status::imported) return {QStringLiteral("Insert"), kGreen};
    if (status == import_status::updated) return {QStringLiteral("Update"), kBlue};
    if (status == import_status::skippedDuplicate) return {QStringLiteral("Duplicate"), kAmber};
    return {QStringLiteral("Invalid"), kRed};
}

// The look is fixed here, so a row whose status changes needs a new badge; fillTable makes one for
// each row it fills.
ImportStatusBadge::ImportStatusBadge(const QString& status, QWidget* parent) : QLabel(parent) {
    const ImportStatusLook look = importStatusLook(status);
    setObjectName(QStringLiteral("importStatusBadge"));
    setText(look.label);
    setAlignment(Qt::AlignCenter);
    setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 10px; padding: 2px 10px;"
                                 " font-size: 12pt; font-weight: 600; }")
                      .arg(look.colour.name(), rgba(look.colour, 0.12)));
}

// Goes by the result's counts, while attentionLines goes by its rows.
bool ImportSummaryDialog::needsAttention(const ProductImportResult& result) {
    return result.failed >= 1 || result.skippedDuplicates > 0;
}

// Keeps the order of the result's rows. A row without a reason, or with an empty one, shows its
// raw status instead. The reason is filled in last, so a "%1" inside it stays as text.
QStringList ImportSummaryDialog::attentionLines(const ProductImportResult& result) {
    QStringList lines;
    for (const ProductImportResultRow& row : result.rows)
        if (row.status == import_status::failed || row.status == import_status::skippedDuplicate)
            lines << QStringLiteral("Row %1: %2").arg(row.rowNo).arg(
                         row.errorReason && !row.errorReason->isEmpty() ? *row.errorReason : row.status);
    return lines;
}

// Builds the whole card once from the result and keeps no copy of it. The Close button is only
// created here; showImportSummaryDialog connects it, because closing needs the overlay.
ImportSummaryDialog::ImportSummaryDialog(const ProductImportResult& result, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("importSummaryDialog"));
    setFixedWidth(kWidth);
    // The name selector limits the white background and the rounding to the card itself, so the
    // labels inside do not take them on.
    setStyleSheet(QStringLiteral("#importSummaryDialog { background: white; border-radius: 12px; }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);

    auto* titleRow = new QHBoxLayout();
    const bool attention = needsAttention(result);
    auto* icon = new uikit::AlertTypeIcon(
        attention ? uikit::AlertTypeIcon::Shape::errorOutline : uikit::AlertTypeIcon::Shape::checkCircle,
        attention ? kAmber : kGreen, 26, this);
    icon->setObjectName(attention ? QStringLiteral("importSummaryWarning") : QStringLiteral("importSummaryCheck"));
    auto* title = new QLabel(QStringLiteral("Import Summary"), this);
    title->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: 600;"));
    titleRow->addWidget(icon);
    titleRow->addWidget(title, 1);
    column->addLayout(titleRow);

    // ImportSummaryLine: the label on the left, the count in bold in the line's colour on the right.
    auto line = [&](const QString& label, qint64 count, QColor colour, const QString& name) {
        auto* row = new QHBoxLayout();
        auto* text = new QLabel(label, this);
        auto* value = new QLabel(QString::number(count), this);
        value->setObjectName(name);
        value->setStyleSheet(QStringLiteral("font-weight: 700; color: %1;").arg(colour.name()));
        row->addWidget(text, 1);
        row->addWidget(value);
        column->addLayout(row);
    };
    line(QStringLiteral("Total rows"), result.totalRows, kGrey, QStringLiteral("summaryTotalRows"));
    line(QStringLiteral("Imported"), result.imported, kGreen, QStringLiteral("summaryImported"));
    line(QStringLiteral("Updated"), result.updated, kBlue, QStringLiteral("summaryUpdated"));
    // The warning colour is used only above zero, so a clean count stays grey; the failed line
    // follows the same rule.
    line(QStringLiteral("Skipped duplicates"), result.skippedDuplicates, result.skippedDuplicates > 0 ? kAmber : kGrey,
         QStringLiteral("summarySkipped"));
    line(QStringLiteral("Failed"), result.failed, result.failed > 0 ? kRed : kGrey, QStringLiteral("summaryFailed"));
    column->addSpacing(10);
    line(QStringLiteral("Categories created"), result.categoriesCreated, kGrey, QStringLiteral("summaryCategories"));
    line(QStringLiteral("Units created/matched"), result.unitsCreatedOrMatched, kGrey, QStringLiteral("summaryUnits"));
    line(QStringLiteral("Products created"), result.productsCreated, kGrey, QStringLiteral("summaryProducts"));
    line(QStringLiteral("Opening stock entries created"), result.openingStockEntriesCreated, kGrey,
         QStringLiteral("summaryOpeningEntries"));

    const QStringList attentionList = attentionLines(result);
    if (!attentionList.isEmpty()) {
        column->addSpacing(8);
        auto* caption = new QLabel(QStringLiteral("Rows requiring attention:"), this);
        caption->setStyleSheet(QStringLiteral("font-weight: 600;"));
        column->addWidget(caption);
        // Created without a parent because the scroll area takes ownership in setWidget.
        auto* list = new QWidget();
        list->setObjectName(QStringLiteral("summaryAttentionLines"));
        // Together with the transparent style and the unfilled viewport, this lets the white card
        // show through behind the lines.
        list->setAttribute(Qt::WA_TranslucentBackground);
        list->setStyleSheet(QStringLiteral("#summaryAttentionLines { background: transparent; }"));
        auto* listColumn = new QVBoxLayout(list);
        listColumn->setContentsMargins(0, 0, 0, 0);
        for (const QString& text : attentionList) {
            auto* entry = new QLabel(text, list);
            entry->setObjectName(QStringLiteral("summaryAttentionLine"));
            entry->setWordWrap(true);
            entry->setStyleSheet(QStringLiteral("color: %1;").arg(kRed.name()));
            listColumn->addWidget(entry);
        }
        auto* scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("summaryAttentionList"));
        scroll->setWidget(list);
        // The list follows the width of the scroll area, which gives the wrapping labels a width
        // to wrap to. Beyond 200 in height the lines scroll instead of stretching the card.
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->viewport()->setAutoFillBackground(false);
        scroll->setMaximumHeight(200);
        column->addWidget(scroll);
    }

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("importSummaryClose"));
    buttons->addWidget(close);
    column->addLayout(buttons);
    // Focus given to the card lands on Close, so the keyboard can dismiss it.
    setFocusProxy(close);
}

uikit::ModalOverlay* showImportSummaryDialog(const ProductImportResult& result, QWidget* context) {
    auto* card = new ImportSummaryDialog(result);
    auto* overlay = new uikit::ModalOverlay(context, card, true);
    overlay->setObjectName(QStringLiteral("importSummaryOverlay"));
    // The button is found by its object name, which must stay the one set in the card's
    // constructor. The overlay is the connection's context, so the connection ends with it.
    QObject::connect(card->findChild<QPushButton*>(QStringLiteral("importSummaryClose")), &QPushButton::clicked,
                     overlay, [overlay] { overlay->closeOverlay(); });
    return overlay;
}

// The initialisers run in the order the header declares the members: files_ has to come before
// cubit_, since make is handed *files_. Destruction runs the other way, so the subscription goes
// first, then the state object, and the file repository it uses last.
ProductExcelImportPage::ProductExcelImportPage(std::unique_ptr<uikit::FileRepository> files, const MakeCubit& make,
                                               std::function<void()> back, QWidget* parent)
    : QWidget(parent), files_(std::move(files)), cubit_(this, make(*files_)) {
    setObjectName(QStringLiteral("productExcelImportPage"));
    auto* column = new QVBoxLayout(this);
    uikit::PageHeaderBar::Options options;
    options.title = QStringLiteral("Excel Product Import");
    options.onBack = std::move(back);
    header_ = new uikit::PageHeaderBar(options, this);
    header_->badge()->hide();  // the page counts nothing
    column->addWidget(header_);

    auto* toolbar = new QHBoxLayout();
    toolbar->setSpacing(12);
    download_ = toolbarButton(QStringLiteral("downloadTemplateButton"), QStringLiteral("Download Excel Template"),
                              uikit::KitIcon::arrowDown, this);
    upload_ = toolbarButton(QStringLiteral("uploadExcelButton"), QStringLiteral("Upload Excel File"),
                            uikit::KitIcon::arrowUp, this);
    uploadProgress_ = buttonProgress(upload_, uikit::colors::primary);
    fileName_ = new QLabel(this);
    fileName_->setObjectName(QStringLiteral("importFileName"));
    fileName_->setStyleSheet(QStringLiteral("color: %1; font-size: 9pt;").arg(kGrey.name()));
    // Has no text yet: render writes it with the number of rows to confirm.
    confirm_ = new QPushButton(this);
    confirm_->setObjectName(QStringLiteral("confirmImportButton"));
    confirm_->setIcon(uikit::kitIcon(uikit::KitIcon::check, Qt::white, 18));
    confirm_->setStyleSheet(QStringLiteral(
        "QPushButton { background: %1; color: white; border-radius: 8px; padding: 6px 14px; }"
        " QPushButton:disabled { background: %2; color: %3; }")
                                .arg(uikit::colors::primary.name(), uikit::colors::neutralFill.name(),
                                     uikit::colors::disabledGrey.name()));
    confirmProgress_ = buttonProgress(confirm_, Qt::white);
    startOver_ = toolbarButton(QStringLiteral("startOverButton"), QStringLiteral("Start Over"), uikit::KitIcon::undo,
                               this);
    startOver_->setFlat(true);
    toolbar->addWidget(download_);
    toolbar->addWidget(upload_);
    toolbar->addWidget(fileName_);
    toolbar->addWidget(confirm_);
    toolbar->addWidget(startOver_);
    toolbar->addStretch(1);
    column->addLayout(toolbar);

    // Starts without rows and stays hidden until render has a preview with rows to show.
    table_ = new FlexColumnsTable(0, int(kColumns.size()), this);
    table_->setObjectName(QStringLiteral("importPreviewTable"));
    table_->setHorizontalHeaderLabels(kColumns);
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    // The columns already divide the viewport's width between them, so there is nothing to scroll
    // sideways to.
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(table_, 1);
    // With the table hidden this spacer takes the free height and keeps the toolbar at the top;
    // with the table shown, the table's stretch of 1 wins.
    column->addStretch(0);

    connect(download_, &QPushButton::clicked, this, [this] { cubit_->downloadImportTemplate(); });
    connect(upload_, &QPushButton::clicked, this, [this] { cubit_->pickAndPreviewImport(); });
    connect(confirm_, &QPushButton::clicked, this, [this] { cubit_->confirmImport(); });
    connect(startOver_, &QPushButton::clicked, this, [this] { cubit_->startOver(); });

    // The subscription hands over only the new state, so the last one is kept here, shared with
    // the callback. It is taken before subscribing, so the first change has something to be
    // compared with.
    auto previous = std::make_shared<ProductExcelImportState>(cubit_->state());
    stateWatch_ = cubit_->subscribe([this, previous](const ProductExcelImportState& state) {
        // The old state is copied out and the new one stored before drawing, so a change raised
        // during the drawing is compared with this state and not with an older one.
        const ProductExcelImportState before = *previous;
        *previous = state;
        render(before, state);
    });
    // The first drawing passes the same state twice: nothing counts as a change, so no toast or
    // summary opens with the page.
    render(cubit_->state(), cubit_->state());
}

// Defined here and not in the header, where the file repository is only forward declared and the
// unique_ptr could not delete it.
ProductExcelImportPage::~ProductExcelImportPage() = default;

// Writes every cell anew, and the table deletes the items it replaces, so filling over an earlier
// preview leaves nothing of it. Called by render, only for a preview with at least one row.
void ProductExcelImportPage::fillTable(const ProductImportPreview& preview) {
    // A shorter preview drops the surplus rows together with their cells.
    table_->setRowCount(int(preview.rows.size()));
    for (int r = 0; r < int(preview.rows.size()); ++r) {
        const ProductImportRow& row = preview.rows[r];
        // These are the first eight titles of kColumns in their order, so texts[4] is the purchase
        // price. Columns 8 and 9, the badge and the reason, are set separately below.
        const QString texts[] = {QString::number(row.rowNo),      orDash(row.productName),
                                 orDash(row.category),             orDash(row.unit),
                                 amountOrDash(row.purchasePrice),  amountOrDash(row.mrpPrice),
                                 amountOrDash(row.salePrice),      amountOrDash(row.openingQty)};
        for (int c = 0; c < 8; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            item->setTextAlignment(Qt::AlignCenter);
            table_->setItem(r, c, item);
        }
        // A cell widget is stretched over its cell; the holder takes that stretch so the badge
        // keeps its own size in the middle.
        auto* holder = new QWidget();
        auto* centre = new QHBoxLayout(holder);
        centre->setContentsMargins(4, 2, 4, 2);
        centre->addWidget(new ImportStatusBadge(row.status, holder), 0, Qt::AlignCenter);
        table_->setCellWidget(r, 8, holder);
        // The reason stays on one line; the view cuts it with an ellipsis.
        auto* reason = new QTableWidgetItem(orDash(row.errorReason));
        // Only a real reason is red; the dash of a row without one keeps the normal colour.
        if (row.errorReason && !row.errorReason->isEmpty()) reason->setForeground(kRed);
        // Gives the full reason where the column cuts it short; an empty tooltip does not appear.
        reason->setToolTip(row.errorReason.value_or(QString()));
        table_->setItem(r, 9, reason);
    }
    table_->setWordWrap(false);
    table_->setTextElideMode(Qt::ElideRight);
}

// Sets every widget from the new state alone, so it can be run again at no cost to the result. The
// previous state serves only the toast and the summary at the end.
void ProductExcelImportPage::render(const ProductExcelImportState& previous, const ProductExcelImportState& state) {
    using S = ProductExcelImportStatus;
    // While a call runs, all four buttons are disabled, so a second one cannot be started from the
    // page.
    const bool busy = state.isBusy();
    download_->setEnabled(!busy);
    upload_->setEnabled(!busy);
    showBusy(upload_, uploadProgress_, state.status == S::uploading, uikit::kitIcon(uikit::KitIcon::arrowUp,
                                                                                    uikit::colors::primary, 18));
    fileName_->setVisible(!state.filePath.isEmpty());
    // Shows the name without its folders: "/home/data/items.xlsx" becomes "items.xlsx".
    fileName_->setText(QFileInfo(state.filePath).fileName());
    // Confirming is included so that the button stays in place to carry its ring. In the other
    // states both confirm and start over are hidden.
    const bool offerConfirm =
        state.status == S::previewLoaded || state.status == S::done || state.status == S::confirming;
    confirm_->setVisible(offerConfirm);
    startOver_->setVisible(offerConfirm);
    confirm_->setText(QStringLiteral("Confirm Import (%1)").arg(state.confirmCount()));
    // With nothing to confirm the button stays visible, reading "Confirm Import (0)", but cannot
    // be pressed.
    confirm_->setEnabled(!busy && state.confirmCount() != 0);
    showBusy(confirm_, confirmProgress_, state.status == S::confirming,
             uikit::kitIcon(uikit::KitIcon::check, Qt::white, 18));
    startOver_->setEnabled(!busy);

    const bool showTable = state.preview && !state.preview->rows.isEmpty();
    // The previews are compared by value, so a state that changes only its status or message does
    // not rebuild the cells.
    if (showTable && shownPreview_ != state.preview) fillTable(*state.preview);
    // Remembered even when absent or empty, so the same preview coming back after a fresh start is
    // filled again.
    shownPreview_ = state.preview;
    table_->setVisible(showTable);

    // A toast needs the message to go from empty to filled; redrawing with the same message stays
    // silent.
    if (previous.message.isEmpty() && !state.message.isEmpty())
        uikit::showStatusToast(this, state.message,
                               state.status == S::failure ? uikit::colors::errorDark : uikit::colors::successDark);
    // Only the step into done opens the summary, so later states that are still done do not open
    // it a second time.
    if (previous.status != S::done && state.status == S::done && state.result)
        showImportSummaryDialog(*state.result, this);
}

}  // namespace products
