/*
 * Shows the sales or the purchases of a period as a windowed table with a type filter and totals,
 * and exports them as a PDF. The cubit holds period, filter, totals and row pages; showState
 * carries each state into the frame, menu and table, and shown_ keeps the previous state so that
 * unchanged parts are left alone. paymentStatusBadges feeds both the status cell's text and its
 * painted pills, which keeps the two in step. exportPdf collects the rows through the cubit's
 * pages and hands them to SaleAndPurchasePdf with totals computed from those same rows.
 */
#include "reports/ui/sale_and_purchase_report_screen.h"

#include "books/data/transaction_type.h"
#include "reports/ui/report_voucher_opening.h"

#include "uikit/filters.h"
#include "uikit/list_page_badges.h"
#include "uikit/list_views.h"
#include "uikit/number_format.h"
#include "uikit/text_binding.h"
#include "uikit/toasts.h"
#include "uikit/windowed_list.h"

#include <QApplication>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace reports {

namespace sp_tx = sale_and_purchase_texts;
using namespace printing::layout;

uikit::Tx saleAndPurchaseTitle(bool isSales) { return isSales ? sp_tx::salesTitle : sp_tx::purchaseTitle; }

// The sign of the balance picks the badges: 250 gives one due badge with 250, 0 gives paid alone,
// and -40 gives paid followed by an advance badge with 40.
std::vector<PaymentStatusBadge> paymentStatusBadges(double balance) {
    // The absolute value is shown because the badge's label already tells a due from an advance.
    const QString amount = uikit::inScreenDigits(uikit::formatNumberForDisplay(std::abs(balance)));
    if (balance > 0) return {{uikit::tr2(sp_tx::due) + QStringLiteral(": ") + amount, uikit::ConditionTextType::negative}};
    if (balance == 0) return {{uikit::tr2(sp_tx::paid), uikit::ConditionTextType::positive}};
    return {{uikit::tr2(sp_tx::paid), uikit::ConditionTextType::positive},
            {uikit::tr2(sp_tx::advance) + QStringLiteral(": ") + amount, uikit::ConditionTextType::neutral}};
}

// A total quantity of 0 marks a quick sale, whatever transaction type is stored.
// SaleAndPurchasePdf::build applies the same rule, so change both together.
QString saleAndPurchaseTypeText(const SaleAndPurchaseRow& row) {
    return row.totalQty == 0 ? uikit::tr2(sp_tx::quickSale) : books::shownTransactionTypeName(row.transactionType);
}

namespace {

// Paints the status cell as its badges, side by side 6 px apart, over the row's own ground (the
// keyboard highlight included).
class PaymentStatusDelegate : public QStyledItemDelegate {
public:
    // `balanceOf(row)`: none while the row's page is being read (its cell stays empty).
    PaymentStatusDelegate(std::function<std::optional<double>(int row)> balanceOf, QObject* parent)
        : QStyledItemDelegate(parent),
          balanceOf_(std::move(balanceOf)) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // A model that sets no background gives an invalid variant, which cannot convert, and the
        // fill is skipped.
        const QVariant background = index.data(Qt::BackgroundRole);
        if (background.canConvert<QColor>()) p->fillRect(option.rect, background.value<QColor>());
        // Works on a copy, since `option` is const and initStyleOption writes the index's data
        // into it.
        QStyleOptionViewItem cell(option);
        initStyleOption(&cell, index);
        // initStyleOption has just filled in the cell's text, the joined badge labels; left in
        // place it would be drawn underneath the pills.
        cell.text.clear();
        // The option may carry no widget, in which case the application's style draws the cell.
        const QWidget* view = cell.widget;
        (view ? view->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &cell, p, view);
        const std::optional<double> balance = balanceOf_(index.row());
        // Returns after the ground and the item are drawn, so a row still being read keeps its
        // background and highlight.
        if (!balance) return;
        std::vector<uikit::ListBadgePill> pills;
        for (const PaymentStatusBadge& b : paymentStatusBadges(*balance))
            pills.push_back({b.text, uikit::conditionColor(b.tone)});
        uikit::paintListBadgePills(p, option.rect, pills);
    }

private:
    std::function<std::optional<double>(int)> balanceOf_;
};

}  // namespace

// Paid and balance are filled in only under a filter. With a main total of 1000 and 300 due, a
// filtered report gets 700 and 300; with `all` both are 0, and build() leaves out lines whose
// value is 0.
SaleAndPurchasePdfTotals saleAndPurchasePdfTotals(const QList<SaleAndPurchaseRow>& rows, uikit::OptionKey filter) {
    const SaleAndPurchaseTotals t = saleAndPurchaseTotals(rows);
    const bool filtered = filter != uikit::OptionKey::all;
    return {t.mainTotal, t.returnTotal, filtered ? t.mainTotal - t.dueTotal : 0, filtered ? t.dueTotal : 0};
}

// The totals are taken as given and not checked against the rows, so the caller must compute them
// from the same list.
SaleAndPurchasePdf::SaleAndPurchasePdf(ReportPdfContext context, QList<SaleAndPurchaseRow> rows,
                                       SaleAndPurchasePdfTotals totals, bool isSales)
    : ReportPdfFrame(std::move(context)),
      rows_(std::move(rows)),
      totals_(totals),
      isSales_(isSales) {}

PdfDocument SaleAndPurchasePdf::build() const {
    const QLocale loc = locale();
    // Ten widths for ten columns, 547 in total. The header list and `values` below follow the same
    // order, so a new column has to be added in all three places.
    const std::vector<double> widths{30, 55, 70, 80, 62, 40, 40, 50, 70, 50};
    std::vector<BoxPtr> rows;
    std::vector<BoxPtr> header;
    for (const uikit::Tx& t : {sp_tx::sn, sp_tx::date, sp_tx::invoiceNo, sp_tx::customer, sp_tx::type, sp_tx::qty,
                               sp_tx::vat, sp_tx::discount, sp_tx::amount, sp_tx::balance})
        header.push_back(reportPdfHeaderCell(text(t)));
    rows.push_back(reportPdfTableRow(widths, std::move(header)));
    for (int i = 0; i < rows_.size(); ++i) {
        const SaleAndPurchaseRow& r = rows_[i];
        const std::optional<uikit::Tx> stored = books::transactionTypeNameTx(r.transactionType);
        // The quick sale test comes first, then the known name of the type; a type without a known
        // name is printed as stored.
        const QString type = r.totalQty == 0 ? text(sp_tx::quickSale) : stored ? text(*stored) : r.transactionType;
        const QStringList values{uikit::formatAmountPlain(i + 1, loc),
                                 pdfDate(r.transactionDate),
                                 r.invoiceNo,
                                 r.customer,
                                 type,
                                 uikit::formatAmountPlain(r.totalQty, loc),
                                 uikit::formatAmountPlain(r.vat, loc),
                                 uikit::formatAmountPlain(r.discount, loc),
                                 uikit::formatTakaAmount(r.netAmount, loc),
                                 uikit::formatTakaAmount(r.balance, loc)};
        std::vector<BoxPtr> cells;
        for (const QString& v : values) cells.push_back(reportPdfCentredBodyCell(QStringLiteral(" ") + v, 8, 2));
        rows.push_back(reportPdfTableRow(widths, std::move(cells)));
    }
    std::vector<BoxPtr> lines;
    const std::pair<uikit::Tx, double> totals[] = {
        {isSales_ ? sp_tx::totalSales : sp_tx::totalPurchase, totals_.mainTotal},
        {isSales_ ? sp_tx::totalSalesReturn : sp_tx::totalPurchaseReturn, totals_.returnTotal},
        {isSales_ ? sp_tx::totalPaid : sp_tx::totalReceive, totals_.paidTotal},
        {sp_tx::totalBalance, totals_.balanceTotal},
    };
    // Grows by 30 after each printed line, so the totals step to the right. Values of 1000, 0, 700
    // and 300 print three lines at 0, 30 and 60, with no step for the skipped one.
    double indent = 0;
    for (const auto& [label, value] : totals) {
        if (value == 0) continue;
        lines.push_back(padding(indent, 0, 0, 0, reportPdfLabelValue(text(label), uikit::formatTakaAmount(value, loc))));
        indent += 30;
    }
    BoxPtr foot = row({expanded(reportPdfSignatureBlock()), expanded(column(std::move(lines)))},
                      RowOptions{MainAxisAlignment::start, CrossAxisAlignment::start});
    return reportPdfStandardDocument({column(std::move(rows)), gap(20), foot});
}

namespace {

// The table's cell of a row: the serial number, type, date, party, number, status, discount, amount.
uikit::TableCell saleAndPurchaseCell(const SaleAndPurchaseRow& row, int index, int column, uikit::DateType dateType) {
    const QLocale loc = uikit::currentLocale();
    uikit::TableCell cell;
    // The column numbers follow the titles given in the SaleAndPurchaseScreen constructor.
    switch (column) {
    case 0: cell.text = uikit::formatAmountPlain(index + 1, loc); break;
    case 1: cell.text = saleAndPurchaseTypeText(row); break;
    case 2: cell.text = uikit::formatEpochMillisAsDate(loc, row.transactionDate, dateType); break;
    case 3: cell.text = row.customer; break;
    case 4: cell.text = row.invoiceNo; break;
    // A balance of -40 gives the paid and advance labels joined by a dot. PaymentStatusDelegate
    // clears the text in its own copy of the option only, so the cell's text itself stays as set
    // here.
    case 5: {
        QStringList parts;
        for (const PaymentStatusBadge& b : paymentStatusBadges(row.balance)) parts << b.text;
        cell.text = parts.join(QStringLiteral(" · "));
        break;
    }
    case 6: cell.text = uikit::formatAmountPlain(row.discount, loc); break;
    default: cell.text = uikit::formatTakaAmount(row.totalAmount, loc); break;
    }
    return cell;
}

}  // namespace

SaleAndPurchaseScreen::SaleAndPurchaseScreen(std::unique_ptr<SaleAndPurchaseCubit> cubit, ReportPageServices services,
                                             QWidget* parent)
    : ReportTableScreen(std::move(cubit), std::move(services), parent) {
    // The parameter `cubit` was moved into the base and is empty by now, so the constructor works
    // through cubit_ from here on.
    const bool isSales = cubit_->isSales();
    setObjectName(isSales ? QStringLiteral("salesTransactionReport") : QStringLiteral("purchaseTransactionReport"));
    SaleAndPurchaseCubit* c = cubit_.get();
    // Has to precede the type menu, which takes frame_ as its parent and sits in its filter slot.
    makePeriodFrame(saleAndPurchaseTitle(isSales), ReportPeriodKind::today, &SaleAndPurchaseCubit::loadSaleAndPurchase,
                    &SaleAndPurchaseScreen::exportPdf);
    typeMenu_ = new uikit::ChoiceFilterMenu(cubit_->state().typeChoices, cubit_->state().transactionTypeFilter,
                                            [c](uikit::OptionKey type) { c->chooseType(type); }, frame_);
    frame_->filterSlot()->addWidget(typeMenu_);
    // Eight titles, matched by eight column weights below and by columns 0 to 7 of
    // saleAndPurchaseCell.
    const std::vector<uikit::Tx> titles{sp_tx::sn,       sp_tx::type,   sp_tx::date,     isSales ? sp_tx::customer : sp_tx::supplier,
                                        sp_tx::invoiceNo, sp_tx::status, sp_tx::discount, sp_tx::totalAmount};
    setWindowedReportTable<SaleAndPurchaseRow>(titles, {1, 3, 3, 4, 4, 3, 3, 4}, SaleAndPurchaseCubit::kPageSize,
                                               saleAndPurchaseCell);
    // Column 5 is the status column, so this number moves with the order of the titles. The view
    // does not take ownership of a delegate, hence the view as its parent. The callback fetches
    // the row at each paint, which lets the cell fill in once its page has been read.
    table_->view()->setItemDelegateForColumn(5, new PaymentStatusDelegate(
                                                    [this](int row) -> std::optional<double> {
                                                        const std::optional<SaleAndPurchaseRow> shown =
                                                            windowedRow<SaleAndPurchaseRow>(row);
                                                        if (!shown) return std::nullopt;
                                                        return shown->balance;
                                                    },
                                                    table_->view()));
    // A row is a voucher of the report's kind or its return.
    const QStringList kinds = isSales ? QStringList{QStringLiteral("sale"), QStringLiteral("sale_return")}
                                      : QStringList{QStringLiteral("purchase"), QStringLiteral("purchase_return")};
    // `kinds` is captured by value because the callback is used after the constructor has
    // returned.
    openWindowedRowVouchers<SaleAndPurchaseRow>([kinds](const SaleAndPurchaseRow& row) {
        return ReportVoucher{row.id, kinds};
    });
    // Comes last, since showState uses the frame, the type menu and the table built above.
    followState(&SaleAndPurchaseScreen::showState);
}

void SaleAndPurchaseScreen::showState(const SaleAndPurchaseState& state) {
    if (!shown_ || shown_->period != state.period) frame_->setPeriod(state.period);
    // Skips the write when the menu already shows the filter, as it may after the user has picked
    // it there.
    if (typeMenu_->current() != state.transactionTypeFilter) typeMenu_->setCurrent(state.transactionTypeFilter);
    const bool loading = state.status == SaleAndPurchaseStatus::loading;
    // Emptiness is judged by the count in the totals, not by the rows read so far, so a table
    // whose pages are still to come does not pass for an empty report.
    frame_->showBody(loading, state.totals.count == 0);
    // Refills after a load and not on each state. Because shown_ is also updated while loading,
    // the step from loading to loaded differs in status and passes; rowsOfLoad catches new rows
    // that arrive without a status change.
    if (!loading && (!shown_ || shown_->status != state.status || shown_->rowsOfLoad != state.rowsOfLoad)) {
        // The table gets its full length from the count, while the rows themselves are looked up
        // page by page and matched by id.
        feedWindowedReportTable<&saleAndPurchaseRowsOf, &SaleAndPurchaseRow::id>(state.totals.count);
        const SaleAndPurchaseTotals& t = state.totals;
        const bool isSales = cubit_->isSales();
        std::vector<uikit::SummaryEntry> entries{
            {std::nullopt, uikit::tr2(isSales ? sp_tx::totalCustomer : sp_tx::totalSuppliers), double(t.count)},
            {true, uikit::tr2(isSales ? sp_tx::sales : sp_tx::totalPurchase), t.mainTotal},
            {true, uikit::tr2(isSales ? sp_tx::totalSalesReturn : sp_tx::totalPurchaseReturn), t.returnTotal}};
        // The due total appears under the same condition as in saleAndPurchasePdfTotals, so the
        // screen and the PDF show it in the same cases.
        if (state.transactionTypeFilter != uikit::OptionKey::all)
            entries.push_back({false, uikit::tr2(sp_tx::totalDue), t.dueTotal});
        frame_->setTotals(entries);
    }
    // Stored last, because the comparisons above need the previous state.
    shown_ = state;
}

void SaleAndPurchaseScreen::exportPdf() {
    // Taken when the export starts, so changing the filter while rows are still being collected
    // does not alter which totals the PDF gets.
    const uikit::OptionKey filter = cubit_->state().transactionTypeFilter;
    // The table may hold only some pages, so the export goes through the cubit's pages for the
    // complete list, and the totals are computed from that list, not taken from the state.
    exportEveryRow<SaleAndPurchaseRow>(
        cubit_->pages(), saleAndPurchaseRowsOf, [this, filter](const QList<SaleAndPurchaseRow>& rows) {
            exportReportPdf<SaleAndPurchasePdf>(saleAndPurchaseTitle(cubit_->isSales()), rows,
                                                saleAndPurchasePdfTotals(rows, filter), cubit_->isSales());
        });
}

}  // namespace reports
