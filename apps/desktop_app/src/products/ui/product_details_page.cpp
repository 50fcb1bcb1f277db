/*
 * Builds a product page whose widgets are created once in the constructor and filled by render()
 * from the cubit's state. A state change or a language change runs render() again, which rewrites
 * the labels and gives the three tables new row sources. Opening a voucher takes a detour: a row
 * action calls the cubit, and render() calls the openVoucher action when the state asks for
 * navigation. wasNavigating_ and shownMessage_ keep what the last render saw, so that a repeated
 * render neither opens a voucher nor shows a toast again.
 */
#include "products/ui/product_details_page.h"

#include "products/ui/product_details_texts.h"
#include "uikit/buttons.h"
#include "uikit/cards.h"
#include "uikit/dates.h"
#include "uikit/headers.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "uikit/shared_routines.h"
#include "uikit/status_views.h"
#include "uikit/tables.h"
#include "uikit/text_binding.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace products {
namespace {

namespace ds = details_screen;
using uikit::TableCell;
using uikit::Tx;

// The titles stand in the column order of the matching switch in render(): title 0 heads case 0
// and the last title heads the default case. Moving a title without its case puts values under the
// wrong heading. The same holds for the batch and activity titles below.
QStringList dp_productTitles() {
    return uikit::tr2All({ds::kSn, ds::kCategory, ds::kPurchasePrice, ds::kMrp, ds::kProfit, ds::kOpeningQuantity,
                   ds::kNetWeight, ds::kUnit});
}
QStringList dp_batchTitles() { return uikit::tr2All({ds::kBatchNo, ds::kRemainingStock, ds::kEntryDate, ds::kExpirationDate}); }
QStringList dp_activityTitles() {
    return uikit::tr2All({ds::kTransactionType, ds::kDate, ds::kQuantity, ds::kBatchNo, ds::kAction});
}

// The locale is read at the time of the call, so an amount already in a cell follows a language
// change only because render() runs again.
QString dp_taka(double amount) { return uikit::formatTakaAmount(amount, uikit::currentLocale()); }
// A whole number keeps its ".0"; in the screen's digits.
QString dp_plainNumber(double value) {
    // Two fixed decimals guarantee a point in the text, so the loop cannot eat into the whole
    // part: 5 goes from "5.00" to "5.0" and stops, 2.5 goes from "2.50" to "2.5", and 12.25 stays.
    // Further decimals are rounded off, so 0.004 gives "0.0".
    QString text = QString::number(value, 'f', 2);
    while (text.endsWith(QLatin1Char('0')) && !text.endsWith(QLatin1String(".0"))) text.chop(1);
    // The digits are converted last because the loop above looks for the ASCII zero.
    return uikit::inScreenDigits(text);
}
// The instant is turned into local time first, so the day shown depends on the machine's time
// zone.
QString dp_dateText(qint64 millis) {
    return uikit::formatDateWithPattern(QDateTime::fromMSecsSinceEpoch(millis), QStringLiteral("dd/MM/yyyy"));
}

// The text can be selected with the mouse, so a user can copy a barcode or a note. Titles use the
// bold form, and those that need no object name pass an empty one.
QLabel* dp_label(const QString& name, QWidget* parent, bool bold = false) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (bold) l->setStyleSheet(QStringLiteral("font-weight: 600;"));
    return l;
}

}  // namespace

// The division drops the part of a day: an expiry 7 days and 23 hours ahead counts as 7 and is
// negative, 15 days and 23 hours counts as 15 and is caution, and positive starts at 16 full days.
// A date past by an hour gives 0 and a date long past gives a negative count, both caught by the
// first test.
uikit::ConditionTextType expiryTone(qint64 expiryMillis, qint64 nowMillis) {
    const qint64 days = (expiryMillis - nowMillis) / (24LL * 60 * 60 * 1000);
    if (days <= 7) return uikit::ConditionTextType::negative;
    if (days > 15) return uikit::ConditionTextType::positive;
    return uikit::ConditionTextType::caution;
}

// Creates all widgets before the first render(), which uses them without null checks. The raw
// pointers are children of this page or of its inner widgets, so Qt deletes them with it; the
// cubit is moved into cubit_.
ProductDetailsPage::ProductDetailsPage(std::unique_ptr<ProductDetailsCubit> cubit, Actions actions, QWidget* parent)
    : QWidget(parent), cubit_(this, std::move(cubit)), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("productDetailsPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    // The progress view and the body share one column, and render() shows at most one of them.
    // With no load running and no product, both are hidden.
    progress_ = new uikit::ProgressStatusView(uikit::ProgressStatusView::Options{}, this);
    column->addWidget(progress_, 1);
    body_ = new QWidget(this);
    column->addWidget(body_, 1);
    auto* bodyColumn = new QVBoxLayout(body_);
    bodyColumn->setContentsMargins(0, 0, 0, 0);

    auto* head = new QHBoxLayout;
    nameTitle_ = dp_label(QStringLiteral("productDetailsNameTitle"), body_, true);
    name_ = dp_label(QStringLiteral("productDetailsName"), body_);
    barcodeTitle_ = dp_label(QStringLiteral("productDetailsBarcodeTitle"), body_, true);
    barcode_ = dp_label(QStringLiteral("productDetailsBarcode"), body_);
    uikit::bindText(nameTitle_, ds::kName);
    uikit::bindText(barcodeTitle_, ds::kBarcode);
    for (QLabel* l : {nameTitle_, name_, barcodeTitle_, barcode_}) head->addWidget(l);
    head->addStretch(1);
    bodyColumn->addLayout(head);

    tabs_ = new QTabBar(body_);
    tabs_->setObjectName(QStringLiteral("productDetailsTabs"));
    // Tab texts are plain strings read once here, unlike the labels tied through bindText, so the
    // language callback below sets them again by index.
    tabs_->addTab(uikit::tr2(ds::kInfo));
    tabs_->addTab(uikit::tr2(ds::kActivity));
    bodyColumn->addWidget(tabs_, 0, Qt::AlignLeft);
    pages_ = new QStackedWidget(body_);
    bodyColumn->addWidget(pages_, 1);
    // The tab index is used directly as the page index, so the pages must be added in the order of
    // the tabs: Info is 0 and Activity is 1.
    connect(tabs_, &QTabBar::currentChanged, pages_, &QStackedWidget::setCurrentIndex);

    // Info.
    auto* infoScroll = new QScrollArea(pages_);
    infoScroll->setWidgetResizable(true);
    infoScroll->setFrameShape(QFrame::NoFrame);
    auto* info = new QWidget(infoScroll);
    info->setObjectName(QStringLiteral("productDetailsInfo"));
    infoScroll->setWidget(info);
    auto* infoColumn = new QVBoxLayout(info);
    productTable_ = new uikit::FlexTable(dp_productTitles(), info);
    productTable_->setObjectName(QStringLiteral("productDetailsTable"));
    productTable_->setMinimumHeight(110);
    infoColumn->addWidget(productTable_);
    batchTable_ = new uikit::FlexTable(dp_batchTitles(), info);
    batchTable_->setObjectName(QStringLiteral("productBatchTable"));
    batchTable_->setMinimumHeight(200);
    infoColumn->addWidget(batchTable_);
    auto* noBatches = new QLabel(info);
    noBatches->setObjectName(QStringLiteral("productNoBatchStock"));
    noBatches->setAlignment(Qt::AlignCenter);
    uikit::bindText(noBatches, ds::kNoBatchStock);
    // Kept as a plain QWidget, since after this point only its visibility changes.
    noBatches_ = noBatches;
    infoColumn->addWidget(noBatches_);

    auto* figures = new uikit::AccentCard(uikit::AccentCard::Options{}, info);
    auto* grid = new QGridLayout;
    figures->contentLayout()->addLayout(grid);
    vat_ = dp_label(QStringLiteral("productDetailsVat"), figures);
    minStock_ = dp_label(QStringLiteral("productDetailsMinStock"), figures);
    discount_ = dp_label(QStringLiteral("productDetailsDiscount"), figures);
    discountAmount_ = dp_label(QStringLiteral("productDetailsDiscountAmount"), figures);
    const std::pair<Tx, QLabel*> cells[] = {{ds::kVat, vat_}, {ds::kMinStockLevel, minStock_},
                                            {ds::kDiscount, discount_}, {ds::kDiscountAmount, discountAmount_}};
    // Two title and value pairs go in each row: i / 2 is the row and (i % 2) * 2 the title's
    // column, with the value one to its right. For i = 3 the title lands in row 1, column 2 and
    // the value in column 3.
    for (int i = 0; i < 4; ++i) {
        auto* title = dp_label(QString(), figures, true);
        uikit::bindText(title, cells[i].first);
        grid->addWidget(title, i / 2, (i % 2) * 2);
        grid->addWidget(cells[i].second, i / 2, (i % 2) * 2 + 1);
    }
    infoColumn->addWidget(figures);
    auto* noteCard = new uikit::AccentCard(uikit::AccentCard::Options{}, info);
    auto* noteTitle = dp_label(QString(), noteCard, true);
    uikit::bindText(noteTitle, ds::kNote);
    note_ = dp_label(QStringLiteral("productDetailsNote"), noteCard);
    note_->setWordWrap(true);
    noteCard->contentLayout()->addWidget(noteTitle);
    noteCard->contentLayout()->addWidget(note_);
    infoColumn->addWidget(noteCard);
    // The product is read from the state at the click, not when the button is made, so the action
    // gets the current one. A click does nothing while there is no product or no stockAdjust
    // action.
    auto* adjust = new uikit::PrimaryButton(ds::kStockAdjust, [this] {
        if (cubit_->state().product && actions_.stockAdjust) actions_.stockAdjust(*cubit_->state().product);
    }, info);
    adjust->setObjectName(QStringLiteral("productStockAdjust"));
    infoColumn->addWidget(adjust, 0, Qt::AlignLeft);
    infoColumn->addStretch(1);
    pages_->addWidget(infoScroll);

    // Activity.
    activityTable_ = new uikit::FlexTable(dp_activityTitles(), pages_);
    activityTable_->setObjectName(QStringLiteral("productActivityTable"));
    // One flex for each of the five activity titles; a new column needs its own entry here.
    activityTable_->setFlexes({3, 3, 2, 3, 2});
    // Column 4 is the action column, for which the row source in render() gives an empty cell. The
    // row's menu comes from activityActions() instead.
    activityTable_->setRowActions(4, [this](int row) { return activityActions(row); });
    pages_->addWidget(activityTable_);

    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    // The column and tab titles are set again by hand, and render() follows because the cells hold
    // text already translated and formatted for the earlier language.
    uikit::onLanguageChanged(this, [this] {
        tabs_->setTabText(0, uikit::tr2(ds::kInfo));
        tabs_->setTabText(1, uikit::tr2(ds::kActivity));
        productTable_->model()->setColumnTitles(dp_productTitles());
        batchTable_->model()->setColumnTitles(dp_batchTitles());
        activityTable_->model()->setColumnTitles(dp_activityTitles());
        render();
    });
    // Fills the page from the state the cubit already has, since no signal need arrive after the
    // connection above.
    render();
}

// Finds the voucher by its index in the current state, which matches the table because render()
// copies the activity list in the same order. An index outside the list gives no actions. Opening
// entries have no actions either, while a voucher without a type keeps them.
std::vector<uikit::RowActionItem> ProductDetailsPage::activityActions(int row) {
    const auto& activity = cubit_->state().activity;
    if (row < 0 || row >= int(activity.size())) return {};
    const books::VoucherTransaction& t = activity[size_t(row)];
    if (t.transactionType && t.transactionType->contentKey == QLatin1String("product_opening_entry")) return {};
    uikit::RowActions a;
    // The voucher is captured by value, so the action still has it if the state's list is replaced
    // while a menu is open. This starts the opening; the call to openVoucher is made in render().
    a.onPrint = [this, t] { cubit_->openActivityEntry(t); };
    // Every right: the voucher's own page checks the user's.
    return uikit::rowActionItems({true, true, true, true}, false, a, [] {});
}

// Needs a product in the state, as it dereferences it unchecked; render() calls it only after its
// own test.
void ProductDetailsPage::renderTexts() {
    const ProductDetailsState& s = cubit_->state();
    const Product& p = *s.product;
    name_->setText(uikit::textOrNA(p.name));
    barcode_->setText(uikit::textOrNA(p.barcode));
    // A VAT of exactly 0 shows a text instead of a figure; 7.5 shows as "7.5%" and 15 as "15.0%".
    vat_->setText(p.vat == 0 ? uikit::tr2(ds::kVatIncluded) : dp_plainNumber(p.vat) + QLatin1Char('%'));
    minStock_->setText(dp_plainNumber(p.minStockLevel));
    discount_->setText(dp_plainNumber(p.discountPercentage));
    discountAmount_->setText(dp_plainNumber(p.discountAmount));
    note_->setText(uikit::textOrNA(p.note));
}

// Brings the whole page in line with the state. Visibility, the toast and voucher opening come
// before the early return, so a message still appears when there is no product; the labels and
// tables after it need one.
void ProductDetailsPage::render() {
    const ProductDetailsState& s = cubit_->state();
    progress_->setVisible(s.status == ProductDetailsStatus::loading);
    body_->setVisible(s.status != ProductDetailsStatus::loading && s.product.has_value());
    if (!s.message.isEmpty() && s.message != shownMessage_) uikit::showStatusToast(this, s.message);
    // Stored even when empty, so the same message shows again once a state without a message has
    // come between.
    shownMessage_ = s.message;
    // The voucher opens once per action: when navigate turns true with a voucher in hand.
    if (s.navigate && !wasNavigating_ && s.selectedTransaction && s.openedVoucher.has_value() && actions_.openVoucher &&
        actions_.vouchers) {
        // A voucher without a type asks routeOf for the route of an empty key.
        const QString key = s.selectedTransaction->transactionType ? s.selectedTransaction->transactionType->contentKey
                                                                   : QString();
        actions_.openVoucher(ProductDetailsCubit::routeOf(*actions_.vouchers, key), s.openedVoucher,
                             s.voucherPermission);
    }
    // Remembering the flag makes the test above react to the change from false to true. A render
    // for another reason, such as a language change, opens nothing while navigate stays true.
    wasNavigating_ = s.navigate;
    if (!s.product) return;
    renderTexts();
    const Product product = *s.product;
    // The table works on rows, so the product becomes a list of one. The list is a copy held by a
    // shared pointer and does not depend on the state staying unchanged.
    auto one = std::make_shared<const std::vector<Product>>(1, product);
    productTable_->setSource(uikit::tableRowSource(
        one,
        [](const Product& p, int, int column) {
            switch (column) {
                case 0:
                    return TableCell{uikit::formatCountOnScreen(1)};
                case 1:
                    return TableCell{uikit::textOrNA(p.category ? p.category->name : QString())};
                case 2:
                    return TableCell{dp_taka(p.purchasePrice)};
                case 3:
                    return TableCell{dp_taka(p.mrpPrice)};
                case 4:
                    // A purchase price above the MRP shows zero, not a loss: MRP 100 with purchase
                    // price 120 gives 0, and 150 with 120 gives 30.
                    return TableCell{dp_taka(std::max(0.0, p.mrpPrice - p.purchasePrice))};
                case 5:
                    return TableCell{uikit::formatAmountPlain(p.openingStock, uikit::currentLocale(), 2),
                                     uikit::ConditionTextType::neutral};
                case 6:
                    return TableCell{dp_plainNumber(p.netWeight)};
                default:
                    return TableCell{uikit::textOrNA(p.unit ? p.unit->name : QString())};
            }
        },
        [](const Product& p) { return p.id; }));

    // The table and the label take turns: exactly one of them is marked visible.
    const bool noBatches = s.batches.isEmpty();
    batchTable_->setVisible(!noBatches);
    noBatches_->setVisible(noBatches);
    // Taken once per render, so that all batches are measured against the same moment.
    const qint64 now = uikit::nowEpochMillis();
    auto batches = std::make_shared<const std::vector<BatchStock>>(s.batches.begin(), s.batches.end());
    batchTable_->setSource(uikit::tableRowSource(
        batches,
        [now](const BatchStock& b, int, int column) {
            // A missing expiry date and a stored 0 both mean that the batch has none; without this
            // test, 0 would show as a date in 1970 in the negative tone.
            const bool expires = b.expiryDate && *b.expiryDate != 0;
            switch (column) {
                case 0:
                    return TableCell{uikit::textOrNA(b.batchNo)};
                case 1:
                    return TableCell{uikit::formatNumberOnScreen(b.currentStock)};
                case 2:
                    // A batch without an expiry leaves both date cells blank, even if it has an
                    // entry date.
                    if (!expires || !b.entryDate) return TableCell{};
                    return TableCell{dp_dateText(*b.entryDate), uikit::ConditionTextType::positive};
                default:
                    if (!expires) return TableCell{};
                    return TableCell{dp_dateText(*b.expiryDate), expiryTone(*b.expiryDate, now)};
            }
        },
        [](const BatchStock& b) { return b.batchNo; }));

    // Copied out as a string for the lambda below; it stays empty when the product has no unit.
    const QString unit = product.unit ? product.unit->name : QString();
    auto activity = std::make_shared<const std::vector<books::VoucherTransaction>>(s.activity);
    activityTable_->setSource(uikit::tableRowSource(
        activity,
        [unit](const books::VoucherTransaction& t, int, int column) {
            switch (column) {
                case 0:
                    return TableCell{uikit::textOrNA(t.transactionType ? t.transactionType->name : QString())};
                case 1:
                    return TableCell{uikit::formatEpochMillisAsDate(uikit::currentLocale(), t.transactionDate)};
                case 2: {
                    double quantity = 0;
                    // A voucher can hold several lines, so its quantities are added up: lines of 2
                    // and 3 show 5, followed by the unit if there is one. A voucher without lines
                    // shows 0.
                    for (const auto& line : t.details) quantity += line.quantity;
                    const QString number = uikit::formatNumberOnScreen(quantity);
                    return TableCell{unit.isEmpty() ? number : number + QLatin1Char(' ') + unit};
                }
                case 3: {
                    QStringList batches;
                    // Lines without a batch number are skipped, and repeats are kept: two lines of
                    // batch A1 show "A1, A1". If nothing is left, the cell shows the no-batch
                    // text.
                    for (const auto& line : t.details)
                        if (line.batchNo && !line.batchNo->isEmpty()) batches << *line.batchNo;
                    return TableCell{batches.isEmpty() ? uikit::tr2(ds::kNoBatch) : batches.join(QStringLiteral(", "))};
                }
                default:
                    return TableCell{};
            }
        },
        [](const books::VoucherTransaction& t) { return t.id; }));
}

}  // namespace products
