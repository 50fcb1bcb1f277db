/*
 * Shows the stock movements of one product over a period, each with its quantity and the balance
 * after it, and builds their PDF. The product picker searches through the cubit: typed text goes
 * out by searchProducts, and the matches come back in a state that showState passes to the picker.
 * A load needs both a period and a product, so changing one reuses the other from the state. The
 * table and the PDF share the functions that give a movement's type and quantity.
 */
#include "reports/ui/item_details_report_screen.h"

#include "reports/ui/report_choices.h"
#include "reports/ui/report_voucher_opening.h"

#include "uikit/layout.h"
#include "uikit/number_format.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/text_binding.h"
#include "uikit/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <memory>

namespace reports {

namespace idtexts = item_details_texts;
using namespace printing::layout;

// The switch has no default, so a compiler can warn when a new type is not handled. The opening
// entry leaves the switch and takes the last return, as would a value outside the enum. The texts
// are fixed English and do not follow the screen's language.
QString itemMovementTypeText(ItemMovementType type) {
    switch (type) {
        case ItemMovementType::sales:
            return QStringLiteral("Sales");
        case ItemMovementType::purchase:
            return QStringLiteral("Purchase");
        case ItemMovementType::salesReturns:
            return QStringLiteral("sales Returns");
        case ItemMovementType::purchaseReturns:
            return QStringLiteral("Purchase Returns");
        case ItemMovementType::damage:
            return QStringLiteral("Damage");
        case ItemMovementType::openingEntry:
            break;
    }
    return QStringLiteral("Opening Entry");
}

// ---- PDF ----

template <>
PdfDocument ItemDetailsReportPdf::build() const {
    const QLocale loc = locale();
    const std::vector<QStringList> body = pdfBody(rows_, [&](const ItemDetailsReportRow& r, int i) -> QStringList {
        // A date of 0 means the row has none and prints blank; formatted, it would read as a day
        // around 1 January 1970.
        const QString date = r.transactionDate == 0
                                 ? QString()
                                 : uikit::formatDateByType(loc, uikit::epochMillisToDateTime(r.transactionDate),
                                                           readReportDateFormat());
        return {uikit::formatAmountPlain(i + 1, loc), date, itemMovementTypeText(itemMovementType(r)),
                uikit::formatAmountPlain(itemMovementQuantity(r), loc),
                uikit::formatAmountPlain(r.runningBalance, loc)};
    });
    // value_ holds the product's name and is printed above the table, because the rows themselves
    // do not show which product they belong to.
    return reportPdfStandardDocument(
        {reportPdfSubjectLine(text(idtexts::productName), value_), gap(5),
         reportPdfTable({21, 130, 132, 132, 132},
                        {text(idtexts::sn), text(idtexts::date), text(idtexts::type), text(idtexts::quantity),
                         text(idtexts::closingQty)},
                        body),
         gap(20)});
}

// ---- screen ----

ItemDetailsReportScreen::ItemDetailsReportScreen(std::unique_ptr<ItemDetailsReportCubit> cubit,
                                                 ReportPageServices services, QWidget* parent)
    : ReportRowsTableScreen(std::move(cubit), std::move(services), parent) {
    setObjectName(QStringLiteral("itemDetailsReport"));
    ItemDetailsReportCubit* c = cubit_.get();
    makeRowsPeriodFrame(
        idtexts::title, ReportPeriodKind::today,
        [](ItemDetailsReportCubit& c, const uikit::DateRange& period) {
            // A new period keeps the product already selected. The parameter c hides the pointer
            // of the same name outside, so this function captures nothing.
            c.loadItemDetailsReport(period, c.state().selectedProduct);
        },
        [](const ItemDetailsReportState& s) { return s.selectedProduct.name; });
    auto* productRow = new QHBoxLayout;
    productRow->setContentsMargins(0, 8, 0, 0);
    productRow->addWidget(reportChoiceCaption(frame_, idtexts::selectProduct));
    picker_ = new uikit::SearchableDropdown(idtexts::product, frame_);
    picker_->setObjectName(QStringLiteral("productPicker"));
    picker_->setEmptyText(idtexts::noProductFound);
    productRow->addWidget(picker_);
    productRow->addStretch(1);
    frame_->linesSlot()->addLayout(productRow);
    // The picker does not filter its own entries here; the cubit looks the products up and
    // showState delivers the matches.
    picker_->setSearch([c](const QString& text) { c->searchProducts(text); });
    connect(picker_, &uikit::SearchableDropdown::chosen, this, [this](int index) {
        const ItemDetailsReportState& s = cubit_->state();
        // The index counts in the products of the current state, the matches last given to the
        // picker; without an entry there, nothing is loaded.
        const products::ProductPickItem* product = chosenEntry(s.products, index);
        if (!product) return;
        cubit_->loadItemDetailsReport(s.period, *product);
        // showState leaves a focused field alone, so the focus is given up to let it write the
        // chosen product's name.
        picker_->lineEdit()->clearFocus();
    });
    setReportTable({idtexts::sn, idtexts::date, idtexts::type, idtexts::quantity, idtexts::closingQty},
                   {1, 5, 5, 4, 4});
    // A movement opens its voucher; the opening row names none.
    openStateRowVouchers([](const ItemDetailsReportRow& row) -> std::optional<ReportVoucher> {
        // A movement names its own kind of voucher, as one product's rows mix sales, purchases,
        // returns and damage.
        if (row.voucherId.isEmpty()) return std::nullopt;
        return ReportVoucher{row.voucherId, {row.voucherKind}};
    });
    followState(&ItemDetailsReportScreen::showState);
}

void ItemDetailsReportScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // 300 wide on a desktop, 150 on smaller windows: known once the page is in its window.
    picker_->setFixedWidth(int(uikit::responsiveDouble(this, 300, 150, 150)));
}

void ItemDetailsReportScreen::showState(const ItemDetailsReportState& state) {
    // The matches are handed over together with the text they answer. A new text that finds the
    // same products still has to be passed on, so both are compared.
    if (!shown_ || shown_->products != state.products || shown_->productSearch != state.productSearch) {
        picker_->setSearchResults(
            state.productSearch,
            choiceEntries(state.products, [](const products::ProductPickItem& p) { return p.barcode; }));
    }
    // The field shows the selected product's name unless the user is in it: with "ri" half typed,
    // a state arriving from the search would otherwise replace it with the old name. With no
    // product selected the text is left as it is.
    if (!state.selectedProduct.id.isEmpty() && !picker_->lineEdit()->hasFocus() &&
        picker_->lineEdit()->text() != state.selectedProduct.name)
        picker_->lineEdit()->setText(state.selectedProduct.name);
    const uikit::DateType dateType = services_.dateType;
    // The date type is captured by value, so the cell function does not depend on this screen's
    // members.
    const auto cells = [dateType](uikit::TableCell& cell, const ItemDetailsReportRow& row, int index, int column,
                                  const QLocale& loc) {
        switch (column) {
            case 0:
                cell.text = uikit::formatAmountPlain(index + 1, loc);
                break;
            case 1:
                // A row without a date leaves the cell's text unset, matching the blank date in
                // the PDF.
                if (row.transactionDate != 0)
                    cell.text = uikit::formatEpochMillisAsDate(loc, row.transactionDate, dateType);
                break;
            case 2:
                cell.text = itemMovementTypeText(itemMovementType(row));
                break;
            case 3:
                cell.text = uikit::formatAmountPlain(itemMovementQuantity(row), loc);
                break;
            default:
                cell.text = uikit::formatAmountPlain(row.runningBalance, loc);
                break;
        }
    };
    showPeriodAndRows(state, state.status == ItemDetailsReportStatus::loading, cells);
    // Stored at the end, because the picker's comparison above needs the products and search text
    // of the state before.
    shown_ = state;
}

}  // namespace reports
