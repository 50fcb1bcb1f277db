/*
 * Draws one product's stock details from the state of a StockDetailsCubit: a header, a picture, a
 * one-row product table and a table of batches. Each state change runs a render that picks the
 * loading, empty or filled view and, when filled, rebuilds both tables from copied rows. The last
 * filled state is remembered, so texts and picture are refreshed only when needed. Clicking a
 * batch's remaining stock opens its serial numbers, and the page around the panel owns the cubit
 * that the panel only refers to.
 */
#include "stock/ui/stock_details_page.h"

#include "stock/data/serial_numbers.h"
#include "stock/ui/serial_sheets.h"
#include "uikit/dates.h"
#include "uikit/icons.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "uikit/shared_routines.h"
#include "uikit/status_views.h"
#include "uikit/tables.h"
#include "uikit/theme.h"
#include "stock/ui/stock_details_page_texts.h"

#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace stock {
namespace {

using uikit::ConditionTextType;
using uikit::TableCell;
using uikit::Tx;

// The order of these titles must match the column numbers in productCell; moving one without the
// other puts values under the wrong heading.
QStringList productTitles() {
    return uikit::tr2All({kCategory, kPurchase, kMrp, kProfit, kOpeningStock, kCurrentStock, kNetWeight, kUnit});
}
// The order must match batchCell and also kRemainingStockColumn, which makes the second column the
// clickable one.
QStringList batchTitles() { return uikit::tr2All({kBatchNo, kRemainingStock, kEntryDate, kExpirationDate}); }

QString taka(double amount) { return uikit::formatTakaAmount(amount, uikit::currentLocale()); }
QString dateText(qint64 ms) { return uikit::formatDateWithPattern(uikit::epochMillisToDateTime(ms)); }

// A batch counts as expiring only if it is not the empty batch and its date is set and not 0.
// Testing for 0 keeps a zero timestamp from being shown as a date in 1970.
bool hasExpiry(const products::BatchStock& batch) {
    return batch != emptyBatchStock && batch.expiryDate && *batch.expiryDate != 0;
}

// Holds everything the product table's single row needs. batchStock is the sum over all batches,
// not a figure taken from the product.
struct ProductRow {
    products::Product product;
    double batchStock = 0;
    std::optional<double> lastUnitPrice;
    bool operator==(const ProductRow&) const = default;
};

// Turns one column of the product row into text and, where it matters, a tone. The unit may be
// missing, in which case the amounts are shown without a unit name.
TableCell productCell(const ProductRow& r, int column) {
    const products::Product& p = r.product;
    const QString shortName = p.unit ? p.unit->shortName : QString();
    switch (column) {
        case 0:
            return {uikit::textOrNA(p.category ? std::optional<QString>(p.category->name) : std::nullopt)};
        // The last unit price wins when there is one; otherwise the product's own purchase price
        // is shown.
        case 1:
            return {taka(r.lastUnitPrice.value_or(p.purchasePrice))};
        case 2:
            return {taka(p.mrpPrice)};
        // A loss is shown as zero: with a purchase price of 120 and an MRP of 100 the difference
        // is -20, and qMax turns it into 0.
        case 3:
            // Against the product's own purchase price, whatever the purchase column shows.
            return {taka(qMax(0.0, p.mrpPrice - p.purchasePrice))};
        case 4:
            return {
                uikit::formatNumberOnScreen(p.openingStock) + QStringLiteral(" ") + shortName + QStringLiteral(" "),
                ConditionTextType::neutral};
        // The stock must be strictly above the minimum level to be positive. With a minimum of 10,
        // a stock of 10 is already negative and 10.5 is positive.
        case 5:
            return {uikit::formatNumberOnScreen(r.batchStock) + QStringLiteral(" ") + shortName,
                    r.batchStock > p.minStockLevel ? ConditionTextType::positive : ConditionTextType::negative};
        case 6:
            return {uikit::formatNumberOnScreen(p.netWeight)};
        default:
            return {p.unit ? p.unit->name : QString()};
    }
}

// The unit name is a product value, so it is copied into each row to let batchCell work from the
// row alone.
struct BatchRow {
    products::BatchStock batch;
    QString unitShortName;
    bool operator==(const BatchRow&) const = default;
};

TableCell batchCell(const BatchRow& r, int column) {
    const products::BatchStock& b = r.batch;
    switch (column) {
        case 0:
            return {uikit::textOrNA(b.batchNo)};
        case 1:
            return {uikit::formatNumberOnScreen(b.currentStock) + QStringLiteral(" ") + r.unitShortName,
                    batchExpiryTone(b)};
        // A batch with an entry date but no expiry date therefore gets an empty cell here, the
        // same as one with no entry date.
        case 2:
            // Only a batch that expires shows when it came in.
            if (hasExpiry(b) && b.entryDate) return {dateText(*b.entryDate), ConditionTextType::positive};
            return {};
        default:
            // An empty badge draws nothing.
            if (!hasExpiry(b)) return {};
            return {dateText(*b.expiryDate), batchExpiryTone(b)};
    }
}

QLabel* titleLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(uikit::css(uikit::colors::secondaryText)));
    return label;
}

// The header's value under a title: the product's name or its barcode.
QLabel* headerValueLabel(QWidget* parent, const QString& name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600;"));
    return label;
}

}  // namespace

// Expired is tested first, so it takes precedence whenever both checks would hold for a batch. The
// remaining stock and the expiry date cells both use this tone, which keeps their colours in step.
ConditionTextType batchExpiryTone(const products::BatchStock& batch) {
    if (isBatchExpired(batch)) return ConditionTextType::negative;
    if (isBatchExpiringSoon(batch)) return ConditionTextType::caution;
    return ConditionTextType::positive;
}

BatchWiseStockPanel::BatchWiseStockPanel(StockDetailsCubit& cubit, PicturePath picturePath, QWidget* parent)
    : QWidget(parent),
      cubit_(cubit),
      picturePath_(std::move(picturePath)) {
    setObjectName(QStringLiteral("batchWiseStockPanel"));
    // The order in which pages are added is fixed: render selects them by index, with 0 for
    // loading, 1 for no product and 2 for the details. A page inserted in between would shift
    // those numbers.
    stack_ = new QStackedLayout(this);
    stack_->addWidget(new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), this));
    stack_->addWidget(new QWidget(this));  // no product: an empty box

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("stockDetailsBody"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    nameTitle_ = titleLabel(body);
    name_ = headerValueLabel(body, QStringLiteral("stockDetailsName"));
    subtitle_ = titleLabel(body);
    subtitle_->setObjectName(QStringLiteral("stockDetailsCategoryBrand"));
    left->addWidget(nameTitle_);
    left->addWidget(name_);
    left->addWidget(subtitle_);
    auto* right = new QVBoxLayout;
    right->setSpacing(2);
    barcodeTitle_ = titleLabel(body);
    barcode_ = headerValueLabel(body, QStringLiteral("stockDetailsBarcode"));
    right->addWidget(barcodeTitle_, 0, Qt::AlignRight);
    right->addWidget(barcode_, 0, Qt::AlignRight);
    right->addStretch(1);
    header->addLayout(left, 1);
    header->addLayout(right);
    column->addLayout(header);

    auto* card = new uikit::AccentCard(uikit::AccentCard::Options{.innerSpacing = QMargins(12, 12, 12, 12)}, body);
    card->setObjectName(QStringLiteral("stockDetailsCard"));
    QVBoxLayout* inside = card->contentLayout();
    inside->setSpacing(12);
    picture_ = new QLabel(card);
    picture_->setObjectName(QStringLiteral("stockDetailsPicture"));
    picture_->setAlignment(Qt::AlignCenter);
    inside->addWidget(picture_, 0, Qt::AlignHCenter);
    productTable_ = new uikit::FlexTable(productTitles(), card);
    productTable_->setObjectName(QStringLiteral("stockDetailsProductTable"));
    productTable_->setWidthRule(uikit::FlexTable::WidthRule::fitOrScroll);
    productTable_->setFixedHeight(112);
    inside->addWidget(productTable_);
    batchTable_ = new uikit::FlexTable(batchTitles(), card);
    batchTable_->setObjectName(QStringLiteral("stockDetailsBatchTable"));
    batchTable_->setWidthRule(uikit::FlexTable::WidthRule::fitOrScroll);
    batchTable_->setMinimumHeight(220);
    inside->addWidget(batchTable_, 1);
    // The message view and the batch table share the same place in the card, and render shows
    // exactly one of them.
    noBatch_ = uikit::statusMessageView(card, false, uikit::StatusTextType::emptyOrNull, uikit::tr2(kNoBatchWiseStock));
    noBatch_->setObjectName(QStringLiteral("stockDetailsNoBatch"));
    inside->addWidget(noBatch_);
    column->addWidget(card, 1);
    scroll->setWidget(body);
    stack_->addWidget(scroll);

    // The filter sits on the viewports because their width, without the frame or scroll bar, is
    // the space the columns can really use.
    for (uikit::FlexTable* table : {productTable_, batchTable_})
        table->scrollArea()->viewport()->installEventFilter(this);
    connect(batchTable_->view(), &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() == kRemainingStockColumn) openBatchSerials(index.row());
    });
    stateWatch_ = cubit_.subscribe([this](const StockDetailsState&) { render(); });
    // Dropping the remembered state makes the next render count as a first one, which is what
    // causes the titles to be set again in the new language.
    uikit::onLanguageChanged(this, [this] {
        shown_.reset();
        render();
    });
    // Subscribing alone is not relied on for the first drawing, so the current state is rendered
    // once here. It has to come last, since render uses the widgets created above.
    render();
}

// Only observes the resize and passes the event on to the base class, so the tables still handle
// it themselves.
bool BatchWiseStockPanel::eventFilter(QObject* watched, QEvent* event) {
    // As wide as the card, so no sideways scrolling is needed.
    if (event->type() == QEvent::Resize)
        for (uikit::FlexTable* table : {productTable_, batchTable_})
            if (watched == table->scrollArea()->viewport())
                table->setAvailableWidth(table->scrollArea()->viewport()->width());
    return QWidget::eventFilter(watched, event);
}

void BatchWiseStockPanel::renderTexts() {
    nameTitle_->setText(uikit::tr2(kName));
    barcodeTitle_->setText(uikit::tr2(kProductBarcode));
    productTable_->sourceModel()->setColumnTitles(productTitles());
    batchTable_->sourceModel()->setColumnTitles(batchTitles());
    // The label inside the message view is found by its object name. If no such child exists, the
    // message keeps its old text.
    if (auto* text = noBatch_->findChild<QLabel*>(QStringLiteral("statusMessageText")))
        text->setText(uikit::tr2(kNoBatchWiseStock));
}

// Loading is checked before the product, so a reload shows the progress view even if the state
// still holds a product. Both early returns leave shown_ untouched.
void BatchWiseStockPanel::render() {
    const StockDetailsState& s = cubit_.state();
    if (s.status == StockDetailsStatus::loading) {
        stack_->setCurrentIndex(0);
        return;
    }
    if (!s.product) {
        stack_->setCurrentIndex(1);
        return;
    }
    stack_->setCurrentIndex(2);
    // True on the first filled render and after a language change, as shown_ is only set at the
    // end of this method.
    const bool first = !shown_;
    if (first) renderTexts();
    const products::Product& p = *s.product;
    name_->setText(uikit::textOrNA(p.name));
    subtitle_->setText(
        uikit::textOrNA(p.category ? std::optional<QString>(p.category->name) : std::nullopt) + QStringLiteral(" (") +
        uikit::textOrNA(p.brand ? std::optional<QString>(p.brand->name) : std::nullopt) + QStringLiteral(")"));
    barcode_->setText(uikit::textOrNA(p.barcode));
    // Avoids loading and scaling the file again on each state change. Reading shown_->product is
    // valid because shown_ is only ever set from a state that has a product. A file that appears
    // later under the same name is not picked up by this check.
    if (first || shown_->product->image != p.image) {
        const QString path = p.image.isEmpty() || !picturePath_ ? QString() : picturePath_(p.image);
        QPixmap pixmap;
        if (!path.isEmpty() && QFile::exists(path)) pixmap.load(path);
        // The pixmap stays null when there is no name, no path function, no file or an unreadable
        // image, and all of these end in the placeholder icon. A 240 by 120 picture is scaled to
        // 120 by 60, keeping its shape.
        if (!pixmap.isNull())
            picture_->setPixmap(pixmap.scaled(120, 120, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        else
            picture_->setPixmap(uikit::kitIcon(uikit::KitIcon::image, uikit::colors::disabledGrey, 40).pixmap(40, 40));
    }

    // Two batches of 12 and 8 give 20, which productCell then compares with the product's minimum
    // level. Without batches the sum is 0.
    double sum = 0;
    for (const products::BatchStock& b : s.batches) sum += b.currentStock;
    // The rows are copied into shared storage, so the table's source does not point into the
    // cubit's state, which may change later.
    auto productRows =
        std::make_shared<const std::vector<ProductRow>>(std::vector<ProductRow>{{p, sum, s.lastUnitPrice}});
    productTable_->setSource(uikit::tableRowSource(
        productRows, [](const ProductRow& r, int, int column) { return productCell(r, column); }));

    const QString shortName = p.unit ? p.unit->shortName : QString();
    std::vector<BatchRow> batches;
    batches.reserve(size_t(s.batches.size()));
    // Rows keep the order of s.batches; openBatchSerials depends on this when it uses a row number
    // as an index into the state.
    for (const products::BatchStock& b : s.batches) batches.push_back({b, shortName});
    batchTable_->setVisible(!batches.empty());
    noBatch_->setVisible(batches.empty());
    batchTable_->setSource(uikit::tableRowSource(
        std::make_shared<const std::vector<BatchRow>>(std::move(batches)),
        [](const BatchRow& r, int, int column) { return batchCell(r, column); },
        [](const BatchRow& r) { return r.batch.batchNo; }));
    // Must stay last: the picture check above compares against the previous state.
    shown_ = s;
}

// Returns null when nothing is opened. With three batches only rows 0 to 2 are accepted, and a
// batch without serials opens no sheet.
uikit::ModalOverlay* BatchWiseStockPanel::openBatchSerials(int row) {
    const StockDetailsState& s = cubit_.state();
    if (row < 0 || row >= s.batches.size()) return nullptr;
    // Copied, so a later state change cannot alter the batch that the sheet was opened for.
    const products::BatchStock batch = s.batches[row];
    if (serialsOfBatch(s.serials, batch.batchNo).isEmpty()) return nullptr;
    // The sheet gets a function and not a list, so each call reads the serials from the cubit's
    // current state. The cubit must therefore outlive the sheet.
    StockDetailsCubit* cubit = &cubit_;
    return showAvailableSerialsSheet(
        this, cubit_, [cubit] { return cubit->state().serials; }, batch);
}

// The cubit is stored in the initialiser list before the panel is built, because the panel takes a
// reference to it and renders its state straight away.
StockDetailsPage::StockDetailsPage(std::unique_ptr<StockDetailsCubit> cubit,
                                   BatchWiseStockPanel::PicturePath picturePath, QWidget* parent)
    : QWidget(parent),
      cubit_(this, std::move(cubit)) {
    setObjectName(QStringLiteral("stockDetailsPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    panel_ = new BatchWiseStockPanel(*cubit_, std::move(picturePath), this);
    column->addWidget(panel_);
}

}  // namespace stock
