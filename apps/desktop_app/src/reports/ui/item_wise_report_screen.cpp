/*
 * Draws one product's sale or purchase report twice, as a live screen and as a PDF, from the same
 * row type and the same itemWiseTotals sums. The constructor wires a period frame, a product
 * drop-down and a table to the cubit. Choosing a period or a product asks the cubit to load, and
 * the new state comes back through showState. That method compares it with shown_, the last state
 * drawn, to tell which parts need redrawing.
 */
#include "reports/ui/item_wise_report_screen.h"

#include "reports/ui/report_choices.h"
#include "reports/ui/report_voucher_opening.h"

#include "uikit/number_format.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/text_binding.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace reports {

namespace iw_tx = item_wise_sale_purchase_texts;
using namespace printing::layout;

uikit::Tx itemWiseTitle(bool isSales) { return isSales ? iw_tx::salesTitle : iw_tx::purchaseTitle; }

template <>
PdfDocument ItemWiseSaleAndPurchasePdf::build() const {
    const QLocale loc = locale();
    // The five cells follow the order of the headings and of the widths below (30 + 110 + 205 +
    // 102 + 100 = 547), so a new column has to go into all three lists.
    const std::vector<QStringList> body =
        pdfBody(rows_, [&](const ItemWiseSaleAndPurchaseRow& r, int i) -> QStringList {
            return {uikit::formatAmountPlain(i + 1, loc), r.id, r.name, uikit::formatAmountPlain(r.totalQuantity, loc),
                    uikit::formatTakaAmount(r.totalPrice, loc)};
        });
    const ItemWiseTotals totals = itemWiseTotals(rows_);
    BoxPtr foot = row({expanded(reportPdfSignatureBlock()),
                       expanded(column({reportPdfLabelValue(text(iw_tx::totalQuantity),
                                                            uikit::formatAmountPlain(totals.quantity, loc)),
                                        reportPdfLabelValue(text(iw_tx::totalAmount),
                                                            uikit::formatTakaAmount(totals.amount, loc))}))},
                      RowOptions{MainAxisAlignment::start, CrossAxisAlignment::start});
    return reportPdfStandardDocument({reportPdfSubjectLine(text(iw_tx::productName), value_), gap(5),
                                      reportPdfTable({30, 110, 205, 102, 100},
                                                     {text(iw_tx::sn), text(iw_tx::invoiceNo), text(iw_tx::productName),
                                                      text(iw_tx::quantity), text(iw_tx::amount)},
                                                     body),
                                      gap(20), foot});
}

ItemWiseSaleAndPurchaseScreen::ItemWiseSaleAndPurchaseScreen(std::unique_ptr<ItemWiseSaleAndPurchaseCubit> cubit,
                                                             ReportPageServices services, QWidget* parent)
    : ReportRowsTableScreen(std::move(cubit), std::move(services), parent) {
    const bool isSales = cubit_->isSales();
    setObjectName(isSales ? QStringLiteral("itemWiseSalesReport") : QStringLiteral("itemWisePurchaseReport"));
    ItemWiseSaleAndPurchaseCubit* c = cubit_.get();
    makeRowsPeriodFrame(
        itemWiseTitle(isSales), ReportPeriodKind::today,
        [](ItemWiseSaleAndPurchaseCubit& c, const uikit::DateRange& period) {
            // A new period keeps the product picked before, and the drop-down's handler keeps the
            // period in the same way, so each control changes its own half of the query.
            c.loadItemWiseSaleAndPurchase(period, c.state().selectedProduct);
        },
        [](const ItemWiseSaleAndPurchaseState& s) { return s.selectedProduct.name; });

    dropdown_ = addReportChoiceLine(frame_, iw_tx::selectItem, iw_tx::selectItemLabel, iw_tx::noProduct, 420);
    dropdown_->setSearch([c](const QString& text) { c->searchProducts(text); });
    connect(dropdown_, &uikit::SearchableDropdown::chosen, this, [this, c](int index) {
        // The index counts in the list the drop-down shows, so it is looked up in shownProducts_
        // and not in the state's products, which may already hold another answer.
        const products::ProductPickItem* item = chosenEntry(shownProducts_, index);
        if (!item) return;
        c->loadItemWiseSaleAndPurchase(c->state().period, *item);
        table_->setFocus(Qt::OtherFocusReason);
    });

    setReportTable({iw_tx::sn, iw_tx::invoiceNo, iw_tx::name, iw_tx::quantity, iw_tx::amount}, {1, 5, 5, 4, 4});
    // Captured by value below, because the callback runs after this constructor has returned.
    const QString kind = isSales ? QStringLiteral("sale") : QStringLiteral("purchase");
    openStateRowVouchers([kind](const ItemWiseSaleAndPurchaseRow& row) {
        return ReportVoucher{row.voucherId, {kind}};
    });
    // Following starts here because showState uses dropdown_ and the frame, which have to exist by
    // then.
    followState(&ItemWiseSaleAndPurchaseScreen::showState);
}

void ItemWiseSaleAndPurchaseScreen::showState(const ItemWiseSaleAndPurchaseState& state) {
    // The search text is compared too, since two texts can have the same products as their answer.
    if (!shown_ || shown_->products != state.products || shown_->productSearch != state.productSearch)
        uikit::takeSearchAnswer(*dropdown_, state.productSearch, choiceEntries(state.products), shownProducts_,
                                state.products);
    // Written only when the product changes. Otherwise a state that brings just a new search
    // answer would overwrite the text being typed.
    if (!shown_ || shown_->selectedProduct != state.selectedProduct)
        dropdown_->lineEdit()->setText(state.selectedProduct.name);
    if (showPeriodAndRows<ReportCellAlign::start>(
            state, state.status == ItemWiseSaleAndPurchaseStatus::loading,
            [](uikit::TableCell& cell, const ItemWiseSaleAndPurchaseRow& row, int index, int column,
               const QLocale& loc) {
                switch (column) {
                case 0: cell.text = uikit::formatAmountPlain(index + 1, loc); break;
                case 1: cell.text = row.id; break;
                case 2: cell.text = row.name; break;
                case 3: cell.text = uikit::formatAmountPlain(row.totalQuantity, loc); break;
                default: cell.text = uikit::formatTakaAmount(row.totalPrice, loc); break;
                }
            })) {
        // The totals are worked out again only when showPeriodAndRows returns true.
        const ItemWiseTotals totals = itemWiseTotals(state.rows);
        frame_->setTotals({{true, uikit::tr2(iw_tx::totalQuantity), totals.quantity},
                           {false, uikit::tr2(iw_tx::totalAmount), totals.amount}});
    }
    // Stored last, as the comparisons above need the previous state.
    shown_ = state;
}

}  // namespace reports
